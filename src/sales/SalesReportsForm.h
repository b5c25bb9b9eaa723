#pragma once
// The Sales Reports wizard: page 1 chooses one of the nine sales reports,
// page 2 its period and year and, for the sales-by reports, a salesman,
// customer, item type or item; Preview builds the report and previews it.
// One instance ("frmSalesReports"), shown without being modal, hidden on close.
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ReportWizard.h"
#include "sales/SalesByReports.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace kt7::sales {

// The wizard's period as typed (the reports wizards' own rule); its year is
// read by the year boxes' one reader (ui::yearOfBox).
inline int validateReportPeriod(const QString& text) { return ui::parseReportPeriod(text); }

// The selection labels of a sales-by report: which choices go in the first
// and which in the second line ("Salesman: Pat Lee     Customer: Acme").
struct SalesReportChoiceTexts {
    QString salesman, customer, itemType, item; // the combos' texts, "" when none
};
SalesByLabels salesBySelectionLabels(SalesByKind kind, const SalesReportChoiceTexts& texts);

class TfrmSalesReports : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSalesReports(QWidget* parent = nullptr);

    static QStringList reportNames();
    // Position 0 is the register; 1 to 8 the sales-by reports.
    static std::optional<SalesByKind> kindAt(int position);

    void SetPeriod(int period) { period_ = period; }
    int GetPeriod() const { return period_; }
    void SetYear(int year) { year_ = year; }
    int GetYear() const { return year_; }
    int GetSalesmanID() const;
    int GetCustomerID() const;
    int GetItemTypeID() const;
    int GetItemID() const;

    void btnBackClick();
    void btnNextClick();
    // The period and year typed, read when left and by Preview (TypedBoxes.h):
    // taken and shown in full, or refused (the edit keeps the text).
    void editGLPeriodExit();
    void editGLYearExit();

    QListWidget* lboReports = nullptr;
    QWidget* PanelReports = nullptr;
    QWidget* PanelOptions = nullptr;
    QLabel* lblReportTitle = nullptr;
    QLineEdit* editGLPeriod = nullptr;
    QLineEdit* editGLYear = nullptr;
    ui::LookupCombo* cboSalesman = nullptr;
    ui::LookupCombo* cboCustomer = nullptr;
    ui::LookupCombo* cboItemType = nullptr;
    ui::LookupCombo* cboItem = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPage(int page);
    void preview();
    void fillLookups();
    QList<QWidget*> rowLabels_;
    int period_ = 1, year_ = 2000;
};

} // namespace kt7::sales
