/*
 * Test helpers that write rows straight through db::Table, filling in the required and primary-key
 * fields a test leaves out, read one field or a row count back, and give each test a fresh company
 * on each engine. writeRow opens the table, fills the gaps by field type, sets every value and
 * posts. MasterEngineTest makes the company in SetUp and deletes leftover windows before dropping
 * it.
 */
#include "support/MasterRows.h"

#include "platform/ui/WindowRegistry.h"

#include <QPointer>
#include <QWidget>

namespace kt7::test {

void writeRow(db::Database& db, const QString& table, QVariantMap values)
{
    // Shared by every call in the process and raised once per field filled, so filled values
    // differ across rows and tables: the seventh filled field gets "r7", 8 or 200007, depending on
    // its type.
    static int serial = 0;
    db::Table t(db, table);
    t.open();
    t.insert();
    const db::IndexDef* key = t.definition().primaryIndex();
    for (const db::FieldDef& f : t.definition().fields) {
        const bool keyField = key && key->fields.contains(f.name);
        if (values.contains(f.name) || !(f.required || keyField)) continue;
        ++serial;
        switch (f.type) {
        case db::FieldType::String: values[f.name] = QStringLiteral("r%1").arg(serial).right(f.size); break;
        case db::FieldType::Date: values[f.name] = QDate(2008, 1, 1); break;
        case db::FieldType::Boolean: values[f.name] = false; break;
        case db::FieldType::Smallint: values[f.name] = serial % 1000 + 1; break;
        default: values[f.name] = 200000 + serial; break; // never meets a test's own rows
        }
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) t.setValue(it.key(), it.value());
    t.post();
}

int writeAccount(db::Database& db, const QString& number, const QString& name, int type)
{
    return int(db.insertWithNextId("GLAccnt", "GLAccountID", {{"GLAccount", number}, {"AccountName", name}, {"AccountType", type}}));
}

QVariant valueOf(db::Database& db, const QString& table, const QString& key, const QVariant& id, const QString& field)
{
    db::Table t(db, table);
    t.open();
    // A row that is not found gives the string "<missing>", not an invalid value, so a failed
    // comparison shows it plainly.
    return t.locate({key}, {id}) ? t.value(field) : QVariant(QStringLiteral("<missing>"));
}

int rowCount(db::Database& db, const QString& table)
{
    db::Table t(db, table);
    t.open();
    return t.recordCount();
}

void MasterEngineTest::SetUp()
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    company_ = std::make_unique<TempCompany>(GetParam());
}

void MasterEngineTest::TearDown()
{
    // Guarded pointers turn null when deleting one window has already taken another with it, and
    // deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : ui::windowsInCreationOrder()) windows << w;
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) delete it->data();
    // The windows go before the company does.
    company_.reset();
}

std::string engineParamName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace kt7::test
