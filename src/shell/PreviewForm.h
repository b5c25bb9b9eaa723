#pragma once
// The report preview window: one page of a laid-out report at a time, with
// page navigation, zoom and printing. A report hands itself to a new window
// (TfrmPreview::preview) and the window owns it from then on; closing the
// window frees both the pages and the report.
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QRect>
#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace kt7::shell {

// Where the window goes: 827 x 630 centred on a screen more than 600 pixels
// high; otherwise at the top left corner, as wide as the screen and as high as
// the bottom of the work area.
QRect previewGeometry(const QRect& screen, const QRect& workArea);

// What the preview says instead of showing a report without pages.
QString nothingToPrintMessage();

// The page view (`QRPreview1`): paints one page of the model at a zoom.
class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent = nullptr);
    void setPages(const report::PageModel* pages);
    void setPage(int pageNumber); // 1-based
    int page() const { return page_; }
    void setZoom(int percent);
    int zoom() const { return zoom_; }
    double pixelsPerMm() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void resizeToPage();
    const report::PageModel* pages_ = nullptr;
    int page_ = 1;
    int zoom_ = 100;
};

class TfrmPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget* parent = nullptr);
    ~TfrmPreview() override;

    // Lays the report out, gives it to a new preview window and shows the window (not modal).
    // A report without pages opens no window: the user is told there is nothing to print (nullptr).
    static TfrmPreview* preview(std::unique_ptr<report::Report> report);
    // Hands the window the report and its pages; the window owns them from now on.
    void setReport(std::unique_ptr<report::Report> report, report::PageModel pages);

    report::Report* report() const { return report_.get(); }
    const report::PageModel& pages() const { return pages_; }
    int currentPage() const;
    int pageCount() const { return pages_.pageCount(); }
    int zoom() const;

    // "Page <current> of <count>" into the page panel.
    void ShowPageNumber();

public slots:
    void btnFirstClick();
    void btnPrevClick();
    void btnNextClick();
    void btnLastClick();
    void btnPrintClick();
    void SpinEdit1Change(int value);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void QRPreview1PageAvailable(int pageNumber);
    void goTo(int pageNumber);

    std::unique_ptr<report::Report> report_;
    report::PageModel pages_;
    PreviewPane* QRPreview1;
    QScrollArea* scroll_;
    QLabel* panelPageNumber;
    QSpinBox* SpinEdit1;
    QToolButton* btnFirst;
    QToolButton* btnPrev;
    QToolButton* btnNext;
    QToolButton* btnLast;
    QToolButton* btnPrint;
};

} // namespace kt7::shell
