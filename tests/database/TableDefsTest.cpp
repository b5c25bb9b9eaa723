/*
 * Checks the company table schema that companyTables() returns and that findCompanyTable looks up.
 * The checks cover creation order, field and index counts, required flags, the counter tables,
 * index naming, name resolution, and spot checks of single fields and indexes. Each test reads the
 * shared definitions without changing them, so the tests can run in any order. The small helpers
 * turn Qt strings into std::string for gtest output and fetch a table by name. The counterTables
 * set is shared by the test of index layout and the test of counter tables.
 */
#include "database/TableDefs.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <map>
#include <set>
#include <string>

using kt7::database::companyTables;
using kt7::database::findCompanyTable;
using kt7::db::FieldType;
using kt7::db::IndexDef;
using kt7::db::TableDef;

namespace {

// Converts to std::string so that gtest can compare against char literals and print both sides
// readably when an expectation fails.
std::string str(const QString& s) { return s.toStdString(); }

const TableDef& tableNamed(const char* name)
{
    // The lookup yields a pointer that is null when no table matches, and the helper turns that
    // case into an exception.
    const TableDef* t = findCompanyTable(QString::fromLatin1(name));
    // Throwing instead of returning null means a misspelt or missing table name fails the test
    // with a message instead of dereferencing null; gtest reports an uncaught exception as a test
    // failure.
    if (!t) throw std::runtime_error(std::string("no table ") + name);
    return *t;
}

// Keeps the declared field order, so comparing the result with a QStringList also checks the order
// of the fields.
QStringList fieldNames(const TableDef& t)
{
    QStringList names;
    for (const auto& f : t.fields) names << f.name;
    return names;
}

// Nine tables that hold only counters. The counter test asserts that its own map has the same size
// as this set, so the two lists cannot drift apart unnoticed.
const QSet<QString> counterTables = {"APChqCtl", "APInvCtl", "ARInvCtl", "ARPmtCtl", "CustCtl", "FStmtCtl", "ItemCtl", "JVCtl", "VendCtl"};

} // namespace

// Every table in creation order, with its number of fields and of indexes.
TEST(CompanyTables, AreCreatedInTheStatedOrderWithTheirFieldAndIndexCounts)
{
    struct Row {
        const char* name;
        int fields;
        int indexes;
    };
    // Listed in creation order, six per row, which gives 54 entries to match the size asserted
    // below. The index count leaves out partial indexes, so APInv and ARInv each show one index
    // fewer than they define.
    const Row expected[] = {
        {"APCheq", 11, 10},  {"APChqCtl", 1, 0},  {"APInv", 18, 9},    {"APInvChq", 4, 3},  {"APInvCtl", 1, 0}, {"APInvDet", 7, 5},
        {"ARInv", 34, 12},   {"ARInvCtl", 2, 0},  {"ARInvDet", 8, 2},  {"ARInvPmt", 10, 7}, {"ARPmt", 10, 10},  {"ARPmtCtl", 1, 0},
        {"Bank", 4, 4},      {"CBalance", 2, 1},  {"CContact", 15, 3}, {"Company", 30, 1},  {"Currency", 9, 8}, {"CustCtl", 2, 0},
        {"Customer", 39, 6}, {"CusType", 2, 2},   {"FStmt", 3, 2},     {"FStmtCtl", 1, 0},  {"FStmtLAc", 4, 1}, {"FStmtLin", 5, 2},
        {"FStmtLTo", 4, 3},  {"GLAccnt", 7, 4},   {"GLAcSub1", 4, 3},  {"GLAcSub2", 4, 3},  {"GLAcSub3", 4, 3}, {"GLActual", 19, 6},
        {"GLBudget", 19, 6}, {"GLHist", 22, 16},  {"IAdjDet", 4, 2},   {"IAdjust", 7, 4},   {"IBalance", 3, 3}, {"IHist", 13, 9},
        {"IRecDet", 5, 2},   {"IReceipt", 9, 5},  {"Item", 22, 16},    {"ItemCtl", 5, 0},   {"ItemType", 4, 2}, {"JV", 17, 7},
        {"JVCtl", 2, 0},     {"JVDet", 7, 5},     {"Logo", 1, 0},      {"Salesman", 14, 2}, {"Tax", 6, 3},      {"Users", 38, 1},
        {"VBalance", 2, 1},  {"VContact", 15, 3}, {"VendCtl", 2, 0},   {"Vendor", 24, 5},   {"VendType", 2, 2}, {"Warehse", 2, 2},
    };
    const auto& tables = companyTables();
    // A fatal assertion, so the loop never reads expected past its 54 entries when the table list
    // has a different length.
    ASSERT_EQ(tables.size(), 54);
    for (int i = 0; i < tables.size(); ++i) {
        const Row& r = expected[i];
        EXPECT_EQ(str(tables[i].name), r.name) << "position " << i;
        EXPECT_EQ(tables[i].fields.size(), r.fields) << r.name;
        // Counts only the indexes without a where condition, keeping the partial indexes out of
        // the per-table figure.
        const auto plain =
            std::count_if(tables[i].indexes.begin(), tables[i].indexes.end(), [](const IndexDef& x) { return !x.where.isSet(); });
        EXPECT_EQ(plain, r.indexes) << r.name;
    }
}

