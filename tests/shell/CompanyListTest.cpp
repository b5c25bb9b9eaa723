/*
 * Checks how the main window's company menu, the Select Company, Organize Companies and Welcome
 * dialogs, and the type-ahead helpers read and change the company list in the settings file's
 * Companies section. Most tests run on both engines through CompanySessionTest, which makes
 * companies in a temporary folder or on the server; the second suite runs locally only.
 * ScriptedPrompt answers message boxes, each expect naming the next text and its reply.
 * CompanyMain records the windows it would open instead of showing them. The last two tests
 * exercise type-ahead matching on its own and through a CompanyPicker bound to an edit and a list.
 */
#include "CompanyTestSupport.h"

#include "platform/system/Error.h"
#include "shell/OrganizeCompaniesForm.h"
#include "shell/SelectCompanyForm.h"
#include "shell/WelcomeForm.h"

#include <QLabel>
#include "support/ScriptedPrompt.h"

#include <QSignalSpy>
#include <QTest>

using namespace kt7;
using namespace kt7::test;
using namespace kt7::shell;

namespace {

// Collects each company menu action's text in menu order, including any trailing More item.
QStringList menuCaptions(const TfrmKT7& w)
{
    QStringList captions;
    for (QAction* a : w.CompanyItems) captions << a->text();
    return captions;
}

// Writes each name into the Companies section with a folder under /nowhere/, so these entries name
// folders that do not exist; only the names matter here.
void listCompanies(const QStringList& names)
{
    IniFile ini = TfrmKT7::settings();
    for (const QString& n : names) ini.writeString(QStringLiteral("Companies"), n, QStringLiteral("/nowhere/") + n);
}

} // namespace

// Instantiated for both engines at the end of the file.
class CompanyListTest : public CompanySessionTest {};
// Local mode only: the folder check is local, and the list is the same in both modes.
class LocalCompanyListTest : public CompanySessionTest {};

TEST_P(CompanyListTest, TheMenuShowsFiveCompaniesAndMore)
{
    listCompanies(
        {QStringLiteral("delta"), QStringLiteral("Alpha"), QStringLiteral("Echo"), QStringLiteral("charlie"), QStringLiteral("Bravo")});
    ScriptedPrompt p;
    // The menu sorts names without regard to case (charlie before delta before Echo) and holds
    // five, so Sample Data, sixth in that order, is reached only through &More.... The select
    // dialog lists all six and proposes the first.
    CompanyMain w; // with "Sample Data": six names
    EXPECT_EQ(menuCaptions(w), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("charlie"),
                                            QStringLiteral("delta"), QStringLiteral("Echo"), QStringLiteral("&More...")}));
    TfrmSelectCompany select(&w);
    EXPECT_EQ(select.lboCompanies->count(), 6);
    EXPECT_EQ(select.editCompany->text(), QStringLiteral("Alpha"));
}

TEST_P(LocalCompanyListTest, ANameWithAnAmpersandIsOpenedAsTyped)
{
    listCompanies({QStringLiteral("R&D Books")});
    ScriptedPrompt p;
    CompanyMain w;
    // Two actions, the first being R&D Books since it sorts before Sample Data.
    ASSERT_EQ(w.CompanyItems.size(), 2);
    // The ampersand stays part of the name and path used to open the company rather than acting as
    // a menu mnemonic. The folder does not exist, so opening fails with this box.
    p.expect(QStringLiteral("Error opening company 'R&D Books', database '/nowhere/R&D Books'...\nThe specified "
                            "directory does not exist."),
             ui::OK);
    w.CompanyItems[0]->trigger();
}

TEST_P(CompanyListTest, TheSampleCompanyIsCreatedOnFirstUseExceptOnTheServer)
{
    ScriptedPrompt p;
    // Only the server run makes a Sample Data company beforehand. Locally none exists, so choosing
    // it asks for the sample instead of opening anything.
    const QString sample = remote() ? makeCompany(QStringLiteral("Sample Data"), QStringLiteral("Sample Data")) : QString();
    CompanyMain w;
    w.mnuSelectCompany(QStringLiteral("Sample Data"));
    if (remote()) {
        EXPECT_EQ(w.DatabaseDir, sample);
        EXPECT_TRUE(w.calls.isEmpty());
        EXPECT_TRUE(menusEnabled(w));
    } else {
        EXPECT_EQ(w.calls, QStringList{QStringLiteral("sample")});
        // Locally the request is only recorded, and no company becomes current.
        EXPECT_EQ(database::currentCompany(), nullptr);
    }
}

