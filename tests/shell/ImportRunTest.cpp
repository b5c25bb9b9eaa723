// The import as a whole: all-or-nothing replacement of the company's data,
// the tables the older database lacks, and the window's checks and messages.
#include "shell/ImportForm.h"
#include "shell/Maintenance.h"
#include "shell/ImportRules.h"

#include "database/CompanyDatabase.h"
#include "fixtures/import/OldCompany.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/system/Error.h"
#include "shell/ImportSource.h"
#include "platform/ui/WindowRegistry.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace kt7::test::oldcompany;
namespace imp = kt7::shell::import;
using kt7::db::Table;

// Every row of every table of the company, as text, for before/after comparisons.
QStringList dump(kt7::db::Database& db)
{
    QStringList out;
    for (const QString& table : imp::clearOrder()) {
        Table t(db, table);
        for (t.open(); !t.eof(); t.next()) {
            QStringList values;
            for (const auto& f : t.definition().fields) values << t.value(f.name).toString();
            out << table + ": " + values.join('|');
        }
    }
    return out;
}

class ImportRunBase {
protected:
    std::unique_ptr<kt7::test::TempCompany> company_;
    QTemporaryDir dir;
    kt7::test::TempCompany& company() { return *company_; }

    void seed(kt7::db::Engine engine)
    {
        company_ = std::make_unique<kt7::test::TempCompany>(engine);
        // The current data the import must replace, or keep when it fails.
        kt7::db::Database& db = company_->db();
        Table co(db, "Company");
        co.open();
        co.insert();
        co.setValue("CompanyNo", 1);
        co.setValue("CompanyName", "Current Books");
        co.setValue("FiscalYear", 2008);
        co.setValue("ApplicationVersion", "2008.5");
        co.post();
        Table acc(db, "GLAccnt");
        acc.open();
        acc.insert();
        acc.setValue("GLAccountID", 1);
        acc.setValue("GLAccount", "1006");
        acc.setValue("AccountName", "Bank");
        acc.setValue("AccountType", 1);
        acc.post();
        Table cust(db, "Customer");
        cust.open();
        cust.insert();
        cust.setValue("CustomerID", 10000);
        cust.setValue("CustomerNo", "NOW");
        cust.post();
    }

    QString oldFolder(const QList<OldTable>& tables)
    {
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("Old%1").arg(++n_));
        build(folder, tables);
        return folder;
    }

private:
    int n_ = 0;
};

