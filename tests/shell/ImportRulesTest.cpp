// The conversions of older table layouts, each shown by importing a small
// older company that uses the layout, and the copy by field name with its
// finishing steps.
#include "shell/ImportRules.h"

#include "database/CompanyDatabase.h"
#include "fixtures/import/OldCompany.h"
#include "platform/db/Security.h"
#include "platform/db/Table.h"
#include "shell/ImportSource.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace kt7::test::oldcompany;
using kt7::Money;
namespace imp = kt7::shell::import;

// Rows of a table of the open company in primary-key order.
QList<QVariantMap> rowsOf(kt7::db::Database& db, const QString& table)
{
    // The list is filled in the order the table is read, so expectRows can compare rows by index.
    QList<QVariantMap> out;
    kt7::db::Table t(db, table);
    // Opening positions on the first row; the loop stops at eof, so an empty table gives an empty
    // list.
    for (t.open(); !t.eof(); t.next()) {
        QVariantMap row;
        // Every field of this version's table definition is read, not only the fields an expected
        // row names.
        for (const auto& f : t.definition().fields) row.insert(f.name, t.value(f.name));
        out << row;
    }
    return out;
}

// Each expected row lists only the fields that matter; rows compare in order.
void expectRows(kt7::db::Database& db, const QString& table, const QList<QVariantMap>& expected)
{
    // The rows come from the company as imported, in the same order rowsOf reads them.
    const auto got = rowsOf(db, table);
    // ASSERT stops this function when the counts differ, so got[i] below never indexes past the
    // end of the list.
    ASSERT_EQ(got.size(), expected.size()) << table.toStdString();
    // Only the keys an expected row lists are compared. Other fields of the imported row are
    // ignored, so each case checks just what its conversion changes.
    for (int i = 0; i < expected.size(); ++i)
        for (auto it = expected[i].cbegin(); it != expected[i].cend(); ++it)
            EXPECT_EQ(got[i].value(it.key()), it.value()) << table.toStdString() << " row " << i << " field " << it.key().toStdString()
                                                          << ": got " << got[i].value(it.key()).toString().toStdString();
}

// A default QVariant; expected rows use it where the imported field must come in empty, such as a
// reference that found nothing.
const QVariant null;

// One vendor, ID 1 with currency 7. An APInv row naming vendor 1 takes currency 7; a row naming
// vendor 99 finds no vendor, keeps an empty currency and counts as one unresolved reference.
OldTable vendors() { return {layout("Vendor"), {{{"VendorID", 1}, {"VendorNo", "V1"}, {"VendorName", "Vend"}, {"CurrencyID", 7}}}}; }

OldTable customers()
{
    // Customer 1 has currency 3, customer 2 has currency 4. An ARInv row with CustomerID 2 and
    // BillToID 1 becomes customer 1 but keeps currency 4 from customer 2. A row with BillToID 50
    // becomes customer 50 with customer 1's currency 3, and that counts as one unresolved
    // reference.
    return {layout("Customer"),
            {{{"CustomerID", 1}, {"CustomerNo", "C1"}, {"CustomerName", "One"}, {"CurrencyID", 3}},
             {{"CustomerID", 2}, {"CustomerNo", "C2"}, {"CustomerName", "Two"}, {"CurrencyID", 4}}}};
}

// One item, ID 5, numbered W-1. An old invoice line naming "W-1" gets ItemID 5; one naming "GONE"
// gets an empty ItemID and counts as unresolved.
OldTable items() { return {layout("Item"), {{{"ItemID", 5}, {"ItemNo", "W-1"}, {"ItemDescription", "Widget"}, {"SalesGLAccountID", 40}}}}; }

// These sub-account fields are dropped from the older ledger layouts; the expected rows check that
// they come in empty.
const QStringList subAccounts = {"SubAccount1ID", "SubAccount2ID", "SubAccount3ID"};

// An older ledger line table: account number instead of ID, no sub-accounts.
OldTable ledgerLines(const QString& table, const QString& key, const QList<QVariantMap>& rows)
{
    // The key is given as field names joined by ';'. The expected rows take account 1000 as ID 10,
    // 2000 as 20, 3110 as 30 and 4000 as 40, so a line naming "1000" must come in with GLAccountID
    // 10.
    return {layout(table, QStringList{"GLAccountID"} + subAccounts, {text("GLAccount", 10)}, key), rows};
}

