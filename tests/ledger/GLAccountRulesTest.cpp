// The chart of accounts' rules: required fields, uniqueness, numbering, the
// delete refusals and the list filter, on a fresh company.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "ledger/GLAccountRules.h"
#include "records/MasterRecordForm.h"
#include "platform/db/Query.h"

#include <optional>

namespace kt7::test {
namespace {

// "<field>|<message>" of a refusal; nullopt when allowed.
std::optional<QString> refusalOf(const Decision& d)
{
    // A Decision converts to true when the step is allowed.
    if (d) return std::nullopt;
    // For example, "GLAccount|Account no. and Name must be unique".
    return d.field + "|" + d.message;
}

// Fills a new account row and saves it the way the account form does.
std::optional<QString> saveNewAccount(db::Database& db, const QVariantMap& values, qint64* id = nullptr)
{
    db::Table t(db, "GLAccnt");
    t.open();
    // The row is filled in Insert and checked in the same order the account form uses.
    t.insert();
    for (auto it = values.cbegin(); it != values.cend(); ++it) t.setValue(it.key(), it.value());
    qint64 got = 0;
    // The field checks run first, and the save, with its uniqueness test, runs only if they pass.
    Decision d = ledger::checkAccountFields(t);
    // The arguments name the ID field, the number field that a uniqueness refusal points at, the
    // refusal message, and where the new ID goes.
    if (d) d = records::saveMasterRecord(t, "GLAccountID", "GLAccount", ledger::AccountUniqueMessage, &got);
    if (!d) {
        EXPECT_NE(t.state(), db::Table::State::Browse) << "a refused save keeps the row in insert";
        return refusalOf(d);
    }
    EXPECT_EQ(t.state(), db::Table::State::Browse);
    // After a save the cursor stays on the saved row, whose ID matches the one returned.
    EXPECT_EQ(t.asInteger("GLAccountID"), got) << "the cursor stands on the saved row";
    if (id) *id = got;
    return std::nullopt;
}

int rowCount(db::Database& db, const QString& table)
{
    db::Table t(db, table);
    t.open();
    return t.recordCount();
}

// Adds no rows to the fresh company, so each test builds its own chart.
class AccountRulesTest : public EngineCompanyTest {};

TEST_P(AccountRulesTest, SaveRulesAndMessages)
{
    // Cash, numbered 1000, is the existing account that the uniqueness cases clash with.
    addAccount(db(), "1000", "Cash", 1);
    struct Case {
        const char* number;
        const char* name;
        QVariant type;
        const char* refusal; // "<field>|<message>", or nullptr when it saves
    } cases[] = {
        {"", "Bank", 1, "GLAccount|Field 'Account no.' must have a value"},
        {"1100", "", 1, "AccountName|Field 'Account Name' must have a value"},
        {"", "", QVariant(), "GLAccount|Field 'Account no.' must have a value"},
        {"1100", "Bank", QVariant(), "AccountType|Field 'Account Type' must have a value"},
        {"1100", "Bank", 0, "AccountType|Field 'Account Type' must have a value"},
        {"1000", "Petty cash", 1, "GLAccount|Account no. and Name must be unique"},
        {"1100", "CASH", 1, "GLAccount|Account no. and Name must be unique"},
        {"1100", "Asset one", 1, nullptr},
        {"2000", "Liability two", 2, nullptr},
        {"4000", "Revenue three", 3, nullptr},
        {"5000", "Expense four", 4, nullptr},
        {"3000", "Equity five", 5, nullptr},
        {"1000 ", "Number with a blank", 1, nullptr}, // numbers compare as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 / %2").arg(c.number, c.name).toStdString());
        QVariantMap v{{"GLAccount", c.number}, {"AccountName", c.name}};
        if (c.type.isValid()) v["AccountType"] = c.type;
        const std::optional<QString> refusal = saveNewAccount(db(), v);
        // value_or("saved") makes a save that should have been refused show up as "saved" in the
        // failure.
        if (c.refusal) EXPECT_EQ(refusal.value_or("saved"), c.refusal);
        else EXPECT_FALSE(refusal) << refusal->toStdString();
    }
    // Seven rows: Cash plus the six saves. "1100 / CASH" was refused on its name, which clashes
    // with Cash regardless of case, so 1100 was still free for "Asset one".
    EXPECT_EQ(rowCount(db(), "GLAccnt"), 7);

    const QStringList expected = {"Asset", "Liability", "Revenue", "Expense", "Equity"};
    // Types 1 to 5 have names. 0, 6 and null all give "".
    for (int type = 1; type <= 5; ++type) EXPECT_EQ(ledger::accountTypeName(type), expected[type - 1]);
    EXPECT_EQ(ledger::accountTypeName(0), "");
    EXPECT_EQ(ledger::accountTypeName(6), "");
    EXPECT_EQ(ledger::accountTypeName(QVariant()), "");
}

TEST_P(AccountRulesTest, NewRowsTakeMaxIdPlusOne)
{
    qint64 id = 0;
    ASSERT_FALSE(saveNewAccount(db(), {{"GLAccount", "1"}, {"AccountName", "First"}, {"AccountType", 1}}, &id));
    // The first account of an empty chart gets 1.
    EXPECT_EQ(id, 1) << "the first account of an empty chart";
    // ID 40 is written directly, so the next save gets 41, the maximum plus 1, not 2.
    insertRow(db(), "GLAccnt", {{"GLAccountID", 40}, {"GLAccount", "40"}, {"AccountName", "Forty"}, {"AccountType", 1}});
    ASSERT_FALSE(saveNewAccount(db(), {{"GLAccount", "41"}, {"AccountName", "Next"}, {"AccountType", 1}}, &id));
    EXPECT_EQ(id, 41);

    for (int dim = 1; dim <= 3; ++dim) {
        // Each dimension has its own sub-account table, so each one's first sub-account is 1.
        db::Table t(db(), ledger::subAccountTable(dim));
        t.open();
        t.insert();
        t.setValue("SubAccount", "A");
        t.setValue("SubAccountName", "Alpha");
        qint64 sub = 0;
        ASSERT_TRUE(ledger::checkSubAccountFields(t));
        ASSERT_TRUE(records::saveMasterRecord(t, "SubAccountID", "SubAccount", ledger::SubAccountUniqueMessage, &sub));
        EXPECT_EQ(sub, 1) << "first sub-account of dimension " << dim;
    }
}

TEST_P(AccountRulesTest, SubAccountRulesAndMessages)
{
    // NE North East exists in dimension 2 only.
    addSubAccount(db(), 2, "NE", "North East");
    struct Case {
        const char* code;
        const char* name;
        const char* refusal;
    } cases[] = {
        {"", "West", "SubAccount|Field 'Subaccount no.' must have a value"},
        {"W", "", "SubAccountName|Field 'Subaccount Name' must have a value"},
        {"NE", "West", "SubAccount|Subaccount no. and Name must be unique"},
        {"W", "north east", "SubAccount|Subaccount no. and Name must be unique"},
        {"ne", "West", nullptr}, // codes are case sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        db::Table t(db(), "GLAcSub2");
        t.open();
        t.insert();
        t.setValue("SubAccount", c.code);
        t.setValue("SubAccountName", c.name);
        Decision d = ledger::checkSubAccountFields(t);
        if (d) d = records::saveMasterRecord(t, "SubAccountID", "SubAccount", ledger::SubAccountUniqueMessage);
        if (c.refusal) EXPECT_EQ(refusalOf(d).value_or("saved"), c.refusal);
        else EXPECT_FALSE(refusalOf(d)) << refusalOf(d)->toStdString();
    }
    // Two rows remain: NE and the "ne" saved by the last case.
    EXPECT_EQ(rowCount(db(), "GLAcSub2"), 2);
    EXPECT_EQ(rowCount(db(), "GLAcSub1"), 0) << "dimensions are independent";
}

TEST_P(AccountRulesTest, EditingKeepsIdAndReportsOnlyNameOrNumberClashesAsUnique)
{
    const int cash = addAccount(db(), "1000", "Cash", 1);
    addAccount(db(), "1100", "Bank", 1);
    db::Table t(db(), "GLAccnt");
    t.open();
    ASSERT_TRUE(t.locate({"GLAccountID"}, {cash}));

    t.edit();
    // Renaming Cash to "bank" clashes with Bank regardless of case. The refusal keeps the row in
    // Edit.
    t.setValue("AccountName", "bank");
    EXPECT_EQ(refusalOf(records::saveMasterRecord(t, "GLAccountID", "GLAccount", ledger::AccountUniqueMessage)).value_or("saved"),
              "GLAccount|" + ledger::AccountUniqueMessage);
    EXPECT_EQ(t.state(), db::Table::State::Edit);

    // An ID clash is an engine fault, never "must be unique".
    t.setValue("AccountName", "Cash on hand");
    // cash + 1 is Bank's ID, so the save meets an existing key.
    t.setValue("GLAccountID", cash + 1);
    try {
        const Decision d = records::saveMasterRecord(t, "GLAccountID", "GLAccount", ledger::AccountUniqueMessage);
        if (d) ADD_FAILURE() << "an ID clash was saved";
        else ADD_FAILURE() << "an ID clash was reported as a name or number clash";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrDuplicateKey);
    }
    // Cancel drops both the new name and the changed ID.
    t.cancel();

