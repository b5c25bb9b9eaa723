/*
 * Tests company login on each database engine listed in INSTANTIATE_TEST_SUITE_P: CompanyMain
 * opens a company and answers its login boxes from the scripted name and password pairs in logins,
 * while ScriptedPrompt expects each message box that appears. The table-driven test checks the
 * result, menu state, security flag and current user for each scenario, and that every scripted
 * answer was used. Further tests cover the name offered again after a failure, a plain stored
 * password replaced by a hash on first login, and users added after a login counting only at the
 * next open. The last test checks the login box itself.
 */
#include "CompanyTestSupport.h"

#include "shell/LoginForm.h"
#include "support/ScriptedPrompt.h"

using namespace kt7;
using namespace kt7::test;

namespace {

// Message shown for each rejected answer; the cases give how many times it must appear.
const QString kInvalid = QStringLiteral("Invalid User Name or Password.");

// Reads the Users row for the given name from the company database and returns its Password field,
// or an empty string when no row matches, so tests can see exactly what was stored.
QString storedPassword(const QString& user)
{
    db::Table u(database::company(), QStringLiteral("Users"));
    u.open();
    return u.findKey({user}) ? u.asString(QStringLiteral("Password")) : QString();
}

} // namespace

class LoginTest : public CompanySessionTest {};

