// What a new user meets first in the ledger windows: help from every help
// command, columns that fit their data with amounts on the right, and lookup
// dialogs whose boxes say what they search.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "ledger/CurrenciesForm.h"
#include "ledger/CurrencyForm.h"
#include "ledger/GLAccountForm.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountSubSearchForm.h"
#include "ledger/GLAccountsForm.h"
#include "ledger/JVsForm.h"
#include "platform/system/Environment.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace kt7::test {
namespace {

// A machine without the help files: every topic asked for is recorded.
class NoHelp : public HelpService {
public:
    // Registers itself as the help service while it lives and unregisters when destroyed, so each
    // loop case gets its own empty record of topics.
    NoHelp() { setHelpService(this); }
    ~NoHelp() override { setHelpService(nullptr); }
    // Records the topic and returns false, and the window is then expected to tell the user that
    // help is not installed.
    bool showContext(int context) override
    {
        asked << context;
        return false;
    }
    QList<int> asked;
};

class UsableWindowsTest : public EngineCompanyTest {
protected:
    void SetUp() override { EngineCompanyTest::SetUp(); }
    void TearDown() override
    {
        // Deletes every window still registered, oldest first.
        for (QWidget* w : ui::windowsInCreationOrder()) delete w;
    }
    static void pressF1(QWidget* window)
    {
        window->show();
        window->activateWindow();
        // A failed ASSERT here ends only this helper; a window that never activates then shows up
        // as a missing help topic.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The key goes to the focused child when there is one, as a user's key would, so F1 is
        // tested from where a real key press lands.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_F1);
    }
};

TEST_P(UsableWindowsTest, EveryHelpCommandShowsItsTopicOrSaysHelpIsMissing)
{
    addAccount(db(), "1000", "Cash", 1);
    struct Case {
        const char* what;
        std::function<QWidget*()> open;
        std::function<void(QWidget*)> command;
        int topic;
    };
    auto menuHelp = [](QWidget* w) { w->findChild<QAction*>("mnuHelp")->trigger(); };
    auto button = [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("btnHelp"), Qt::LeftButton); };
    // Each window is checked two ways: lists through their Help menu action, record forms through
    // their Help button, and all of them with F1. Each form expects the same topic as its list,
    // 310 for accounts and 430 for currencies.
    const QList<Case> cases = {
        {"accounts list menu", [] { return new ledger::TfrmGLAccounts; }, menuHelp, 310},
        {"accounts list F1", [] { return new ledger::TfrmGLAccounts; }, pressF1, 310},
        {"vouchers list menu", [] { return new ledger::TfrmJVs; }, menuHelp, 320},
        {"vouchers list F1", [] { return new ledger::TfrmJVs; }, pressF1, 320},
        {"currencies list menu", [] { return new ledger::TfrmCurrencies; }, menuHelp, 430},
        {"currencies list F1", [] { return new ledger::TfrmCurrencies; }, pressF1, 430},
        {"account button",
         [] {
             auto* f = new ledger::TfrmGLAccount;
             // The record forms are put on a new record before help is asked for, so no stored row
             // is needed.
             f->newAccount();
             return f;
         },
         button, 310},
        {"account F1",
         [] {
             auto* f = new ledger::TfrmGLAccount;
             f->newAccount();
             return f;
         },
         pressF1, 310},
        {"currency button",
         [] {
             auto* f = new ledger::TfrmCurrency;
             f->newCurrency();
             return f;
         },
         button, 430},
        {"currency F1",
         [] {
             auto* f = new ledger::TfrmCurrency;
             f->newCurrency();
             return f;
         },
         pressF1, 430},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoHelp help;
        ScriptedPrompt prompt;
        // The prompt is expected once per case, and allUsed below fails the case if it never
        // appeared.
        prompt.expect("Help is not installed.");
        // A QPointer turns null if the window deletes itself, so the delete below then does
        // nothing.
        QPointer<QWidget> w = c.open();
        c.command(w);
        EXPECT_EQ(help.asked, QList<int>{c.topic});
        EXPECT_TRUE(prompt.allUsed());
        delete w;
    }
}