    t.edit();
    t.setValue("AccountName", "Cash on hand");
    qint64 saved = 0;
    EXPECT_TRUE(records::saveMasterRecord(t, "GLAccountID", "GLAccount", ledger::AccountUniqueMessage, &saved));
    // Editing keeps the row's ID, so the saved ID is still Cash's.
    EXPECT_EQ(saved, cash);
    db::Table check(db(), "GLAccnt");
    check.open();
    ASSERT_TRUE(check.locate({"GLAccountID"}, {cash}));
    EXPECT_EQ(check.asString("AccountName"), "Cash on hand");
}

// ---------------------------------------------------------------- deleting

class AccountDeleteTest : public EngineCompanyTest {
protected:
    // Deletes the account through the list's command; "" when deleted, else the refusal.
    QString tryDelete(int id, const QString& label)
    {
        // Each call answers OK to the one confirmation, which names the account as "number: name".
        ScriptedPrompt p;
        p.expect("Delete '" + label + "'?", ui::OK);
        db::Table t(db(), "GLAccnt");
        t.open();
        EXPECT_TRUE(t.locate({"GLAccountID"}, {id}));
        try {
            // confirmAndDelete returns true once the row is deleted. A refusal is thrown as
            // UserError.
            EXPECT_TRUE(records::confirmAndDelete(t, ledger::accountDelete(t)));
            return {};
        } catch (const UserError& e) {
            return e.message();
        }
    }
};

TEST_P(AccountDeleteTest, RefusedWhileAnythingUsesTheAccount)
{
    struct Case {
        const char* table;
        QVariantMap row; // "@" stands for the account's ID
        const char* reason;
    } cases[] = {
        {"GLActual", {{"GLAccountID", "@"}, {"GLYear", 2008}, {"ActualBudget", "A"}}, "GL Totals data exists for this account"},
        {"GLBudget", {{"GLAccountID", "@"}, {"GLYear", 2008}, {"ActualBudget", "B"}}, "Budget data exists for this account"},
        {"GLHist", {{"GLAccountID", "@"}}, "GL History exists for this account"},
        {"JVDet", {{"GLAccountID", "@"}}, "JV(s) exist for this account"},
        {"APInvDet", {{"GLAccountID", "@"}}, "AP Invoice(s) exist for this account"},
        {"ARInvPmt", {{"WriteOffGLAccountID", "@"}}, "AR Payment(s) exist for this account"},
        {"Item", {{"SalesGLAccountID", "@"}}, "Item(s) exist for this account"},
        {"Item", {{"COGSGLAccountID", "@"}}, "Item(s) exist for this account"},
        {"Item", {{"InventoryGLAccountID", "@"}}, "Item(s) exist for this account"},
        {"Tax", {{"TaxGLAccountID", "@"}}, "Tax(s) exist for this account"},
        {"Currency", {{"DfltWriteOffGLAccountID", "@"}}, "Currency(s) exist for this account"},
        {"Currency", {{"GainLossExchangeGLAccntID", "@"}}, "Currency(s) exist for this account"},
        {"Currency", {{"ARDiscGLAccountID", "@"}}, "Currency(s) exist for this account"},
        {"Bank", {{"BankGLAccountID", "@"}}, "Bank(s) exist for this account"},
        {"Company", {{"DfltSalesGLAccountID", "@"}}, "Your Company uses this account (Default Sales GL Account)"},
        {"Company", {{"DfltCOGSGLAccountID", "@"}}, "Your Company uses this account (Default Cost of Goods Sold GL Account)"},
        {"Company", {{"DfltInventoryGLAccountID", "@"}}, "Your Company uses this account (Default Inventory GL Account)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.table, c.row.firstKey()).toStdString());
        // Each case gets its own account, 9001, 9002 and so on, so no earlier case's rows can
        // count against it.
        const QString number = QString::number(9000 + ++n);
        const int id = addAccount(db(), number, "Used " + number, 1);
        QVariantMap row = c.row;
        // Replaces the "@" marker with the new account's ID.
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it.value() == QVariant("@")) it.value() = id;
        // The other account references of the row point elsewhere, so only the named field matches.
        insertRow(db(), c.table, row);
        EXPECT_EQ(tryDelete(id, number + ": Used " + number), "Unable to delete '" + number + ": Used " + number + "'...\n" + c.reason);
        db::Table t(db(), "GLAccnt");
        t.open();
        EXPECT_TRUE(t.locate({"GLAccountID"}, {id})) << "the refused account stays";
    }
}

TEST_P(AccountDeleteTest, FirstUseInTableOrderIsReported)
{
    const int id = addAccount(db(), "1000", "Cash", 1);
    insertRow(db(), "Bank", {{"BankGLAccountID", id}});
    insertRow(db(), "GLHist", {{"GLAccountID", id}});
    // Bank and GL history both use the account, and the GL History reason comes back, so history
    // is checked before banks.
    EXPECT_EQ(tryDelete(id, "1000: Cash"), "Unable to delete '1000: Cash'...\nGL History exists for this account");
}

TEST_P(AccountDeleteTest, UnusedAccountIsDeletedAndCancelKeepsIt)
{
    const int keep = addAccount(db(), "1000", "Cash", 1);
    const int gone = addAccount(db(), "1100", "Bank", 1);
    // ID 77 belongs to no account here, so this row blocks neither delete.
    insertRow(db(), "GLHist", {{"GLAccountID", 77}}); // another account's history
    {
        ScriptedPrompt p;
        p.expect("Delete '1000: Cash'?", ui::Cancel);
        db::Table t(db(), "GLAccnt");
        t.open();
        ASSERT_TRUE(t.locate({"GLAccountID"}, {keep}));
        // Answering Cancel makes confirmAndDelete return false and leaves the row.
        EXPECT_FALSE(records::confirmAndDelete(t, ledger::accountDelete(t)));
    }
    EXPECT_EQ(tryDelete(gone, "1100: Bank"), "");
    db::Table t(db(), "GLAccnt");
    t.open();
    EXPECT_FALSE(t.locate({"GLAccountID"}, {gone}));
    EXPECT_TRUE(t.locate({"GLAccountID"}, {keep}));
}

TEST_P(AccountDeleteTest, SubAccountRefusedWhileUsedInItsOwnDimension)
{
    struct Case {
        const char* table;
        const char* field; // %1: the dimension
        const char* reason;
    } cases[] = {
        {"GLActual", "SubAccount%1ID", "GL Totals data exists for this subaccount"},
        {"GLBudget", "SubAccount%1ID", "Budget data exists for this subaccount"},
        {"GLHist", "SubAccount%1ID", "GL History exists for this subaccount"},
        {"JVDet", "SubAccount%1ID", "JV(s) exist for this subaccount"},
        {"APInvDet", "SubAccount%1ID", "AP Invoice(s) exist for this subaccount"},
        {"ARInvPmt", "WriteOffSubAccount%1ID", "AR Payment(s) exist for this subaccount"},
        {"Item", "InventorySubAccount%1ID", "Item(s) exist for this subaccount"},
        {"Item", "COGSSubAccount%1ID", "Item(s) exist for this subaccount"},
        {"Item", "SalesSubAccount%1ID", "Item(s) exist for this subaccount"},
    };
    int n = 0;
    for (int dim = 1; dim <= 3; ++dim) {
        for (const Case& c : cases) {
            const QString field = QString(c.field).arg(dim);
            SCOPED_TRACE(QString("%1.%2").arg(c.table, field).toStdString());
            // A running counter gives every sub-account across all dimensions its own code.
            const QString code = QString::number(++n);
            const int id = addSubAccount(db(), dim, code, "Sub " + code);
            QVariantMap row{{field, id}};
            // Totals and budget rows also get an account and a year, with a different year for
            // each row.
            if (QString(c.table) == "GLActual" || QString(c.table) == "GLBudget") row.insert({{"GLAccountID", 1}, {"GLYear", 2000 + n}});
            insertRow(db(), c.table, row);
            // The same ID in a dimension nothing uses yet is free.
            if (dim == 1) {
                // In dimension 1 the used ID is checked against dimension 2, which nothing
                // references yet. An empty reason means it is free there.
                EXPECT_EQ(ledger::subAccountInUse(db(), 2, id), "");
            }

            ScriptedPrompt p;
            p.expect("Delete '" + code + ": Sub " + code + "'?", ui::OK);
            db::Table t(db(), ledger::subAccountTable(dim));
            t.open();
            ASSERT_TRUE(t.locate({"SubAccountID"}, {id}));
            try {
                records::confirmAndDelete(t, ledger::subAccountDelete(t, dim));
                // Reached only if the delete was not refused.
                ADD_FAILURE() << "deleted";
            } catch (const UserError& e) {
                EXPECT_EQ(e.message(), "Unable to delete '" + code + ": Sub " + code + "'...\n" + c.reason);
            }
        }
    }
}

// ---------------------------------------------------------------- filter

TEST_P(AccountRulesTest, FilterByTypeAndSuspended)
{
    addAccount(db(), "1000", "Cash", 1);
    addAccount(db(), "1100", "Old bank", 1, /*suspended*/ true);
    // An explicit false flag, unlike the accounts from addAccount, which the No case below shows
    // are not suspended.
    insertRow(db(), "GLAccnt",
              {{"GLAccountID", 3}, {"GLAccount", "1200"}, {"AccountName", "Flag set false"}, {"AccountType", 1}, {"Suspended", false}});
    addAccount(db(), "4000", "Sales", 3);
    addAccount(db(), "4100", "Old sales", 3, true);

    using S = ledger::SuspendedChoice;
    struct Case {
        int type;
        S suspended;
        QStringList numbers;
    } cases[] = {
        {0, S::All, {"1000", "1100", "1200", "4000", "4100"}},
        {1, S::All, {"1000", "1100", "1200"}},
        {0, S::Yes, {"1100", "4100"}},
        {0, S::No, {"1000", "1200", "4000"}}, // an empty flag counts as not suspended
        {3, S::No, {"4000"}},
        {3, S::Yes, {"4100"}},
        {4, S::All, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const db::Filter f = ledger::accountsFilter(c.type, c.suspended);
        // The filter is empty only for type 0 with All, meaning any type and any suspension.
        EXPECT_EQ(f.isEmpty(), c.type == 0 && c.suspended == S::All);
        db::Table t(db(), "GLAccnt");
        // Ordering by account number makes the expected lists comparable in sequence.
        t.setIndex("GLAccount");
        t.setFilter(f);
        QStringList got;
        for (t.open(); !t.eof(); t.next()) got << t.asString("GLAccount");
        EXPECT_EQ(got, c.numbers);
    }
}

// Both fixtures run on SQLite and on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, AccountRulesTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, AccountDeleteTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