// The all-or-nothing run on both engines (a failed statement spoils a
// server transaction: it must still roll back to the data as it was).
class ImportRunTest : public ImportRunBase, public ::testing::TestWithParam<kt7::db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        seed(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, ImportRunTest, ::testing::Values(kt7::db::Engine::SQLite, kt7::db::Engine::PostgreSQL),
                         [](const auto& i) { return i.param == kt7::db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

struct FailureCase {
    const char* name;
    QList<OldTable> tables;
    QString messageStart, messageEnd;
};

TEST_P(ImportRunTest, AFailedImportLeavesTheCompanyExactlyAsItWas)
{
    const FailureCase cases[] = {
        {"two items with one number",
         {companyRow(),
          chartOfAccounts(),
          {layout("Item"),
           {{{"ItemID", 1}, {"ItemNo", "X"}, {"ItemDescription", "One"}, {"SalesGLAccountID", 10}},
            {{"ItemID", 2}, {"ItemNo", "X"}, {"ItemDescription", "Two"}, {"SalesGLAccountID", 10}}}}},
         "An error occurred while trying to import data from Item.DAT\n"
         "This version does not allow duplicate data such as item number, customer number, etc.\n"
         "See following message for details...\n\n",
         "\n\nThis must be corrected using the old version of the program before data can be imported."},
        {"a field the conversion copies is missing",
         {companyRow(),
          chartOfAccounts(),
          {layout("Bank", {"BankGLAccountID", "CurrencyID"}, {text("BankGLAccount", 10)}), {{{"BankID", 1}, {"BankName", "B"}}}}},
         "Field 'CurrencyID' not found",
         ""},
        {"an older customer field the new table lacks",
         {companyRow(),
          chartOfAccounts(),
          {layout("Customer", {}, {text("BillToNo", 10), text("Region", 10)}),
           {{{"CustomerID", 1}, {"CustomerNo", "C"}, {"CurrencyID", 1}}}}},
         "Field 'Region' not found",
         ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = dump(company().db());
        kt7::shell::FolderImportSource source(oldFolder(c.tables));
        try {
            imp::runImport(company().db(), source);
            ADD_FAILURE() << "the import went through";
        } catch (const std::exception& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(c.messageStart)) << e.what();
            EXPECT_TRUE(message.endsWith(c.messageEnd)) << e.what();
        }
        EXPECT_EQ(dump(company().db()), before);
    }
}

// A field of the older database holding a text that is no value of its
// type (bytes that are no text in a text field), or one that does not fit
// the field it is copied into, stops the import, naming the table, the row
// and the field; nothing is written. What this program stores (and a blank
// field) is imported as it is.
TEST_P(ImportRunTest, AFieldHoldingNoValueOfItsTypeStopsTheImportNamingTableRowAndField)
{
    const QString sixty = QString(58, 'd') + QString::fromUtf8("\xF0\x9F\x98\x80"); // 60 UTF-16 units, an emoji last
    struct FieldCase {
        const char* table;
        const char* field;
        QVariant stored;                       // written into the field of the second row, past the typed writer
        const char* expected;                  // what the refusal says the field holds; nullptr: imported
        QVariant imported = {};                // the value then found in the company
        QList<kt7::db::FieldDef> retyped = {}; // the field as an older layout typed it
        const char* sql = nullptr;             // written as this SQL expression instead of `stored`
        QString shown = {};                    // what the refusal shows of the value written by `sql`
    };
    const qlonglong twoTo40 = qlonglong(1) << 40;
    const FieldCase cases[] = {
        {"JV", "TransDate", "2026-02-30", "a date"},
        {"JV", "TransDate", "abc", "a date"},
        {"JV", "TransDate", "01/01/2060", "a date"},
        {"JV", "TransDate", "2008-02-29x", "a date"},
        {"JV", "TransDate", "2008-02-29", nullptr, QDate(2008, 2, 29)},
        {"JV", "TransDate", "2008-02-29T00:00:00", nullptr, QDate(2008, 2, 29)}, // a date with its time of day
        {"JV", "TransDate", " ", nullptr, QVariant()},                           // a blank field
        {"JVDet", "GLAmount", "1,234.56", "an amount"},
        {"JVDet", "GLAmount", qlonglong(12345600), nullptr, QVariant::fromValue(kt7::Money::fromCents(123456))},
        {"JV", "JVNumber", "abc", "a whole number from -2147483648 to 2147483647"},
        {"JV", "JVNumber", twoTo40, "a whole number from -2147483648 to 2147483647"},
        {"JV", "JVNumber", qlonglong(2147483647), nullptr, 2147483647},
        {"JV", "VendorID", "  ", nullptr, QVariant()},
        {"JV", "GLYear", qlonglong(70000), "a whole number from -32768 to 32767"},
        {"JV", "GLYear", 2008.5, "a whole number from -32768 to 32767"},
        {"JV", "GLYear", qlonglong(-32768), nullptr, -32768},
        // An older layout's integer copied into this version's smallint.
        {"JV", "GLPeriod", qlonglong(40000), "a whole number from -32768 to 32767", {}, {integer("GLPeriod")}},
        {"JV", "GLPeriod", qlonglong(12), nullptr, 12, {integer("GLPeriod")}},
        {"JV", "Posted", "no", "a yes/no value (0 or 1)"},
        {"JV", "Posted", qlonglong(2), "a yes/no value (0 or 1)"},
        {"JV", "Posted", qlonglong(0), nullptr, false},
        {"JV", "AutoReverse", qlonglong(1), nullptr, true},
        {"Tax", "Rate", "n/a", "a number"},
        {"Tax", "Rate", "inf", "a number"},
        {"Tax", "Rate", std::numeric_limits<double>::infinity(), "a number"},
        {"Tax", "Rate", 7.25, nullptr, 7.25},
        {"JV", "TransDescription", sixty, nullptr, sixty},
        {"JV", "TransDescription", "  ", nullptr, "  "},                    // a text of spaces is a text, not a blank field
        {"JV", "TransDescription", QByteArray("Caf\xE9", 4), "valid text"}, // bytes that are not UTF-8
        // Text stored as text is taken by its bytes: bytes that are not UTF-8
        // (a Latin-1 letter, a character cut short, a UTF-16 surrogate, an
        // overlong slash) or a NUL are no text; UTF-8 comes in exactly.
        {"JV", "TransDescription", {}, "valid text", {}, {}, "CAST(X'436166E9' AS TEXT)", QStringLiteral("Caf\uFFFD")},
        {"JV", "TransDescription", {}, "valid text", {}, {}, "CAST(X'E4B8' AS TEXT)", QStringLiteral("\uFFFD\uFFFD")},
        {"JV", "TransDescription", {}, "valid text", {}, {}, "CAST(X'4E6F2E20E4B8' AS TEXT)", QStringLiteral("No. \uFFFD\uFFFD")},
        {"JV", "TransDescription", {}, "valid text", {}, {}, "CAST(X'41EDA080' AS TEXT)", QStringLiteral("A\uFFFD\uFFFD\uFFFD")},
        {"JV", "TransDescription", {}, "valid text", {}, {}, "CAST(X'2FC0AF' AS TEXT)", QStringLiteral("/\uFFFD\uFFFD")},
        {"JV", "TransDescription", {}, "valid text", {}, {}, "CAST(X'52656E7400206D6172' AS TEXT)", QStringLiteral("Rent\uFFFD mar")},
        {"JV", "TransDescription", {}, nullptr, QStringLiteral("Caf\u00E9"), {}, "CAST(X'436166C3A9' AS TEXT)"},
        {"JV", "TransDescription", {}, nullptr, QStringLiteral("\U0001F600 Rent"), {}, "CAST(X'F09F98802052656E74' AS TEXT)"},
        {"JV", "TransDescription", QStringLiteral("Caf\u00E9"), nullptr, QStringLiteral("Caf\u00E9")}, // bound, as this program writes it
        // A text beginning with U+FEFF or U+FFFE comes in as it is, never taken for a byte-order mark.
        {"JV", "TransDescription", {}, nullptr, QStringLiteral(u"\uFEFFABC"), {}, "CAST(X'EFBBBF414243' AS TEXT)"},
        {"JV", "TransDescription", {}, nullptr, QStringLiteral(u"\uFFFEABC"), {}, "CAST(X'EFBFBE414243' AS TEXT)"},
        {"JV", "TransDescription", QStringLiteral(u"\uFEFFABC"), nullptr, QStringLiteral(u"\uFEFFABC")},
        {"JV", "TransDescription", QStringLiteral(u"\uFFFEABC"), nullptr, QStringLiteral(u"\uFFFEABC")},
        {"JV", "TransDescription", QString(sixty + "d"), "a text of at most 60 characters"},
        // An older layout's wider text copied into this version's field.
        {"JV", "TransDescription", QString(sixty + "d"), "a text of at most 60 characters", {}, {text("TransDescription", 80)}},
    };
    const auto jv = [](int id) {
        return QVariantMap{{"JVID", id},
                           {"GLYear", 2008},
                           {"GLPeriod", 2},
                           {"JVNumber", id},
                           {"Source", "GL"},
                           {"TransType", "JV"},
                           {"TransDate", QDate(2008, 2, id)},
                           {"Posted", false},
                           {"TransDescription", "Rent"},
                           {"JVAmount", QVariant::fromValue(kt7::Money::fromCents(500))}};
    };
    const auto line = [](int seq, qint64 cents) {
        return QVariantMap{{"JVID", 1}, {"Seq", seq}, {"GLAccountID", 10}, {"GLAmount", QVariant::fromValue(kt7::Money::fromCents(cents))}};
    };
    const auto tax = [](int id, const char* code, double rate) {
        return QVariantMap{{"TaxID", id},     {"TaxName", code},        {"Rate", rate},
                           {"TaxCode", code}, {"TaxDescription", code}, {"TaxGLAccountID", 20}};
    };
    for (const FieldCase& c : cases) {
        const QString written = c.sql ? QString::fromLatin1(c.sql) : "'" + c.stored.toString() + "'";
        SCOPED_TRACE(QStringLiteral("%1.%2 holding %3").arg(c.table, c.field, written).toStdString());
        const QString table = QString::fromLatin1(c.table), field = QString::fromLatin1(c.field);
        const auto layoutOf = [&](const char* name) {
            return c.retyped.isEmpty() || table != QLatin1String(name) ? layout(name) : layout(name, {field}, c.retyped);
        };
        const QString folder = oldFolder({companyRow(),
                                          chartOfAccounts(),
                                          {layoutOf("JV"), {jv(1), jv(2)}},
                                          {layoutOf("JVDet"), {line(1, 500), line(2, -500)}},
                                          {layoutOf("Tax"), {tax(1, "G", 5.0), tax(2, "P", 7.0)}}});
        {
            // The text goes into the older file as it is, past the typed writer.
            auto old = kt7::db::Database::open(kt7::db::CompanyLocation::local(folder), kt7::db::Schema());
            kt7::db::Query put(*old);
            put.lines() << QStringLiteral(R"(UPDATE "%1" SET "%2" = %3 WHERE kt7_row = (SELECT max(kt7_row) FROM "%1"))")
                               .arg(table, field, c.sql ? c.sql : ":v");
            if (!c.sql) put.bind("v", c.stored);
            ASSERT_EQ(put.exec(), 1);
        }
        const QStringList before = dump(company().db());
        kt7::shell::FolderImportSource source(folder);
        if (!c.expected) {
            imp::runImport(company().db(), source);
            Table t(company().db(), table);
            t.open();
            t.last();
            EXPECT_EQ(t.value(field), c.imported);
            continue;
        }
        try {
            imp::runImport(company().db(), source);
            ADD_FAILURE() << "the import went through";
        } catch (const kt7::UserError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("An error occurred while trying to import data from %1.DAT\n"
                                                  "Row 2, field '%2': '%3' is not %4\n\n"
                                                  "This must be corrected using the old version of the program before data can be "
                                                  "imported.")
                                       .arg(table, field, c.sql ? c.shown : c.stored.toString(), QString::fromLatin1(c.expected)));
        }
        EXPECT_EQ(dump(company().db()), before);
    }
}

// Every value this program stores is read back as it is: an older company of
// this version's layouts, every table holding two rows with each field's
// widest values (a text of the field's whole width ending in an emoji, the
// ends of each number's range, both Booleans, the largest amounts) imports
// whole, each value as it was.
TEST_P(ImportRunTest, EveryValueThisProgramStoresIsImportedAsItWas)
{
    using kt7::db::FieldType;
    const auto widest = [](const kt7::db::FieldDef& f, bool high) -> QVariant {
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        switch (f.type) {
        case FieldType::String: return high && f.size >= 2 ? QString(f.size - 2, 'Z') + emoji : QString(high ? "Z" : "a");
        case FieldType::Memo: return high ? QString(3000, 'm') + "\n" + emoji : QString("b");
        case FieldType::Smallint: return high ? 32767 : -32768;
        case FieldType::Integer: return high ? 2147483647 : -2147483647 - 1;
        case FieldType::AutoInc: return high ? 7 : 8;
        case FieldType::Boolean: return high;
        case FieldType::Float: return high ? 1234567.125 : -0.5;
        case FieldType::Money:
            return QVariant::fromValue(
                kt7::Money::fromUnits(high ? std::numeric_limits<qint64>::max() : -std::numeric_limits<qint64>::max()));
        case FieldType::Date: return high ? QDate(2099, 12, 31) : QDate(1899, 12, 31);
        case FieldType::Graphic: return high ? QByteArray("\x89PNG\x00\xff", 6) : QByteArray("\x01", 1);
        }
        return {};
    };
    // A value as text, by its type, for comparing rows.
    const auto shown = [](const kt7::db::FieldDef& f, const QVariant& v) -> QString {
        if (v.isNull()) return "null";
        switch (f.type) {
        case FieldType::Money: return QString::number(v.value<kt7::Money>().units());
        case FieldType::Float: return QString::number(v.toDouble(), 'g', 17);
        case FieldType::Date: return v.toDate().toString(Qt::ISODate);
        case FieldType::Graphic: return QString::fromLatin1(v.toByteArray().toHex());
        default: return v.toString();
        }
    };
    // Fields the import itself sets, and those the engine numbers.
    const auto compared = [](const QString& table, const kt7::db::FieldDef& f) {
        return f.type != FieldType::AutoInc && !(table == "Company" && f.name == "ApplicationVersion")
               && !(table == "Users" && f.name == "Password");
    };

    QList<OldTable> tables;
    QHash<QString, QStringList> expected;
    for (const QString& name : imp::importOrder()) {
        OldTable t{layout(name), {}};
        for (const bool high : {true, false}) {
            QVariantMap row;
            QStringList values;
            for (const kt7::db::FieldDef& f : t.def.fields) {
                row.insert(f.name, widest(f, high));
                if (compared(name, f)) values << shown(f, row.value(f.name));
            }
            t.rows << row;
            expected[name] << values.join('|');
        }
        tables << t;
    }
    kt7::shell::FolderImportSource source(oldFolder(tables));
    const auto result = imp::runImport(company().db(), source);
    EXPECT_TRUE(result.missingTables.isEmpty());
    EXPECT_TRUE(result.unresolved.isEmpty());
    for (const QString& name : imp::importOrder()) {
        SCOPED_TRACE(name.toStdString());
        QStringList got;
        Table t(company().db(), name);
        for (t.open(); !t.eof(); t.next()) {
            QStringList values;
            for (const kt7::db::FieldDef& f : t.definition().fields)
                if (compared(name, f)) values << shown(f, t.value(f.name));
            got << values.join('|');
        }
        got.sort();
        expected[name].sort();
        EXPECT_EQ(got, expected[name]);
    }
}

// An older table is read by its columns as the engine holds them: a
// generated column is a field like any other, and the fields after it are
// read from their own columns. A table holding two fields whose names differ
// in case alone ("É" and "é", two columns to the engine), which the import's
// matching by name cannot tell apart, stops the import naming the table and
// the fields; nothing is written.
TEST_P(ImportRunTest, AnOlderTableIsReadByItsOwnColumnsOrRefusedByName)
{
    const auto jv = [](int id) {
        return QVariantMap{{"JVID", id},
                           {"GLYear", 2008},
                           {"GLPeriod", 2},
                           {"JVNumber", id},
                           {"Source", "GL"},
                           {"TransType", "JV"},
                           {"TransDate", QDate(2008, 2, id)},
                           {"Posted", false}};
    };
    const QString generated =
        oldFolder({companyRow(), chartOfAccounts(), {layout("JV", {"TransDescription", "JVAmount"}), {jv(1), jv(2)}}});
    {
        auto old = kt7::db::Database::open(kt7::db::CompanyLocation::local(generated), kt7::db::Schema());
        for (const char* statement :
             {R"(ALTER TABLE "JV" ADD COLUMN "TransDescription" VARCHAR(60) GENERATED ALWAYS AS ("Source" || ' ' || "JVNumber") VIRTUAL)",
              R"(ALTER TABLE "JV" ADD COLUMN "JVAmount" CURRENCY BIGINT)", R"(UPDATE "JV" SET "JVAmount" = "JVNumber" * 10000)"}) {
            kt7::db::Query q(*old);
            q.lines() << statement;
            q.exec();
        }
    }
    {
        kt7::shell::FolderImportSource source(generated);
        imp::runImport(company().db(), source);
        QStringList rows;
        Table t(company().db(), "JV");
        for (t.open(); !t.eof(); t.next())
            rows << QStringLiteral("%1|%2|%3")
                        .arg(t.asInteger("JVID"))
                        .arg(t.asString("TransDescription"))
                        .arg(t.asMoney("JVAmount").toString(2));
        EXPECT_EQ(rows, QStringList({"1|GL 1|1.00", "2|GL 2|2.00"}));
    }

    QVariantMap alike = jv(1);
    alike.insert(QStringLiteral("\u00C9"), "upper");
    alike.insert(QStringLiteral("\u00E9"), "lower");
    kt7::shell::FolderImportSource source(
        oldFolder({companyRow(), chartOfAccounts(), {layout("JV", {}, {text("\xC3\x89"), text("\xC3\xA9")}), {alike}}}));
    const QStringList before = dump(company().db());
    try {
        imp::runImport(company().db(), source);
        ADD_FAILURE() << "the import went through";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral(u"Table JV has two fields named '\u00C9' and '\u00E9', which the import "
                                                              u"cannot tell apart"));
    }
    EXPECT_EQ(dump(company().db()), before);
}

