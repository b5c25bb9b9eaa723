/*
 * Checks the layout and keyboard handling of the Security and User windows. A plain test pins
 * usersClientWidth to its formula at several scale factors. The fixture tests log in as a clerk
 * holding only the Security right, on SQLite alone, and drive the windows with real key presses
 * and mouse clicks through QTest. They cover the grid's first-shown size, and restoring a window's
 * first size by a double-click on its panel. They also cover Enter opening the current user, and
 * Enter moving between the User window's fields without pressing OK.
 */
#include "CompanyTestSupport.h"

#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/UserForm.h"
#include "shell/UsersForm.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace kt7;
using namespace kt7::test;
using shell::TfrmUser;
using shell::TfrmUsers;

// Each scale is an exact binary fraction, such as 1.03125 = 33/32, so 16 x 1.03125 is exactly
// 16.5. The tie rule is therefore really exercised, not a near-half left by floating-point error.
TEST(UsersWindowGeometry, ClientWidthIsColumnsScrollbarBordersAndTheScaledUserColumn)
{
    // 1 column + 16 x factor + 4 + 234 x factor, each product rounded with halves to even.
    struct Case {
        double scale;
        int width;
    };
    const Case cases[] = {
        {1.0, 1 + 16 + 4 + 234},     {1.03125, 1 + 16 + 4 + 241}, // 16.5 rounds down to the even 16
        {1.09375, 1 + 18 + 4 + 256},                              // 17.5 rounds up to the even 18
        {1.25, 1 + 20 + 4 + 292},                                 // 292.5 rounds down to 292
        {1.75, 1 + 28 + 4 + 410},                                 // 409.5 rounds up to 410
        {2.0, 1 + 32 + 4 + 468},
    };
    // The scale is printed on failure, so the failing case is named.
    for (const Case& c : cases) EXPECT_EQ(shell::usersClientWidth(c.scale), c.width) << c.scale;
}

// The Security window of a company with one user, logged in as that user.
class UsersWindowTest : public CompanySessionTest {
protected:
    std::unique_ptr<CompanyMain> w;

    // There is no skip check after the base SetUp, since this suite is instantiated on SQLite
    // only.
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        const QString key = makeCompany(QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
        // Security is the clerk's only right, enough to open the window.
        addUser(key, QStringLiteral("Clerk"), db::security::hashPassword(QStringLiteral("pw")), {QStringLiteral("Security")});
        w = std::make_unique<CompanyMain>();
        w->logins = {{QStringLiteral("Clerk"), QStringLiteral("pw")}};
        ASSERT_TRUE(w->openAndLogin(QStringLiteral("Acme"), key, {}));
    }
    void TearDown() override
    {
        for (QWidget* win : ui::windowsInCreationOrder())
            if (win != w.get()) delete win;
        w.reset();
        CompanySessionTest::TearDown();
    }
};

// The grid's width must equal usersClientWidth at the current scale. Its viewport must hold
// exactly twelve rows.
TEST_P(UsersWindowTest, FirstShowFitsTheColumnAndTwelveRows)
{
    TfrmUsers* security = TfrmUsers::execute(w.get());
    ASSERT_NE(security, nullptr);
    const double s = shell::ScaleFactor();
    EXPECT_EQ(security->grdUsers->width(), shell::usersClientWidth(s));
    EXPECT_EQ(security->grdUsers->columnWidth(0), ui::scaled(234, s));
    // Row pitch is the default section size plus one. For example, 20-pixel sections give 21, and
    // twelve rows then give a 252-pixel viewport.
    const int rowHeight = security->grdUsers->verticalHeader()->defaultSectionSize() + 1;
    EXPECT_EQ(security->grdUsers->viewport()->height(), 12 * rowHeight);
}

// A resize survives hiding and showing the window again. Only the double-click on the toolbar
// panel brings back the size of the first show.
TEST_P(UsersWindowTest, DoubleClickOnTheToolbarPanelRestoresTheFirstShownSize)
{
    TfrmUsers* security = TfrmUsers::execute(w.get());
    ASSERT_NE(security, nullptr);
    const QSize first = security->size();
    auto* panel = security->findChild<QToolBar*>(QStringLiteral("panelToolbar"));
    ASSERT_NE(panel, nullptr);

    security->resize(first.width() + 150, first.height() + 90);
    ASSERT_NE(security->size(), first);
    // Hidden and shown again: the size stays as the user left it.
    security->close();
    security->show();
    EXPECT_EQ(security->size(), QSize(first.width() + 150, first.height() + 90));

    // The double-click lands 4 pixels in from the panel's right end, halfway down.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(panel->width() - 4, panel->height() / 2));
    EXPECT_EQ(security->size(), first);
}

// Return on the grid opens the User window for the current row, titled with that user's name, the
// same as Edit.
TEST_P(UsersWindowTest, EnterInTheGridEditsTheCurrentUser)
{
    TfrmUsers* security = TfrmUsers::execute(w.get());
    ASSERT_NE(security, nullptr);
    ASSERT_EQ(security->currentUserName(), QStringLiteral("Clerk"));
    QTest::keyClick(security->grdUsers, Qt::Key_Return);
    auto* user = ui::findWindow<TfrmUser>(QStringLiteral("frmUser"));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->windowTitle(), QStringLiteral("Clerk"));
}

// The User window is made directly, without the Security window. It must be active before keys are
// sent, since QTest key clicks act through focus.
TEST_P(UsersWindowTest, UserWindowShowsEveryTabAndEnterMovesThroughTheFields)
{
    auto* user = new TfrmUser(w.get());
    user->show();
    user->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(user));
    // Every tab, "Sales Analysis" included, shows in the tab bar.
    EXPECT_LE(user->pcUser->tabBar()->sizeHint().width(), user->pcUser->width());
    EXPECT_EQ(user->pcUser->tabText(user->pcUser->count() - 1), QStringLiteral("Sales Analysis"));

    // The name field must take the first focus.
    ASSERT_EQ(QApplication::focusWidget(), user->editUserName);
    QTest::keyClicks(user->editUserName, QStringLiteral("Ann"));
    QTest::keyClick(user->editUserName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), user->editPassword) << "Enter moves on";
    EXPECT_TRUE(user->isVisible()) << "Enter is not OK";
    // Enter on the password field also moves focus on, and it still does not act as OK.
    QTest::keyClick(user->editPassword, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), user->editPassword);
    EXPECT_TRUE(user->isVisible());

    // A double-click on the button panel brings back the size it opened with.
    const QSize first = user->size();
    user->resize(first.width() + 120, first.height() + 80);
    auto* panel = user->findChild<QWidget*>(QStringLiteral("panelButtons"));
    ASSERT_NE(panel, nullptr);
    // This time the double-click lands 2 pixels from the button panel's left edge.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(2, panel->height() / 2));
    EXPECT_EQ(user->size(), first);

    // The typed name counts as a change, so closing asks whether to save; answering No closes
    // without saving.
    ScriptedPrompt prompt;
    prompt.expect(QStringLiteral("Do you want to save changes?"), ui::No);
    user->close();
}

// Only the SQLite instance of this suite is made.
INSTANTIATE_TEST_SUITE_P(Engines, UsersWindowTest, ::testing::Values(db::Engine::SQLite), engineLabel);
