/*
 * Checks the rows that sampleCompanyRows builds for the sample company, for both the Canadian and
 * Generic variants, against a fixed date. One test fixes the table order and row counts, another
 * matches every value to the company database's field definitions, and a third checks that each
 * control table's next numbers continue after the keys already used. The last three compare the
 * two variants, check the chart of accounts and what refers to it, and check that the financial
 * statement layouts cover the accounts. SampleSet from the support header does the look-ups by
 * table and field.
 */
#include "sample/SampleData.h"
#include "database/CompanyDatabase.h"
#include "SampleTestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kt7::sample;
using namespace kt7::sample::test;

namespace {

// A fixed date makes every run build the same rows, so counts and texts can be compared with
// literals.
const QDate kToday(2027, 3, 10);

} // namespace

TEST(SampleTables, FillOrderAndRowCounts)
{
    // Listed in fill order; the loop below compares table i with entry i, so both the order and
    // the counts are checked.
    const std::pair<const char*, int> expected[] = {
        {"APInv", 12},   {"APInvCtl", 1},  {"APInvDet", 26}, {"ARInv", 12},    {"ARInvCtl", 1}, {"ARInvDet", 47}, {"Bank", 3},
        {"CBalance", 6}, {"Company", 1},   {"Currency", 3},  {"CustCtl", 1},   {"Customer", 7}, {"CusType", 3},   {"FStmt", 2},
        {"FStmtCtl", 1}, {"FStmtLAc", 33}, {"FStmtLin", 50}, {"FStmtLTo", 73}, {"GLAccnt", 72}, {"GLBudget", 16}, {"IAdjDet", 21},
        {"IAdjust", 3},  {"IBalance", 18}, {"IHist", 79},    {"IRecDet", 18},  {"IReceipt", 2}, {"Item", 12},     {"ItemCtl", 1},
        {"ItemType", 5}, {"JV", 34},       {"JVCtl", 1},     {"JVDet", 267},   {"Salesman", 3}, {"Tax", 3},       {"VBalance", 10},
        {"VendCtl", 1},  {"Vendor", 10},   {"VendType", 3},  {"Warehse", 2},
    };
    // Both variants must give the same table list and row counts.
    for (SampleVariant v : {SampleVariant::Canadian, SampleVariant::Generic}) {
        const auto tables = sampleCompanyRows(SampleDates::fromToday(kToday), v);
        // A size mismatch stops the test here, before the index loop reads past either list.
        ASSERT_EQ(tables.size(), int(std::size(expected)));
        for (int i = 0; i < tables.size(); ++i) {
            EXPECT_EQ(tables.at(i).name, s(expected[i].first));
            EXPECT_EQ(tables.at(i).rows.size(), expected[i].second) << expected[i].first;
        }
        // Filled and empty tables together are the company's 54, each once.
        QSet<QString> all;
        for (const auto& t : tables) all.insert(t.name);
        for (const auto& t : sampleEmptyTables()) all.insert(t);
        // The 39 filled tables plus the empty list must come to 54 distinct names; because a set
        // drops repeats, the empty list has to add names not already filled.
        EXPECT_EQ(all.size(), 54);
    }
}