// An older table lacking a field that this version's table holds in its key
// or a unique index, or that must have a value, and that no conversion gives,
// stops the import naming the table and the fields it lacks, before a row of
// it is written (rather than at the duplicate keys or empty values the
// missing field would make); nothing is written. What older tables lack and
// this version may leave empty, or a conversion gives, still comes in.
TEST_P(ImportRunTest, AnOlderTableLackingAFieldThisVersionNeedsIsRefusedNamingIt)
{
    const auto jv = [](int id, int period) {
        return QVariantMap{{"JVID", id}, {"GLYear", 2008}, {"GLPeriod", period}, {"Source", "GL"}, {"TransType", "JV"}};
    };
    struct LackCase {
        const char* name;
        OldTable table;
        QString message; // empty: imported
    };
    const LackCase cases[] = {
        {"vouchers of one period without their numbers",
         {layout("JV", {"JVNumber"}), {jv(1, 2), jv(2, 2)}},
         "An error occurred while trying to import data from JV.DAT\n"
         "The older table has no field 'JVNumber', which the unique index PeriodJVNumber holds in this version."},
        {"one voucher without its number",
         {layout("JV", {"JVNumber"}), {jv(1, 2)}},
         "An error occurred while trying to import data from JV.DAT\n"
         "The older table has no field 'JVNumber', which the unique index PeriodJVNumber holds in this version."},
        {"vendors without their IDs",
         {layout("Vendor", {"VendorID"}, {}, "VendorNo"), {{{"VendorNo", "V1"}}, {{"VendorNo", "V2"}}}},
         "An error occurred while trying to import data from Vendor.DAT\n"
         "The older table has no field 'VendorID', which the table's key holds in this version."},
        {"taxes without a rate",
         {layout("Tax", {"Rate"}),
          {{{"TaxID", 1}, {"TaxName", "GST"}, {"TaxCode", "G"}, {"TaxDescription", "GST"}, {"TaxGLAccountID", 20}}}},
         "An error occurred while trying to import data from Tax.DAT\n"
         "The older table has no field 'Rate', which must have a value in this version."},
        {"salesmen with one name field",
         {layout("Salesman", {"LastName", "FirstName"}, {text("FullName", 40)}), {{{"SalesmanID", 1}, {"FullName", "Ann Lee"}}}},
         "An error occurred while trying to import data from Salesman.DAT\n"
         "The older table has no field 'LastName', which the unique index FullName holds in this version.\n"
         "The older table has no field 'FirstName', which the unique index FullName holds in this version."},
        // An older ledger total without sub-accounts: the conversion gives them.
        {"ledger totals by account number, without sub-accounts",
         {layout("GLActual", {"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID"}, {text("GLAccount", 10)},
                 "GLAccount;GLYear"),
          {{{"GLAccount", "1000"}, {"GLYear", 2007}, {"ActualBudget", "A"}}}},
         {}},
        {"vendors without fields this version may leave empty",
         {layout("Vendor", {"EMail", "WebPage", "VendorTypeID", "Suspended"}), {{{"VendorID", 1}, {"VendorNo", "V1"}}}},
         {}},
        {"no voucher numbers and no vouchers", {layout("JV", {"JVNumber"}), {}}, {}},
    };
    for (const LackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = dump(company().db());
        kt7::shell::FolderImportSource source(oldFolder({companyRow(), chartOfAccounts(), c.table}));
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(imp::runImport(company().db(), source));
            Table t(company().db(), c.table.def.name);
            t.open();
            EXPECT_EQ(t.recordCount(), c.table.rows.size());
            continue;
        }
        try {
            imp::runImport(company().db(), source);
            ADD_FAILURE() << "the import went through";
        } catch (const kt7::UserError& e) {
            EXPECT_EQ(e.message().toStdString(), c.message.toStdString());
        }
        EXPECT_EQ(dump(company().db()), before);
    }
}

