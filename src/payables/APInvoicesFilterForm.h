#pragma once
// The AP invoices filter (TfrmAPInvoicesFilter): vendor, currency and posted
// state of the invoices list. One instance ("frmAPInvoicesFilter"), found by
// name. Cancel puts back the choices it had when shown, Reset clears them, OK
// hands them to the list.
#include "platform/ui/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/db/Filter.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QRadioButton;

namespace kt7::payables {

class TfrmAPInvoices;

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

// The vendor choice of the invoices list's filter and find dialogs: an empty
// first item, then every vendor by name (its ID as the item's data).
void fillVendorChoices(ui::LookupCombo* combo, db::Database& db);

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

    ui::LookupCombo* cboVendor = nullptr;
    ui::LookupCombo* cboCurrency = nullptr;
    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QRadioButton* rbAll = nullptr;

private:
    TfrmAPInvoicesFilter();
    void fill();
    TfrmAPInvoices* list_ = nullptr;
    APInvFilterChoice remembered_;
};

} // namespace kt7::payables