// One older layout: the tables that make up the older company, the table to check afterwards and
// what the import should leave there.
struct RuleCase {
    // Shown by SCOPED_TRACE on failure; the numbered-accounts test also finds its case by the word
    // "numbered" in it.
    const char* name;
    QList<OldTable> tables; // besides the company row and the chart of accounts
    bool oldChart = false;  // the case brings its own GLAccnt
    // The renumbering test finds the Item case by this name, so only one case may check Item.
    const char* table;      // the table whose import is checked
    // Rows in the order rowsOf reads them, each listing only the fields that matter.
    QList<QVariantMap> expected;
    // Compared with the size of the import result's unresolved list.
    int unresolved = 0; // references left pointing at nothing
};

// All cases import one after another into one company. The exact row counts in expectRows hold
// only if each import leaves nothing but its own rows.
QList<RuleCase> ruleCases()
{
    // 500 cents is put into amount fields so the checks can see money pass through unchanged.
    const Money five = Money::fromCents(500);
    return {
        {"APInv without currency takes its vendor's",
         {vendors(),
          {layout("APInv", {"CurrencyID"}),
           {{{"APInvoiceID", 1}, {"VendorID", 1}, {"InvoiceNo", "A1"}}, {{"APInvoiceID", 2}, {"VendorID", 99}, {"InvoiceNo", "A2"}}}}},
         false,
         "APInv",
         {{{"APInvoiceID", 1}, {"CurrencyID", 7}, {"InvoiceNo", "A1"}}, {{"APInvoiceID", 2}, {"CurrencyID", null}}},
         1},
        {"APInvDet account by number",
         {ledgerLines("APInvDet", "APInvoiceID;Seq",
                      {{{"APInvoiceID", 1}, {"Seq", 1}, {"GLAccount", "1000"}, {"GLAmount", QVariant::fromValue(five)}},
                       {{"APInvoiceID", 1}, {"Seq", 2}, {"GLAccount", "9999"}}})},
         false,
         "APInvDet",
         {{{"Seq", 1}, {"GLAccountID", 10}, {"SubAccount1ID", null}, {"GLAmount", QVariant::fromValue(five)}},
          {{"Seq", 2}, {"GLAccountID", null}}},
         1},
        {"ARInv with bill-to takes the bill-to customer",
         {customers(),
          {layout("ARInv", {}, {integer("BillToID")}),
           {{{"ARInvoiceID", 1}, {"CustomerID", 2}, {"BillToID", 1}, {"InvoiceNo", "I1"}},
            {{"ARInvoiceID", 2}, {"CustomerID", 1}, {"BillToID", 50}, {"InvoiceNo", "I2"}}}}},
         false,
         "ARInv",
         {{{"CustomerID", 1}, {"CurrencyID", 4}, {"InvoiceNo", "I1"}}, {{"CustomerID", 50}, {"CurrencyID", 3}}},
         1},
        {"ARInv without currency takes its customer's",
         {customers(), {layout("ARInv", {"CurrencyID"}), {{{"ARInvoiceID", 1}, {"CustomerID", 2}}}}},
         false,
         "ARInv",
         {{{"CustomerID", 2}, {"CurrencyID", 4}}}},
        {"ARInvDet item by number",
         {items(),
          {layout("ARInvDet", {"ItemID"}, {text("ItemNo")}),
           {{{"ARInvoiceID", 1}, {"Seq", 1}, {"ItemNo", "W-1"}, {"Quantity", 2.5}}, {{"ARInvoiceID", 1}, {"Seq", 2}, {"ItemNo", "GONE"}}}}},
         false,
         "ARInvDet",
         {{{"ItemID", 5}, {"Quantity", 2.5}}, {{"ItemID", null}}},
         1},
        {"ARInvPmt write-off account by number",
         {{layout("ARInvPmt", {"WriteOffGLAccountID", "WriteOffSubAccount1ID", "WriteOffSubAccount2ID", "WriteOffSubAccount3ID"},
                  {text("WriteOffGLAccount", 10)}),
           {{{"ARInvoiceID", 1}, {"PaymentID", 1}, {"WriteOffGLAccount", "4000"}}}}},
         false,
         "ARInvPmt",
         {{{"WriteOffGLAccountID", 40}, {"WriteOffSubAccount1ID", null}}}},
        {"ARPmt without customer takes the bill-to and is reconciled",
         {customers(),
          {layout("ARPmt", {"CustomerID", "Reconciled"}, {integer("BillToID")}),
           {{{"PaymentID", 1}, {"BillToID", 1}, {"ChequeNo", "100"}}}}},
         false,
         "ARPmt",
         {{{"CustomerID", 1}, {"Reconciled", true}, {"ChequeNo", "100"}}}},
        {"Bank account by number",
         {{layout("Bank", {"BankGLAccountID"}, {text("BankGLAccount", 10)}),
           {{{"BankID", 1}, {"BankName", "Main"}, {"BankGLAccount", "1000"}, {"CurrencyID", 1}}}}},
         false,
         "Bank",
         {{{"BankGLAccountID", 10}, {"BankName", "Main"}, {"CurrencyID", 1}}}},
        {"Company default sales account by number, new fields set, version stamped",
         {{layout("Company",
                  {"DfltSalesGLAccountID", "DfltCOGSGLAccountID", "DfltInventoryGLAccountID", "Phone", "TaxNo", "ARInvoiceMessage",
                   "ARInvoiceStyle", "ARInvoiceCopies", "BackupOnExit"},
                  {text("DfltSalesGLAccount", 10)}),
           {{{"CompanyNo", 1},
             {"CompanyName", "Older"},
             {"FiscalYear", 2001},
             {"DfltSalesGLAccount", "4000"},
             {"ApplicationVersion", "1.5"}}}}},
         false,
         "Company",
         {{{"CompanyName", "Older"},
           {"FiscalYear", 2001},
           {"DfltSalesGLAccountID", 40},
           {"DfltCOGSGLAccountID", null},
           {"Phone", null},
           {"ARInvoiceStyle", 0},
           {"ARInvoiceCopies", 1},
           {"ApplicationVersion", "2008.5"}}}},
        {"Currency with AP exchange account",
         {{layout("Currency",
                  {"APGLAccountID", "APDiscGLAccountID", "ARGLAccountID", "ARDiscGLAccountID", "GainLossExchangeGLAccntID",
                   "DfltWriteOffGLAccountID"},
                  {text("APGLAccount", 10), text("APDiscGLAccount", 10), text("ARGLAccount", 10), text("ARDiscGLAccount", 10),
                   text("APExchangeGLAccount", 10), text("DfltWriteOffGLAccount", 10)}),
           {{{"CurrencyID", 1},
             {"CurrencyName", "Dollars"},
             {"APGLAccount", "2000"},
             {"APDiscGLAccount", "4000"},
             {"ARGLAccount", "1000"},
             {"ARDiscGLAccount", "4000"},
             {"APExchangeGLAccount", "3110"},
             {"DfltWriteOffGLAccount", "4000"}}}}},
         false,
         "Currency",
         {{{"APGLAccountID", 20},
           {"APDiscGLAccountID", 40},
           {"ARGLAccountID", 10},
           {"ARDiscGLAccountID", 40},
           {"GainLossExchangeGLAccntID", 30},
           {"DfltWriteOffGLAccountID", 40}}}},
        {"Currency with account numbers",
         {{layout("Currency",
                  {"APGLAccountID", "APDiscGLAccountID", "ARGLAccountID", "ARDiscGLAccountID", "GainLossExchangeGLAccntID",
                   "DfltWriteOffGLAccountID"},
                  {text("APGLAccount", 10), text("APDiscGLAccount", 10), text("ARGLAccount", 10), text("ARDiscGLAccount", 10),
                   text("GainLossExchangeGLAccount", 10), text("DfltWriteOffGLAccount", 10)}),
           {{{"CurrencyID", 1},
             {"CurrencyName", "Dollars"},
             {"APGLAccount", "2000"},
             {"APDiscGLAccount", "4000"},
             {"ARGLAccount", "1000"},
             {"ARDiscGLAccount", "4000"},
             {"GainLossExchangeGLAccount", "1000"}}}}},
         false,
         "Currency",
         {{{"APGLAccountID", 20}, {"GainLossExchangeGLAccntID", 10}, {"DfltWriteOffGLAccountID", null}}}},
        {"Customer with bill-to structure: customers without currency left out",
         {{layout("Customer", {}, {text("BillToNo", 10), boolean("BillToOnly")}),
           {{{"CustomerID", 1}, {"CustomerNo", "C1"}, {"CurrencyID", 3}, {"BillToOnly", false}},
            {{"CustomerID", 2}, {"CustomerNo", "B2"}, {"BillToNo", "B2"}, {"BillToOnly", true}}}}},
         false,
         "Customer",
         {{{"CustomerID", 1}, {"CustomerNo", "C1"}, {"CurrencyID", 3}}}},
        {"GLAccnt without IDs numbered in order, type 5 retained earnings, found by number later",
         {{layout("GLAccnt", {"GLAccountID", "RetainedEarnings"}, {}, "GLAccount"),
           {{{"GLAccount", "3110"}, {"AccountName", "RE"}, {"AccountType", 5}},
            {{"GLAccount", "1000"}, {"AccountName", "Cash"}, {"AccountType", 1}},
            {{"GLAccount", "2000"}, {"AccountName", "AP"}, {"AccountType", 2}}}},
          {layout("Bank", {"BankGLAccountID"}, {text("BankGLAccount", 10)}),
           {{{"BankID", 1}, {"BankName", "Main"}, {"BankGLAccount", "3110"}}}}},
         true,
         "GLAccnt",
         {{{"GLAccountID", 1}, {"GLAccount", "1000"}, {"RetainedEarnings", false}},
          {{"GLAccountID", 2}, {"GLAccount", "2000"}, {"RetainedEarnings", false}},
          {{"GLAccountID", 3}, {"GLAccount", "3110"}, {"RetainedEarnings", true}}}},
        {"GLAccnt without retained-earnings flag: every type 5 account marked",
         {{layout("GLAccnt", {"RetainedEarnings"}),
           {{{"GLAccountID", 7}, {"GLAccount", "3110"}, {"AccountName", "RE"}, {"AccountType", 5}},
            {{"GLAccountID", 8}, {"GLAccount", "3120"}, {"AccountName", "RE2"}, {"AccountType", 5}},
            {{"GLAccountID", 9}, {"GLAccount", "1000"}, {"AccountName", "Cash"}, {"AccountType", 1}}}}},
         true,
         "GLAccnt",
         {{{"GLAccountID", 7}, {"RetainedEarnings", true}},
          {{"GLAccountID", 8}, {"RetainedEarnings", true}},
          {{"GLAccountID", 9}, {"RetainedEarnings", false}}}},
        {"GLActual account by number",
         {ledgerLines("GLActual", "GLAccount;GLYear",
                      {{{"GLAccount", "1000"}, {"GLYear", 2007}, {"ActualBudget", "A"}, {"OpeningBal", QVariant::fromValue(five)}}})},
         false,
         "GLActual",
         {{{"GLAccountID", 10}, {"SubAccount1ID", null}, {"GLYear", 2007}, {"OpeningBal", QVariant::fromValue(five)}}}},
        {"GLBudget account by number",
         {ledgerLines("GLBudget", "GLAccount;GLYear",
                      {{{"GLAccount", "4000"}, {"GLYear", 2007}, {"ActualBudget", "B"}, {"Amount3", QVariant::fromValue(five)}}})},
         false,
         "GLBudget",
         {{{"GLAccountID", 40}, {"Amount3", QVariant::fromValue(five)}}}},
        {"GLHist account by number, renumbered, not reconciled, no voucher link",
         {{layout("GLHist", QStringList{"GLAccountID", "JVID", "Reconciled", "Reconciling"} + subAccounts, {text("GLAccount", 10)}),
           {{{"GLHistID", 100},
             {"GLAccount", "2000"},
             {"GLYear", 2007},
             {"GLPeriod", 3},
             {"Source", "GL"},
             {"JVNumber", 1001},
             {"TransDate", QDate(2007, 3, 1)},
             {"Amount", QVariant::fromValue(five)}},
            {{"GLHistID", 200},
             {"GLAccount", "1000"},
             {"GLYear", 2007},
             {"GLPeriod", 4},
             {"Source", "AP"},
             {"JVNumber", 1002},
             {"TransDate", QDate(2007, 4, 1)},
             {"Amount", QVariant::fromValue(-five)}}}}},
         false,
         "GLHist",
         {{{"GLHistID", 1},
           {"GLAccountID", 20},
           {"JVID", null},
           {"Reconciled", false},
           {"Reconciling", false},
           {"TransDate", QDate(2007, 3, 1)}},
          {{"GLHistID", 2}, {"GLAccountID", 10}, {"Source", "AP"}}}},
        {"IHist transaction words become types, IDs kept",
         {{layout("IHist", {"TransType"}, {text("TransType", 10)}),
           {{{"IHistID", 5}, {"TransType", "Adjust"}},
            {{"IHistID", 6}, {"TransType", "Sale"}},
            {{"IHistID", 7}, {"TransType", "Receipt"}, {"TransDescription", "PO: 12"}},
            {{"IHistID", 8}, {"TransType", "Receipt"}, {"TransDescription", "Dock"}},
            {{"IHistID", 9}, {"TransType", "Usage"}},
            {{"IHistID", 10}, {"TransType", "Transfer"}}}}},
         false,
         "IHist",
         {{{"IHistID", 5}, {"TransType", 1}},
          {{"IHistID", 6}, {"TransType", 2}},
          {{"IHistID", 7}, {"TransType", 3}},
          {{"IHistID", 8}, {"TransType", 4}},
          {{"IHistID", 9}, {"TransType", 5}},
          {{"IHistID", 10}, {"TransType", null}}}},
        {"Item renumbered, sales account by number; old invoice lines find items by number",
         {{layout("Item",
                  {"SalesGLAccountID", "SalesSubAccount1ID", "SalesSubAccount2ID", "SalesSubAccount3ID", "COGSGLAccountID",
                   "COGSSubAccount1ID", "COGSSubAccount2ID", "COGSSubAccount3ID", "InventoryGLAccountID", "InventorySubAccount1ID",
                   "InventorySubAccount2ID", "InventorySubAccount3ID", "WgtAvgCost", "StandardCost", "ItemTypeID"},
                  {text("SalesGLAccount", 10)}),
           {{{"ItemID", 500}, {"ItemNo", "B-2"}, {"ItemDescription", "Bolt"}, {"SalesGLAccount", "4000"}},
            {{"ItemID", 400}, {"ItemNo", "A-1"}, {"ItemDescription", "Anchor"}, {"SalesGLAccount", "4000"}}}},
          {layout("ARInvDet", {"ItemID"}, {text("ItemNo")}), {{{"ARInvoiceID", 1}, {"Seq", 1}, {"ItemNo", "B-2"}}}}},
         false,
         "Item",
         {{{"ItemID", 1},
           {"ItemNo", "A-1"},
           {"SalesGLAccountID", 40},
           {"COGSGLAccountID", null},
           {"ItemTypeID", null},
           {"WgtAvgCost", null}},
          {{"ItemID", 2}, {"ItemNo", "B-2"}}}},
        {"JVDet account by number",
         {ledgerLines("JVDet", "JVID;Seq", {{{"JVID", 3}, {"Seq", 1}, {"GLAccount", "3110"}}})},
         false,
         "JVDet",
         {{{"JVID", 3}, {"GLAccountID", 30}, {"SubAccount3ID", null}}}},
        {"Tax account by number",
         {{layout("Tax", {"TaxGLAccountID"}, {text("TaxGLAccount", 10)}),
           {{{"TaxID", 1}, {"TaxName", "GST"}, {"Rate", 5.0}, {"TaxCode", "G"}, {"TaxDescription", "GST"}, {"TaxGLAccount", "2000"}}}}},
         false,
         "Tax",
         {{{"TaxGLAccountID", 20}, {"Rate", 5.0}}}},
    };
}