// Every value goes to a field of its table (the company database's own
// definitions), in field order, with a value of
// the field's type and a text that fits the field.
TEST(SampleTables, RowsFitTheTableDefinitions)
{
    using kt7::db::FieldType;
    const kt7::db::Schema& schema = kt7::database::companySchema();
    for (SampleVariant v : {SampleVariant::Canadian, SampleVariant::Generic}) {
        for (const auto& table : sampleCompanyRows(SampleDates::fromToday(kToday), v)) {
            const kt7::db::TableDef* def = schema.find(table.name);
            ASSERT_NE(def, nullptr) << table.name.toStdString();
            EXPECT_EQ(def->name, table.name) << "named as the company database names it";
            const auto& fields = def->fields;
            for (int r = 0; r < table.rows.size(); ++r) {
                // Index of the previous field in the row; it starts at -1 for each row, so field
                // order is checked within that row only.
                int last = -1;
                for (const auto& [name, value] : table.rows.at(r).fields) {
                    SCOPED_TRACE(QStringLiteral("%1 row %2 field %3").arg(table.name).arg(r).arg(name).toStdString());
                    int at = -1;
                    // Linear search over the definition; with a repeated field name, the last
                    // match is the one used.
                    for (int i = 0; i < fields.size(); ++i)
                        if (fields[i].name == name) at = i;
                    ASSERT_GE(at, 0) << "unknown field";
                    EXPECT_GT(at, last) << "out of field order";
                    last = at;
                    const kt7::db::FieldDef& f = fields[at];
                    // An AutoInc field must not be given a value by the sample rows.
                    EXPECT_NE(f.type, FieldType::AutoInc) << "the table numbers this field";
                    // A null passes only for a field that is not required, and it skips the type
                    // check.
                    if (value.isNull()) {
                        EXPECT_FALSE(f.required) << "a required field left empty";
                        continue;
                    }
                    switch (f.type) {
                    case FieldType::String:
                        ASSERT_EQ(value.kind(), SampleValue::Text);
                        // Text length is counted in QString characters and must not exceed the
                        // field's size.
                        EXPECT_LE(value.toText().size(), f.size) << value.toText().toStdString();
                        break;
                    case FieldType::Memo: EXPECT_EQ(value.kind(), SampleValue::Text); break;
                    case FieldType::Smallint:
                        ASSERT_EQ(value.kind(), SampleValue::Integer);
                        // A smallint value passes when its magnitude is at most 32767.
                        EXPECT_LE(std::abs(value.toInt()), 32767);
                        break;
                    case FieldType::Integer: EXPECT_EQ(value.kind(), SampleValue::Integer); break;
                    case FieldType::Boolean: EXPECT_EQ(value.kind(), SampleValue::Boolean); break;
                    case FieldType::Float: EXPECT_EQ(value.kind(), SampleValue::Float); break;
                    case FieldType::Money: EXPECT_EQ(value.kind(), SampleValue::Money); break;
                    case FieldType::Date: EXPECT_EQ(value.kind(), SampleValue::Date); break;
                    // Any other field type, Graphic included, has no sample value kind, so a
                    // non-null value for it fails.
                    default: ADD_FAILURE() << "no sample value for this type";
                    }
                }
            }
        }
    }
}

