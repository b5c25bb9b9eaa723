/*
 * Edits one row of the bank table: its name, its ledger account through an AccountNumberEdit and
 * its currency through a lookup combo. The fields are bound to the record form's table. The hooks
 * set in the constructor for checking, saving, after-save and record changes let MasterRecordForm
 * run validation, saving and title updates. loadControls runs only once all of them are in place.
 * Currency changes go through setCurrency, which may refuse them and then puts the combo back to
 * the stored value.
 */
#include "ledger/BankForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "ledger/AccountNumberEdit.h"
#include "ledger/BankRules.h"
#include "ledger/BanksForm.h"
#include "ledger/CurrenciesForm.h"
#include "ledger/GLAccountRules.h"
#include "platform/db/TableModel.h"
#include "platform/system/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::ledger {
namespace {
// Column names of the bank table, shared by the bindings, setCurrency and focusRefused.
const QString kName = QStringLiteral("BankName");
const QString kCurrency = QStringLiteral("CurrencyID");
const QString kAccount = QStringLiteral("BankGLAccountID");
} // namespace

TfrmBank::TfrmBank(QWidget* parent) : MasterRecordForm(QStringLiteral("Bank.DAT"), QStringLiteral("tblBank"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmBank"));
    setWindowTitle(QStringLiteral("Bank"));

    PageControl1 = makePages({{QStringLiteral("tabGeneral"), QStringLiteral("General")}});
    QWidget* general = PageControl1->widget(0);

    editBankName = new QLineEdit(general);
    editBankName->setObjectName(QStringLiteral("editBankName"));
    accBankGLAccount = new AccountNumberEdit(general);
    accBankGLAccount->setObjectName(QStringLiteral("accBankGLAccount"));
    accBankGLAccount->edit->setObjectName(QStringLiteral("editBankGLAccount"));
    accBankGLAccount->combo->setObjectName(QStringLiteral("cboBankGLAccount"));
    accBankGLAccount->button->setObjectName(QStringLiteral("btnBankGLAccount"));
    // The account editor reads and writes BankGLAccountID on the table through these two functions
    // rather than through bindText.
    accBankGLAccount->bind([this] { return table().value(kAccount); }, [this](const QVariant& id) { return setField(kAccount, id); });

    cboCurrency = new ui::LookupCombo(general);
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    ui::fillLookup(cboCurrency, database::company(), database::lookups::currencies());
    // Starts with no currency chosen; Delete in the combo clears the choice to null.
    cboCurrency->chooseNone();
    cboCurrency->setNoneByDelete(true);
    btnCurrency = new QToolButton(general);
    btnCurrency->setObjectName(QStringLiteral("btnCurrency"));
    btnCurrency->setText(QStringLiteral("..."));
    auto* currencyRow = new QHBoxLayout;
    currencyRow->addWidget(cboCurrency, 1);
    currencyRow->addWidget(btnCurrency);

    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Name:"), editBankName);
    g->addRow(QStringLiteral("GL Account:"), accBankGLAccount);
    g->addRow(QStringLiteral("Currency:"), currencyRow);

    layOutPages(PageControl1, 420);
    accBankGLAccount->setCancelButton(btnCancel);

    bindText(editBankName, kName);
    // A currency chosen, or given up by Delete.
    connect(cboCurrency, &ui::LookupCombo::keyChosen, this, [this] {
        // Failures are shown here, so no exception leaves the signal handler.
        try {
            setCurrency(cboCurrency->chosenKey());
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    connect(btnCurrency, &QToolButton::clicked, this, [this] {
        try {
            btnCurrencyClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });

    checkRule = [this] { return checkBankFields(table()); };
    saveRule = [this](qint64& id) { return saveBank(table(), &id); };
    afterSave = [](qint64 id) {
        // After a save, the bank list moves to the saved bank if it is open.
        if (auto* list = ui::findWindow<TfrmBanks>(QStringLiteral("frmBanks"))) list->LocateBankID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(kName);
        // An unsaved bank with no name is titled "New Bank"; any other record is titled with its
        // name, which may be empty.
        setWindowTitle(table().isNull(QStringLiteral("BankID")) && name.isEmpty() ? QStringLiteral("New Bank") : name);
        showCurrency();
    };
    // Runs last, so the first record shown already goes through the hooks above.
    loadControls();
}

TfrmBank::~TfrmBank() = default;

void TfrmBank::newBank()
{
    startInsert();
    // Refreshed after the record moves, so the account editor shows the new row's account.
    accBankGLAccount->refresh();
}

bool TfrmBank::openBank(int bankId)
{
    const bool found = locate(QStringLiteral("BankID"), bankId);
    accBankGLAccount->refresh();
    return found;
}

void TfrmBank::showCurrency()
{
    const QVariant id = table().value(kCurrency);
    // A stored ID is handed to the combo as an int; a null field chooses none.
    cboCurrency->chooseKey(id.isNull() ? QVariant() : QVariant(id.toInt()));
}

void TfrmBank::setCurrency(const QVariant& currencyId)
{
    const QVariant old = table().value(kCurrency);
    // No change (both null, or the same ID) returns before any check, so picking the current
    // currency is never refused.
    if (old.isNull() == currencyId.isNull() && old.toInt() == currencyId.toInt()) return;
    try {
        // Throws when the bank may not change currency; the combo is put back before the exception
        // goes on to the caller's handler.
        checkBankCurrencyChange(table().database(), table().value(QStringLiteral("BankID")));
    } catch (...) {
        showCurrency(); // the field keeps its value
        throw;
    }
    // A refused write also puts the combo back to what the field holds.
    if (!setField(kCurrency, currencyId)) showCurrency();
}

void TfrmBank::btnCurrencyClick() { showCurrencies(table().asInteger(kCurrency)); }

void TfrmBank::focusRefused(const QString& field)
{
    // The General page is shown first, so the control to focus is visible.
    PageControl1->setCurrentIndex(0);
    if (field == kName) editBankName->setFocus();
    else if (field == kCurrency) cboCurrency->setFocus();
    else if (field == kAccount) accBankGLAccount->edit->setFocus();
}

void TfrmBank::showEvent(QShowEvent* event)
{
    // Base class first; then the form opens on General with the name focused.
    records::MasterRecordForm::showEvent(event);
    PageControl1->setCurrentIndex(0);
    editBankName->setFocus();
}

} // namespace kt7::ledger
