#pragma once
// The filter dialog of a documents list (AR invoices, AR payments): a
// currency, a party (customer) and the posted state (Yes, No or All), with
// Reset, OK and Cancel. One instance per list, found by name, its combos
// filled afresh at every show; Delete in a combo empties it; Cancel puts back
// the choices it had when shown; OK asks the list (by name) to apply them.
#include "platform/ui/LookupCombo.h"
#include <QDialog>
#include <optional>

class QComboBox;
class QRadioButton;

namespace kt7::documents {

class DocumentFilterDialog : public QDialog {
    Q_OBJECT
public:
    enum class Posted { All, Yes, No };

    void btnResetClick();
    void btnOKClick();
    void btnCancelClick();
    // Esc and the close box put back the shown choices, as Cancel does.
    void reject() override;

    // Chooses a party or currency (the combos filled afresh when missing).
    void setPartyID(int partyId);
    void SetCurrencyID(int currencyId);
    void setPosted(Posted posted);

protected:
    struct Setup {
        QString windowName{}, caption{};
        QString listWindow{};                   // the list whose applyFilterChoice OK calls
        QString partyComboName{}, partyLabel{}; // "cboCustomer", "&Customer:"
        // The parties: table, ID, name and number fields (shown "Name  (No)", in that order).
        QString partyTable{}, partyIdField{}, partyNameField{}, partyNoField{};
        QString yesName{}, noName{}, allName{}; // the radio buttons' objectNames
        // A currency or party counts only when its ID is above 0.
        bool positiveIdsOnly = false;
    };
    explicit DocumentFilterDialog(const Setup& setup);

    std::optional<int> chosenCurrency() const;
    std::optional<int> chosenParty() const;
    Posted chosenPosted() const;

    void showEvent(QShowEvent* event) override;

private:
    struct Shown {
        std::optional<int> currency, party;
        Posted posted = Posted::All;
    };
    void fill();
    void select(const Shown& s);
    Shown current() const;
    std::optional<int> chosen(ui::LookupCombo* box) const;
    Setup setup_;
    ui::LookupCombo* cboCurrency_;
    ui::LookupCombo* cboParty_;
    QRadioButton* rbAll_;
    QRadioButton* rbYes_;
    QRadioButton* rbNo_;
    Shown shown_;
};

} // namespace kt7::documents
