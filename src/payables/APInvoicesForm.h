#pragma once
// The AP invoices list: every AP invoice, or the outstanding ones, narrowed by
// the filter dialog, sorted by invoice date, due date or number, with New,
// Edit, Delete, Copy, Find, Post, Print, Export, the invoice's vendor and the
// cheques that paid it. One instance ("frmAPInvoices"), hidden on close and
// reused until the company is closed; the filter dialog likewise.
#include "documents/DocumentList.h"
#include "platform/ui/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace kt7::payables {

class TfrmAPInvoice;

// The filter dialog's choices.
enum class APInvPostedChoice { Yes, No, All };
struct APInvFilterChoice {
    std::optional<int> vendorId;
    std::optional<int> currencyId;
    APInvPostedChoice posted = APInvPostedChoice::All;
    bool empty() const { return !vendorId && !currencyId && posted == APInvPostedChoice::All; }
};

// The list's filter: the choices (with `useChoices`) and the outstanding view
// (owing not 0), joined; empty when there is nothing to filter on. "No" keeps
// invoices whose flag is empty.
db::Filter apInvoicesFilter(const APInvFilterChoice& choice, bool useChoices, bool outstanding);

// Deletes an unposted invoice and its lines in one transaction, under the
// invoice's record lock (DbError 10258 while another session or window holds
// it). A posted invoice (read under the lock) is refused: "Unable to delete
// invoice '<no>'...\nIt has already been posted".
void deleteAPInvoice(db::Database& db, int apInvoiceId);

// The find dialog's search in `list` (its order and filter), by vendor and/or
// invoice number; false when neither was given. Refusals raise UserError after
// `focus` is told which box to select (true: the invoice box, false: the vendor box).
bool findAPInvoice(db::Table& list, std::optional<int> vendorId, const QString& vendorName, const QString& invoiceNo,
                   const std::function<void(bool invoiceBox)>& focus = {});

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

class TfrmAPInvoicesFilter : public QDialog {
    Q_OBJECT
public:
    static TfrmAPInvoicesFilter* instance();
    ~TfrmAPInvoicesFilter() override;

    void showFor(TfrmAPInvoices* list);
    APInvFilterChoice choice() const;
    int GetVendorID() const;
    int GetCurrencyID() const;
    void SetVendorID(int vendorId);
    void btnResetClick();
    void btnOKClick();
    void btnCancelClick();
    // Esc and the close box put back the choices shown, as Cancel does.
    void reject() override;

    QComboBox* cboVendor = nullptr;
    QComboBox* cboCurrency = nullptr;
    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QRadioButton* rbAll = nullptr;

private:
    TfrmAPInvoicesFilter();
    void fill();
    TfrmAPInvoices* list_ = nullptr;
    APInvFilterChoice remembered_;
};

class TfrmAPInvoicesFind : public QDialog {
    Q_OBJECT
public:
    static TfrmAPInvoicesFind* instance();
    void showFor(TfrmAPInvoices* list);
    void btnOKClick();

    QLineEdit* editVendor = nullptr;
    QComboBox* cboVendor = nullptr;
    QLineEdit* editInvoice = nullptr;

protected:
    void done(int result) override;

private:
    TfrmAPInvoicesFind();
    bool resolveVendorNumber();
    TfrmAPInvoices* list_ = nullptr;
};

// The cheques that paid one invoice, whatever their state: "Cheque no.",
// "Date", "Payment", "Cheque Total". Created per use, freed on close.
class TfrmAPInvoiceCheques : public QDialog {
    Q_OBJECT
public:
    // Reads the cheques of the invoice; rowCount() 0 when there are none.
    TfrmAPInvoiceCheques(db::Database& db, int apInvoiceId, const QString& invoiceNo, QWidget* parent = nullptr);
    int rowCount() const;
    QTableWidget* grid = nullptr;
};

// The list's print: "AP Invoices" (or "AP Invoices (Outstanding)") in the
// list's order under its filter, with the report totals.
void previewAPInvoices(db::Database& db, const QString& indexName, const db::Filter& filter, bool outstanding);

} // namespace kt7::payables