TEST_P(LoginTest, LogsInAfterEveryOpen)
{
    struct Case {
        const char* scenario;
        bool withUsers;
        QList<QPair<QString, QString>> answers;
        int invalidMessages;
        bool result, securityActive;
        QString currentUser;
    };
    // One hash serves all cases, since each case that has users adds the same Admin user with it.
    const QString hash = db::security::hashPassword(QStringLiteral("s3cret"));
    // The letter-case case ends in failure, so the test requires user names to match exactly;
    // kCancelLogin as a name ends the login with a false result.
    const QList<Case> cases = {
        {"no users: no box, security off", false, {}, 0, true, false, {}},
        {"right name and password", true, {{QStringLiteral("Admin"), QStringLiteral("s3cret")}}, 0, true, true, QStringLiteral("Admin")},
        {"wrong password, then right",
         true,
         {{QStringLiteral("Admin"), QStringLiteral("guess")}, {QStringLiteral("Admin"), QStringLiteral("s3cret")}},
         1,
         true,
         true,
         QStringLiteral("Admin")},
        {"name in another letter case",
         true,
         {{QStringLiteral("admin"), QStringLiteral("s3cret")}, {kCancelLogin, {}}},
         1,
         false,
         true,
         {}},
        {"unknown user, then cancel", true, {{QStringLiteral("Nobody"), QStringLiteral("s3cret")}, {kCancelLogin, {}}}, 1, false, true, {}},
        {"cancel at once", true, {{kCancelLogin, {}}}, 0, false, true, {}},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh company and tears it down at the end of the loop, so users and
        // login state never carry over to the next case.
        const QString key = makeCompany(QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
        if (c.withUsers) addUser(key, QStringLiteral("Admin"), hash, {QStringLiteral("Security")});
        ScriptedPrompt p;
        // The security warning is expected once per rejected answer, titled with the application
        // title.
        for (int i = 0; i < c.invalidMessages; ++i) p.expect(kInvalid, ui::appTitle() + QStringLiteral(" Security"), ui::OK);
        CompanyMain w;
        w.logins = c.answers;
        EXPECT_EQ(w.openAndLogin(QStringLiteral("Acme"), key, QStringLiteral("Acme")), c.result) << c.scenario;
        // An empty list shows that every scripted answer was consumed.
        EXPECT_TRUE(w.logins.isEmpty()) << c.scenario;
        EXPECT_EQ(menusEnabled(w), c.result) << c.scenario;
        EXPECT_EQ(w.SecurityActive, c.securityActive) << c.scenario;
        EXPECT_EQ(w.LastLoginOk, c.result) << c.scenario;
        if (c.withUsers) {
            EXPECT_EQ(w.CurrentUser, c.currentUser) << c.scenario;
        }
        // After a failed login nobody holds any right.
        if (!c.result) {
            p.expect(QStringLiteral("No user is logged in: access to Vendors is not allowed."), ui::OK);
            EXPECT_FALSE(w.CheckAccess(QStringLiteral("Vendors"), QStringLiteral("Vendors"))) << c.scenario;
        }
        // Teardown removes the company from the server on a remote engine, or deletes its folder
        // otherwise, and empties created before the next case.
        w.CloseCompany();
        database::setCurrentCompany(nullptr);
        if (remote()) db::Database::dropCompany(locationOf(key));
        else QDir(key).removeRecursively();
        created.clear();
    }
}

TEST_P(LoginTest, ALoginBoxAnswerIsOfferedAgainAfterAFailure)
{
    const QString key = makeCompany(QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
    addUser(key, QStringLiteral("Admin"), db::security::hashPassword(QStringLiteral("pw")));
    ScriptedPrompt p;
    p.expect(kInvalid, ui::OK);
    CompanyMain w;
    w.logins = {{QStringLiteral("Adm"), QStringLiteral("pw")}, {QStringLiteral("Admin"), QStringLiteral("pw")}};
    ASSERT_TRUE(w.openAndLogin(QStringLiteral("Acme"), key, {}));
    // The second box must propose the name that failed in the first one, Adm.
    ASSERT_EQ(w.proposed.size(), 2);
    EXPECT_EQ(w.proposed[1], QStringLiteral("Adm"));
}

TEST_P(LoginTest, APlainPasswordIsAcceptedOnceAndStoredAsAHash)
{
    const QString key = makeCompany(QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
    addUser(key, QStringLiteral("Clerk"), QStringLiteral("letmein"));
    ScriptedPrompt p;
    CompanyMain w;
    w.logins = {{QStringLiteral("Clerk"), QStringLiteral("letmein")}};
    ASSERT_TRUE(w.openAndLogin(QStringLiteral("Acme"), key, {}));
    const QString stored = storedPassword(QStringLiteral("Clerk"));
    EXPECT_TRUE(db::security::isPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(db::security::verifyPassword(QStringLiteral("letmein"), stored));

    // The next login checks the hash.
    p.expect(kInvalid, ui::OK);
    // Typing the stored hash itself as the password must be rejected, showing that the check
    // verifies the password against the hash rather than comparing the text.
    w.logins = {{QStringLiteral("Clerk"), stored}, {QStringLiteral("Clerk"), QStringLiteral("letmein")}};
    EXPECT_TRUE(w.openAndLogin(QStringLiteral("Acme"), key, {}));
}

TEST_P(LoginTest, UsersAddedAfterTheLoginTakeEffectAtTheNextOpen)
{
    const QString key = makeCompany(QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
    ScriptedPrompt p;
    CompanyMain w;
    ASSERT_TRUE(w.openAndLogin(QStringLiteral("Acme"), key, {}));
    EXPECT_FALSE(w.SecurityActive);
    {
        db::Table u(database::company(), QStringLiteral("Users"));
        u.open();
        u.insert();
        u.setValue(QStringLiteral("UserName"), QStringLiteral("Admin"));
        u.setValue(QStringLiteral("Password"), db::security::hashPassword(QStringLiteral("pw")));
        u.post();
    }
    // Access is still granted, because security stays off until the company is opened again.
    EXPECT_TRUE(w.CheckAccess(QStringLiteral("Vendors"), QStringLiteral("Vendors")));
    w.logins = {{QStringLiteral("Admin"), QStringLiteral("pw")}};
    ASSERT_TRUE(w.openAndLogin(QStringLiteral("Acme"), key, {}));
    EXPECT_TRUE(w.SecurityActive);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineLabel);

TEST(LoginForm, MasksThePasswordAndTakesThirtyCharacters)
{
    shell::TfrmLogin box(QStringLiteral("/books/acme"), QStringLiteral("Admin"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Database Login"));
    EXPECT_EQ(box.lblDatabase->text(), QStringLiteral("Database: /books/acme"));
    EXPECT_EQ(box.editUserName->text(), QStringLiteral("Admin"));
    EXPECT_EQ(box.editPassword->echoMode(), QLineEdit::Password);
    // Forty characters are typed into each field so that the limit of thirty shows in what the box
    // returns.
    box.editUserName->setText(QString(40, QLatin1Char('u')));
    box.editPassword->setText(QString(40, QLatin1Char('p')));
    EXPECT_EQ(box.userName().size(), 30);
    EXPECT_EQ(box.password().size(), 30);
}
