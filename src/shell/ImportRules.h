#pragma once
// Import of an older version's company: the order of the tables, the copy by
// field name, the conversions of the older table layouts, the finishing
// steps and the messages. Plain functions, usable without a window.
//
// runImport() replaces the data of the open company with the data of the
// source in one transaction under the company's exclusive lock: every table
// is emptied and refilled, and any error rolls all of it back, so the
// company is either fully imported or exactly as it was.
#include "platform/db/Database.h"
#include "platform/db/TableDef.h"
#include "shell/ImportSource.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kt7::shell::import {

// The 54 tables in the order they are emptied, and in the order they are
// imported (account, item, customer and vendor tables come before the tables
// whose older layouts look them up).
const QStringList& clearOrder();
const QStringList& importOrder();

// The file-style name a table is shown under: "Customer.DAT".
QString tableFileName(const QString& table);

// The warning shown when the older database lacks a table (or it cannot be read).
QString missingTableMessage(const QString& table);
// The error that stops the import when a table's rows repeat a unique key.
QString duplicateDataMessage(const QString& table, const QString& engineMessage);
// The error that stops the import at a value of the older database that is
// no value of its field's type, or does not fit the field it goes into.
QString unreadableValueMessage(const UnreadableValue& e);
// The error that stops the import at an older table lacking a field of
// this version's table that its key or a unique index holds, or that must
// have a value, when no conversion gives it: `values` is a converted row
// (convertRow() leaves out a field the older table lacks). nullopt when the
// row lacks none.
std::optional<QString> lackedFieldsMessage(const db::TableDef& target, const QVariantMap& values);
// The message listing the references the conversions could not resolve.
QString unresolvedMessage(const QStringList& references);

// The conversion applied to a table, chosen by the table and the fields of its older layout.
enum class Conversion {
    General,          // copy by field name
    APInvCurrency,    // APInv without CurrencyID
    APInvDetAccount,  // APInvDet without GLAccountID
    ARInvBillTo,      // ARInv with BillToID
    ARInvCurrency,    // ARInv without CurrencyID
    ARInvDetItem,     // ARInvDet without ItemID
    ARInvPmtWriteOff, // ARInvPmt without WriteOffGLAccountID
    ARPmtBillTo,      // ARPmt without CustomerID
    BankAccount,      // Bank without BankGLAccountID
    CompanyAccounts,  // Company without DfltSalesGLAccountID
    CurrencyExchange, // Currency with APExchangeGLAccount
    CurrencyAccounts, // Currency without APGLAccountID
    CustomerBillTo,   // Customer with BillToNo
    GLAccntNumbered,  // GLAccnt without GLAccountID
    GLAccntRetained,  // GLAccnt without RetainedEarnings
    GLActualAccount,  // GLActual without GLAccountID
    GLBudgetAccount,  // GLBudget without GLAccountID
    GLHistAccount,    // GLHist without GLAccountID
    IHistTransType,   // IHist whose TransType is text
    ItemAccounts,     // Item without SalesGLAccountID
    JVDetAccount,     // JVDet without GLAccountID
    TaxAccount,       // Tax without TaxGLAccountID
};

// The first conversion whose test the table's older layout meets, else General.
Conversion selectConversion(const QString& table, const QList<db::FieldDef>& oldFields);

// What the conversions look up in the tables already imported. A miss
// answers null.
class ImportLookups {
public:
    virtual ~ImportLookups() = default;
    virtual QVariant accountId(const QVariant& glAccount) = 0; // GLAccnt by GLAccount
    virtual QVariant itemId(const QVariant& itemNo) = 0;       // Item by ItemNo
    virtual QVariant vendorCurrency(const QVariant& vendorId) = 0;
    virtual QVariant customerCurrency(const QVariant& customerId) = 0;
    virtual bool customerExists(const QVariant& customerId) = 0;
};

// Lookups over the open company's tables as imported so far.
class CompanyLookups : public ImportLookups {
public:
    explicit CompanyLookups(db::Database& db) : db_(db) {}
    // Forgets what was read, so that the next look-up sees the tables anew.
    void reset() { loaded_.clear(); }
    QVariant accountId(const QVariant& glAccount) override;
    QVariant itemId(const QVariant& itemNo) override;
    QVariant vendorCurrency(const QVariant& vendorId) override;
    QVariant customerCurrency(const QVariant& customerId) override;
    bool customerExists(const QVariant& customerId) override;

private:
    const QHash<QString, QVariant>& map(const QString& table, const QString& keyField, const QString& valueField);
    db::Database& db_;
    QHash<QString, QHash<QString, QVariant>> loaded_;
};

// Converts one row of an older table into the values of the new row, by this
// program's field names (fields left out stay null, engine-numbered fields
// left out are numbered by the engine; a field the older table lacks and the
// conversion does not set is left out). `rowNumber` counts the older rows
// from 1. nullopt: the row is not imported. A reference a conversion cannot
// resolve is appended to `unresolved`. Throws DbError "Field '<name>' not
// found" when a field the conversion needs is missing from the older row.
std::optional<QVariantMap> convertRow(Conversion conversion, const db::TableDef& target, const SourceRow& old, int rowNumber,
                                      ImportLookups& lookups, QStringList& unresolved);

// Progress and messages of a run.
struct ImportCallbacks {
    std::function<void(const QString& status)> status; // "Deleting Customer.DAT", "Importing ..."
    std::function<void(int steps)> resetProgress;      // a new pass of `steps` steps
    std::function<void()> step;
    std::function<void(const QString& message)> warn; // a table missing in the source
};

struct ImportResult {
    QStringList missingTables;
    QStringList unresolved; // references left pointing at nothing
    int rows = 0;
};

// Imports `source` into `target` as described at the top. Takes the
// company's exclusive lock when the caller does not hold it (and then gives
// it back); throws DbError 10241 when another session has the company open,
// UserError with duplicateDataMessage() on a repeated key, with
// unreadableValueMessage() at a value its field cannot take and with
// lackedFieldsMessage() at an older table lacking a field this version needs
// (before a row of that table is written), and passes any other error on,
// leaving the company unchanged in every case.
ImportResult runImport(db::Database& target, const ImportSource& source, const ImportCallbacks& callbacks = {});

} // namespace kt7::shell::import
