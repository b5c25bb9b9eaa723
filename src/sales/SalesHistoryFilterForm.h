#pragma once
// The Sales History Filter dialog: a salesman, a customer, an item type, an
// item, a year and period (or "All"), a date range and an invoice number.
// One instance ("frmSalesHistoryFilter"), hidden between uses; OK writes the
// choice into the Sales History window (creating it when missing) and shows
// it; Cancel puts back what the dialog showed when it opened.
#include "platform/ui/LookupCombo.h"
#include "ledger/GLBrowse.h"
#include "sales/SalesHistory.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kt7::ui {
class DateEdit;
class NumberNameChoice;
} // namespace kt7::ui

namespace kt7::sales {

class TfrmSalesHistory;

class TfrmSalesHistoryFilter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSalesHistoryFilter(QWidget* parent = nullptr);
    static TfrmSalesHistoryFilter* instance();

    int GetSalesmanID() const;
    int GetItemID() const;
    int GetCustomerID() const;
    int GetItemTypeID() const;
    void setItemID(int itemId);

    // The dialog's choice; raises for an unknown item number ("Item no.
    // '<text>' not found", also when the item edit is left), a year or period
    // that is not a whole number in range, or a date that is no date.
    SalesHistoryChoice choice();

    void btnOKClick();
    // Puts back the choices the dialog was shown with and closes.
    void btnCancelClick();
    // Esc and the close box: the Cancel step.
    void reject() override;
    void btnResetClick();
    // The window's Filter command: shows the dialog over it without a reset.
    void showFor(QWidget* window);

    ui::LookupCombo* cboSalesman = nullptr;
    ui::LookupCombo* cboCustomer = nullptr;
    ui::LookupCombo* cboItemType = nullptr;
    QLineEdit* editItem = nullptr;
    ui::LookupCombo* cboItem = nullptr;
    ledger::AllNumberBox* yearBox = nullptr;
    ledger::AllNumberBox* periodBox = nullptr;
    ui::DateEdit* editDateFrom = nullptr;
    ui::DateEdit* editDateTo = nullptr;
    QLineEdit* editInvoiceNo = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReset = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLookups();
    ui::NumberNameChoice* item_ = nullptr;
    void clearDates();
    void setDates(QDate from, QDate to);
    void tickAll();
    struct Saved {
        int salesman = 0, item = 0, customer = 0, itemType = 0;
        ledger::AllNumberBox::State year, period;
        QString invoiceNo;
        QDate from, to;
    } saved_;
    bool shownOnce_ = false;
    bool writingDates_ = false;
};

// Sets a combo to the entry whose data is `id` (none for 0).
void selectById(ui::LookupCombo* combo, int id);

} // namespace kt7::sales