// Runs on both engines as the company being imported into.
class ImportRulesTest : public ::testing::TestWithParam<kt7::db::Engine> {
protected:
    void SetUp() override
    {
        // The macro is given the engine before any company is made for this run.
        KT7_SKIP_WITHOUT_PG(GetParam());
        // A fresh company of the parameter's engine for each test; every import in the test goes
        // into it.
        company_ = std::make_unique<kt7::test::TempCompany>(GetParam());
    }
    // The database of the company being imported into.
    kt7::db::Database& db() { return company_->db(); }
    // Each older company is built in its own numbered subfolder here, removed with the test.
    QTemporaryDir dir;

    // Builds the older company and imports it; returns the result.
    imp::ImportResult importOld(QList<OldTable> tables, bool ownChart = false)
    {
        // The chart of accounts is added first unless the case brings its own GLAccnt, so a case
        // never ends up with two charts.
        if (!ownChart) tables.prepend(chartOfAccounts());
        // A company row is added only when the case gives no Company table, so the Company case's
        // own older layout is the one imported.
        if (std::none_of(tables.cbegin(), tables.cend(), [](const OldTable& t) { return t.def.name == "Company"; }))
            tables.prepend(companyRow());
        // The counter gives Old1, Old2 and so on, so the many imports of one test never reuse a
        // folder.
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("Old%1").arg(++builds_));
        // Writes every table, with its layout and rows, into the folder as an older company.
        build(folder, tables);
        kt7::shell::FolderImportSource source(folder);
        // The result carries the unresolved references and the missing tables, which the tests
        // check.
        return imp::runImport(db(), source);
    }

