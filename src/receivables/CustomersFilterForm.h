#pragma once
// The customers list's filter dialog: a salesman, a customer type, a currency
// and the suspended choice. One instance ("frmCustomersFilter"), centred on
// the list, modal; it keeps its choice between uses until reset.
#include "receivables/CustomerRules.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace kt7::receivables {

class TfrmCustomersFilter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCustomersFilter(QWidget* parent = nullptr);
    static TfrmCustomersFilter* instance(); // found by object name or created

    QComboBox* cboSalesman = nullptr;     // salesmen by name; Delete empties it
    QComboBox* cboCustomerType = nullptr; // customer types by name; Delete empties it
    QComboBox* cboCurrency = nullptr;     // currencies by name; Delete empties it
    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QRadioButton* rbAll = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    int GetSalesmanID() const;     // 0 when none
    int GetCustomerTypeID() const; // 0 when none
    int GetCurrencyID() const;     // 0 when none
    SuspendedChoice suspended() const;

    // Empties the combos and selects "All"; the list is left as it is.
    void btnResetClick();
    // Applies the choice to the customers list and closes.
    void btnOKClick();
    // Puts back the choice remembered when the dialog was shown.
    void btnCancelClick();
    void reject() override; // Esc: as Cancel

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillAll();
    static void choose(QComboBox* combo, int id);
    static int chosen(const QComboBox* combo);
    int savedSalesman_ = 0;
    int savedType_ = 0;
    int savedCurrency_ = 0;
    SuspendedChoice savedSuspended_ = SuspendedChoice::All;
};

} // namespace kt7::receivables
