#pragma once
// What the AP cheque and AR payment documents share: the currency of a
// party or bank, the bank a party's currency brings, the stored document
// opened and its record locked for a change, the record read afresh after a
// save or left alone on a cancel, and the windows' bank choice and state
// labels. The windows' frame is in PaymentDocumentWindow.h.
#include "platform/ui/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QDate>

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QWidget;

namespace kt7::payments {

// A record's CurrencyID (a vendor's, customer's or bank's); none when the
// record or its currency is missing.
std::optional<int> currencyOf(db::Database& db, const QString& table, const QString& idField, int id);

// The bank of a document whose party pays in `currency`: the current bank
// when it is in that currency, else the first bank in it by name, else the
// current bank.
std::optional<int> bankForCurrency(db::Database& db, std::optional<int> currentBank, int currency);

// The party a document or run names still there: refused with "Vendor no
// longer exists" (as the AP invoice says it; "Customer ..." by `partyWord`)
// on `partyField` when `partyTable` holds no row `partyId`.
Decision checkPartyExists(db::Database& db, const QString& partyTable, const QString& partyIdField, int partyId, const QString& partyWord,
                          const QString& partyField);

// The header checks of a document's save after its bank and party are
// given: the bank and the party still there (checkPartyExists' refusal) and
// the bank in the party's currency, the date given,
// and the period (a warning only when not `periodWarningAccepted`). Each
// refusal names its field.
struct DocumentHeaderCheck {
    int bankId = 0;
    QString partyTable{}, partyIdField{}; // "Vendor", "VendorID"
    int partyId = 0;
    QString partyWord{}; // "vendor": "Bank must be same currency as vendor"
    QDate date;
    std::optional<int> glYear, glPeriod;
    QString bankField{}, partyField{}, dateField{}, yearField{}, periodField{};
};
Decision checkDocumentHeader(db::Database& db, const DocumentHeaderCheck& check, bool periodWarningAccepted);

// Opening a stored document: `table` opened on its row; false, and no
// table, when the row is gone.
bool openDocumentTable(std::unique_ptr<db::Table>& table, db::Database& db, const QString& tableName, const QString& idField, int id);

// The record lock a change of a stored document takes: the table's row found
// again and put in edit (a lock held elsewhere raises), then the document
// read afresh by `reread` (false: it is gone). A row or document gone gives
// the edit up and raises "Record has been changed or deleted by another user".
void lockDocumentForChange(db::Table& table, const QString& tableName, const std::function<bool()>& reread);

// After a document's save: its edit given up, the table opened when the
// document was new, and the table on the document's row read afresh.
void locateAfterSave(std::unique_ptr<db::Table>& table, db::Database& db, const QString& tableName, const QString& idField, int id);

// Gives up a document's edit or insert on its table, if any.
void cancelTableEdit(db::Table* table);

// The bank choice of a document window: an empty item, then every bank by
// name (the ID as the item's data), three shown at a time.
void fillDocumentBanks(ui::LookupCombo* combo, db::Database& db);

// The state labels of a document window: "POSTED" in red ("lblPosted") and
// "Reconciled" in purple ("lblReconciled"), both bold.
struct DocumentStateLabels {
    QLabel* posted = nullptr;
    QLabel* reconciled = nullptr;
};
DocumentStateLabels makeDocumentStateLabels(QWidget* window);

} // namespace kt7::payments
