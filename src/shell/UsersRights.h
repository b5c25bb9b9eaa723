#pragma once
// The users of a company and their 36 rights: the table of rights (field, tab,
// check-box caption, refusal label) in one place, the rights source the rights
// check reads over the Users table, and the login check.
#include "shell/Rights.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kt7::db {
class Database;
}

namespace kt7::shell {

struct RightInfo {
    QString field;   // Boolean field of Users
    QString tab;     // tab of the User window
    QString caption; // check-box caption
    QString label;   // text of the refusal message
};

// The 36 rights in the order the User window shows them, tab by tab.
const QList<RightInfo>& allRights();
// The User window's tabs: "General", "AP", "AR", "GL", "Inventory", "Sales Analysis".
const QStringList& rightTabs();
// The refusal label of a right ("InvReceipts" -> "Inventory Receipts"); the
// field name itself when unknown.
QString rightLabel(const QString& field);

// Reads the Users table of one open company afresh at every call, so a right
// changed by the Security window applies at the next command.
class UsersRights : public RightsSource {
public:
    explicit UsersRights(db::Database& database) : db_(database) {}
    bool anyUser() override;
    std::optional<bool> right(const QString& user, const QString& rightName) override;
    bool anyUserWithRight(const QString& rightName) override;

private:
    db::Database& db_;
};

// The longest user name and password the login and the User window take.
constexpr int MaxUserNameLength = 30;
constexpr int MaxPasswordLength = 30;

// True when Users holds `user` (exact, letter case included) with this
// password. A row that still holds a plain password is accepted when it
// matches and is then rewritten with its hash.
bool checkLogin(db::Database& database, const QString& user, const QString& password);

} // namespace kt7::shell
