#pragma once
// The vendors list: number, name, phone, contact and balance of every vendor,
// by name or number, with New, Edit, Delete, Find, Filter, Print, Refresh, the
// vendor's invoices and cheques, and the phone and e-mail conveniences. One
// instance ("frmVendors"), hidden on close and reused until the company is closed.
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

namespace kt7::payables {

class TfrmVendors : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmVendors(QWidget* parent = nullptr);
    ~TfrmVendors() override;

    std::unique_ptr<db::Table> tblVendor;
    ledger::CursorGrid* grid = nullptr;
    QWidget* panelButtons = nullptr;
    QAction* mnuFilter = nullptr; // ticked while the list is filtered
    QAction* mnuSortVendorNo = nullptr;
    QAction* mnuSortName = nullptr;
    QAction* mnuInvoices = nullptr;
    QAction* mnuCheques = nullptr;
    QAction* popPhone = nullptr;
    QAction* popEMail = nullptr;

    // Every show: grid focus, first row, caption ("Vendors (Filtered)" while filtered).
    void FormShow();
    // Filters the list (the empty filter, or on = false, switches filtering off).
    void setVendorsFilter(const db::Filter& filter, bool on);
    const db::Filter& vendorsFilter() const { return filter_; }
    bool LocateVendorID(int vendorId);
    // The balance column's text for a vendor: its VBalance row in the list's
    // format, "" without a row.
    QString balanceText(int vendorId);

    // Commands.
    void btnNewClick();
    void btnEditClick(); // an empty list opens a new vendor
    void btnDeleteClick();
    void btnFindClick(QChar key = QChar());
    void mnuFilterClick();
    void mnuPrintClick();
    void mnuInvoicesClick();
    void mnuChequesClick();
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

// Opens the list from another window (the vendor buttons of AP invoices,
// cheques and inventory receipts): checks the Vendors right, finds and
// refreshes or creates the list, resets its filter dialog, clears the filter,
// shows it and positions it on `vendorId` (the first row when 0 or missing).
// nullptr when the right was refused.
TfrmVendors* showVendors(int vendorId = 0);

// The Invoices and Cheques commands open a vendor's AP invoices or cheques in
// their lists; those lists install these. Until then the commands stay off.
using VendorDocumentsOpener = std::function<void(int vendorId)>;
void setVendorInvoicesOpener(VendorDocumentsOpener open);
void setVendorChequesOpener(VendorDocumentsOpener open);

} // namespace kt7::payables
