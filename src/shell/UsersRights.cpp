/*
 * Keeps one fixed list of rights, each with its Users field, User-window tab, check-box caption
 * and refusal label, and the order of the tabs. TfrmUser builds its tabs and boxes from these two
 * lists. UsersRights answers rights questions by opening a new Table on Users at each call.
 * checkLogin matches a name and password and rewrites a plain stored password as a hash.
 */
#include "shell/UsersRights.h"

#include "platform/db/Security.h"
#include "platform/db/Table.h"

namespace kt7::shell {

const QList<RightInfo>& allRights()
{
    // Built once on first use. Within a tab, the order here is the order of the boxes, and each
    // field must be a Boolean column of Users.
    static const QList<RightInfo> rights = {
        {"YourCompany", "General", "Your Company", "Your Company"},
        {"Banks", "General", "Banks", "Banks"},
        {"BankBook", "General", "Bank Book", "Bank Book"},
        {"BankRec", "General", "Bank Reconciliation", "Bank Reconciliation"},
        {"Currencies", "General", "Currencies", "Currencies"},
        {"PackRepair", "General", "Pack/Repair", "Pack/Repair"},
        {"Import", "General", "Import", "Import"},
        {"Security", "General", "Security", "Security"},
        {"Vendors", "AP", "Vendors", "Vendors"},
        {"APInvoices", "AP", "AP Invoices", "AP Invoices"},
        {"APCheques", "AP", "AP Cheques", "AP Cheques"},
        {"APReports", "AP", "AP Reports", "AP Reports"},
        {"VendorTypes", "AP", "Vendor Types", "Vendor Types"},
        {"Customers", "AR", "Customers", "Customers"},
        {"ARInvoices", "AR", "AR Invoices", "AR Invoices"},
        {"ARPayments", "AR", "AR Payments", "AR Payments"},
        {"ARReports", "AR", "AR Reports", "AR Reports"},
        {"Salesmen", "AR", "Salesmen", "Salesmen"},
        {"CustomerTypes", "AR", "Customer Types", "Customer Types"},
        {"Taxes", "AR", "Taxes", "Taxes"},
        {"GLAccounts", "GL", "GL Accounts", "GL Accounts"},
        {"JVs", "GL", "JVs", "JVs"},
        {"GLBudget", "GL", "GL Budget", "GL Budget"},
        {"GLReports", "GL", "GL Reports", "GL Reports"},
        {"GLBalances", "GL", "GL Totals", "GL Totals"},
        {"GLHistory", "GL", "GL History", "GL History"},
        {"Items", "Inventory", "Items", "Items"},
        {"InvReceipts", "Inventory", "Receipts", "Inventory Receipts"},
        {"InvAdjustments", "Inventory", "Adjustments", "Inventory Adjustments"},
        {"InvReports", "Inventory", "Inventory Reports", "Inventory Reports"},
        {"ItemTypes", "Inventory", "Item Types", "Item Types"},
        {"Warehouses", "Inventory", "Warehouses", "Warehouses"},
        {"InvTotals", "Inventory", "Inventory Totals", "Inventory Totals"},
        {"InvHistory", "Inventory", "Inventory History", "Inventory History"},
        {"SalesHistory", "Sales Analysis", "Sales History", "Sales History"},
        {"SalesReports", "Sales Analysis", "Sales Reports", "Sales Reports"},
    };
    return rights;
}

const QStringList& rightTabs()
{
    // A right whose tab is missing from this list gets no check box, because the User window loops
    // over these tabs only.
    static const QStringList tabs = {QStringLiteral("General"), QStringLiteral("AP"),        QStringLiteral("AR"),
                                     QStringLiteral("GL"),      QStringLiteral("Inventory"), QStringLiteral("Sales Analysis")};
    return tabs;
}

QString rightLabel(const QString& field)
{
    // A linear search over the list; an unknown field returns the field name itself.
    for (const RightInfo& r : allRights())
        if (r.field == field) return r.label;
    return field;
}

namespace {
const QString kUsers = QStringLiteral("Users");
const QString kUserName = QStringLiteral("UserName");
const QString kPassword = QStringLiteral("Password");

// Guards every rights query, so only listed fields are ever used as a column name or a filter.
bool isRight(const QString& field)
{
    for (const RightInfo& r : allRights())
        if (r.field == field) return true;
    return false;
}
} // namespace

bool UsersRights::anyUser() { return !db_.tableEmpty(kUsers); }

std::optional<bool> UsersRights::right(const QString& user, const QString& rightName)
{
    if (!isRight(rightName)) return std::nullopt;
    db::Table users(db_, kUsers);
    users.open();
    // A missing user or a null field gives "no answer" rather than false.
    if (!users.findKey({user}) || users.isNull(rightName)) return std::nullopt;
    return users.asBoolean(rightName);
}

bool UsersRights::anyUserWithRight(const QString& rightName)
{
    if (!isRight(rightName)) return false;
    db::Table users(db_, kUsers);
    users.setFilter(db::Filter::eq(rightName, true));
    users.open();
    // Any row matching the filter means at least one user holds the right.
    return !users.isEmpty();
}

bool checkLogin(db::Database& database, const QString& user, const QString& password)
{
    // Empty names and over-long names or passwords are refused without opening the table.
    if (user.isEmpty() || user.size() > MaxUserNameLength || password.size() > MaxPasswordLength) return false;
    db::Table users(database, kUsers);
    users.open();
    // The found row's name is compared again exactly, so a row that findKey matches under a
    // different letter case is refused.
    if (!users.findKey({user}) || users.asString(kUserName) != user) return false;
    const QString stored = users.asString(kPassword);
    // The stored value may be either a hash or a plain password; verifyPassword is given either
    // one.
    if (!db::security::verifyPassword(password, stored)) return false;
    if (!db::security::isPasswordHash(stored)) {
        // Old or imported data: the plain password is replaced by its hash now.
        try {
            users.edit();
            const db::EditScope editing(users);
            users.setValue(kPassword, db::security::hashPassword(password));
            users.post();
        } catch (const std::exception&) {
            // The row is busy elsewhere; the password is hashed at a later login.
        }
    }
    // The login succeeds whether or not the hash rewrite was posted.
    return true;
}

} // namespace kt7::shell