// Beside them, the read paths of the documents still owed: partial indexes
// by customer and by vendor holding only the invoices whose Owing is not zero.
TEST(CompanyTables, OpenInvoicesHaveTheirPartialIndexes)
{
    // Builds entries of the form Table.Index in table order and then index order, so the expected
    // list must put APInv before ARInv.
    QStringList partial;
    for (const auto& t : companyTables())
        for (const auto& i : t.indexes)
            if (i.where.isSet()) {
                partial << t.name + QLatin1Char('.') + i.name;
                // A partial index may be neither unique nor primary.
                EXPECT_FALSE(i.unique || i.primary) << str(i.name);
                // The condition is compared as a whole: field Owing, operator <> and value 0.
                EXPECT_EQ(i.where, (kt7::db::IndexCondition{QStringLiteral("Owing"), QStringLiteral("<>"), 0})) << str(i.name);
            }
    EXPECT_EQ(partial, QStringList({"APInv.OpenVendorID", "ARInv.OpenCustomerID"}));
    EXPECT_EQ(tableNamed("ARInv").index(QStringLiteral("OpenCustomerID"))->fields, QStringList{"CustomerID"});
    EXPECT_EQ(tableNamed("APInv").index(QStringLiteral("OpenVendorID"))->fields, QStringList{"VendorID"});
}

TEST(CompanyTables, EngineEnforcesRequiredFlagsOnFortySixFieldsInTheNamedTablesOnly)
{
    const QSet<QString> tablesWithRequired = {"Currency", "FStmt",    "FStmtLAc", "FStmtLin", "FStmtLTo", "GLAccnt", "GLAcSub1",
                                              "GLAcSub2", "GLAcSub3", "GLActual", "GLBudget", "GLHist",   "Item",    "Tax"};
    // The count runs over every table, while found records which tables own at least one required
    // field.
    int required = 0;
    QSet<QString> found;
    for (const auto& t : companyTables())
        for (const auto& f : t.fields)
            if (f.required) {
                ++required;
                found.insert(t.name);
            }
    // The per-table lists below add up to this total: 5+3+3+2+3+3+2+2+2+3+3+7+3+5 = 46.
    EXPECT_EQ(required, 46);
    EXPECT_EQ(found, tablesWithRequired);

    // Each required field of those tables, as listed.
    const std::map<std::string, QStringList> requiredByTable = {
        {"Currency", {"CurrencyName", "APGLAccountID", "APDiscGLAccountID", "ARGLAccountID", "ARDiscGLAccountID"}},
        {"FStmt", {"StmtID", "StmtTitle", "ColumnFormat"}},
        {"FStmtLAc", {"StmtID", "Seq", "AccountFrom"}},
        {"FStmtLin", {"StmtID", "LineType"}},
        {"FStmtLTo", {"StmtID", "Seq", "TotalLineSeq"}},
        {"GLAccnt", {"GLAccount", "AccountName", "AccountType"}},
        {"GLAcSub1", {"SubAccount", "SubAccountName"}},
        {"GLAcSub2", {"SubAccount", "SubAccountName"}},
        {"GLAcSub3", {"SubAccount", "SubAccountName"}},
        {"GLActual", {"GLAccountID", "GLYear", "ActualBudget"}},
        {"GLBudget", {"GLAccountID", "GLYear", "ActualBudget"}},
        {"GLHist", {"GLAccountID", "GLYear", "GLPeriod", "Source", "JVNumber", "TransDate", "Amount"}},
        {"Item", {"ItemNo", "ItemDescription", "SalesGLAccountID"}},
        {"Tax", {"TaxName", "Rate", "TaxCode", "TaxDescription", "TaxGLAccountID"}},
    };
    // The actual list is built in field order, so a required field that moves within its table
    // fails this check even when the set of names is unchanged.
    for (const auto& [table, names] : requiredByTable) {
        QStringList actual;
        for (const auto& f : tableNamed(table.c_str()).fields)
            if (f.required) actual << f.name;
        EXPECT_EQ(actual, names) << table;
    }
}

