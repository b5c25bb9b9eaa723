/*
 * Tests the rights checks and the Security and User windows on both SQLite and PostgreSQL. The
 * company has one clerk who holds the Security and Vendors rights. Each fixture test opens a
 * company, adds the clerk with a hashed password and logs in through CompanyMain. It then drives
 * TfrmUsers and TfrmUser by calling their click handlers directly, with ScriptedPrompt answering
 * each message box queued for it. Results are checked both in the windows and in the Users table,
 * read back fresh by readUser, so a right or password is seen as it is stored. A last plain test
 * ties the right list to the Users schema.
 */
#include "CompanyTestSupport.h"

#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/UserForm.h"
#include "shell/UsersForm.h"
#include "shell/UsersRights.h"
#include "support/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

using namespace kt7;
using namespace kt7::test;
using shell::TfrmUser;
using shell::TfrmUsers;

namespace {

// The caption that refusals and Security-window prompts are matched against, together with their
// message text.
const QString kSecurityCaption = QStringLiteral("KT7 Accounting Security");

// One Users row as stored. When no row has the name, found stays false and password and rights
// stay empty.
struct StoredUser {
    bool found = false;
    QString password;
    // Field names of the rights whose Boolean is true in the row.
    QSet<QString> rights;
};

// Opens the current company's Users table anew on each call, so it sees what the windows have
// posted. It finds the row by name on the primary key and collects every right whose field is set.
StoredUser readUser(const QString& name)
{
    StoredUser s;
    db::Table u(database::company(), QStringLiteral("Users"));
    u.open();
    // An unknown name gives back the default, with found false.
    if (!u.findKey({name})) return s;
    s.found = true;
    s.password = u.asString(QStringLiteral("Password"));
    for (const shell::RightInfo& r : shell::allRights())
        if (u.asBoolean(r.field)) s.rights.insert(r.field);
    return s;
}

} // namespace

// Logged in as a clerk who may use Security and Vendors only.
class UsersTest : public CompanySessionTest {
protected:
    // Main window of the logged-in session. It is owned here so TearDown can release it after
    // deleting the windows opened from it.
    std::unique_ptr<CompanyMain> w;
    // Key from makeCompany, needed both by addUser and by the login.
    QString key;

    // The base SetUp skips when PostgreSQL is wanted and missing. Returning then leaves w null,
    // and the test body is not run.
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        if (IsSkipped()) return;
        key = makeCompany(QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
        // Only the hash is stored, so the login below has to pass password verification. The clerk
        // gets exactly the two rights listed.
        addUser(key, QStringLiteral("Clerk"), db::security::hashPassword(QStringLiteral("pw")),
                {QStringLiteral("Security"), QStringLiteral("Vendors")});
        w = std::make_unique<CompanyMain>();
        // Credentials that answer the login prompt.
        w->logins = {{QStringLiteral("Clerk"), QStringLiteral("pw")}};
        ASSERT_TRUE(w->openAndLogin(QStringLiteral("Acme"), key, {}));
    }
    void TearDown() override
    {
        // Every listed window except the main one is deleted before the main window itself is
        // released.
        for (QWidget* win : ui::windowsInCreationOrder())
            if (win != w.get()) delete win;
        w.reset();
        CompanySessionTest::TearDown();
    }
};

// Checks each right in turn. An allowed right returns true with no prompt. A refused right returns
// false and must raise the message built from the user name and the right's label, under the
// security caption.
TEST_P(UsersTest, ACommandWithoutItsRightIsRefusedWithItsLabel)
{
    ScriptedPrompt p;
    struct Case {
        QString right;
        bool allowed;
        QString message;
    };
    const QList<Case> cases = {
        {QStringLiteral("Vendors"), true, {}},
        {QStringLiteral("InvReceipts"), false, QStringLiteral("Clerk is not allowed access to Inventory Receipts.")},
        {QStringLiteral("GLBalances"), false, QStringLiteral("Clerk is not allowed access to GL Totals.")},
        {QStringLiteral("YourCompany"), false, QStringLiteral("Clerk is not allowed access to Your Company.")},
    };
    for (const Case& c : cases) {
        // The prompt is queued only for refusals, and before the call that raises it.
        if (!c.allowed) p.expect(c.message, kSecurityCaption, ui::OK);
        // The right's name is printed on failure, so the failing case is named.
        EXPECT_EQ(w->CheckAccess(c.right, shell::rightLabel(c.right)), c.allowed) << c.right.toStdString();
    }
}

