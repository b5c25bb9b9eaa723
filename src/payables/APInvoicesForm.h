#pragma once
// The AP invoices list: every AP invoice, or the outstanding ones, narrowed by
// the filter dialog, sorted by invoice date, due date or number, with New,
// Edit, Delete, Copy, Find, Post, Print, Export, the invoice's vendor and the
// cheques that paid it. One instance ("frmAPInvoices"), hidden on close and
// reused until the company is closed. Its filter, find, cheques pop-up and
// print have a unit each.
#include "documents/DocumentList.h"
#include "payables/APInvoicesFilterForm.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/ui/CursorGrid.h"

#include <memory>
#include <optional>

class QAction;

namespace kt7::payables {

class TfrmAPInvoice;

// Deletes an unposted invoice and its lines in one transaction, under the
// invoice's record lock (DbError 10258 while another session or window holds
// it). A posted invoice (read under the lock) is refused: "Unable to delete
// invoice '<no>'...\nIt has already been posted".
void deleteAPInvoice(db::Database& db, int apInvoiceId);

class TfrmAPInvoices : public documents::DocumentListWindow {
    Q_OBJECT
public:
    explicit TfrmAPInvoices(QWidget* parent = nullptr);
    ~TfrmAPInvoices() override;

    std::unique_ptr<db::Table> tblAPInv;
    ui::CursorGrid* grid = nullptr;
    QAction* mnuOutstanding = nullptr;
    QAction* mnuSortDate = nullptr;
    QAction* mnuSortDue = nullptr;
    QAction* mnuSortInvoiceNo = nullptr;
    QAction* popPhone = nullptr;
    QAction* popEMail = nullptr;

    void FormShow() override;
    bool locateAPInvoiceID(int apInvoiceId);
    // The current row's invoice; nullopt on an empty list.
    std::optional<int> selectedAPInvoiceID() const;

    // The view state: the Outstanding tick, the Filter tick and the dialog's choices.
    void setView(bool outstanding, bool filtered, const APInvFilterChoice& choice);
    bool outstanding() const { return outstanding_; }
    bool filtered() const { return filtered_; }
    const db::Filter& currentFilter() const { return filter_; }

    TfrmAPInvoice* btnNewClick();
    TfrmAPInvoice* btnEditClick();
    void btnDeleteClick();
    TfrmAPInvoice* btnCopyClick();
    void btnFindClick();
    void mnuFilterClick();
    void mnuOutstandingClick();
    void mnuPostClick();
    void mnuRefreshClick();
    void mnuPrintClick();
    void mnuExportClick();
    void mnuVendorClick();
    void mnuChequesClick();
    enum class Sort { InvoiceDate, DueDate, InvoiceNo };
    void sortBy(Sort sort);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void rowChanged();
    bool outstanding_ = false;
    bool filtered_ = false;
    APInvFilterChoice choice_;
    db::Filter filter_;
};

} // namespace kt7::payables