TEST_P(CompanyListTest, SelectCompanyOpensTheChosenCompanyOrSaysNoneIsSelected)
{
    const QString beta = makeCompany(QStringLiteral("Beta"), QStringLiteral("Beta Inc"));
    ScriptedPrompt p;
    CompanyMain w;
    TfrmSelectCompany select(&w);
    // Selecting -1 clears the selection, so OK has nothing to open.
    select.picker->select(-1);
    try {
        // With no selection, OK raises a UserError instead of closing.
        select.btnOKClick();
        ADD_FAILURE() << "accepted without a selection";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No company selected"));
    }
    // Typing b selects the first entry that begins with it, Beta.
    QTest::keyClicks(select.editCompany, QStringLiteral("b"));
    EXPECT_EQ(select.picker->selected(), QStringLiteral("Beta"));
    select.btnOKClick();
    EXPECT_EQ(w.DatabaseDir, beta);
    EXPECT_EQ(companyName(w), QStringLiteral("Beta Inc"));
    EXPECT_TRUE(menusEnabled(w));
}

TEST_P(LocalCompanyListTest, OrganizeCompaniesDeletesShortcutsButNeverSampleData)
{
    const QString acme = makeCompany(QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
    listCompanies({QStringLiteral("Zulu")});
    ScriptedPrompt p;
    CompanyMain w;
    {
        TfrmOrganizeCompanies organize(&w);
        // Acme sorts first, so it is proposed and can be deleted. Sample Data, at index 1, cannot.
        EXPECT_EQ(organize.editCompany->text(), QStringLiteral("Acme"));
        EXPECT_TRUE(organize.btnDelete->isEnabled());
        organize.picker->select(1);
        EXPECT_EQ(organize.picker->selected(), QStringLiteral("Sample Data"));
        EXPECT_FALSE(organize.btnDelete->isEnabled());

        // Deleting the entry at the end selects the one before it.
        organize.picker->select(2);
        // Answering Cancel to the confirmation keeps all three entries.
        p.expect(QStringLiteral("Delete shortcut to company 'Zulu'?"), ui::Cancel);
        organize.btnDeleteClick();
        EXPECT_EQ(organize.lboCompanies->count(), 3);
        p.expect(QStringLiteral("Delete shortcut to company 'Zulu'?"), ui::OK);
        organize.btnDeleteClick();
        EXPECT_EQ(organize.lboCompanies->count(), 2);
        // With Zulu gone from the end, the selection falls back to the entry before it, Sample
        // Data, which disables Delete again.
        EXPECT_EQ(organize.editCompany->text(), QStringLiteral("Sample Data"));
        EXPECT_FALSE(organize.btnDelete->isEnabled());
        organize.picker->select(0);
        p.expect(QStringLiteral("Delete shortcut to company 'Acme'?"), ui::OK);
        organize.btnDeleteClick();
        organize.btnClose->click();
        // A session that deleted anything closes with ListChangedResult; the untouched dialog
        // below closes as Rejected.
        EXPECT_EQ(organize.result(), TfrmOrganizeCompanies::ListChangedResult);
    }
    // Only the shortcut in the settings goes; the company's database file remains.
    EXPECT_EQ(TfrmKT7::settings().sectionKeys(QStringLiteral("Companies")), QStringList{QStringLiteral("Sample Data")});
    EXPECT_TRUE(QFile::exists(QDir(acme).filePath(db::Database::companyFileName()))) << "the company's files stay";

    TfrmOrganizeCompanies unchanged(&w);
    unchanged.btnClose->click();
    EXPECT_EQ(unchanged.result(), QDialog::Rejected);
}

TEST_P(CompanyListTest, WelcomeOpensTheSampleCompanyOrAsksForIt)
{
    ScriptedPrompt p;
    {
        CompanyMain w;
        TfrmWelcome welcome(&w);
        EXPECT_EQ(welcome.windowTitle(), QStringLiteral("Welcome to KT7 Accounting"));
        // The program icon, the publisher line, the product and its version, as in About.
        auto* icon = welcome.findChild<QLabel*>(QStringLiteral("imgProgramIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull());
        auto* publisher = welcome.findChild<QLabel*>(QStringLiteral("lblPublisher"));
        ASSERT_NE(publisher, nullptr);
        EXPECT_FALSE(publisher->text().isEmpty());
        EXPECT_EQ(welcome.findChild<QLabel*>(QStringLiteral("lblProduct"))->text(), QStringLiteral("KT7 Accounting"));
        EXPECT_EQ(welcome.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 2008.5"));
        EXPECT_TRUE(welcome.rbSample->isChecked());
        // Start-up wrote the sample's local folder: on the server too that is
        // no company to open, so the sample is asked for.
        welcome.btnOKClick();
        // OK with the sample option only asks for the sample to be made, because no sample company
        // exists yet.
        EXPECT_EQ(w.calls, QStringList{QStringLiteral("sample")});
        EXPECT_EQ(welcome.result(), 0) << "stays open while the sample is not made";
    }
    // Once the sample exists with an Admin user, OK goes through the login box.
    const QString sample = makeCompany(QStringLiteral("Sample Data"), QStringLiteral("Sample Data"));
    addUser(sample, QStringLiteral("Admin"), db::security::hashPassword(QStringLiteral("pw")));
    CompanyMain w;
    TfrmWelcome welcome(&w);
    // The first scripted answer cancels the login, which keeps Welcome open; the next one logs in
    // as Admin.
    w.logins = {{kCancelLogin, {}}};
    welcome.btnOKClick();
    EXPECT_EQ(welcome.result(), 0) << "a cancelled login keeps Welcome open";
    w.logins = {{QStringLiteral("Admin"), QStringLiteral("pw")}};
    welcome.btnOKClick();
    EXPECT_EQ(welcome.result(), QDialog::Accepted);
    EXPECT_EQ(w.CurrentUser, QStringLiteral("Admin"));
    EXPECT_TRUE(menusEnabled(w));
}

// engineLabel names the instances Local and Server.
INSTANTIATE_TEST_SUITE_P(Engines, CompanyListTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineLabel);
INSTANTIATE_TEST_SUITE_P(Engines, LocalCompanyListTest, ::testing::Values(db::Engine::SQLite), engineLabel);

TEST(CompanyTypeAhead, FindsTheFirstEntryBeginningWithWhatWasTyped)
{
    const QStringList entries = {QStringLiteral("Acme"), QStringLiteral("Acorn Farm"), QStringLiteral("Beta"),
                                 QStringLiteral("Sample Data")};
    struct Case {
        const char* scenario;
        QString text;
        int selStart, selLength;
        QChar typed;
        bool backspace;
        QString candidate;
        int match;
    };
    // typeAheadCandidate replaces the selected span with the typed character, or drops the last
    // character on backspace. typeAheadMatch returns the index of the first entry beginning with
    // the candidate, ignoring case, or -1. Example: Acme with "me" selected, then o, gives Aco,
    // which matches Acorn Farm at index 1.
    const QList<Case> cases = {
        {"first letter", {}, 0, 0, QLatin1Char('b'), false, QStringLiteral("b"), 2},
        {"typed over the proposed rest", QStringLiteral("Acme"), 2, 2, QLatin1Char('o'), false, QStringLiteral("Aco"), 1},
        {"appended without a selection", QStringLiteral("Ac"), 2, 0, QLatin1Char('M'), false, QStringLiteral("AcM"), 0},
        {"backspace drops the last character", QStringLiteral("Aco"), 3, 0, {}, true, QStringLiteral("Ac"), 0},
        {"nothing matches", QStringLiteral("Acme"), 4, 0, QLatin1Char('x'), false, QStringLiteral("Acmex"), -1},
    };
    for (const Case& c : cases) {
        const QString candidate = typeAheadCandidate(c.text, c.selStart, c.selLength, c.typed, c.backspace);
        EXPECT_EQ(candidate, c.candidate) << c.scenario;
        EXPECT_EQ(typeAheadMatch(entries, candidate), c.match) << c.scenario;
    }
}

TEST(CompanyTypeAhead, KeysInTheEditBoxMoveTheList)
{
    QLineEdit edit;
    QListWidget list;
    CompanyPicker picker(&edit, &list);
    picker.load({QStringLiteral("Acme"), QStringLiteral("Acorn Farm"), QStringLiteral("Beta")});
    edit.clear();
    // The match fills the edit with the whole name and selects the untyped rest, so the next key
    // replaces it.
    QTest::keyClicks(&edit, QStringLiteral("aco"));
    EXPECT_EQ(picker.selected(), QStringLiteral("Acorn Farm"));
    EXPECT_EQ(edit.text(), QStringLiteral("Acorn Farm"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("rn Farm"));
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), QStringLiteral("Beta"));
    // Down on the last entry stays there.
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(picker.selected(), QStringLiteral("Beta")) << "not beyond the end";
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(picker.selected(), QStringLiteral("Acme"));
    // z matches nothing, so the key is dropped and the text stays unchanged.
    QTest::keyClicks(&edit, QStringLiteral("z")); // no entry: beep, key swallowed
    EXPECT_EQ(edit.text(), QStringLiteral("Acme"));
}