// GLAccounts is refused first and then granted through Edit in the Security window. The same
// CheckAccess call then succeeds without a new login. The password left blank in the edit still
// verifies against "pw".
TEST_P(UsersTest, ARightChangedInTheSecurityWindowAppliesAtTheNextCommand)
{
    ScriptedPrompt p;
    p.expect(QStringLiteral("Clerk is not allowed access to GL Accounts."), kSecurityCaption, ui::OK);
    EXPECT_FALSE(w->CheckAccess(QStringLiteral("GLAccounts"), QStringLiteral("GL Accounts")));

    TfrmUsers* security = TfrmUsers::execute(w.get());
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->objectName(), QStringLiteral("frmUsers"));
    // Edit acts on the current row, so the clerk must be that row before the click.
    ASSERT_EQ(security->currentUserName(), QStringLiteral("Clerk"));
    security->mnuEditClick();
    auto* user = ui::findWindow<TfrmUser>(QStringLiteral("frmUser"));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->windowTitle(), QStringLiteral("Clerk"));
    EXPECT_TRUE(user->editPassword->text().isEmpty()) << "the stored password is never shown";
    EXPECT_EQ(user->editPassword->echoMode(), QLineEdit::Password);
    // rightBoxes maps each right's field name to its check box.
    user->rightBoxes.value(QStringLiteral("GLAccounts"))->setChecked(true);
    // OK saves and closes the window. The blank password field leaves the stored hash as it was.
    user->btnOKClick();

    EXPECT_TRUE(w->CheckAccess(QStringLiteral("GLAccounts"), QStringLiteral("GL Accounts")));
    const StoredUser stored = readUser(QStringLiteral("Clerk"));
    EXPECT_TRUE(db::security::verifyPassword(QStringLiteral("pw"), stored.password)) << "blank keeps the password";
}