TEST(SampleTables, CountersContinueAfterTheSampleKeys)
{
    SampleSet set(kToday, SampleVariant::Canadian);
    // Largest key in the table, with text keys read as numbers; it starts at 0, so an empty table
    // gives 0.
    auto maxOf = [&](const char* table, const char* field) {
        qint64 m = 0;
        for (const auto& r : set.rows(s(table))) {
            const SampleValue v = r.value(s(field));
            m = std::max(m, v.kind() == SampleValue::Text ? v.toText().toLongLong() : v.toInt());
        }
        return m;
    };
    struct Case {
        const char* counterTable;
        const char* counter;
        qint64 value;
        const char* table; // nullptr: no rows to continue after
        const char* key;
    };
    // Each case gives the expected next value and, where a table is named, requires that value to
    // be the largest key plus one: NextJVID 34 means the largest JVID is 33.
    const Case cases[] = {
        {"APInvCtl", "NextInvoiceID", 12, "APInv", "APInvoiceID"},
        {"ARInvCtl", "NextInvoiceID", 12, "ARInv", "ARInvoiceID"},
        {"ARInvCtl", "NextInvoiceNo", 10263, "ARInv", "InvoiceNo"},
        {"CustCtl", "NextCustomerNo", 1019, "Customer", "CustomerNo"},
        {"CustCtl", "NextCustomerID", 10018, "Customer", "CustomerID"},
        {"FStmtCtl", "NextStmtID", 3, nullptr, nullptr}, // the statements are 0 and 1; 2 is never used
        {"ItemCtl", "NextItemNo", 1018, "Item", "ItemNo"},
        {"ItemCtl", "NextItemID", 10004, "Item", "ItemID"},
        {"ItemCtl", "NextInvAdjustmentID", 4, "IAdjust", "AdjustmentID"},
        {"ItemCtl", "NextInvReceiptID", 3, "IReceipt", "ReceiptID"},
        {"ItemCtl", "NextInvReceiptNo", 1003, "IReceipt", "ReceiptNo"},
        {"JVCtl", "NextJVID", 34, "JV", "JVID"},
        {"JVCtl", "NextJVNumber", 1035, "JV", "JVNumber"},
        {"VendCtl", "NextVendorNo", 1011, "Vendor", "VendorNo"},
        {"VendCtl", "NextVendorID", 10010, "Vendor", "VendorID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        // A control table must hold exactly one row, since its counters are read from row 0.
        ASSERT_EQ(set.rows(s(c.counterTable)).size(), 1);
        const qint64 next = set.rows(s(c.counterTable)).at(0).value(s(c.counter)).toInt();
        EXPECT_EQ(next, c.value);
        if (c.table) {
            EXPECT_EQ(next, maxOf(c.table, c.key) + 1);
        }
    }
    EXPECT_EQ(maxOf("FStmt", "StmtID"), 1);
}

// The two variants differ only in texts: same tables, rows, fields, and every
// value that is not a text is the same.
TEST(SampleTables, VariantsDifferOnlyInTexts)
{
    // Both variants are built from the same dates, so only the variant choice can make them
    // differ.
    const SampleDates d = SampleDates::fromToday(kToday);
    const auto ca = sampleCompanyRows(d, SampleVariant::Canadian);
    const auto gen = sampleCompanyRows(d, SampleVariant::Generic);
    ASSERT_EQ(ca.size(), gen.size());
    QSet<QString> differing;
    for (int t = 0; t < ca.size(); ++t) {
        ASSERT_EQ(ca[t].name, gen[t].name);
        ASSERT_EQ(ca[t].rows.size(), gen[t].rows.size()) << ca[t].name.toStdString();
        for (int r = 0; r < ca[t].rows.size(); ++r) {
            const auto& a = ca[t].rows[r].fields;
            const auto& b = gen[t].rows[r].fields;
            ASSERT_EQ(a.size(), b.size());
            for (int f = 0; f < a.size(); ++f) {
                ASSERT_EQ(a[f].first, b[f].first);
                // A field counts as text when either side is Text, so texts are not compared for
                // equality but are collected per table.
                const bool text = a[f].second.kind() == SampleValue::Text || b[f].second.kind() == SampleValue::Text;
                if (!text) EXPECT_EQ(a[f].second, b[f].second) << ca[t].name.toStdString() << "." << a[f].first.toStdString();
                else if (!(a[f].second == b[f].second)) differing.insert(ca[t].name);
            }
        }
    }
    // Exactly these nine tables have some text that differs between the variants; an extra table
    // with a differing text, or one of these without any, fails.
    EXPECT_EQ(differing, (QSet<QString>{"APInv", "Bank", "Company", "Currency", "Customer", "GLAccnt", "JV", "Tax", "Vendor"}));

    // The texts that tell the variants apart.
    SampleSet c(kToday, SampleVariant::Canadian), g(kToday, SampleVariant::Generic);
    // Spot checks of texts that differ by variant, looked up by key with one(), which reports a
    // failure when the key is missing.
    EXPECT_EQ(c.rows(s("Company")).at(0).value(s("CompanyName")).toText(), s("Sample Data (Canadian)"));
    EXPECT_EQ(g.rows(s("Company")).at(0).value(s("CompanyName")).toText(), s("Sample Data"));
    EXPECT_EQ(c.one(s("GLAccnt"), s("GLAccountID"), 23).value(s("AccountName")).toText(), s("Accounts Payable - CAD"));
    EXPECT_EQ(g.one(s("GLAccnt"), s("GLAccountID"), 23).value(s("AccountName")).toText(), s("Accounts Payable - Domestic"));
    EXPECT_EQ(g.one(s("GLAccnt"), s("GLAccountID"), 12).value(s("AccountName")).toText(), s("Exchange on Foreign Receivables - Foreign 2"));
    EXPECT_EQ(g.one(s("GLAccnt"), s("GLAccountID"), 13).value(s("AccountName")).toText(), s("Tax1 (GST) Receivable"));
    EXPECT_EQ(g.one(s("JV"), s("JVNumber"), 1019).value(s("TransDescription")).toText(), s("To reconcile Domestic bank to 2/2027"));
    EXPECT_EQ(c.one(s("JV"), s("JVNumber"), 1020).value(s("TransDescription")).toText(), s("To reconcile USD bank to 2/2027 @1.5"));
    EXPECT_EQ(g.one(s("Tax"), s("TaxID"), 1).value(s("TaxDescription")).toText(), s("Tax1 (GST)"));
    EXPECT_EQ(g.one(s("APInv"), s("APInvoiceID"), 5).value(s("Description")).toText(), s("Sales tax (Tax2)"));
}

TEST(SampleTables, ChartOfAccounts)
{
    SampleSet set(kToday, SampleVariant::Canadian);
    QSet<qint64> ids;
    QSet<QString> numbers;
    int retained = 0;
    // Ids and numbers are gathered into sets; with 72 rows, both sets reaching 72 means no id or
    // number is repeated.
    for (const auto& a : set.rows(s("GLAccnt"))) {
        ids.insert(a.value(s("GLAccountID")).toInt());
        numbers.insert(a.value(s("GLAccount")).toText());
        if (a.value(s("RetainedEarnings")).toBool()) {
            ++retained;
            // Only one account, number 3110, is flagged as retained earnings.
            EXPECT_EQ(a.value(s("GLAccount")).toText(), s("3110"));
        }
    }
    EXPECT_EQ(retained, 1);
    EXPECT_EQ(numbers.size(), 72);
    EXPECT_EQ(ids.size(), 72);
    // Ids run from 1 to 74 with 6 and 25 missing, which gives the 72 accounts.
    for (qint64 id = 1; id <= 74; ++id) EXPECT_EQ(ids.contains(id), id != 6 && id != 25) << id;
    // Every account that another table names exists.
    const std::pair<const char*, const char*> refs[] = {{"JVDet", "GLAccountID"},           {"APInvDet", "GLAccountID"},
                                                        {"GLBudget", "GLAccountID"},        {"Bank", "BankGLAccountID"},
                                                        {"Currency", "APGLAccountID"},      {"Currency", "ARGLAccountID"},
                                                        {"Tax", "TaxGLAccountID"},          {"Item", "SalesGLAccountID"},
                                                        {"Item", "COGSGLAccountID"},        {"Currency", "GainLossExchangeGLAccntID"},
                                                        {"Company", "DfltSalesGLAccountID"}};
    // Each non-null account reference in these fields must name an existing GLAccountID.
    for (const auto& [table, field] : refs)
        for (const auto& r : set.rows(s(table)))
            if (!r.value(s(field)).isNull()) {
                EXPECT_TRUE(ids.contains(r.value(s(field)).toInt())) << table;
            }
}

// Each income-statement account lies in exactly one range of the income
// statement, every account in exactly one range of the balance sheet, and
// every total link points at a total line of its statement.
TEST(SampleTables, StatementLayoutsCoverTheChart)
{
    SampleSet set(kToday, SampleVariant::Canadian);
    for (int stmt = 0; stmt <= 1; ++stmt) {
        // Account ranges of this statement; 0 is the income statement and 1 the balance sheet.
        const auto ranges = set.where(s("FStmtLAc"), s("StmtID"), stmt);
        EXPECT_EQ(ranges.size(), stmt == 0 ? 22 : 11);
        EXPECT_EQ(set.where(s("FStmtLin"), s("StmtID"), stmt).size(), stmt == 0 ? 26 : 24);
        EXPECT_EQ(set.where(s("FStmtLTo"), s("StmtID"), stmt).size(), stmt == 0 ? 52 : 21);
        for (const auto& a : set.rows(s("GLAccnt"))) {
            const QString number = a.value(s("GLAccount")).toText();
            const qint64 type = a.value(s("AccountType")).toInt();
            int hits = 0;
            for (const auto& r : ranges) {
                const QString from = r.value(s("AccountFrom")).toText();
                // A range with no AccountTo covers only its AccountFrom number.
                const QString to = r.value(s("AccountTo")).isNull() ? from : r.value(s("AccountTo")).toText();
                // Numbers are compared as strings, so "3110" lies in a range from "3000" to
                // "3999".
                if (number >= from && number <= to) ++hits;
            }
            // The balance sheet (1) must cover every account once; the income statement (0) must
            // cover each type 3 and type 4 account once and no other account.
            const bool inStatement = stmt == 1 || type == 3 || type == 4;
            EXPECT_EQ(hits, inStatement ? 1 : 0) << "statement " << stmt << " account " << number.toStdString();
        }
        for (const auto& link : set.where(s("FStmtLTo"), s("StmtID"), stmt)) {
            // Each total link must point at a line of the same statement whose Seq matches and
            // whose LineType begins with "Total".
            const auto target = link.value(s("TotalLineSeq")).toInt();
            bool found = false;
            for (const auto& line : set.where(s("FStmtLin"), s("StmtID"), stmt))
                if (line.value(s("Seq")).toInt() == target) {
                    found = true;
                    EXPECT_TRUE(line.value(s("LineType")).toText().startsWith(s("Total")));
                }
            EXPECT_TRUE(found) << target;
        }
    }
}
