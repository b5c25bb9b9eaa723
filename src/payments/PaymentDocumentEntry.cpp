/*
 * Holds the database-side steps that the AP cheque and AR payment windows share. One query helper
 * reads a record's CurrencyID and answers two questions: whether the record exists and what
 * currency it has. checkPartyExists, currencyOf, bankForCurrency and checkDocumentHeader all build
 * on that helper. The table helpers follow a stored document's life: openDocumentTable shows it,
 * lockDocumentForChange runs before a change, and locateAfterSave or cancelTableEdit runs when the
 * change ends. The last two functions build the bank combo and the state labels the windows place.
 */
#include "payments/PaymentDocumentEntry.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"

#include "database/FiscalPeriod.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QComboBox>
#include <QLabel>

namespace kt7::payments {

namespace {

// A record's CurrencyID as stored (null when it has none); nothing when the
// record is missing.
std::optional<QVariant> storedCurrency(db::Database& db, const QString& table, const QString& idField, int id)
{
    // The names are the callers' constants, quoted as the dialect writes them.
    db::Query q(db);
    // Only the table and field names are spliced into the text; the record ID travels as a bound
    // value.
    q.lines() << QStringLiteral("SELECT \"CurrencyID\" FROM %1 WHERE %2 = :id").arg(db::sql::quoteId(table), db::sql::quoteId(idField));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // A missing row gives nullopt, while a row with a null CurrencyID gives a null QVariant, so
    // callers can tell a missing record from one without a currency.
    if (!q.next()) return std::nullopt;
    return q.value(0);
}

Decision partyGone(const QString& partyWord, const QString& partyField)
{
    // Capitalises only the first letter, so "vendor" becomes "Vendor no longer exists".
    return Decision::refuse(partyWord.left(1).toUpper() + partyWord.mid(1) + QStringLiteral(" no longer exists"), partyField);
}

} // namespace

Decision checkPartyExists(db::Database& db, const QString& partyTable, const QString& partyIdField, int partyId, const QString& partyWord,
                          const QString& partyField)
{
    // Checks existence only: a party with a null currency still counts as present.
    if (!storedCurrency(db, partyTable, partyIdField, partyId)) return partyGone(partyWord, partyField);
    return Decision::allow();
}

std::optional<int> currencyOf(db::Database& db, const QString& table, const QString& idField, int id)
{
    const std::optional<QVariant> currency = storedCurrency(db, table, idField, id);
    // A missing record and a null currency both give none; callers cannot tell the two apart here.
    if (!currency || currency->isNull()) return std::nullopt;
    return currency->toInt();
}

std::optional<int> bankForCurrency(db::Database& db, std::optional<int> currentBank, int currency)
{
    // The current bank is kept when its currency matches; the optional-to-int comparison is false
    // when that bank is gone or has no currency.
    if (currentBank && currencyOf(db, QStringLiteral("Bank"), QStringLiteral("BankID"), *currentBank) == currency) return currentBank;
    db::Query q(db);
    // Otherwise the first bank in the currency by name, ignoring case, with ties broken by ID so
    // the pick does not vary between calls.
    q.lines() << R"(SELECT "BankID" FROM "Bank" WHERE "CurrencyID" = :cur ORDER BY LOWER("BankName"), "BankID")";
    q.bind(QStringLiteral("cur"), currency);
    q.open();
    if (q.next()) return q.value(0).toInt();
    // When no bank uses the currency, the current bank stays, even if its currency differs or
    // there is none.
    return currentBank;
}

Decision checkDocumentHeader(db::Database& db, const DocumentHeaderCheck& c, bool periodWarningAccepted)
{
    // Checks run in a fixed order and the first failure is returned; for example, a deleted bank
    // is reported before a missing date.
    const std::optional<QVariant> bankCur = storedCurrency(db, QStringLiteral("Bank"), QStringLiteral("BankID"), c.bankId);
    if (!bankCur) return Decision::refuse(QStringLiteral("Bank no longer exists"), c.bankField);
    const std::optional<QVariant> partyCur = storedCurrency(db, c.partyTable, c.partyIdField, c.partyId);
    if (!partyCur) return partyGone(c.partyWord, c.partyField);
    // A null currency on either side counts as a mismatch, so a bank and a party that both lack a
    // currency are refused too.
    if (bankCur->isNull() || partyCur->isNull() || bankCur->toInt() != partyCur->toInt())
        return Decision::refuse(QStringLiteral("Bank must be same currency as ") + c.partyWord, c.bankField);
    if (!c.date.isValid()) return Decision::refuse(QStringLiteral("Field 'Cheque Date' must have a value"), c.dateField);

    const database::CompanyPeriods company = database::CompanyPeriods::read(db);
    // Company periods are read afresh on each check; a fiscal year below 1 is refused on the
    // period field.
    if (company.fiscalYear < 1) return Decision::refuse(database::fiscalYearUndefinedMessage(), c.periodField);
    if (!c.glYear) return Decision::refuse(QStringLiteral("Field 'Year of Period' must have a value"), c.yearField);
    // The year is checked before the period, so a year before the fiscal year is refused even when
    // no period has been typed.
    if (*c.glYear < company.fiscalYear) return Decision::refuse(database::priorToFiscalYearMessage(), c.periodField);
    if (!c.glPeriod) return Decision::refuse(QStringLiteral("Field 'Period' must have a value"), c.periodField);
    const Decision period = database::checkGLPeriod(company, *c.glYear, *c.glPeriod, c.periodField);
    if (period.refused()) return period;
    // A period warning is returned until the caller passes periodWarningAccepted; on the repeat
    // call after the user agrees, the same warning gives allow.
    if (period.needsConfirmation() && !periodWarningAccepted) return period;
    return Decision::allow();
}

void locateAfterSave(std::unique_ptr<db::Table>& table, db::Database& db, const QString& tableName, const QString& idField, int id)
{
    // Any edit still open on the table is given up, so the refresh below reads the saved record
    // rather than a pending change.
    if (table && table->state() == db::Table::State::Edit) table->cancel();
    // A new document had no table yet, so one is made and opened before it is positioned.
    if (!table) {
        table = std::make_unique<db::Table>(db, tableName);
        table->open();
    }
    table->refresh();
    table->locate({idField}, {id});
}

bool openDocumentTable(std::unique_ptr<db::Table>& table, db::Database& db, const QString& tableName, const QString& idField, int id)
{
    table = std::make_unique<db::Table>(db, tableName);
    table->open();
    if (table->locate({idField}, {id})) return true;
    // When the row is missing, the table is dropped, so a null table afterwards marks a document
    // that could not be opened.
    table.reset();
    return false;
}

void lockDocumentForChange(db::Table& table, const QString& tableName, const std::function<bool()>& reread)
{
    const auto changed = [&] { return db::recordChanged(tableName); };
    // Finding the row again by its row ID fails when the row is gone; nothing is in edit yet, so
    // there is nothing to cancel.
    if (!table.gotoRowId(table.rowId())) throw changed();
    table.edit();
    // reread runs after the row is already in edit; when it reports the document gone, the edit is
    // cancelled before the same error is raised.
    if (reread()) return;
    table.cancel();
    throw changed();
}

void cancelTableEdit(db::Table* table)
{
    // Any state other than Browse or Inactive is cancelled; a null table is ignored, so callers
    // need not check first.
    if (table && table->state() != db::Table::State::Browse && table->state() != db::Table::State::Inactive) table->cancel();
}

void fillDocumentBanks(ui::LookupCombo* combo, db::Database& db)
{
    // EmptyFirst puts the empty item ahead of the banks, so a document can show no bank.
    ui::fillLookup(combo, db, database::lookups::banks(), ui::EmptyFirst{});
    combo->setMaxVisibleItems(3);
}

DocumentStateLabels makeDocumentStateLabels(QWidget* window)
{
    DocumentStateLabels labels;
    // Both labels are parented to window, which owns them; callers only place them.
    labels.posted = new QLabel(QStringLiteral("POSTED"), window);
    labels.posted->setObjectName(QStringLiteral("lblPosted"));
    labels.posted->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    labels.reconciled = new QLabel(QStringLiteral("Reconciled"), window);
    labels.reconciled->setObjectName(QStringLiteral("lblReconciled"));
    labels.reconciled->setStyleSheet(QStringLiteral("color: purple; font-weight: bold"));
    return labels;
}

} // namespace kt7::payments