// Walks the New User path. A blank name throws UserError, and a duplicate name gives a message and
// keeps the window open. A name differing only in case is then saved with rights set through the
// tab helpers.
TEST_P(UsersTest, TheUserWindowSavesNewUsersAndRefusesBadOnes)
{
    ScriptedPrompt p;
    TfrmUsers* security = TfrmUsers::execute(w.get());
    ASSERT_NE(security, nullptr);

    security->mnuNewClick();
    QPointer<TfrmUser> user = ui::findWindow<TfrmUser>(QStringLiteral("frmUser"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->windowTitle(), QStringLiteral("New User"));
    for (QCheckBox* box : user->rightBoxes) EXPECT_FALSE(box->isChecked());
    // One box per right, 36 in all; the schema test at the end ties the same count to the Users
    // fields.
    EXPECT_EQ(user->rightBoxes.size(), 36);

    // A missing name comes back as a thrown UserError rather than a prompt, so the call is
    // wrapped. Reaching ADD_FAILURE means nothing was thrown.
    try {
        user->btnOKClick();
        ADD_FAILURE() << "saved a user without a name";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'User Name' must have a value"));
    }

    user->editUserName->setText(QStringLiteral("Clerk"));
    p.expect(QStringLiteral("User already exists"), ui::OK);
    user->btnOKClick();
    // The QPointer turns null once the window is destroyed, so a live pointer here shows the
    // window stayed open.
    ASSERT_TRUE(user) << "the window stays open";

    // All and None touch their own tab only.
    user->editUserName->setText(QStringLiteral("clerk"));
    user->editPassword->setText(QStringLiteral("other"));
    // GL is set to All, then AP is set and cleared again. Only the six GL rights should end up
    // stored, which shows that None on AP left GL untouched.
    user->setTabRights(QStringLiteral("GL"), true);
    user->setTabRights(QStringLiteral("AP"), true);
    user->setTabRights(QStringLiteral("AP"), false);
    user->btnOKClick();
    // The window's deletion is deferred, so posted deferred deletes are flushed before the test
    // checks that the QPointer went null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(user) << "closed after the save";

    const StoredUser saved = readUser(QStringLiteral("clerk"));
    ASSERT_TRUE(saved.found);
    EXPECT_EQ(saved.rights, (QSet<QString>{QStringLiteral("GLAccounts"), QStringLiteral("JVs"), QStringLiteral("GLBudget"),
                                           QStringLiteral("GLReports"), QStringLiteral("GLBalances"), QStringLiteral("GLHistory")}));
    // The stored password must be a hash, not the typed text.
    EXPECT_TRUE(db::security::isPasswordHash(saved.password));
    EXPECT_TRUE(db::security::verifyPassword(QStringLiteral("other"), saved.password));
    EXPECT_TRUE(readUser(QStringLiteral("Clerk")).found) << "names differing in case are two users";
    // After the save, the Security grid's current row is the new user.
    EXPECT_EQ(security->currentUserName(), QStringLiteral("clerk"));
}

// Cancel keeps the row, and OK deletes it and moves the grid to the next user. Once no remaining
// user holds Security, the Security window refuses to close and the main window cannot close
// either.
TEST_P(UsersTest, DeletingAsksAndTheLastSecurityUserKeepsTheWindowOpen)
{
    ScriptedPrompt p;
    // Viewer is added with no rights list, so after Clerk goes no user holds Security.
    addUser(key, QStringLiteral("Viewer"), db::security::hashPassword(QStringLiteral("v")));
    TfrmUsers* security = TfrmUsers::execute(w.get());
    ASSERT_NE(security, nullptr);
    // showUser makes Clerk the current row, which Delete acts on.
    security->showUser(QStringLiteral("Clerk"));

    p.expect(QStringLiteral("Delete 'Clerk'?"), ui::Cancel);
    security->mnuDeleteClick();
    EXPECT_TRUE(readUser(QStringLiteral("Clerk")).found);

    p.expect(QStringLiteral("Delete 'Clerk'?"), ui::OK);
    security->mnuDeleteClick();
    EXPECT_FALSE(readUser(QStringLiteral("Clerk")).found);
    EXPECT_EQ(security->currentUserName(), QStringLiteral("Viewer"));

    const QString exitNotAllowed = QStringLiteral("Exit not allowed yet...\n\nIf security is active (one or more users "
                                                  "specified), then at least one user must be allowed access to Security.");
    p.expect(exitNotAllowed, ui::OK);
    // close() returns false when the close is refused.
    EXPECT_FALSE(security->close());
    EXPECT_TRUE(security->isVisible());
    p.expect(exitNotAllowed, ui::OK);
    // The main window runs the same check and shows the same message.
    EXPECT_FALSE(w->close()) << "nor can the program end";
}

// Tries each answer to the save prompt after a change. Cancel leaves the window open and stores
// nothing, No closes without saving, and Yes closes and stores the Taxes right. Yes runs last, so
// Taxes is still unset when the earlier cases tick it.
TEST_P(UsersTest, ClosingAChangedUserAsksWhetherToSave)
{
    ScriptedPrompt p;
    TfrmUsers* security = TfrmUsers::execute(w.get());
    ASSERT_NE(security, nullptr);
    struct Case {
        const char* scenario;
        ui::Button answer;
        bool closes, saved;
    };
    const Case cases[] = {
        {"Cancel keeps the window", ui::Cancel, false, false},
        {"No drops the change", ui::No, true, false},
        {"Yes saves it", ui::Yes, true, true},
    };
    for (const Case& c : cases) {
        security->showUser(QStringLiteral("Clerk"));
        security->mnuEditClick();
        QPointer<TfrmUser> user = ui::findWindow<TfrmUser>(QStringLiteral("frmUser"));
        ASSERT_TRUE(user) << c.scenario;
        user->rightBoxes.value(QStringLiteral("Taxes"))->setChecked(true);
        // This prompt carries the application title as its caption, not the security caption.
        p.expect(QStringLiteral("Do you want to save changes?"), ui::appTitle(), c.answer);
        EXPECT_EQ(user->close(), c.closes) << c.scenario;
        EXPECT_EQ(readUser(QStringLiteral("Clerk")).rights.contains(QStringLiteral("Taxes")), c.saved) << c.scenario;
        // A refused close leaves the window alive, so it is deleted here. The next case's
        // findWindow then meets only the new frmUser.
        if (!c.closes) delete user.data();
        // Flushes the deferred deletes from the closing cases, so the QPointer reads null in every
        // case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(user) << c.scenario;
    }
}

// Runs every UsersTest once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, UsersTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineLabel);

// Every right must name an existing Users field and sit on a known tab. The 36 distinct right
// fields plus two others must make up the whole Users table. So a Boolean field with no right, or
// a right with no field, fails here.
TEST(UsersRights, EveryRightIsAUsersFieldOnOneOfTheSixTabs)
{
    const db::TableDef& users = database::companySchema().table(QStringLiteral("Users"));
    QSet<QString> fields;
    for (const shell::RightInfo& r : shell::allRights()) {
        EXPECT_NE(users.field(r.field), nullptr) << r.field.toStdString();
        EXPECT_TRUE(shell::rightTabs().contains(r.tab)) << r.tab.toStdString();
        // Collecting into a set catches two rights that name the same field, since the count would
        // then drop below 36.
        fields.insert(r.field);
    }
    EXPECT_EQ(fields.size(), 36);
    EXPECT_EQ(users.fields.size(), 2 + 36) << "every Boolean of Users is a right on the User window";
}
