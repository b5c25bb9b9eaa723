#pragma once
// The AR payments filter (TfrmARPaymentsFilter): currency, customer and
// posted state of the payments list. One instance, found by name. Cancel puts
// back the choices it had when shown, Reset clears them, OK hands them to the
// list.
#include "platform/db/Database.h"
#include "platform/db/Filter.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QRadioButton;

namespace kt7::receivables {

struct PaymentsFilterChoice {
    enum class Posted { All, Yes, No };
    std::optional<int> currencyId, customerId;
    Posted posted = Posted::All;

    bool choosesNothing() const { return !currencyId && !customerId && posted == Posted::All; }
    bool operator==(const PaymentsFilterChoice&) const = default;
};

// The list's filter: with Filter ticked, the customer, the posted state and
// Outstanding joined, and the currency as the customers' current currency;
// without it, Outstanding alone (unreconciled payments), or no filter.
db::Filter paymentsFilter(const db::Database& db, const PaymentsFilterChoice& choice, bool filtered, bool outstanding);

class TfrmARPaymentsFilter : public QDialog {
    Q_OBJECT
public:
    static TfrmARPaymentsFilter* instance();

    PaymentsFilterChoice choice() const;
    int GetCurrencyID() const { return choice().currencyId.value_or(0); }
    int GetCustomerID() const { return choice().customerId.value_or(0); }
    void SetCustomerID(int customerId);
    void btnResetClick();
    void btnOKClick();
    void btnCancelClick();

    // Cancel (also Esc and the close box): the choices as they were when shown.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfrmARPaymentsFilter();
    void fill();
    QComboBox* cboCurrency_;
    QComboBox* cboCustomer_;
    QRadioButton* rbAll_;
    QRadioButton* rbYes_;
    QRadioButton* rbNo_;
    PaymentsFilterChoice shown_;
};

} // namespace kt7::receivables
