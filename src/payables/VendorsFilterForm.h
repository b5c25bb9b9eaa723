#pragma once
// The vendors list's filter dialog: a vendor type, a currency and the
// suspended choice. One instance ("frmVendorsFilter"), centred on the list,
// modal; it keeps its choice between uses until reset.
#include "payables/VendorRules.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace kt7::payables {

class TfrmVendorsFilter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVendorsFilter(QWidget* parent = nullptr);
    static TfrmVendorsFilter* instance(); // found by object name or created

    QComboBox* cboType = nullptr;     // vendor types by name; Delete empties it
    QComboBox* cboCurrency = nullptr; // currencies by name; Delete empties it
    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QRadioButton* rbAll = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    int GetVendorTypeID() const; // 0 when none
    int GetCurrencyID() const;   // 0 when none
    SuspendedChoice suspended() const;

    // Empties both combos and selects "All"; the list is left as it is.
    void btnResetClick();
    // Applies the choice to the vendors list and closes.
    void btnOKClick();
    // Puts back the choice remembered when the dialog was shown.
    void btnCancelClick();
    void reject() override; // Esc: as Cancel

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Refills a combo from its table, keeping the chosen ID.
    void fill(QComboBox* combo, const QString& table, const QString& index, const QString& idField,
              const QString& nameField);
    static void choose(QComboBox* combo, int id);
    int savedType_ = 0;
    int savedCurrency_ = 0;
    SuspendedChoice savedSuspended_ = SuspendedChoice::All;
};

} // namespace kt7::payables
