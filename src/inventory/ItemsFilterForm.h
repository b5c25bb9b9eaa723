#pragma once
// The items list's filter dialog: an item type and the suspended choice.
// One instance ("frmItemsFilter"), centred on the list, modal.
#include "ledger/GLAccountRules.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace kt7::inventory {

class TfrmItemsFilter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmItemsFilter(QWidget* parent = nullptr);
    static TfrmItemsFilter* instance(); // found by object name or created

    QComboBox* cboItemType = nullptr; // the item types by name; Delete empties it
    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QRadioButton* rbAll = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    int GetItemTypeID() const; // 0 when none
    ledger::SuspendedChoice suspended() const;

    // Empties the type and selects "All".
    void btnResetClick();
    // Applies the choice to the items list and closes.
    void btnOKClick();
    // Puts back the choice remembered when the dialog was shown.
    void btnCancelClick();
    void reject() override; // Esc: as Cancel

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillItemTypes();
    int savedType_ = 0;
    ledger::SuspendedChoice savedSuspended_ = ledger::SuspendedChoice::All;
};

} // namespace kt7::inventory
