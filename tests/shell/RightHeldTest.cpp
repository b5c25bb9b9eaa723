// The silent rights check of the main window: whether a command offered only
// to a user with a right (Post Journal Vouchers after a sub-ledger posting) is offered.
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/Rights.h"

#include <gtest/gtest.h>
#include <map>

namespace kt7::test {
namespace {

class Users : public shell::RightsSource {
public:
    bool any = true;
    std::map<QString, bool> jvs; // user -> the JVs right; missing: no row
    bool anyUser() override { return any; }
    std::optional<bool> right(const QString& user, const QString& name) override
    {
        if (name != QLatin1String("JVs")) return std::nullopt;
        const auto r = jvs.find(user);
        return r == jvs.end() ? std::nullopt : std::optional<bool>(r->second);
    }
    bool anyUserWithRight(const QString&) override { return false; }
};

TEST(RightHeld, TheLoggedOnUsersRightIsAskedWithoutABox)
{
    EXPECT_FALSE(shell::rightHeld("JVs")) << "no main window: nobody is logged on";
    Users users;
    users.jvs = {{"ann", true}, {"bob", false}};
    shell::TfrmKT7 main;
    main.setUsers(&users);
    struct Case {
        const char* name;
        bool security;
        const char* user;
        bool anyUser;
        bool holds;
    };
    const Case cases[] = {
        {"security off", false, "", true, true},           {"a user who holds it", true, "ann", true, true},
        {"a user who does not", true, "bob", true, false}, {"a user with no row", true, "cy", true, false},
        {"nobody logged on", true, "", true, false},       {"the users table emptied meanwhile", true, "bob", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.SecurityActive = c.security;
        main.CurrentUser = c.user;
        users.any = c.anyUser;
        EXPECT_EQ(shell::rightHeld("JVs"), c.holds);
    }
}

} // namespace
} // namespace kt7::test
