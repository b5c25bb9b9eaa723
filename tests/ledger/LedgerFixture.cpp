#include "LedgerFixture.h"

#include "ledger/GLAccountRules.h"

namespace kt7::test {

void insertRow(db::Database& db, const QString& table, QVariantMap values)
{
    static int serial = 0;
    db::Table t(db, table);
    t.open();
    t.insert();
    for (const db::FieldDef& f : t.definition().fields) {
        const db::IndexDef* key = t.definition().primaryIndex();
        const bool keyField = key && key->fields.contains(f.name);
        if (values.contains(f.name) || !(f.required || keyField)) continue;
        ++serial;
        switch (f.type) {
        case db::FieldType::String: values[f.name] = QString::number(serial).right(f.size); break;
        case db::FieldType::Date: values[f.name] = QDate(2008, 1, 1); break;
        case db::FieldType::Boolean: values[f.name] = false; break;
        case db::FieldType::Smallint: values[f.name] = serial % 1000 + 1; break;
        // Large, so that a filled-in reference never meets a test's own rows.
        default: values[f.name] = 100000 + serial; break;
        }
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) t.setValue(it.key(), it.value());
    t.post();
}

int addAccount(db::Database& db, const QString& number, const QString& name, int type, bool suspended)
{
    QVariantMap v{{"GLAccount", number}, {"AccountName", name}, {"AccountType", type}};
    if (suspended) v["Suspended"] = true;
    return int(db.insertWithNextId("GLAccnt", "GLAccountID", v));
}

int addSubAccount(db::Database& db, int dimension, const QString& code, const QString& name, bool suspended)
{
    QVariantMap v{{"SubAccount", code}, {"SubAccountName", name}};
    if (suspended) v["Suspended"] = true;
    return int(db.insertWithNextId(ledger::subAccountTable(dimension), "SubAccountID", v));
}

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace kt7::test
