/*
 * Edits one row of a sub-account dimension, bound to that dimension's table through the shared
 * master-record form. The hooks fill in what is specific to sub-accounts: required-field checks, a
 * save that refuses duplicate codes with the sub-account uniqueness message, repositioning an open
 * accounts list after a save, and a caption that follows the record's name.
 */
#include "ledger/GLAccountSubForm.h"

#include "ledger/GLAccountRules.h"
#include "ledger/GLAccountsForm.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::ledger {

TfrmGLAccountSub::TfrmGLAccountSub(int dimension, QWidget* parent)
    : MasterRecordForm(subAccountTable(dimension), QStringLiteral("tblGLAcSub"), parent), dimension_(dimension)
{
    ui::registerWindow(this, QStringLiteral("frmGLAccountSub"));
    setWindowTitle(QStringLiteral("Subaccount"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* general = new QWidget;
    PageControl1->addTab(general, QStringLiteral("General"));
    editSubAccount = new QLineEdit(general);
    editSubAccount->setObjectName(QStringLiteral("editSubAccount"));
    editSubAccountName = new QLineEdit(general);
    editSubAccountName->setObjectName(QStringLiteral("editSubAccountName"));
    chkSuspended = new QCheckBox(QStringLiteral("Suspended"), general);
    chkSuspended->setObjectName(QStringLiteral("chkSuspended"));
    chkSuspended->setToolTip(QStringLiteral("Check here to prevent further transactions from being entered"));
    auto* form = new QFormLayout(general);
    form->addRow(QStringLiteral("Subaccount no.:"), editSubAccount);
    form->addRow(QStringLiteral("Name:"), editSubAccountName);
    form->addRow(QString(), chkSuspended);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(makeButtons());

    bindText(editSubAccount, QStringLiteral("SubAccount"));
    bindText(editSubAccountName, QStringLiteral("SubAccountName"));
    bindCheck(chkSuspended, QStringLiteral("Suspended"));

    checkRule = [this] { return checkSubAccountFields(table()); };
    saveRule = [this](qint64& id) {
        return records::saveMasterRecord(table(), QStringLiteral("SubAccountID"), QStringLiteral("SubAccount"), SubAccountUniqueMessage,
                                         &id);
    };
    afterSave = [this](qint64 id) {
        auto* list = ui::findWindow<TfrmGLAccounts>(QStringLiteral("frmGLAccounts"));
        // The accounts list is repositioned only when it is open and showing this same dimension;
        // otherwise the saved ID would be looked up in another dimension's table.
        if (list && list->shownDimension() == dimension_) list->LocateSubAccountID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(QStringLiteral("SubAccountName"));
        // An unsaved new row with no name yet is captioned "New Subaccount"; otherwise the caption
        // is the name, updated as the record changes.
        setWindowTitle(table().state() == db::Table::State::Insert && name.isEmpty() ? QStringLiteral("New Subaccount") : name);
    };
    // Controls are loaded only after all hooks are set.
    loadControls();
}

void TfrmGLAccountSub::newSubAccount() { startInsert(); }

bool TfrmGLAccountSub::openSubAccount(int subAccountId) { return locate(QStringLiteral("SubAccountID"), subAccountId); }

void TfrmGLAccountSub::showEvent(QShowEvent* event)
{
    records::MasterRecordForm::showEvent(event);
    // Each showing starts on the General tab with the code box focused.
    PageControl1->setCurrentIndex(0);
    editSubAccount->setFocus();
}

} // namespace kt7::ledger