// An older table stored without a row identity (WITHOUT ROWID) is read in the
// order of its own primary key, which is unique and is its order of storage.
TEST_P(ImportRunTest, AnOlderTableStoredWithoutRowIdentityIsReadInItsKeyOrder)
{
    const QString folder = oldFolder({companyRow(), chartOfAccounts()});
    {
        auto old = kt7::db::Database::open(kt7::db::CompanyLocation::local(folder), kt7::db::Schema());
        for (const char* statement : {
                 R"(CREATE TABLE "CContact" ("CustomerID" INTEGER NOT NULL, "ContactID" AUTOINC INTEGER NOT NULL,)"
                 R"( "LastName" VARCHAR(20), PRIMARY KEY ("CustomerID", "ContactID")) WITHOUT ROWID)",
                 R"(INSERT INTO "CContact" VALUES (2, 5, 'Second of 2'), (1, 9, 'Second of 1'), (1, 3, 'First of 1'))",
             }) {
            kt7::db::Query q(*old);
            q.lines() << statement;
            q.exec();
        }
    }
    kt7::shell::FolderImportSource source(folder);
    imp::runImport(company().db(), source);
    // Contact IDs are numbered by the engine in the order the rows are read.
    QStringList rows;
    Table t(company().db(), "CContact");
    for (t.open(); !t.eof(); t.next())
        rows << QStringLiteral("%1|%2|%3").arg(t.asInteger("CustomerID")).arg(t.asInteger("ContactID")).arg(t.asString("LastName"));
    rows.sort();
    EXPECT_EQ(rows, QStringList({"1|1|First of 1", "1|2|Second of 1", "2|3|Second of 2"}));
}