private:
    // The company imported into.
    std::unique_ptr<kt7::test::TempCompany> company_;
    // Counts the older companies built so far in this test.
    int builds_ = 0;
};

// Each test runs once per engine; the name generator labels the runs SQLite and PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, ImportRulesTest, ::testing::Values(kt7::db::Engine::SQLite, kt7::db::Engine::PostgreSQL),
                         [](const auto& i) { return i.param == kt7::db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_P(ImportRulesTest, EveryOlderLayoutIsConverted)
{
    // Every case imports into the same company, one after another.
    for (const RuleCase& c : ruleCases()) {
        // Tags each failure with the case's name, since all cases share one test.
        SCOPED_TRACE(c.name);
        const auto r = importOld(c.tables, c.oldChart);
        expectRows(db(), c.table, c.expected);
        // On a mismatch, the unresolved references are printed joined by commas.
        EXPECT_EQ(r.unresolved.size(), c.unresolved) << r.unresolved.join(", ").toStdString();
    }
}

TEST_P(ImportRulesTest, OldItemNumberFoundAfterRenumbering)
{
    const auto cases = ruleCases();
    // Items 500 "B-2" and 400 "A-1" are renumbered in number order, so A-1 becomes 1 and B-2
    // becomes 2.
    const auto it = std::find_if(cases.cbegin(), cases.cend(), [](const RuleCase& c) { return QString(c.table) == "Item"; });
    // The case also holds an old invoice line naming item "B-2", imported after the items.
    importOld(it->tables);
    // The line must follow its item's new ID, 2, not the old 500.
    expectRows(db(), "ARInvDet", {{{"ItemID", 2}}});
}

TEST_P(ImportRulesTest, OldAccountsNumberedAreFoundByLaterTables)
{
    const auto cases = ruleCases();
    // Only the GLAccnt case without IDs brings its own chart and has "numbered" in its name; the
    // retained-earnings case does not.
    const auto it =
        std::find_if(cases.cbegin(), cases.cend(), [](const RuleCase& c) { return c.oldChart && QString(c.name).contains("numbered"); });
    // true keeps the chart of accounts from being added, so the case's own GLAccnt, without IDs,
    // is used.
    importOld(it->tables, true);
    // Accounts 1000, 2000 and 3110 are numbered 1, 2 and 3 in number order, so a Bank naming
    // "3110" must get ID 3.
    expectRows(db(), "Bank", {{{"BankGLAccountID", 3}}});
}

TEST(ImportRuleSelection, FirstMatchingTestWins)
{
    using C = imp::Conversion;
    // Gives just the field list of an older layout, as selectConversion takes it.
    auto fields = [](const QString& table, QStringList drop, QList<kt7::db::FieldDef> add) { return layout(table, drop, add).fields; };
    struct Case {
        const char* table;
        QList<kt7::db::FieldDef> fields;
        // The conversion selectConversion must choose for this table name and field list.
        C expected;
    };
    // The first ARInv row lacks CurrencyID and has BillToID, yet must select ARInvBillTo. The
    // "item.dat" row expects a table name with an extension and a different case to select as Item
    // does.
    const Case cases[] = {
        {"ARInv", fields("ARInv", {"CurrencyID"}, {integer("BillToID")}), C::ARInvBillTo}, // bill-to is tested first
        {"ARInv", fields("ARInv", {}, {}), C::General},
        {"Currency", fields("Currency", {"APGLAccountID"}, {text("APExchangeGLAccount")}), C::CurrencyExchange},
        {"GLAccnt", fields("GLAccnt", {"GLAccountID", "RetainedEarnings"}, {}), C::GLAccntNumbered},
        {"IHist", fields("IHist", {}, {}), C::General}, // a numeric TransType is copied
        {"item.dat", fields("Item", {"SalesGLAccountID"}, {}), C::ItemAccounts},
        {"Vendor", fields("Vendor", {"CurrencyID"}, {}), C::General},
    };
    // Each case is checked on its own, naming the table when the choice differs.
    for (const Case& c : cases) EXPECT_EQ(imp::selectConversion(c.table, c.fields), c.expected) << c.table;
}

TEST_P(ImportRulesTest, GeneralCopyByFieldNameWithFinishingSteps)
{
    // No Company table is given, so importOld adds the company row and the chart of accounts.
    importOld({
        // An older layout with a field that no longer exists and one that does not exist yet.
        {layout("Salesman", {"EMail"}, {text("Beeper")}), {{{"SalesmanID", 4}, {"LastName", "Sal"}, {"Beeper", "555"}}}},
        // Engine-numbered contact IDs are renumbered in the order copied (old key order).
        {layout("CContact"),
         {{{"CustomerID", 1}, {"ContactID", 40}, {"LastName", "B"}}, {{"CustomerID", 1}, {"ContactID", 30}, {"LastName", "A"}}}},
        // Older payment and ledger history tables without reconciliation flags.
        {layout("ARPmt", {"Reconciled"}), {{{"PaymentID", 1}, {"CustomerID", 1}}}},
        {layout("GLHist", {"Reconciled", "Reconciling"}),
         {{{"GLHistID", 9},
           {"GLAccountID", 10},
           {"GLYear", 2007},
           {"GLPeriod", 1},
           {"Source", "GL"},
           {"JVNumber", 1},
           {"TransDate", QDate(2007, 1, 2)},
           {"Amount", QVariant::fromValue(Money::fromCents(1))}}}},
    });
    // Beeper has no place in this version and is dropped; EMail, absent from the older table,
    // comes in empty.
    expectRows(db(), "Salesman", {{{"SalesmanID", 4}, {"LastName", "Sal"}, {"EMail", null}}});
    // Read in key order (CustomerID, ContactID), contact 30 "A" comes before 40 "B", so they are
    // renumbered 1 and 2.
    expectRows(db(), "CContact", {{{"ContactID", 1}, {"LastName", "A"}}, {{"ContactID", 2}, {"LastName", "B"}}});
    // An older payment without the Reconciled field comes in reconciled.
    expectRows(db(), "ARPmt", {{{"Reconciled", true}}});
    // History ID 9 is renumbered to 1, and both reconciliation flags come in false.
    expectRows(db(), "GLHist", {{{"GLHistID", 1}, {"Reconciled", false}, {"Reconciling", false}}});
    // The company row added by importOld is checked; its version is stamped 2008.5 by the import.
    expectRows(db(), "Company", {{{"CompanyName", "Old Books"}, {"ApplicationVersion", "2008.5"}}});
}

TEST_P(ImportRulesTest, PlainPasswordsAreHashed)
{
    // The older Password field is plain text of width 30. Ann has one; bob has none.
    importOld({{layout("Users", {"Password"}, {text("Password", 30)}),
                {{{"UserName", "ann"}, {"Password", "secret"}, {"Security", true}}, {{"UserName", "bob"}}}}});
    // Users are read back in the order rowsOf gives: ann first, then bob.
    const auto users = rowsOf(db(), "Users");
    // ASSERT makes sure both rows exist before they are indexed below.
    ASSERT_EQ(users.size(), 2);
    const QString stored = users[0].value("Password").toString();
    // The stored value must be in hash form, not the plain text.
    EXPECT_TRUE(kt7::db::security::isPasswordHash(stored));
    // The hash must still check out against the old plain password.
    EXPECT_TRUE(kt7::db::security::verifyPassword("secret", stored));
    // Other fields of the user are copied unchanged beside the converted password.
    EXPECT_EQ(users[0].value("Security"), true);
    EXPECT_TRUE(users[1].value("Password").isNull()) << "no password stays no password";
}

} // namespace
