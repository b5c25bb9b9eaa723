/*
 * A report preview window showing one laid-out page at a time. PreviewPane paints a single page of
 * a PageModel, scaled from millimetres to pixels by the screen's DPI and a zoom percentage.
 * TfrmPreview takes ownership of a Report and its pages, points the pane at its own copy of the
 * pages, and keeps the "Page n of m" label, the zoom spin box and the pane's page number in step.
 * Printing passes the same pages to the printer service, with a copy loop for collated or extra
 * copies.
 */
#include "shell/PreviewForm.h"
#include "platform/ui/Placement.h"

#include "platform/ui/WindowRegistry.h"

#include "platform/report/Painting.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Error.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::shell {

using namespace kt7::report;

QRect previewGeometry(const QRect& screen, const QRect& workArea)
{
    // A 1920 x 1080 screen at the origin gives x = (1920 - 827) / 2 = 546 and y = (1080 - 630) / 2
    // = 225. An 800 x 600 screen whose work area ends at 570 gets the full width and 570 pixels of
    // height.
    if (screen.height() > 600) {
        const int w = 827, h = 630;
        return QRect(screen.x() + (screen.width() - w) / 2, screen.y() + (screen.height() - h) / 2, w, h);
    }
    return QRect(screen.x(), screen.y(), screen.width(), workArea.y() + workArea.height() - screen.y());
}

QString nothingToPrintMessage() { return QStringLiteral("There is nothing to print."); }

// ---- PreviewPane ----------------------------------------------------------

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("QRPreview1")); }

void PreviewPane::setPages(const PageModel* pages)
{
    pages_ = pages;
    // New pages always start at page 1; the size follows the new model's page size.
    page_ = 1;
    resizeToPage();
    update();
}

void PreviewPane::setPage(int pageNumber)
{
    page_ = pageNumber;
    update();
}

void PreviewPane::setZoom(int percent)
{
    zoom_ = percent;
    resizeToPage();
    update();
}

// Screen pixels per millimetre at the current zoom. At 96 dpi and 100% this is 96 / 25.4 ≈ 3.78,
// so a 210 mm wide page becomes 794 pixels.
double PreviewPane::pixelsPerMm() const { return logicalDpiX() / 25.4 * zoom_ / 100.0; }

void PreviewPane::resizeToPage()
{
    // With no model the pane keeps its current size.
    if (!pages_) return;
    const QSizeF mm = pages_->size();
    // A fixed size lets the enclosing scroll area provide scroll bars when the zoomed page is
    // larger than the window.
    setFixedSize(qRound(mm.width() * pixelsPerMm()), qRound(mm.height() * pixelsPerMm()));
}

void PreviewPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A page number outside 1 to pageCount paints only the white background. setPage itself does
    // no range check, so callers must keep within range.
    if (pages_ && page_ >= 1 && page_ <= pages_->pageCount()) paintPage(p, pages_->pages[page_ - 1], pixelsPerMm());
}

// ---- TfrmPreview ----------------------------------------------------------

TfrmPreview::TfrmPreview(QWidget* parent) : QWidget(parent, Qt::Window)
{
    ui::registerWindow(this, QStringLiteral("frmPreview"));
    // The window deletes itself on close, which destroys the unique_ptr members that own the
    // report and its pages.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ui::appTitle() + QStringLiteral(" Reports"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panelPreview"));
    panel->setFixedHeight(28);
    auto* bar = new QHBoxLayout(panel);
    bar->setContentsMargins(2, 1, 2, 1);
    bar->setSpacing(2);
    auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        // The icon-only buttons would otherwise have no accessible name.
        b->setAccessibleName(hint); // a picture only: named by its hint
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    btnFirst = button("btnFirst", QStringLiteral("First Page"), QStyle::SP_MediaSkipBackward);
    btnPrev = button("btnPrev", QStringLiteral("Previous Page"), QStyle::SP_MediaSeekBackward);
    panelPageNumber = new QLabel(QStringLiteral("Page 1 of 1"), panel);
    panelPageNumber->setObjectName(QStringLiteral("panelPageNumber"));
    panelPageNumber->setFixedWidth(88);
    panelPageNumber->setFrameShape(QFrame::Panel);
    panelPageNumber->setFrameShadow(QFrame::Sunken);
    panelPageNumber->setAlignment(Qt::AlignCenter);
    bar->addWidget(panelPageNumber);
    btnNext = button("btnNext", QStringLiteral("Next Page"), QStyle::SP_MediaSeekForward);
    btnLast = button("btnLast", QStringLiteral("Last Page"), QStyle::SP_MediaSkipForward);
    auto* zoomLabel = new QLabel(QStringLiteral("Zoom"), panel);
    bar->addSpacing(8);
    bar->addWidget(zoomLabel);
    SpinEdit1 = new QSpinBox(panel);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(20, 200);
    SpinEdit1->setSingleStep(10);
    SpinEdit1->setValue(100);
    bar->addWidget(SpinEdit1);
    zoomLabel->setBuddy(SpinEdit1);
    btnPrint = button("btnPrint", QStringLiteral("Print"), QStyle::SP_FileDialogDetailedView);
    btnPrint->setText(QStringLiteral("Print"));
    btnPrint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addStretch();

    // Created without a parent; setWidget on the scroll area reparents it.
    QRPreview1 = new PreviewPane;
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(QRPreview1);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(scroll_, 1);

    connect(btnFirst, &QToolButton::clicked, this, &TfrmPreview::btnFirstClick);
    connect(btnPrev, &QToolButton::clicked, this, &TfrmPreview::btnPrevClick);
    connect(btnNext, &QToolButton::clicked, this, &TfrmPreview::btnNextClick);
    connect(btnLast, &QToolButton::clicked, this, &TfrmPreview::btnLastClick);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmPreview::btnPrintClick);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TfrmPreview::SpinEdit1Change);

    auto* closeAction = new QAction(this);
    closeAction->setObjectName(QStringLiteral("actClose"));
    closeAction->setShortcut(Qt::Key_Escape);
    // Escape closes this preview window only when the window has focus.
    closeAction->setShortcutContext(Qt::WindowShortcut);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);

    // Falls back to the default geometry when there is no primary screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        ui::setFrameGeometry(this, previewGeometry(screen->geometry(), screen->availableGeometry()));
}