TEST(CompanyTables, CounterTablesAndLogoHaveNoIndexAndEveryOtherTableHasOnePrimaryIndexFirst)
{
    for (const auto& t : companyTables()) {
        SCOPED_TRACE(str(t.name));
        // Counter tables and Logo must have no index at all, and primaryIndex() must return
        // nullptr for them.
        if (counterTables.contains(t.name) || t.name == QLatin1String("Logo")) {
            EXPECT_TRUE(t.indexes.isEmpty());
            EXPECT_EQ(t.primaryIndex(), nullptr);
            continue;
        }
        // A fatal check, so first() is never called on an empty list; it ends the whole test, not
        // just this table.
        ASSERT_FALSE(t.indexes.isEmpty());
        // The primary index must come first, have no name, be unique, and be case-sensitive and
        // ascending.
        const IndexDef& primary = t.indexes.first();
        EXPECT_TRUE(primary.primary);
        EXPECT_TRUE(primary.name.isEmpty());
        EXPECT_TRUE(primary.unique);
        EXPECT_FALSE(primary.caseInsensitive);
        EXPECT_FALSE(primary.descending);
        // Every later index is secondary and named, so an empty name marks the primary index
        // alone.
        for (int i = 1; i < t.indexes.size(); ++i) {
            EXPECT_FALSE(t.indexes[i].primary) << str(t.indexes[i].name);
            EXPECT_FALSE(t.indexes[i].name.isEmpty());
        }
    }
}

TEST(CompanyTables, CounterTablesHoldOnlyTheirIntegerCounters)
{
    const std::map<std::string, QStringList> counters = {
        {"APChqCtl", {"NextChequeID"}},
        {"APInvCtl", {"NextInvoiceID"}},
        {"ARInvCtl", {"NextInvoiceID", "NextInvoiceNo"}},
        {"ARPmtCtl", {"NextPaymentID"}},
        {"CustCtl", {"NextCustomerNo", "NextCustomerID"}},
        {"FStmtCtl", {"NextStmtID"}},
        {"ItemCtl", {"NextItemNo", "NextItemID", "NextInvAdjustmentID", "NextInvReceiptID", "NextInvReceiptNo"}},
        {"JVCtl", {"NextJVID", "NextJVNumber"}},
        {"VendCtl", {"NextVendorNo", "NextVendorID"}},
    };
    // std::map::size gives a size_t, hence the cast. Since each key is also checked for membership
    // in counterTables, equal sizes mean both name the same nine tables.
    ASSERT_EQ(counters.size(), size_t(counterTables.size()));
    for (const auto& [name, fields] : counters) {
        const TableDef& t = tableNamed(name.c_str());
        EXPECT_TRUE(counterTables.contains(t.name)) << name;
        // Compares names in order, so the counters must also appear in the listed sequence.
        EXPECT_EQ(fieldNames(t), fields) << name;
        for (const auto& f : t.fields) {
            // Every counter field is an Integer, and none of them is required.
            EXPECT_EQ(f.type, FieldType::Integer) << name << "." << str(f.name);
            EXPECT_FALSE(f.required) << name << "." << str(f.name);
        }
    }
}