TEST_P(UsableWindowsTest, ListColumnsFitTheirDataAndAmountsStandRight)
{
    const QString longName = "Accumulated Depreciation of Office Furniture 12345"; // 50 characters
    ASSERT_EQ(longName.size(), 50);
    // The ten-digit account number and the 50-character name are the widest values these columns
    // must show.
    addAccount(db(), "1822999999", longName, 2);
    // A voucher with a seven-digit number and an amount of -99,999,999.99 makes the vouchers
    // list's columns wide.
    insertRow(db(), "JV",
              {{"JVID", 1},
               {"JVNumber", 1234567},
               {"GLYear", 2027},
               {"GLPeriod", 12},
               {"Source", "AP"},
               {"TransType", "Inv"},
               {"TransDate", QDate(2027, 12, 28)},
               {"TransDescription", QString("Accrued payroll for December")},
               {"JVAmount", QVariant::fromValue(Money::fromCents(-9999999999))}});
    ledger::TfrmGLAccounts accounts;
    ledger::TfrmJVs vouchers;
    struct Case {
        const char* what;
        QTableView* grid;
        int column;
        bool right;
    };
    for (const Case& c :
         {Case{"account no.", accounts.grid, 0, false}, Case{"name", accounts.grid, 1, false}, Case{"type", accounts.grid, 2, false},
          Case{"period", vouchers.grid, 0, false}, Case{"JV no.", vouchers.grid, 1, true}, Case{"date", vouchers.grid, 3, false},
          Case{"amount", vouchers.grid, 5, true}}) {
        SCOPED_TRACE(c.what);
        const QModelIndex cell = c.grid->model()->index(0, c.column);
        QString text = cell.data().toString();
        // For these three columns the expected widest text is set directly: the stored account
        // number and name, and the period written as month/year.
        if (c.grid == accounts.grid && c.column == 0) text = "1822999999";
        if (c.grid == accounts.grid && c.column == 1) text = longName;
        if (c.grid == vouchers.grid && c.column == 0) text = "12/2027";
        ASSERT_FALSE(text.isEmpty());
        // The column must be wide enough for the text plus four pixels.
        EXPECT_GE(c.grid->columnWidth(c.column), c.grid->fontMetrics().horizontalAdvance(text) + 4) << text.toStdString();
        // A cell with no alignment set gives 0 here and counts as left aligned; only the JV number
        // and the amount must stand right.
        const auto align = Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt());
        EXPECT_EQ(bool(align & Qt::AlignRight), c.right);
    }
    // The windows open wide enough for their columns: no sideways scrolling.
    for (QMainWindow* w : {static_cast<QMainWindow*>(&accounts), static_cast<QMainWindow*>(&vouchers)}) {
        w->show();
        QTableView* grid = w == &accounts ? accounts.grid : vouchers.grid;
        // A visible horizontal scroll bar after showing would mean the window opened narrower than
        // its columns.
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << w->windowTitle().toStdString();
    }
}

TEST_P(UsableWindowsTest, LookupBoxesAreLabelledAndTheCaptionFits)
{
    auto* find = ledger::TfrmGLAccountSearch::instance();
    // Find mode gives the account lookup its 'Find Account' title, and dimension 3 gives the
    // sub-account lookup the title 'GL Subaccount 3'.
    find->setFindMode(true);
    auto* sub = ledger::TfrmGLAccountSubSearch::instance();
    sub->setDimension(3);
    struct Case {
        QWidget* dialog;
        const char* box;
        const char* label;
    };
    for (const Case& c :
         {Case{find, "editGLAccount", "Account no."}, Case{find, "editAccountName", "Name"}, Case{find, "cboAccountType", "Type"},
          Case{sub, "editSubAccount", "Code"}, Case{sub, "editSubAccountName", "Name"}}) {
        SCOPED_TRACE(c.box);
        QWidget* box = c.dialog->findChild<QWidget*>(c.box);
        ASSERT_TRUE(box);
        QStringList labels;
        for (QLabel* l : c.dialog->findChildren<QLabel*>())
            if (l->buddy() == box) labels << l->text().remove('&');
        EXPECT_EQ(labels, QStringList{c.label});
    }
    EXPECT_EQ(sub->findChild<QCheckBox*>("chkSubUsed")->text().remove('&'), "Used");
    EXPECT_EQ(find->windowTitle(), "Find Account");
    EXPECT_EQ(sub->windowTitle(), "GL Subaccount 3");
    // Each dialog must be at least as wide as its caption needs, as ui::captionWidth measures it.
    EXPECT_GE(find->width(), ui::captionWidth(find, "Find Account"));
    EXPECT_GE(sub->width(), ui::captionWidth(sub, "GL Subaccount 3"));
}

// Runs every test once per engine, with test names from engineName.
INSTANTIATE_TEST_SUITE_P(Engines, UsableWindowsTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