TEST_P(ImportRunTest, RefusedWhileAnotherSessionHasTheCompanyOpen)
{
    const QStringList before = dump(company().db());
    kt7::shell::FolderImportSource source(oldFolder({companyRow(), chartOfAccounts()}));
    auto other = kt7::database::openCompanyDatabase(company().location());
    try {
        imp::runImport(company().db(), source);
        ADD_FAILURE() << "the import ran beside another session";
    } catch (const kt7::db::DbError& e) {
        EXPECT_EQ(e.message(), "No one else can be using KT7 Accounting");
    }
    other.reset();
    EXPECT_EQ(dump(company().db()), before);
}

// The window holds exclusive use for its whole run; the import's own hold
// nests inside it and must not hand the company back to shared use early.
TEST_P(ImportRunTest, TheCompanyStaysExclusiveUntilTheWindowsHoldEnds)
{
    kt7::shell::FolderImportSource source(oldFolder({companyRow(), chartOfAccounts()}));
    {
        kt7::shell::ExclusiveUse window(company().db());
        imp::runImport(company().db(), source);
        EXPECT_TRUE(company().db().exclusive());
        EXPECT_THROW(kt7::database::openCompanyDatabase(company().location()), std::exception);
    }
    EXPECT_FALSE(company().db().exclusive());
    EXPECT_NO_THROW(kt7::database::openCompanyDatabase(company().location()));
}

