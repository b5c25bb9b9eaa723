/*
 * Account and sub-account rules shared by forms and lists. It covers type names, required-field
 * checks, the account-with-sub-accounts display string, and whether an account or sub-account may
 * be chosen or is still referenced. Delete descriptors and the account list filter are built on
 * top of these. The reference checks walk fixed tables of table, field and message and return the
 * message of the first hit; the delete descriptors put off that walk into a callback.
 */
#include "ledger/GLAccountRules.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

namespace kt7::ledger {
namespace {

// One reference check: a table, the field in it that holds the ID, and the message returned when a
// row matches.
struct Use {
    const char* table;
    const char* field; // for sub-accounts: "%1" stands for the dimension
    const char* reason;
};

// Every place an account is referenced, in the order the delete tests them.
// An item's cost-of-goods and inventory accounts count too: deleting such an
// account would leave the item pointing at nothing.
const Use kAccountUses[] = {
    {"GLActual", "GLAccountID", "GL Totals data exists for this account"},
    {"GLBudget", "GLAccountID", "Budget data exists for this account"},
    {"GLHist", "GLAccountID", "GL History exists for this account"},
    {"JVDet", "GLAccountID", "JV(s) exist for this account"},
    {"APInvDet", "GLAccountID", "AP Invoice(s) exist for this account"},
    {"ARInvPmt", "WriteOffGLAccountID", "AR Payment(s) exist for this account"},
    {"Item", "SalesGLAccountID", "Item(s) exist for this account"},
    {"Item", "COGSGLAccountID", "Item(s) exist for this account"},
    {"Item", "InventoryGLAccountID", "Item(s) exist for this account"},
    {"Tax", "TaxGLAccountID", "Tax(s) exist for this account"},
    {"Currency", "DfltWriteOffGLAccountID", "Currency(s) exist for this account"},
    {"Currency", "APGLAccountID", "Currency(s) exist for this account"},
    {"Currency", "GainLossExchangeGLAccntID", "Currency(s) exist for this account"},
    {"Currency", "APDiscGLAccountID", "Currency(s) exist for this account"},
    {"Currency", "ARGLAccountID", "Currency(s) exist for this account"},
    {"Currency", "ARDiscGLAccountID", "Currency(s) exist for this account"},
    {"Bank", "BankGLAccountID", "Bank(s) exist for this account"},
    {"Company", "DfltSalesGLAccountID", "Your Company uses this account (Default Sales GL Account)"},
    {"Company", "DfltCOGSGLAccountID", "Your Company uses this account (Default Cost of Goods Sold GL Account)"},
    {"Company", "DfltInventoryGLAccountID", "Your Company uses this account (Default Inventory GL Account)"},
};

// Tested the same way for every dimension: the field is formatted with the dimension, so
// SubAccount%1ID with 2 gives SubAccount2ID.
const Use kSubAccountUses[] = {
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

} // namespace

const QStringList& accountTypeNames()
{
    // The index is AccountType minus 1, so type 5 is Equity.
    static const QStringList names = {QStringLiteral("Asset"), QStringLiteral("Liability"), QStringLiteral("Revenue"),
                                      QStringLiteral("Expense"), QStringLiteral("Equity")};
    return names;
}

QString accountTypeName(const QVariant& accountType)
{
    if (accountType.isNull()) return {};
    bool ok = false;
    const int type = accountType.toInt(&ok);
    // Null, non-numeric and out-of-range values give an empty name; 3 gives Revenue.
    return ok && type >= 1 && type <= 5 ? accountTypeNames().at(type - 1) : QString();
}

Decision checkAccountFields(const db::Table& account)
{
    // Checks number, then name, then type, and refuses on the first one missing; a type of 0
    // counts as missing.
    if (account.asString(QStringLiteral("GLAccount")).isEmpty())
        return records::refuseRequired(QStringLiteral("GLAccount"), QStringLiteral("Account no."));
    if (account.asString(QStringLiteral("AccountName")).isEmpty())
        return records::refuseRequired(QStringLiteral("AccountName"), QStringLiteral("Account Name"));
    if (account.asInteger(QStringLiteral("AccountType")) == 0)
        return records::refuseRequired(QStringLiteral("AccountType"), QStringLiteral("Account Type"));
    return Decision::allow();
}

Decision checkSubAccountFields(const db::Table& subAccount)
{
    if (subAccount.asString(QStringLiteral("SubAccount")).isEmpty())
        return records::refuseRequired(QStringLiteral("SubAccount"), QStringLiteral("Subaccount no."));
    if (subAccount.asString(QStringLiteral("SubAccountName")).isEmpty())
        return records::refuseRequired(QStringLiteral("SubAccountName"), QStringLiteral("Subaccount Name"));
    return Decision::allow();
}

// Joins the parts with hyphens. An empty sub-account before a later non-empty one leaves a "- "
// placeholder: ("4000", "", "B", "") gives "4000- -B", and ("4000", "A", "", "C") gives "4000-A-
// -C". With all three subs empty, the result is the account alone.
QString accountWithSubs(const QString& account, const QString& sub1, const QString& sub2, const QString& sub3)
{
    QString s = account;
    if (!sub1.isEmpty()) s += QLatin1Char('-') + sub1;
    else if (!sub2.isEmpty() || !sub3.isEmpty()) s += QStringLiteral("- ");
    if (!sub2.isEmpty()) s += QLatin1Char('-') + sub2;
    else if (!sub3.isEmpty()) s += QStringLiteral("- ");
    if (!sub3.isEmpty()) s += QLatin1Char('-') + sub3;
    return s;
}

// Dimension 2 gives GLAcSub2.
QString subAccountTable(int dimension) { return QStringLiteral("GLAcSub") + QString::number(dimension); }

Decision mayChooseAccount(db::Database& db, int glAccountId)
{
    db::Table t(db, QStringLiteral("GLAccnt.DAT"));
    t.open();
    // A missing account and a suspended one are refused with different messages, and the not-found
    // test comes first.
    if (!t.locate({QStringLiteral("GLAccountID")}, {glAccountId}))
        return Decision::refuse(QStringLiteral("GL Account not found...\nSelect a different account or press Esc to undo"));
    if (t.asBoolean(QStringLiteral("Suspended"))) return Decision::refuse(QStringLiteral("GL Account has been suspended"));
    return Decision::allow();
}

Decision mayChooseSubAccount(db::Database& db, int dimension, int subAccountId)
{
    db::Table t(db, subAccountTable(dimension));
    t.open();
    if (!t.locate({QStringLiteral("SubAccountID")}, {subAccountId}))
        return Decision::refuse(QStringLiteral("Subaccount not found...\nSelect a different subaccount or press Esc to undo"));
    if (t.asBoolean(QStringLiteral("Suspended"))) return Decision::refuse(QStringLiteral("Subaccount has been suspended"));
    return Decision::allow();
}

QString accountInUse(db::Database& db, int glAccountId)
{
    // Stops at the first table that references the account, so only one reason is reported, in the
    // order of kAccountUses; an empty string means no use was found.
    for (const Use& u : kAccountUses)
        if (records::referenced(db, QLatin1String(u.table), QLatin1String(u.field), glAccountId)) return QLatin1String(u.reason);
    return {};
}

QString subAccountInUse(db::Database& db, int dimension, int subAccountId)
{
    for (const Use& u : kSubAccountUses)
        if (records::referenced(db, QLatin1String(u.table), QString::fromLatin1(u.field).arg(dimension), subAccountId))
            return QLatin1String(u.reason);
    return {};
}

std::optional<records::MasterDelete> accountDelete(db::Table& accounts)
{
    // No current row, or a row without an ID, means there is nothing to delete.
    if (accounts.isEmpty() || accounts.isNull(QStringLiteral("GLAccountID"))) return std::nullopt;
    const int id = accounts.asInteger(QStringLiteral("GLAccountID"));
    db::Database& db = accounts.database();
    // The in-use check is a callback run later. It captures db by reference, so the Database must
    // outlive the returned descriptor.
    return records::MasterDelete{accounts.asString(QStringLiteral("GLAccount")) + QStringLiteral(": ")
                                     + accounts.asString(QStringLiteral("AccountName")),
                                 QStringLiteral("tblGLAccnt"), [&db, id] { return accountInUse(db, id); }};
}

std::optional<records::MasterDelete> subAccountDelete(db::Table& subAccounts, int dimension)
{
    if (subAccounts.isEmpty() || subAccounts.isNull(QStringLiteral("SubAccountID"))) return std::nullopt;
    const int id = subAccounts.asInteger(QStringLiteral("SubAccountID"));
    db::Database& db = subAccounts.database();
    // Same shape as accountDelete; the callback also carries the dimension, so the matching
    // SubAccountN fields are the ones tested.
    return records::MasterDelete{subAccounts.asString(QStringLiteral("SubAccount")) + QStringLiteral(": ")
                                     + subAccounts.asString(QStringLiteral("SubAccountName")),
                                 QStringLiteral("tblGLAcSub"), [&db, dimension, id] { return subAccountInUse(db, dimension, id); }};
}

db::Filter accountsFilter(int accountType, SuspendedChoice suspended)
{
    db::Filter f;
    // Types outside 1 to 5 leave the type unfiltered.
    if (accountType >= 1 && accountType <= 5) f = db::Filter::eq(QStringLiteral("AccountType"), accountType);
    // Yes keeps only suspended accounts and No drops those with Suspended true; any other choice
    // adds no condition.
    if (suspended == SuspendedChoice::Yes) f = f && db::Filter::eq(QStringLiteral("Suspended"), true);
    else if (suspended == SuspendedChoice::No) f = f && db::Filter::ne(QStringLiteral("Suspended"), true);
    return f;
}

} // namespace kt7::ledger
