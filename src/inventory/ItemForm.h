#pragma once
// The item edit form: number, description, type, price, tax codes and costs
// ("General"), the sales, cost-of-goods and inventory accounts with their
// sub-accounts ("GL Accounts") and notes ("Notes"). Per use, modeless, freed
// on close; the items list opens it for New, Edit and Copy.
#include "platform/ui/LookupCombo.h"
#include "records/MasterRecordForm.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace kt7::ledger {
class AccountNumberEdit;
}

namespace kt7::inventory {

class TfrmItem : public records::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmItem(QWidget* parent = nullptr);

    // A new item with the next number and ID from the item counter; raises
    // (and inserts nothing) when no number could be had.
    void newItem();
    // A new item carrying the values of the item with `sourceItemId`, captioned
    // "New (copied) Item". Raised, with no number taken, when the source is
    // gone (DbError 8708) or its type, an account or a sub-account is (UserError).
    void copyItem(int sourceItemId);
    // The item with this ID (false when missing).
    bool openItem(int itemId);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editItemNo = nullptr;
    QCheckBox* chkSuspended = nullptr;
    QLineEdit* editItemDescription = nullptr;
    ui::LookupCombo* cboItemType = nullptr;
    QToolButton* btnItemType = nullptr;
    QLineEdit* editUnitPrice = nullptr;
    QLineEdit* editTaxCodes = nullptr;
    QLineEdit* editWgtAvgCost = nullptr;
    QCheckBox* chkReadOnly = nullptr;
    QLineEdit* editStandardCost = nullptr;
    QPlainTextEdit* memoNotes = nullptr;
    // The account rows by prefix ("Sales", "COGS", "Inventory").
    ledger::AccountNumberEdit* account(const QString& prefix) const { return accounts_.value(prefix); }
    // The sub-account combos by field ("SalesSubAccount1ID" ...).
    ui::LookupCombo* subAccount(const QString& field) const { return subAccounts_.value(field); }

    void chkReadOnlyClick();
    void btnItemTypeClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindMoney(QLineEdit* edit, const QString& field, const QString& caption);
    void showMoney(QLineEdit* edit, const QString& field, bool editing);
    void fillItemTypes();
    void fillSubAccounts();
    void showReferences();
    QHash<QString, ledger::AccountNumberEdit*> accounts_;
    QHash<QString, ui::LookupCombo*> subAccounts_;
    QHash<QLineEdit*, QString> moneyFields_;
};

} // namespace kt7::inventory