TEST_P(ImportRunTest, TablesMissingInTheOlderDatabaseAreWarnedAndLeftEmpty)
{
    kt7::shell::FolderImportSource source(oldFolder({companyRow(2003), chartOfAccounts()}));
    QStringList warnings, statuses;
    imp::ImportCallbacks cb;
    cb.warn = [&](const QString& m) { warnings << m; };
    cb.status = [&](const QString& s) { statuses << s; };
    const auto r = imp::runImport(company().db(), source, cb);

    EXPECT_EQ(r.missingTables.size(), 52);
    ASSERT_EQ(warnings.size(), 52);
    EXPECT_EQ(warnings.first(), "FStmtCtl.DAT data could not be imported.");
    EXPECT_TRUE(warnings.contains("Security data could not be imported...\n"
                                  "Ignore this message if importing from a version prior to v1.6g"));
    EXPECT_EQ(warnings.last(), "Vendor Type data could not be imported...\n"
                               "Ignore this message if importing from a version prior to v3.17");
    EXPECT_EQ(statuses.first(), "Deleting JVDet.DAT");
    EXPECT_TRUE(statuses.contains("Importing GLAccnt.DAT"));

    // The current data is gone, the old data is in, stamped with this version.
    Table cust(company().db(), "Customer");
    cust.open();
    EXPECT_TRUE(cust.isEmpty());
    Table co(company().db(), "Company");
    co.open();
    EXPECT_EQ(co.asInteger("FiscalYear"), 2003);
    EXPECT_EQ(co.asString("ApplicationVersion"), "2008.5");
    Table acc(company().db(), "GLAccnt");
    acc.open();
    EXPECT_EQ(acc.recordCount(), 4);
}

