// The accounts list print laid out on the page model, and the list's Print command.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "ledger/GLAccountRules.h"
#include "ledger/GLAccountsForm.h"
#include "ledger/GLAccountsReport.h"
#include "platform/report/PrinterService.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/PreviewForm.h"
#include "support/ScriptedPrompt.h"

#include "platform/system/Environment.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

namespace kt7::test {
namespace {

using namespace report;

class AccountsReportTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        // When the fixture skips this engine, SetUp stops before any account is added.
        if (IsSkipped()) return;
        addAccount(db(), "4000", "Sales", 3);
        // Cash is inserted as a row of its own so it can carry a Notes text long enough to wrap
        // over several lines on the print; the other three accounts go through addAccount with a
        // number, a name and a type.
        insertRow(db(), "GLAccnt",
                  {{"GLAccountID", 2},
                   {"GLAccount", "1000"},
                   {"AccountName", "Cash"},
                   {"AccountType", 1},
                   {"Notes", "Main operating account at the bank on the corner, used for every "
                             "deposit and most cheques written by the company"}});
        // Capital is the one suspended account; the Print command test leaves it out with
        // SuspendedChoice::No.
        addAccount(db(), "3000", "Capital", 5, /*suspended*/ true);
        addAccount(db(), "2000", "Payables", 2);
    }
    // Collects, in the order allByName returns them, the text of every page item with this name,
    // which gives one column of the printed list.
    static QStringList column(const Page& page, const QString& name)
    {
        QStringList out;
        for (const PageText* t : page.allByName(name)) out << t->text;
        return out;
    }
};

TEST_P(AccountsReportTest, OneLinePerAccountInListOrderWithHeadingsAndFooter)
{
    RecordingPrinter printer;
    // The recording printer is told it holds A4 paper, and the layout is expected to take A4
    // portrait from it.
    printer.a4 = true;
    // An empty filter and ordering by GLAccount give all four accounts, the suspended one
    // included, in number order.
    ledger::TrptGLAccounts r(db(), "GLAccount", {});
    const PageModel pages = r.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_EQ(pages.paper, Paper::A4);
    EXPECT_EQ(pages.orientation, Orientation::Portrait);
    const Page& p = pages.pages[0];
    ASSERT_TRUE(p.byName("lblTitle"));
    EXPECT_EQ(p.byName("lblTitle")->text, "GL Accounts");
    for (const char* h : {"Account no.", "Name", "Type", "Notes"}) EXPECT_TRUE(p.byText(h)) << h;
    EXPECT_EQ(column(p, "GLAccount"), QStringList({"1000", "2000", "3000", "4000"}));
    EXPECT_EQ(column(p, "AccountName"), QStringList({"Cash", "Payables", "Capital", "Sales"}));
    // The fixture's type numbers 1, 2, 5 and 3 print as these names.
    EXPECT_EQ(column(p, "AccountTypeName"), QStringList({"Asset", "Liability", "Equity", "Revenue"}));

    // Each line sits below the previous one; the long note wraps and pushes the next line down.
    const QList<const PageText*> numbers = p.allByName("GLAccount");
    const PageText* note = p.allByName("Notes").at(0);
    EXPECT_TRUE(note->wrap);
    // The note wraps and grows taller than 4.0 page units, so the line after it must start below
    // the note's bottom.
    EXPECT_GT(note->rect.height(), 4.0) << "the note stretches its line";
    // The 0.01 margin allows for rounding in the computed positions.
    EXPECT_GE(numbers[1]->rect.top(), note->rect.bottom() - 0.01);
    for (int i = 1; i < numbers.size(); ++i) EXPECT_GT(numbers[i]->rect.top(), numbers[i - 1]->rect.top());

    ASSERT_TRUE(p.byName("lblPrintedAt"));
    EXPECT_TRUE(p.byName("lblPrintedAt")->text.startsWith("Printed at "));
    ASSERT_TRUE(p.byName("lblPage"));
    EXPECT_EQ(p.byName("lblPage")->text, "Page 1");
}

