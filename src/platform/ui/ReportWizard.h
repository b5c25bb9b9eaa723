#pragma once
#include "platform/ui/LookupCombo.h"
// The frame of a reports wizard: page 1 ("PanelReports") picks a report from
// a list, page 2 ("PanelOptions") takes its options under the report's title;
// "< &Back", "&Next >" (which reads "&Preview" on page 2) and "Cancel". The
// wizard itself says which options each report takes and what Preview does.
//
// A wizard builds its options into optionsGrid() (row 0 holds the title) and
// then calls finishPages(), which lays out the dialog: the tab order runs
// through the list, the options in the order they were made, then the buttons.
#include <QDate>
#include <QDialog>
#include <functional>
#include <QStringList>

class QGridLayout;
class QLabel;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kt7::db {
class Database;
}

namespace kt7::ui {

class DateEdit;

class ReportWizard : public QDialog {
    Q_OBJECT
public:
    // `titleColumns`: how many columns of the options grid the title spans.
    ReportWizard(const QString& windowName, const QString& caption, const QStringList& reports, int titleColumns,
                 QWidget* parent = nullptr);

    // Page 2 back to page 1.
    void btnBackClick();
    // Page 1: on to the chosen report's options. Page 2: preview, which raises
    // the options' messages (the button shows them).
    void btnNextClick();

    QWidget* PanelReports = nullptr;
    QWidget* PanelOptions = nullptr;
    QListWidget* lboReports = nullptr;
    QLabel* lblReportTitle = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
    // The reports' "As of" date ("Report As Of Date" on its calendar); the
    // wizard places it among its options.
    DateEdit* editAsOfDate = nullptr;
    QDate GetAsOfDate() const { return asOf_; }
    // The reports' period and year (made by createPeriodEdits, where a wizard
    // has them) and the values read from them.
    QLineEdit* editGLPeriod = nullptr;
    QLineEdit* editGLYear = nullptr;
    int GetPeriod() const { return period_; }
    int GetYear() const { return year_; }
    void SetPeriod(int p) { period_ = p; }
    void SetYear(int y) { year_ = y; }

protected:
    // Centred on the screen each time it is shown, as every reports wizard is.
    void showEvent(QShowEvent* event) override;
    QGridLayout* optionsGrid() const { return optionsGrid_; }
    // Lays out the pages and the buttons; the last step of a wizard's constructor.
    void finishPages();
    // Page 1, the first report chosen, the list with the focus.
    void showFirstPage();
    // The chosen report's row in the list (the first when none is chosen).
    int reportRow() const;
    // Which options the chosen report takes, and where the focus goes.
    virtual void showRows() = 0;
    // Builds the chosen report over the options and shows it.
    virtual void preview() = 0;
    // Makes the period and year edits ("editGLPeriod", two characters, and
    // "editGLYear", four, showing two digits while edited), side by side in
    // the row returned, then a stretch. The wizard reads them when they are
    // left and by Preview (TypedBoxes.h).
    QHBoxLayout* createPeriodEdits();
    // The as-of date back to today.
    void resetAsOfDate();
    // The as-of date chosen, today when none.
    QDate asOfOrToday() const;
    // The as-of date as it stands in its edit when the report takes one (the
    // edit enabled); the edit refuses text that is no date, and an empty one.
    QDate readAsOf();

    QDate asOf_;
    int period_ = 0, year_ = 0;

private:
    QGridLayout* optionsGrid_ = nullptr;
};

// A period typed into a wizard: a whole number from 1 to 12 (other text
// counts as 0), else "Period must be between 1 and 12".
int parseReportPeriod(const QString& text);

// The wizards' button row: a stretch, "< &Back", "&Next >" (the default
// button) and "Cancel".
struct WizardButtons {
    QPushButton* back = nullptr;
    QPushButton* next = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* row = nullptr;
};
WizardButtons makeWizardButtons();
// Back as the user clicks it: the wizard's typed boxes are read first, as
// Preview reads them (TypedBoxes.h); a refusal is shown once and keeps the
// user on the page, its buttons as they are; otherwise `goBack` runs.
void serveBack(QPushButton* back, QWidget* wizard, std::function<void()> goBack);

// The small picture beside "Choose a report." on a reports wizard's first page.
QLabel* makeReportsPicture();


} // namespace kt7::ui