// ------------------------------------------------------------ the window

class ImportFormTest : public ImportRunBase, public ::testing::Test {
protected:
    void SetUp() override { seed(kt7::db::Engine::SQLite); }
    kt7::shell::TfrmImport* form = new kt7::shell::TfrmImport;
    void TearDown() override { delete form; }
};

TEST_F(ImportFormTest, FolderRefusals)
{
    const QString emptyDir = QDir(dir.path()).filePath("Empty");
    QDir().mkpath(emptyDir);
    struct Case {
        QString folder;
        QString message;
    };
    const Case cases[] = {
        {"", "Database folder name must be entered"},
        {"   ", "Database folder name must be entered"},
        {company().folder(), "Database to import from cannot be current database"},
        {company().folder() + "/../Company/", "Database to import from cannot be current database"},
        {"C:", "Database folder name invalid"},
        {QDir(dir.path()).filePath("Nowhere"), "The specified folder does not exist"},
        {emptyDir, "Database data could not be read from '" + emptyDir + "'...\n\n"},
    };
    const QStringList before = dump(company().db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        form->folderEdit()->setText(c.folder);
        try {
            form->execute();
            ADD_FAILURE() << "not refused";
        } catch (const kt7::UserError& e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(dump(company().db()), before);
}

TEST_F(ImportFormTest, BrowseFillsTheFolder)
{
    kt7::test::ScriptedPrompt p;
    p.expectChoice("/srv/old/Data1");
    form->findChild<QPushButton*>("btnBrowseFrom")->click();
    EXPECT_EQ(p.seen().first().text, "Select a directory");
    EXPECT_EQ(form->folderEdit()->text(), "/srv/old/Data1");
}

TEST_F(ImportFormTest, DeclinedConfirmationChangesNothing)
{
    form->folderEdit()->setText(oldFolder({companyRow(), chartOfAccounts()}));
    const QStringList before = dump(company().db());
    kt7::test::ScriptedPrompt p;
    p.expect("This will delete current data and import old data...\nDo you want to continue?", "KT7 Accounting", kt7::ui::Cancel);
    EXPECT_FALSE(form->execute());
    EXPECT_EQ(dump(company().db()), before);
}

TEST_F(ImportFormTest, AnotherOpenWindowRefusesAndGivesTheLockBack)
{
    form->folderEdit()->setText(oldFolder({companyRow(), chartOfAccounts()}));
    QDialog other;
    kt7::ui::registerWindow(&other, "frmCustomers");
    other.show();
    kt7::test::ScriptedPrompt p;
    p.expect("This will delete current data and import old data...\nDo you want to continue?", kt7::ui::OK);
    try {
        form->execute();
        ADD_FAILURE() << "not refused";
    } catch (const kt7::UserError& e) {
        EXPECT_EQ(e.message(), "All forms must be closed before running this option");
    }
    EXPECT_NO_THROW(kt7::database::openCompanyDatabase(company().location())) << "the exclusive lock was given back";
}

TEST_F(ImportFormTest, CompletedImportListsReferencesLeftPointingAtNothing)
{
    form->folderEdit()->setText(oldFolder({companyRow(),
                                           chartOfAccounts(),
                                           {layout("Bank", {"BankGLAccountID"}, {text("BankGLAccount", 10)}),
                                            {{{"BankID", 1}, {"BankName", "Main"}, {"BankGLAccount", "7777"}, {"CurrencyID", 1}}}}}));
    kt7::test::ScriptedPrompt p;
    p.expect("This will delete current data and import old data...\nDo you want to continue?", kt7::ui::OK);
    p.answerAnyWith(kt7::ui::OK);
    EXPECT_TRUE(form->execute());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const QStringList seen = p.seenTexts();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.last().contains("Bank: GL Account '7777' not found")) << seen.last().toStdString();
    Table bank(company().db(), "Bank");
    bank.open();
    EXPECT_TRUE(bank.isNull("BankGLAccountID"));
}

TEST_F(ImportFormTest, FailedImportIsShownAndTheWindowClosesWithOk)
{
    form->folderEdit()->setText(oldFolder({companyRow(),
                                           chartOfAccounts(),
                                           {layout("Item"),
                                            {{{"ItemID", 1}, {"ItemNo", "X"}, {"ItemDescription", "One"}, {"SalesGLAccountID", 10}},
                                             {{"ItemID", 2}, {"ItemNo", "X"}, {"ItemDescription", "Two"}, {"SalesGLAccountID", 10}}}}}));
    const QStringList before = dump(company().db());
    kt7::test::ScriptedPrompt p;
    p.expect("This will delete current data and import old data...\nDo you want to continue?", kt7::ui::OK);
    p.answerAnyWith(kt7::ui::OK);
    EXPECT_TRUE(form->execute());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(p.seenTexts().last().startsWith("An error occurred while trying to import data from Item.DAT"));
    EXPECT_EQ(dump(company().db()), before);
}

} // namespace