// Naming rules of secondary indexes: a single-field index is named after its
// field, a multi-field index after its fields run together; a trailing "1"
// marks a case-insensitive index on a name field, a trailing "DESC" a
// descending one. The names that abbreviate their fields are listed here.
TEST(CompanyTables, SecondaryIndexNamesFollowTheNamingRules)
{
    // Keyed by the index name alone, so an entry applies in any table that has an index of that
    // name, such as FullName in both Salesman and CContact.
    const std::map<std::string, QStringList> abbreviated = {
        {"GLAccountIDYear", {"GLAccountID", "GLYear"}},
        {"GLAccountIDPeriodSourceJV",
         {"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear", "GLPeriod", "Source", "TransType", "JVNumber"}},
        {"PeriodJVNumber", {"GLYear", "GLPeriod", "JVNumber"}},
        {"FullName", {"LastName", "FirstName"}},
        {"VendorIDFullName", {"VendorID", "LastName", "FirstName"}},
        {"CustomerIDFullName", {"CustomerID", "LastName", "FirstName"}},
        {"ItemIDPeriodDate", {"ItemID", "GLYear", "GLPeriod", "TransDate"}},
        {"ItemIDWhseIDPeriodDate", {"ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransDate"}},
        {"SeqEntered1", {"StmtID", "Seq", "SeqEntered"}},
    };
    // Descending indexes whose stem abbreviates the fields; keyed by table and name.
    const std::map<std::string, QStringList> abbreviatedDesc = {
        {"GLHist.PeriodDateJVDESC", {"GLYear", "GLPeriod", "TransDate", "JVNumber", "GLHistID"}},
        {"GLHist.GLAccntIDPeriodDateJVDESC", {"GLAccountID", "GLYear", "GLPeriod", "TransDate", "JVNumber", "GLHistID"}},
        {"JV.PeriodJVNumberDESC", {"GLYear", "GLPeriod", "JVNumber"}},
        {"IHist.PeriodDateDESC", {"GLYear", "GLPeriod", "TransDate", "IHistID"}},
        {"IReceipt.PeriodDateDESC", {"GLYear", "GLPeriod", "ReceiptDate", "ReceiptNo"}},
        {"IAdjust.PeriodDateDESC", {"GLYear", "GLPeriod", "AdjDate", "AdjustmentID"}},
        {"ARInv.PeriodDateDESC", {"GLYear", "GLPeriod", "InvoiceDate", "InvoiceNo"}},
    };
    // "SeqEntered1" ends in "1" but covers only integer fields and is a plain index.
    const QSet<QString> plainDespiteTrailingOne = {"SeqEntered1"};

    // These sets record which listed exceptions actually matched an index, for the completeness
    // checks at the end.
    std::set<std::string> abbreviatedSeen, descSeen;
    for (const auto& t : companyTables()) {
        for (const auto& i : t.indexes) {
            // The primary index is skipped because it has no name to check.
            if (i.primary) continue;
            const std::string where = str(t.name) + "." + str(i.name);
            SCOPED_TRACE(where);

            // An index is descending exactly when its name ends in DESC.
            EXPECT_EQ(i.descending, i.name.endsWith(QLatin1String("DESC")));
            // A trailing 1 implies a case-insensitive index, except for the listed names. The
            // reverse is not required: FullName is case-insensitive without a trailing 1.
            if (i.name.endsWith(QLatin1Char('1')) && !plainDespiteTrailingOne.contains(i.name)) {
                EXPECT_TRUE(i.caseInsensitive);
            }
            if (i.caseInsensitive) {
                // At least one field of a case-insensitive index must be a String. A field name
                // that t.field cannot resolve does not count as text.
                bool onText = false;
                for (const auto& f : i.fields)
                    if (const auto* fd = t.field(f); fd && fd->type == FieldType::String) onText = true;
                EXPECT_TRUE(onText) << "a case-insensitive index needs a text field";
            }

            // Derives the stem that must spell out the fields. For example, OpenCustomerID loses
            // Open and becomes CustomerID, PeriodDateDESC loses DESC, and AccountName1 loses its
            // 1.
            QString stem = i.name;
            if (i.where.isSet()) {
                EXPECT_TRUE(stem.startsWith(QLatin1String("Open"))) << "a partial index of open documents is named Open<fields>";
                // Removes the four letters of Open.
                stem.remove(0, 4);
            }
            // SeqEntered1 is not case-insensitive, so its stem keeps the 1 and it can only match
            // through the abbreviated list.
            if (i.descending) stem.chop(4);
            else if (i.caseInsensitive && stem.endsWith(QLatin1Char('1'))) stem.chop(1);

            // A single-field stem must equal its field. For example, OpenVendorID gives the stem
            // VendorID against the field VendorID.
            if (i.fields.size() == 1) {
                EXPECT_EQ(str(stem), str(i.fields.first()));
            } else if (i.fields.join(QString()) == stem) {
                // fields run together
            } else if (i.descending && abbreviatedDesc.count(where)) {
                // Descending exceptions are keyed by table and index, because the same name, such
                // as PeriodDateDESC, covers different fields in different tables.
                EXPECT_EQ(i.fields, abbreviatedDesc.at(where));
                descSeen.insert(where);
            } else if (abbreviated.count(str(i.name))) {
                // Looked up by the full index name, not the stem. FullName reaches this branch
                // because LastNameFirstName does not equal its stem.
                EXPECT_EQ(i.fields, abbreviated.at(str(i.name)));
                abbreviatedSeen.insert(str(i.name));
            } else {
                // A non-fatal failure, so the loop goes on and reports every badly named index in
                // a single run.
                ADD_FAILURE() << "index name does not run its fields together";
            }
        }
    }
    // Every listed exception exists, so the list cannot hide a renamed index.
    EXPECT_EQ(abbreviatedSeen.size(), abbreviated.size());
    // The seen sets only ever receive listed keys, so equal sizes mean every listed exception
    // matched some index.
    EXPECT_EQ(descSeen.size(), abbreviatedDesc.size());
}

