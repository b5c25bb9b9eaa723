#pragma once
// The AR invoices filter (TfrmARInvoicesFilter): currency, customer and
// posted state of the invoices list. One instance, found by name. Cancel puts
// back the choices it had when shown, Reset clears them, OK hands them to the
// list.
#include "platform/db/Filter.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QRadioButton;

namespace kt7::receivables {

struct ARInvoicesFilterChoice {
    enum class Posted { All, Yes, No };
    std::optional<int> currencyId, customerId;
    Posted posted = Posted::All;

    bool choosesNothing() const { return !currencyId && !customerId && posted == Posted::All; }
    bool operator==(const ARInvoicesFilterChoice&) const = default;
};

// The list's filter: with Filter ticked, the customer, the currency, the
// posted state and Outstanding (Owing not 0) joined; without it, Outstanding
// alone, or no filter.
db::Filter arInvoicesFilter(const ARInvoicesFilterChoice& choice, bool filtered, bool outstanding);

class TfrmARInvoicesFilter : public QDialog {
    Q_OBJECT
public:
    static TfrmARInvoicesFilter* instance();

    ARInvoicesFilterChoice choice() const;
    int GetCurrencyID() const { return choice().currencyId.value_or(0); }
    int GetCustomerID() const { return choice().customerId.value_or(0); }
    void SetCustomerID(int customerId);
    void SetCurrencyID(int currencyId);
    void setPosted(ARInvoicesFilterChoice::Posted posted);
    void btnResetClick();
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfrmARInvoicesFilter();
    void fill();
    void select(const ARInvoicesFilterChoice& c);
    QComboBox* cboCurrency_;
    QComboBox* cboCustomer_;
    QRadioButton* rbAll_;
    QRadioButton* rbYes_;
    QRadioButton* rbNo_;
    ARInvoicesFilterChoice shown_;
};

} // namespace kt7::receivables
