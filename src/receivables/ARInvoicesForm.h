#pragma once
// The AR invoices list: invoices with their age, amount, balance owing and
// status, from which invoices are created, edited, copied, deleted, exported
// and posted. One instance ("frmARInvoices"), hidden on close and reused until
// the company is closed.
#include "documents/DocumentList.h"
#include "platform/ui/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"
#include "receivables/ARInvoicesFilterForm.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace kt7::receivables {

class TfrmARInvoice;

// Deletes an unposted invoice and its lines in one transaction, under the
// invoice's record lock (DbError 10258 while an invoice window of this
// program or of another workstation has it open for change; 8708 when it is
// gone). A posted one (read under the lock) is refused ("Unable to delete
// invoice '<no>'...\nIt has already been posted").
Decision deleteARInvoice(db::Database& db, int arInvoiceId);

// The list's filter: outstanding (Owing not 0) or all.
db::Filter arInvoicesFilter(bool outstanding);

class TfrmARInvoices : public documents::DocumentListWindow {
    Q_OBJECT
public:
    explicit TfrmARInvoices(QWidget* parent = nullptr);
    ~TfrmARInvoices() override;

    std::unique_ptr<db::Table> tblARInv;
    ui::CursorGrid* DBGrid1 = nullptr;
    QAction* mnuOutstanding = nullptr;
    QAction* mnuSortDate = nullptr;
    QAction* mnuSortInvoiceNo = nullptr;
    // View > Customer and the grid's pop-up items for the current invoice's
    // customer; Phone and E-Mail are enabled only when it has a phone number
    // or an e-mail address.
    QAction* mnuCustomer = nullptr;
    QAction* popPhone = nullptr;
    QAction* popEMail = nullptr;
    QAction* popCustomer = nullptr;
    QMenu* popupMenu = nullptr;

    // Every show: first row; caption "AR Invoices", with "(Outstanding)",
    // "(Filtered)" or "(Outstanding, Filtered)".
    void FormShow() override;
    // The filter dialog's OK: Filter ticked unless it chooses nothing, the
    // table filtered on its choice (and Outstanding), caption and first row.
    Q_INVOKABLE void applyFilterChoice();
    // Outstanding and Filter ticks at once (the main window's command and the
    // customers list's Invoices); the filter dialog's choice is read when filtered.
    void setView(bool outstanding, bool filtered);
    bool filtered() const { return filtered_; }
    void mnuFilterClick();
    // The find dialog, centred over the list, modal.
    void mnuFindClick();
    // Positions the list on an invoice; false when it is not in the list.
    Q_INVOKABLE bool locateInvoice(int arInvoiceId);
    // The selected invoice's ID; nullopt on an empty list (ID 0 is an invoice).
    std::optional<int> selectedInvoiceID() const;
    void setOutstanding(bool on);
    bool outstanding() const;

    TfrmARInvoice* btnNewClick();
    TfrmARInvoice* btnEditClick();
    void btnDeleteClick();
    TfrmARInvoice* btnCopyClick();
    void mnuPostClick();
    void mnuRefreshClick();
    void mnuExportClick();
    // The payments applied to the current invoice in a pop-up under its row;
    // "No payments exist for invoice '<no>'." without one (nullptr).
    QWidget* mnuPaymentsClick();
    void sortByDate(bool byDate);
    // The customer window on the current invoice's customer, once the
    // "Customers" right is granted; nullptr when there is none to show.
    QWidget* mnuCustomerClick();
    // The dialer with the customer's name and phone number; the desktop's
    // mail program on the customer's e-mail address.
    void popPhoneClick();
    void popEMailClick();
    // Enables Phone and E-Mail after the current invoice's customer.
    void updateRowCommands();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void applyFilter();
    struct RowCustomer {
        std::optional<int> id;
        QString name, phone, email;
    };
    // The current invoice's customer as stored now; no ID on an empty list or
    // an invoice without a customer.
    RowCustomer rowCustomer() const;
    std::function<void()> refreshNames_;
    bool filtered_ = false;
};

} // namespace kt7::receivables