TEST_P(AccountsReportTest, PrintsTheListsOrderAndFilter)
{
    RecordingPrinter printer;
    ledger::TfrmGLAccounts list;
    // Name order with suspended accounts left out gives Cash, Payables, Sales, with Capital
    // dropped.
    list.sortBy(/*byName*/ true);
    list.setAccountsFilter(ledger::accountsFilter(0, ledger::SuspendedChoice::No), true);
    // The Print command opens the preview window rather than printing; the test finds it by name
    // and deletes it itself.
    list.mnuPrintClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    // The recording printer keeps its default paper here, which the preview shows as Letter.
    EXPECT_EQ(preview->pages().paper, Paper::Letter);
    EXPECT_EQ(column(preview->pages().pages[0], "AccountName"), QStringList({"Cash", "Payables", "Sales"}));
    delete preview;
}

TEST_P(AccountsReportTest, NoDefaultPrinterIsRefused)
{
    RecordingPrinter printer;
    // With no default printer, mnuPrintClick must throw UserError before any preview opens;
    // reaching the next line counts as a failure.
    printer.hasPrinter = false;
    ledger::TfrmGLAccounts list;
    try {
        list.mnuPrintClick();
        ADD_FAILURE() << "printed without a printer";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "You do not have a default printer defined.\n\nTo preview or print reports a printer "
                               "must be defined, though not necessarily attached.");
    }
}

// The system's printer service on a machine that has no printer.
class NoSystemPrinter : public SystemPrinters {
public:
    // Installs itself as the printer service for its own lifetime and removes itself on
    // destruction, so it never outlives the test that made it.
    NoSystemPrinter() { setPrinterService(this); }
    ~NoSystemPrinter() override { setPrinterService(nullptr); }

protected:
    // An empty QPrinterInfo stands for a machine without a default printer.
    QPrinterInfo systemDefault() const override { return {}; }
};

TEST_P(AccountsReportTest, WithoutAPrinterPreviewWorksAndPrintWritesThePdfFileChosen)
{
    NoSystemPrinter printer;
    // The German locale is active only while the print command runs: with no printer to ask, the
    // paper follows the country, and DE gives A4.
    FixedLocale germany(QStringLiteral("DE"), QStringLiteral("dd.MM.yyyy"), QLatin1Char('.'));
    setLocaleInfo(&germany);
    ledger::TfrmGLAccounts list;
    list.mnuPrintClick();
    setLocaleInfo(nullptr);
    QPointer<shell::TfrmPreview> preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->pages().paper, Paper::A4);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("accounts.pdf");
    {
        ScriptedPrompt prompt;
        // The chosen path has no extension; the print step appends .pdf, which is the file checked
        // below.
        prompt.expectChoice(dir.filePath("accounts")); // the extension is added
        preview->btnPrintClick();
        ASSERT_EQ(prompt.seen().size(), 1);
        EXPECT_EQ(prompt.seen()[0].kind, ui::PromptRequest::Kind::SaveFile);
    }
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    // pdftotext turns the PDF back into text so the printed words can be searched; the test waits
    // at most 30 seconds for it.
    ASSERT_TRUE(text.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected :
         {"GL Accounts", "Account no.", "1000", "Cash", "Payables", "Capital", "Sales", "Revenue", "Printed at", "Page 1"})
        EXPECT_TRUE(out.contains(expected)) << expected << "\n" << out.toStdString();

    // Cancelling the file choice writes nothing.
    QFile::remove(pdf);
    {
        ScriptedPrompt prompt;
        // An empty choice is what a cancelled save dialog gives.
        prompt.expectChoice("");
        preview->btnPrintClick();
    }
    EXPECT_FALSE(QFile::exists(pdf));
    delete preview;
}

TEST(PdfPaper, FollowsTheCountryWhenNoPrinterSays)
{
    struct Case {
        const char* country;
        bool a4;
    };
    // US, Canada and Mexico take Letter; the other countries, and an empty country code, take A4.
    for (const Case c :
         {Case{"US", false}, Case{"CA", false}, Case{"MX", false}, Case{"GB", true}, Case{"AU", true}, Case{"DE", true}, Case{"", true}})
        EXPECT_EQ(countryPaperIsA4(c.country), c.a4) << c.country;
}
// Every test of the suite runs once for each engine that bothEngines gives, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, AccountsReportTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