TEST(CompanyTables, FieldsAreWellFormedAndEveryIndexFieldExists)
{
    for (const auto& t : companyTables()) {
        SCOPED_TRACE(str(t.name));
        // A fatal assertion here returns from the whole test, so the tables after the first one
        // without fields go unchecked.
        ASSERT_FALSE(t.fields.isEmpty());
        QSet<QString> names;
        for (const auto& f : t.fields) {
            // Names are compared lowercased, so two fields that differ only in letter case count
            // as duplicates.
            EXPECT_FALSE(names.contains(f.name.toLower())) << "duplicate field " << str(f.name);
            names.insert(f.name.toLower());
            // Only String fields carry a size, which must be positive; every other type must have
            // size 0.
            if (f.type == FieldType::String) EXPECT_GT(f.size, 0) << str(f.name);
            else EXPECT_EQ(f.size, 0) << str(f.name);
        }
        QSet<QString> indexNames;
        for (const auto& i : t.indexes) {
            // Index names are also compared lowercased. The primary index's empty name takes part
            // too, so a second unnamed index would count as a duplicate.
            EXPECT_FALSE(indexNames.contains(i.name.toLower())) << "duplicate index " << str(i.name);
            indexNames.insert(i.name.toLower());
            ASSERT_FALSE(i.fields.isEmpty()) << str(i.name);
            // Every field that an index names must resolve to a field of the same table.
            for (const auto& f : i.fields) EXPECT_NE(t.field(f), nullptr) << "index " << str(i.name) << " names unknown field " << str(f);
        }
    }
}

