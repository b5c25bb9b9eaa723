/*
 * The currency edit form. The General page edits the name and the exchange rate. The GL Accounts
 * page holds one AccountNumberEdit per field of currencyAccountFields(), each bound to the
 * Currency table through the MasterRecordForm base. The check, save and after-save hooks go to the
 * currency rules and the currencies list. accounts_ and shownAccounts_ run parallel to
 * currencyAccountFields(), so showAccounts can refresh only the editors whose stored account ID
 * changed.
 */
#include "ledger/CurrencyForm.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Help.h"

#include "ledger/AccountNumberEdit.h"
#include "ledger/CurrenciesForm.h"
#include "ledger/CurrencyRules.h"
#include "ledger/GLAccountRules.h"
#include "platform/system/Environment.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::ledger {
namespace {

const QString kName = QStringLiteral("CurrencyName");
const QString kRate = QStringLiteral("ExchangeRate");

// Labels and control names of the six accounts, in the order of currencyAccountFields().
const char* const kAccountLabels[] = {
    "Accounts Payable:", "AP Discounts:", "Accounts Receivable:", "AR Discounts:", "Default AR Write-offs:", "Gain/Loss on Exchange:"};
// Both arrays must keep the length and order of currencyAccountFields(), because the constructor
// indexes them by the field's position.
const char* const kAccountNames[] = {"APGLAccount",     "APDiscGLAccount",       "ARGLAccount",
                                     "ARDiscGLAccount", "DfltWriteOffGLAccount", "GainLossExchangeGLAccount"};

} // namespace

TfrmCurrency::TfrmCurrency(QWidget* parent) : MasterRecordForm(QStringLiteral("Currency.DAT"), QStringLiteral("tblCurrency"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmCurrency"));
    setWindowTitle(QStringLiteral("Currency"));

    PageControl1 = makePages(
        {{QStringLiteral("tabGeneral"), QStringLiteral("General")}, {QStringLiteral("tabGLAccounts"), QStringLiteral("GL Accounts")}});
    QWidget* general = PageControl1->widget(0);
    QWidget* glAccounts = PageControl1->widget(1);

    editCurrencyName = new QLineEdit(general);
    editCurrencyName->setObjectName(QStringLiteral("editCurrencyName"));
    editExchangeRate = new QLineEdit(general);
    editExchangeRate->setObjectName(QStringLiteral("editExchangeRate"));
    editExchangeRate->setToolTip(QStringLiteral("Factor by which to multiply foreign amount"));
    // The pattern lets partial input such as "", "-", "1." or "1e" through so that typing is not
    // blocked mid-number; parseExchangeRate decides whether the final text is a number.
    editExchangeRate->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[-+]?[0-9]*([.,][0-9]*)?([eE][-+]?[0-9]*)?")), editExchangeRate));
    // A rate is a number of at most 12 digits, shown right-aligned.
    editExchangeRate->setFixedWidth(ui::editWidth(editExchangeRate, 12, ui::Chars::Digits));
    editExchangeRate->setAlignment(Qt::AlignRight);
    auto* g = new QFormLayout(general);
    g->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    g->addRow(QStringLiteral("Name:"), editCurrencyName);
    g->addRow(QStringLiteral("Exchange Rate:"), editExchangeRate);

    auto* a = new QFormLayout(glAccounts);
    const QStringList& fields = currencyAccountFields();
    for (int i = 0; i < fields.size(); ++i) {
        auto* acc = new AccountNumberEdit(glAccounts);
        bindAccount(acc, QString::fromLatin1(kAccountNames[i]), fields[i]);
        a->addRow(QString::fromLatin1(kAccountLabels[i]), acc);
        // Appending in the same loop keeps index i of accounts_, shownAccounts_ and fields
        // pointing at the same account; each shown ID starts as a null QVariant.
        accounts_ << acc;
        shownAccounts_ << QVariant();
    }

    layOutPages(PageControl1, 430);
    for (AccountNumberEdit* acc : accounts_) acc->setCancelButton(btnCancel);

    bindText(editCurrencyName, kName);
    // Typed text is stored through parseExchangeRate, where empty text becomes null and a
    // non-number raises a user error; the display callback rewrites the editor from the stored
    // value.
    bindNumber(
        editExchangeRate, kRate, [](const QString& text) { return parseExchangeRate(text); },
        [this] { editExchangeRate->setText(exchangeRateText(table().value(kRate))); });

    checkRule = [this] { return checkCurrencyFields(table()); };
    saveRule = [this](qint64& id) { return saveCurrency(table(), &id); };
    // After a save, the list window, if it is open, moves its cursor to the saved row; the qint64
    // ID is narrowed to int for the lookup.
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmCurrencies>(QStringLiteral("frmCurrencies"))) list->LocateCurrencyID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(kName);
        // Example: a new record with an empty name is titled "New Currency"; once its name is
        // "Euro", the title becomes "Euro".
        setWindowTitle(table().state() == db::Table::State::Insert && name.isEmpty() ? QStringLiteral("New Currency") : name);
        // Passing false refreshes only the accounts whose stored ID differs from the one last
        // shown.
        showAccounts(false);
    };
    loadControls();
}

AccountNumberEdit* TfrmCurrency::account(const QString& field) const
{
    const int i = int(currencyAccountFields().indexOf(field));
    // Any field not in currencyAccountFields() gives nullptr.
    return i < 0 ? nullptr : accounts_.at(i);
}

void TfrmCurrency::showAccounts(bool all)
{
    const QStringList& fields = currencyAccountFields();
    for (int i = 0; i < accounts_.size(); ++i) {
        const QVariant id = table().value(fields[i]);
        // A null ID compared with the initial null QVariant also counts as unchanged, so that
        // editor is skipped.
        if (!all && id == shownAccounts_[i]) continue;
        shownAccounts_[i] = id;
        accounts_[i]->refresh();
    }
}

void TfrmCurrency::newCurrency()
{
    forgetRefusedNumbers();
    startInsert();
    // After the record moves, every editor is refreshed whatever IDs were shown before.
    showAccounts(true);
}

bool TfrmCurrency::openCurrency(int currencyId)
{
    forgetRefusedNumbers();
    const bool found = locate(QStringLiteral("CurrencyID"), currencyId);
    // The editors are refreshed even when the ID was not found, so that they match whatever row is
    // current.
    showAccounts(true);
    return found;
}

void TfrmCurrency::showEvent(QShowEvent* event)
{
    records::MasterRecordForm::showEvent(event);
    // Each show starts on the General page with the focus in the name.
    PageControl1->setCurrentIndex(0);
    editCurrencyName->setFocus();
}

} // namespace kt7::ledger