TfrmPreview::~TfrmPreview() = default; // frees the pages and the report

TfrmPreview* TfrmPreview::preview(std::unique_ptr<Report> report)
{
    // The layout is produced before any window exists, so an empty report costs no window at all.
    PageModel pages = report->layout();
    if (pages.pageCount() == 0) {
        // A report that prints nothing when its selection is empty (a
        // statement for a customer owing nothing) has no page to show.
        ui::messageDlg(nothingToPrintMessage(), ui::DlgType::Information, ui::OK);
        // The report is destroyed here when its unique_ptr goes out of scope; the caller gets
        // nullptr.
        return nullptr;
    }
    auto* w = new TfrmPreview;
    w->setReport(std::move(report), std::move(pages));
    w->show();
    return w;
}

void TfrmPreview::setReport(std::unique_ptr<Report> report, PageModel pages)
{
    report_ = std::move(report);
    pages_ = std::move(pages);
    // Passes the address of the member, not of the argument, so the pane reads the pages this
    // window now owns.
    QRPreview1->setPages(&pages_);
    // Updates the label once per page. Only the call for page 1 sets the pane's zoom from the spin
    // box, which sizes the pane to the new page size.
    for (int n = 1; n <= pages_.pageCount(); ++n) QRPreview1PageAvailable(n);
}

int TfrmPreview::currentPage() const { return QRPreview1->page(); }
int TfrmPreview::zoom() const { return QRPreview1->zoom(); }

void TfrmPreview::ShowPageNumber() { panelPageNumber->setText(QStringLiteral("Page %1 of %2").arg(currentPage()).arg(pageCount())); }

void TfrmPreview::QRPreview1PageAvailable(int pageNumber)
{
    ShowPageNumber();
    if (pageNumber == 1) QRPreview1->setZoom(SpinEdit1->value());
}

void TfrmPreview::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous show events, such as a restore by the window system, keep the current page and
    // zoom. Only a show requested by the program resets them.
    if (e->spontaneous()) return;
    // setValue only emits valueChanged when the value changes, so the explicit setZoom below
    // covers a spin box that already reads 100.
    SpinEdit1->setValue(100);
    QRPreview1->setZoom(100);
    goTo(1);
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TfrmPreview::SpinEdit1Change(int value) { QRPreview1->setZoom(value); }

void TfrmPreview::goTo(int pageNumber)
{
    QRPreview1->setPage(pageNumber);
    ShowPageNumber();
}

void TfrmPreview::btnFirstClick() { goTo(1); }

void TfrmPreview::btnPrevClick()
{
    if (currentPage() > 1) goTo(currentPage() - 1);
}

void TfrmPreview::btnNextClick()
{
    if (currentPage() < pageCount()) goTo(currentPage() + 1);
}

// With zero pages this still goes to page 1, which paints blank.
void TfrmPreview::btnLastClick() { goTo(qMax(1, pageCount())); }

void TfrmPreview::btnPrintClick()
{
    // At least 1, so the page range in the print dialog is never empty.
    const int count = qMax(1, pageCount());
    PrintSettings noReport;
    // A window without a report prints with a local default settings object, whose changes are
    // discarded afterwards. With a report, the chosen printer and range are written back into the
    // report's own settings.
    PrintSettings& settings = report_ ? report_->printSettings : noReport;
    PrintDialogState dlg;
    dlg.printerName = settings.printerName;
    dlg.pageRangeEnabled = true;
    dlg.allPages = true;
    dlg.minPage = 1;
    dlg.maxPage = count;
    dlg.fromPage = 1;
    dlg.toPage = count;
    dlg.copies = 1;
    // Collation is only proposed by default when there are at least two pages to collate.
    dlg.collate = count >= 2;
    if (!printerService().execPrintDialog(dlg)) return;

    settings.printerName = dlg.printerName;
    settings.fromPage = dlg.fromPage;
    settings.toPage = dlg.toPage;
    settings.outputFile = dlg.outputFile;
    try {
        auto printOnce = [&](const PrintSettings& s) {
            printerService().print(pages_, s);
            repaint();
            // Processes events between copies so the window stays responsive during the loop.
            QCoreApplication::processEvents();
        };
        // Collated copies, or more copies than the report's own settings give:
        // the range once per copy asked, one copy each time (so that a report
        // set to print 2 copies gives 3 when 3 are asked, not 6).
        if (settings.outputFile.isEmpty() && ((dlg.collate && dlg.copies > 1) || settings.copies < dlg.copies)) {
            PrintSettings one = settings;
            one.copies = 1;
            for (int i = 0; i < dlg.copies; ++i) printOnce(one);
        } else {
            printerService().print(pages_, settings);
        }
    } catch (const UserError& e) {
        ui::messageDlg(e.message(), ui::DlgType::Error, ui::OK);
    }
}

} // namespace kt7::shell
