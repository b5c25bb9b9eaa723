#pragma once
// The customers list: number, name, contact, phone and balance of every customer,
// by name or number, with New, Edit, Delete, Find, Filter, Print, Refresh, the
// customer's invoices and payments, and the phone and e-mail conveniences. One
// instance ("frmCustomers"), hidden on close and reused until the company is closed.
#include "ledger/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"
#include "platform/ui/GridRows.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;

namespace kt7::receivables {

class TfrmCustomers : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmCustomers(QWidget* parent = nullptr);
    ~TfrmCustomers() override;

    std::unique_ptr<db::Table> tblCustomer;
    ledger::CursorGrid* grid = nullptr;
    QWidget* panelButtons = nullptr;
    QAction* mnuFilter = nullptr; // ticked while the list is filtered
    QAction* mnuSortCustomerNo = nullptr;
    QAction* mnuSortName = nullptr;
    QAction* mnuInvoices = nullptr;
    QAction* mnuPayments = nullptr;
    QAction* popPhone = nullptr;
    QAction* popEMail = nullptr;

    // Every show: grid focus, first row, caption ("Customers (Filtered)" while filtered).
    void FormShow();
    // Filters the list (the empty filter, or on = false, switches filtering off).
    void setCustomersFilter(const db::Filter& filter, bool on);
    const db::Filter& customersFilter() const { return filter_; }
    bool LocateCustomerID(int customerId);
    // The balance column's text for a customer: its CBalance row in the list's
    // format, "" without a row.
    QString balanceText(int customerId);

    // Commands.
    void btnNewClick();
    void btnEditClick(); // an empty list opens a new customer
    void btnDeleteClick();
    void btnFindClick(QChar key = QChar());
    void mnuFilterClick();
    void mnuPrintClick();
    void mnuInvoicesClick();
    void mnuPaymentsClick();
    void popPhoneClick();
    void popEMailClick();
    void mnuRefreshClick();
    void sortBy(bool byName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void updateRowCommands();
    void run(const std::function<void()>& command); // reports a failure like the default handler
    db::Filter filter_;
    QHash<int, QString> balances_; // balance texts of the rows shown, read as they are painted
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

// Opens the list from another window (the customer buttons of AR invoices
// and payments): checks the Customers right, finds and
// refreshes or creates the list, resets its filter dialog, clears the filter,
// shows it and positions it on `customerId` (the first row when 0 or missing).
// nullptr when the right was refused.
TfrmCustomers* showCustomers(int customerId = 0);

// The Invoices and Payments commands open a customer's AR invoices or payments in
// their lists; those lists install these. Until then the commands stay off.
using CustomerDocumentsOpener = std::function<void(int customerId)>;
void setCustomerInvoicesOpener(CustomerDocumentsOpener open);
void setCustomerPaymentsOpener(CustomerDocumentsOpener open);

} // namespace kt7::receivables