TEST(CompanyTables, ResolvesFileStyleAndBareNamesRegardlessOfCase)
{
    struct Case {
        const char* name;
        const char* table;
    };
    // Accepted forms are a bare name or a name with a .DAT suffix, in any letter case. Rejected
    // forms are an empty name, a suffix alone, DAT without a dot, another extension, an unknown
    // name and a doubled suffix.
    const Case cases[] = {
        {"JV", "JV"},
        {"JV.DAT", "JV"},
        {"Jv.DAT", "JV"},
        {"jv.dat", "JV"},
        {"Company.DAT", "Company"},
        {"company.DAT", "Company"},
        {"COMPANY", "Company"},
        {"GLAcSub2.DAT", "GLAcSub2"},
        {"JVCtl.DAT", "JVCtl"},
        {"Warehse", "Warehse"},
        {"", nullptr},
        {".DAT", nullptr},
        {"JVDAT", nullptr},
        {"JV.DB", nullptr},
        {"Warehouse", nullptr},
        {"JV.DAT.DAT", nullptr},
    };
    for (const auto& c : cases) {
        const TableDef* t = findCompanyTable(QString::fromLatin1(c.name));
        // A null expected table marks a name that must not resolve.
        if (!c.table) {
            EXPECT_EQ(t, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(str(t->name), c.table) << c.name;
        // The definition handed out is the one in companyTables().
        EXPECT_GE(t, companyTables().constData());
        EXPECT_LT(t, companyTables().constData() + companyTables().size());
    }
}

TEST(CompanyTables, FieldSpotChecksAcrossAllGroups)
{
    struct Case {
        const char* table;
        const char* field;
        int position;
        FieldType type;
        int size;
        bool required;
    };
    // Positions are 1-based, as a person would count the fields.
    const Case cases[] = {
        {"Company", "CompanyNo", 1, FieldType::Smallint, 0, false},
        {"Company", "ARInvoiceMessage", 26, FieldType::String, 120, false},
        {"Company", "BackupOnExit", 30, FieldType::Smallint, 0, false},
        {"Users", "UserName", 1, FieldType::String, 30, false},
        {"Users", "Password", 2, FieldType::String, 128, false}, // room for an Argon2id hash string
        {"Users", "SalesReports", 38, FieldType::Boolean, 0, false},
        {"GLHist", "GLHistID", 1, FieldType::AutoInc, 0, false},
        {"GLHist", "TransType", 9, FieldType::String, 3, false},
        {"GLHist", "TransDate", 11, FieldType::Date, 0, true},
        {"GLHist", "Reconciling", 22, FieldType::Boolean, 0, false},
        {"Currency", "ExchangeRate", 3, FieldType::Float, 0, false},
        {"Currency", "ARDiscGLAccountID", 8, FieldType::Integer, 0, true},
        {"FStmtLin", "LineType", 5, FieldType::String, 14, true},
        {"GLAccnt", "Notes", 4, FieldType::Memo, 0, false},
        {"JV", "JVAmount", 15, FieldType::Money, 0, false},
        {"GLBudget", "ActualBudget", 6, FieldType::String, 1, true},
        {"APCheq", "ChequeNo", 2, FieldType::Integer, 0, false},
        {"Vendor", "WebPage", 14, FieldType::String, 30, false},
        {"APInv", "DiscPC", 11, FieldType::Float, 0, false},
        {"VContact", "ContactID", 2, FieldType::AutoInc, 0, false},
        {"APInvChq", "PaymentAmount", 4, FieldType::Money, 0, false},
        {"ARPmt", "ChequeNo", 2, FieldType::String, 8, false},
        {"Tax", "Rate", 3, FieldType::Float, 0, true},
        {"Logo", "Logo", 1, FieldType::Graphic, 0, false},
        {"Customer", "ShipToCountry", 39, FieldType::String, 20, false},
        {"ARInvDet", "UnitPrice", 5, FieldType::Money, 0, false},
        {"ARInv", "CurrencyID", 34, FieldType::Integer, 0, false},
        {"Item", "ItemNo", 2, FieldType::String, 20, true},
        {"Item", "ItemTypeID", 22, FieldType::Integer, 0, false},
        {"IHist", "TransType", 6, FieldType::Smallint, 0, false},
        {"IBalance", "QtyOnHand", 3, FieldType::Float, 0, false},
        {"IAdjust", "AdjDescription", 5, FieldType::String, 50, false},
        {"IReceipt", "ReceiptDate", 5, FieldType::Date, 0, false},
    };
    for (const auto& c : cases) {
        const TableDef& t = tableNamed(c.table);
        const std::string where = std::string(c.table) + "." + c.field;
        // Checked first so that the zero-based access below stays within the field list.
        ASSERT_GE(t.fields.size(), c.position) << where;
        // Converts the 1-based position to an index. For example, UserName at position 1 reads
        // fields[0].
        const auto& f = t.fields[c.position - 1];
        EXPECT_EQ(str(f.name), c.field) << where;
        EXPECT_EQ(f.type, c.type) << where;
        EXPECT_EQ(f.size, c.size) << where;
        EXPECT_EQ(f.required, c.required) << where;
    }
}

// The uniqueness and letter-case rules that the tables' notes rely on.
TEST(CompanyTables, IndexSpotChecks)
{
    struct Case {
        const char* table;
        const char* index;
        const char* fields;
        bool unique;
        bool caseInsensitive;
        bool descending;
    };
    const Case cases[] = {
        {"GLAccnt", "GLAccount", "GLAccount", true, false, false}, // exact text
        {"GLAccnt", "AccountName1", "AccountName", true, true, false},
        {"FStmt", "StmtTitle1", "StmtTitle", false, true, false},
        {"JV", "PeriodJVNumber", "GLYear;GLPeriod;JVNumber", true, false, false},
        {"GLHist", "GLAccntIDPeriodDateJVDESC", "GLAccountID;GLYear;GLPeriod;TransDate;JVNumber;GLHistID", false, false, true},
        {"Vendor", "VendorNo", "VendorNo", true, false, false},
        {"Vendor", "VendorName1", "VendorName", false, true, false},
        {"APInv", "VendorIDInvoiceNo", "VendorID;InvoiceNo", true, false, false},
        {"APCheq", "ChequeNo", "ChequeNo", false, false, false}, // unprinted cheques share a null number
        {"ARInv", "InvoiceNo", "InvoiceNo", true, false, false},
        {"ARInv", "CustomerIDInvoiceNo", "CustomerID;InvoiceNo", false, false, false},
        {"Salesman", "FullName", "LastName;FirstName", true, true, false},
        {"CContact", "FullName", "LastName;FirstName", false, true, false},
        {"VContact", "VendorIDFullName", "VendorID;LastName;FirstName", false, true, false},
        {"Item", "ItemNo", "ItemNo", true, false, false},
        {"Item", "ItemDescription1", "ItemDescription", true, true, false},
        {"IReceipt", "ReceiptNo", "ReceiptNo", false, false, false},
        {"FStmtLTo", "SeqEntered1", "StmtID;Seq;SeqEntered", false, false, false},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.table) + "." + c.index;
        // Each index is looked up by its name within the given table.
        const IndexDef* i = tableNamed(c.table).index(QString::fromLatin1(c.index));
        // A missing index stops the test here, before the pointer is dereferenced.
        ASSERT_NE(i, nullptr) << where;
        EXPECT_EQ(str(i->name), c.index) << where;
        // Joining the fields with semicolons lets a single string state both the fields and their
        // order.
        EXPECT_EQ(i->fields.join(QLatin1Char(';')), QString::fromLatin1(c.fields)) << where;
        EXPECT_EQ(i->unique, c.unique) << where;
        EXPECT_EQ(i->caseInsensitive, c.caseInsensitive) << where;
        EXPECT_EQ(i->descending, c.descending) << where;
    }
    // Keys of the tables named in the overview of keys.
    struct Key {
        const char* table;
        const char* fields;
    };
    // Each entry gives the expected fields of that table's primary key, in order.
    const Key keys[] = {
        {"Users", "UserName"},
        {"Company", "CompanyNo"},
        {"CBalance", "CustomerID"},
        {"VBalance", "VendorID"},
        {"IBalance", "ItemID;WarehouseID"},
        {"GLActual", "GLAccountID;SubAccount1ID;SubAccount2ID;SubAccount3ID;GLYear"},
        {"JVDet", "JVID;Seq"},
        {"APInvChq", "APInvoiceID;ChequeID"},
        {"ARInvPmt", "ARInvoiceID;PaymentID"},
        {"FStmtLAc", "StmtID;Seq;AccountFrom"},
    };
    for (const auto& k : keys) {
        // The primary index is found through primaryIndex(), not by name, since its name is empty.
        const IndexDef* p = tableNamed(k.table).primaryIndex();
        ASSERT_NE(p, nullptr) << k.table;
        EXPECT_EQ(p->fields.join(QLatin1Char(';')), QString::fromLatin1(k.fields)) << k.table;
    }
}

TEST(CompanyTables, UsersHoldTheNameThePasswordAndThirtySixBooleanRights)
{
    const TableDef& users = tableNamed("Users");
    // The 38 fields are UserName, Password and 36 rights, so the loop starts at index 2.
    ASSERT_EQ(users.fields.size(), 38);
    // Every field after the first two must be a Boolean.
    for (int i = 2; i < users.fields.size(); ++i) EXPECT_EQ(users.fields[i].type, FieldType::Boolean) << str(users.fields[i].name);
    // mid(2) drops UserName and Password. The nine rights named below are spot checks and do not
    // make up the full list.
    const QStringList rights = fieldNames(users).mid(2);
    for (const char* r :
         {"Security", "YourCompany", "PackRepair", "Import", "APCheques", "GLBalances", "JVs", "InvAdjustments", "SalesHistory"})
        EXPECT_TRUE(rights.contains(QString::fromLatin1(r))) << r;
}
