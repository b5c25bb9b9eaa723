#pragma once
// The Inventory Reports wizard: pick one of the twelve reports, then its
// options (warehouse, item type, period, as the report reads them), and
// preview it. One instance ("frmInvReports"), shown non-modally, hidden on close.
#include "inventory/InvReportData.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace kt7::inventory {

// Period text typed into the wizard: a whole number 1 to 12 ("Period must
// be between 1 and 12"; other text counts as 0).
int parseReportPeriod(const QString& text);
// Year typed as two digits: 0-49 give 2000-2049, 50-99 give 1950-1999, other
// text counts as 0; anything else raises "Period invalid...\nEnter year as 2 digits".
int parseReportYear(const QString& text);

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
    void ValidatePeriodEdit();
    void ValidateYearEdit();

    QWidget* PanelReports = nullptr;
    QWidget* PanelOptions = nullptr;
    QListWidget* lboReports = nullptr;
    QLabel* lblReportTitle = nullptr;
    QComboBox* cboWarehouse = nullptr;
    QComboBox* cboItemType = nullptr;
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
