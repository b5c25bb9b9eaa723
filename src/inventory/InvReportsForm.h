#pragma once
// The Inventory Reports wizard: pick one of the twelve reports, then its
// options (warehouse, item type, period, as the report reads them), and
// preview it. One instance ("frmInvReports"), shown non-modally, hidden on close.
#include "platform/ui/LookupCombo.h"
#include "inventory/InvReportData.h"
#include "platform/ui/ReportWizard.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace kt7::inventory {

// The wizard's period and year as typed (the reports wizards' own rules).
using ui::parseReportPeriod;

class TfrmInvReports : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInvReports(QWidget* parent = nullptr);
    static TfrmInvReports* instance();

    int GetPeriod() const { return period_; }
    int GetYear() const { return year_; }
    int GetWarehouseID() const;
    int GetItemTypeID() const;
    InvReport chosen() const;
    // The options the chosen report reads, and its selection caption.
    InvReportOptions options() const;
    QString selection() const;

    void FormShow();
    void btnNextClick();
    void btnBackClick();
    // The period and year, read when left and by Preview (TypedBoxes.h): the
    // wizard's period rule (parseReportPeriod) and the year boxes' one reader
    // (ui::yearOfBox), the edit keeping a refused text.
    void ValidatePeriodEdit();
    void ValidateYearEdit();

    QWidget* PanelReports = nullptr;
    QWidget* PanelOptions = nullptr;
    QListWidget* lboReports = nullptr;
    QLabel* lblReportTitle = nullptr;
    ui::LookupCombo* cboWarehouse = nullptr;
    ui::LookupCombo* cboItemType = nullptr;
    QLineEdit* editGLPeriod = nullptr;
    QLineEdit* editGLYear = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    void run(const std::function<void()>& f);
    QWidget* warehouseRow_ = nullptr;
    QWidget* typeRow_ = nullptr;
    QWidget* periodRow_ = nullptr;
    int period_ = 1, year_ = 2000;
};

} // namespace kt7::inventory
