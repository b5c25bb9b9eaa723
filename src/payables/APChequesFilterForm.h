#pragma once
// AP Cheques Filter (TfrmAPChequesFilter): narrows the cheques list to a
// vendor, a currency (the vendor's), printed or not and posted or not. One
// instance, hidden on close; its choices persist until the main menu's
// Cheques command resets them.
#include "platform/ui/LookupCombo.h"
#include "platform/db/Filter.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QRadioButton;

namespace kt7::payables {

// What the list is narrowed to.
struct ChequesFilter {
    std::optional<int> vendorId, currencyId;
    enum class Choice { All, Yes, No };
    Choice printed = Choice::All, posted = Choice::All;

    bool active() const { return vendorId || currencyId || printed != Choice::All || posted != Choice::All; }
};

// The list's filter: the choices joined, and "not reconciled" when outstanding.
db::Filter chequesFilter(const ChequesFilter& f, bool outstanding);

class TfrmAPChequesFilter : public QDialog {
    Q_OBJECT
public:
    static TfrmAPChequesFilter* instance(); // found by object name or created

    ChequesFilter filter() const;
    int GetCurrencyID() const;
    int GetVendorID() const;
    void SetVendorID(int vendorId);
    void btnResetClick();
    void btnOKClick();
    void btnCancelClick();
    // Esc and the close box put back the choices shown, as Cancel does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmAPChequesFilter();
    ui::LookupCombo* cboVendor_;
    ui::LookupCombo* cboCurrency_;
    QRadioButton* printed_[3];
    QRadioButton* posted_[3];
    ChequesFilter snapshot_;
    void show(const ChequesFilter& f);
};

} // namespace kt7::payables
