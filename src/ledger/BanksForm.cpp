/*
 * The banks list window, built on the shared small-list form. The currency column shows names from
 * a hash that the form and the cell formatter lambda share. loadCurrencyNames refills that hash
 * from Currency.DAT before each show, refresh and locate, so currencies changed elsewhere show up.
 * New and Edit open separate bank forms, and Delete goes through the shared confirm-and-delete
 * with bankDelete's in-use test. The two view commands check a right and then open the bank book
 * or the reconciliation on the current bank.
 */
#include "ledger/BanksForm.h"
#include "records/MasterRecordForm.h"
#include "shell/ModuleWindows.h"

#include "ledger/BankForm.h"
#include "ledger/BankRules.h"
#include "ledger/BanksReport.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::ledger {
namespace {
// The bank book or reconciliation on the list's bank, or on the home
// currency's bank when the list is empty.
void openBankWindow(db::Table& banks, const QString& window, const QString& right, const QString& label)
{
    // The right is checked first; when it is refused, the command returns before any busy cursor
    // or window appears.
    if (!shell::commandAllowed(right, label)) return;
    ui::BusyCursor busy;
    // An empty list passes 0, which the target window opens on the home currency's bank.
    shell::openWindowOn(window, banks.isEmpty() ? 0 : banks.asInteger(QStringLiteral("BankID")));
}
} // namespace

// The public constructor creates the empty hash so that the formatter lambda and currencyNames_
// hold the same pointer, and later refills reach the grid.
TfrmBanks::TfrmBanks() : TfrmBanks(std::make_shared<QHash<int, QString>>()) {}

TfrmBanks::TfrmBanks(Names currencyNames)
    : SmallListForm(
        QStringLiteral("frmBanks"), QStringLiteral("Banks"), QStringLiteral("Bank.DAT"), QStringLiteral("BankName1"),
        QStringLiteral("BankID"),
        {{QStringLiteral("BankName"), QStringLiteral("Name"), 250}, {QStringLiteral("CurrencyID"), QStringLiteral("Currency"), 130}}, 420,
        QStringLiteral("Banks &Help"),
        [currencyNames](const QString& field, const QVariant& v) {
            // Every column except CurrencyID shows its stored value as is.
            if (field != QLatin1String("CurrencyID")) return v;
            // A null currency shows as empty, and so does an ID missing from the hash, since
            // QHash::value returns an empty QString for an unknown key.
            return v.isNull() ? QVariant(QString()) : QVariant(currencyNames->value(v.toInt()));
        }),
      currencyNames_(std::move(currencyNames))
{
    addViewCommand("mnuBankBook", QStringLiteral("&Bank Book"), QStringLiteral("Bank Book"), [this] { mnuBankBookClick(); });
    addViewCommand("mnuBankRec", QStringLiteral("Bank Re&conciliation"), QStringLiteral("Bank Reconciliation"),
                   [this] { mnuBankRecClick(); });
    // The names are loaded before the first reload; otherwise the currency column would draw
    // empty.
    loadCurrencyNames();
    grid->reload();
}

void TfrmBanks::loadCurrencyNames()
{
    // The hash is cleared first so that a deleted currency's name does not linger.
    currencyNames_->clear();
    db::Table t(table().database(), QStringLiteral("Currency.DAT"));
    for (t.open(); !t.eof(); t.next())
        currencyNames_->insert(t.asInteger(QStringLiteral("CurrencyID")), t.asString(QStringLiteral("CurrencyName")));
}

bool TfrmBanks::LocateBankID(int bankId)
{
    loadCurrencyNames();
    return locateID(bankId);
}

void TfrmBanks::FormShow()
{
    loadCurrencyNames();
    records::SmallListForm::FormShow();
}

void TfrmBanks::btnNewClick()
{
    ui::BusyCursor busy;
    auto* form = new TfrmBank;
    form->newBank();
    form->show();
}

void TfrmBanks::btnEditClick()
{
    // Edit on an empty list, or on a row without an ID, opens a new bank instead.
    if (table().isEmpty() || table().isNull(QStringLiteral("BankID"))) {
        btnNewClick();
        return;
    }
    ui::BusyCursor busy;
    auto* form = new TfrmBank;
    form->openBank(table().asInteger(QStringLiteral("BankID")));
    form->show();
}

void TfrmBanks::btnDeleteClick()
{
    // The grid reloads only when confirmAndDelete reports that a delete happened; bankDelete's
    // nullopt is passed on as is.
    if (records::confirmAndDelete(table(), bankDelete(table()))) grid->reload();
}

void TfrmBanks::mnuPrintClick() { previewBanks(table().database()); }

void TfrmBanks::mnuRefreshClick()
{
    loadCurrencyNames();
    records::SmallListForm::mnuRefreshClick();
}

void TfrmBanks::mnuBankBookClick()
{
    openBankWindow(table(), QStringLiteral("frmBankBook"), QStringLiteral("BankBook"), QStringLiteral("Bank Book"));
}

void TfrmBanks::mnuBankRecClick()
{
    openBankWindow(table(), QStringLiteral("frmBankRec"), QStringLiteral("BankRec"), QStringLiteral("Bank Reconciliation"));
}

TfrmBanks* showBanks(int bankId)
{
    if (!shell::commandAllowed(QStringLiteral("Banks"), QStringLiteral("Banks"))) return nullptr;
    ui::BusyCursor busy;
    auto* list = ui::findWindow<TfrmBanks>(QStringLiteral("frmBanks"));
    if (!list) list = new TfrmBanks;
    if (list->isMinimized()) list->showNormal();
    // Only a list that is already visible is refreshed here.
    if (list->isVisible()) list->FormShow();
    list->show();
    list->raise();
    list->activateWindow();
    // With 0, or a bank that is not found, the cursor moves to the first row and the grid reloads
    // to show it; LocateBankID has already reloaded the currency names.
    if (bankId == 0 || !list->LocateBankID(bankId)) {
        list->table().first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::ledger
