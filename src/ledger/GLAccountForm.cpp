/*
 * Edit window for one GLAccnt record, built on MasterRecordForm. The constructor builds two tabs
 * of controls and binds most of them to table fields. It then installs the check, save, after-save
 * and record-changed hooks before loading the controls. The account type is not bound directly:
 * its radio group writes through rgAccountTypeClick and is refreshed from the record in
 * recordChanged, which also keeps Retained Earnings enabled only for type 5.
 */
#include "ledger/GLAccountForm.h"

#include "ledger/GLAccountRules.h"
#include "ledger/GLAccountsForm.h"
#include "platform/ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::ledger {

TfrmGLAccount::TfrmGLAccount(QWidget* parent) : MasterRecordForm(QStringLiteral("GLAccnt.DAT"), QStringLiteral("tblGLAccnt"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmGLAccount"));
    setWindowTitle(QStringLiteral("Account"));

    PageControl1 =
        makePages({{QStringLiteral("tabGeneral"), QStringLiteral("General")}, {QStringLiteral("tabNotes"), QStringLiteral("Notes")}});
    QWidget* general = PageControl1->widget(0);
    QWidget* notes = PageControl1->widget(1);

    editGLAccount = new QLineEdit(general);
    editGLAccount->setObjectName(QStringLiteral("editGLAccount"));
    editAccountName = new QLineEdit(general);
    editAccountName->setObjectName(QStringLiteral("editAccountName"));
    rgAccountType = new QGroupBox(QStringLiteral("Type"), general);
    rgAccountType->setObjectName(QStringLiteral("rgAccountType"));
    accountTypes = new QButtonGroup(this);
    auto* types = new QVBoxLayout(rgAccountType);
    // Button IDs 1 to 5 equal the stored AccountType values, so a clicked ID is written to the
    // field as is and a stored value selects its own button.
    for (int t = 1; t <= 5; ++t) {
        auto* rb = new QRadioButton(accountTypeName(t), rgAccountType);
        rb->setObjectName(QStringLiteral("rbType") + QString::number(t));
        accountTypes->addButton(rb, t);
        types->addWidget(rb);
    }
    chkSuspended = new QCheckBox(QStringLiteral("Suspended"), general);
    chkSuspended->setObjectName(QStringLiteral("chkSuspended"));
    chkSuspended->setToolTip(QStringLiteral("Check here to prevent further transactions from being entered"));
    chkRetainedEarnings = new QCheckBox(QStringLiteral("Retained Earnings"), general);
    chkRetainedEarnings->setObjectName(QStringLiteral("chkRetainedEarnings"));
    memoNotes = new QPlainTextEdit(notes);
    memoNotes->setObjectName(QStringLiteral("memoNotes"));

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint); // each box as wide as its field
    form->addRow(QStringLiteral("Account no.:"), editGLAccount);
    form->addRow(QStringLiteral("Name:"), editAccountName);
    auto* flags = new QVBoxLayout;
    flags->addWidget(chkSuspended);
    flags->addWidget(chkRetainedEarnings);
    flags->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(rgAccountType);
    row->addLayout(flags);
    auto* g = new QVBoxLayout(general);
    g->addLayout(form);
    g->addLayout(row);
    auto* n = new QVBoxLayout(notes);
    n->addWidget(memoNotes);

    layOutPages(PageControl1, 310);

    bindText(editGLAccount, QStringLiteral("GLAccount"));
    bindText(editAccountName, QStringLiteral("AccountName"));
    bindCheck(chkSuspended, QStringLiteral("Suspended"));
    bindCheck(chkRetainedEarnings, QStringLiteral("RetainedEarnings"));
    bindMemo(memoNotes, QStringLiteral("Notes"));

    connect(accountTypes, &QButtonGroup::idClicked, this, [this](int type) { rgAccountTypeClick(type); });

    setFieldControl(QStringLiteral("AccountType"), rgAccountType);
    checkRule = [this] { return checkAccountFields(table()); };
    saveRule = [this](qint64& id) {
        // Saves with GLAccount as the field that must be unique, reporting AccountUniqueMessage on
        // a clash, and writes the saved record's ID into id for afterSave.
        return records::saveMasterRecord(table(), QStringLiteral("GLAccountID"), QStringLiteral("GLAccount"), AccountUniqueMessage, &id);
    };
    afterSave = [](qint64 id) {
        // If the accounts list window is open, it moves to the saved account; otherwise nothing
        // happens.
        if (auto* list = ui::findWindow<TfrmGLAccounts>(QStringLiteral("frmGLAccounts"))) list->LocateGLAccountID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(QStringLiteral("AccountName"));
        // A record being inserted with no name yet is titled New Account; otherwise the title is
        // the account name.
        setWindowTitle(table().state() == db::Table::State::Insert && name.isEmpty() ? QStringLiteral("New Account") : name);
        const int type = table().asInteger(QStringLiteral("AccountType"));
        // A type with no button, such as 0 on a new record, must clear the selection. An exclusive
        // QButtonGroup will not uncheck its checked button, so exclusivity is lifted around the
        // uncheck.
        if (QAbstractButton* b = accountTypes->button(type)) b->setChecked(true);
        else if (QAbstractButton* c = accountTypes->checkedButton()) {
            accountTypes->setExclusive(false);
            c->setChecked(false);
            accountTypes->setExclusive(true);
        }
        chkRetainedEarnings->setEnabled(type == 5);
    };
    // Comes last, so the hooks above already exist when the controls are first filled.
    loadControls();
}

void TfrmGLAccount::newAccount()
{
    // Suspended is set to false explicitly and the controls are reloaded, so the new record shows
    // that value.
    startInsert();
    table().setValue(QStringLiteral("Suspended"), false);
    loadControls();
}

// Returns true when the table could be positioned on that ID.
bool TfrmGLAccount::openAccount(int glAccountId) { return locate(QStringLiteral("GLAccountID"), glAccountId); }

void TfrmGLAccount::rgAccountTypeClick(int type)
{
    // If the field write is refused, the rest is skipped and the record keeps its Retained
    // Earnings value.
    if (!setField(QStringLiteral("AccountType"), type)) return;
    // Only type 5 may keep Retained Earnings: switching from 5 to 2 clears both the field and the
    // checkbox.
    if (type != 5 && table().asBoolean(QStringLiteral("RetainedEarnings"))) {
        setField(QStringLiteral("RetainedEarnings"), false);
        chkRetainedEarnings->setChecked(false);
    }
    chkRetainedEarnings->setEnabled(type == 5);
}

void TfrmGLAccount::showEvent(QShowEvent* event)
{
    records::MasterRecordForm::showEvent(event);
    // Each time the window is shown, it starts on the General tab with focus in the account
    // number.
    PageControl1->setCurrentIndex(0);
    editGLAccount->setFocus();
}

} // namespace kt7::ledger
