// Every box a window reads when the user leaves it, on the sample company and
// opened as its command opens it: a text the box refuses (an unknown number, a
// period or year out of range, no amount) is refused once when the box is left
// by Tab or by a click on another control, in one message box; the typed text
// stays in the box with the focus on it; and the window's command (OK,
// Preview) refuses it again with the same message, the window staying open.
// A text the box takes is taken without a word, when left and by the command,
// and shown as the window shows it. Both engines.
#include "support/LookupChoice.h"
#include "support/DeferredSteps.h"
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "inventory/InventoryWindows.h"
#include "ledger/LedgerWindows.h"
#include "payables/PayablesWindows.h"
#include "platform/db/Query.h"
#include "platform/report/PrinterService.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ReceivablesWindows.h"
#include "sales/SalesWindows.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/PreviewForm.h"
#include "shell/StartUp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

namespace kt7::test {
namespace {

// Runs a case on a window opened as its command opens it, then closes it.
using Case = std::function<void(QWidget* window)>;
using Opener = std::function<void(const Case&)>;

// One box read when left: where it is, what is typed into it and the one
// message that refuses it.
struct Box {
    const char* window; // for the trace
    const char* box;    // the box's objectName
    QString typed;
    QString refusal;     // empty: the box takes the text
    const char* other;   // another control of the window, clicked to leave the box
    const char* command; // the button whose command takes the box (OK, Preview)
    Opener open;
    // A text taken: what the box shows once it has taken it, and what the
    // window shows after the command (the preview, say).
    QString shown = {};
    std::function<void()> afterCommand = {};
};

// The window's command, triggered from the menu of `window`.
void trigger(QWidget* window, const char* command)
{
    auto* a = window ? window->findChild<QAction*>(QString::fromLatin1(command)) : nullptr;
    ASSERT_NE(a, nullptr) << command;
    a->trigger();
}

// The top-level window `open` showed (the first one visible that was not before).
QWidget* opened(const std::function<void()>& open)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    QSet<QWidget*> was;
    for (QWidget* w : before)
        if (w->isVisible()) was.insert(w);
    open();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !was.contains(w)) return w;
    return nullptr;
}

// Runs `run` on the modal dialog `name` once `open`, which shows it modally
// and waits, has it up; the dialog is then cancelled unless `run` closed it.
void whileModal(const QString& name, const std::function<void()>& open, const Case& run)
{
    bool ran = false;
    QTimer::singleShot(0, qApp, [&] {
        QPointer<QWidget> dialog;
        const bool up = QTest::qWaitFor(
            [&] {
                dialog = ui::findWindow(name);
                return dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog;
            },
            10000);
        EXPECT_TRUE(up) << name.toStdString() << " never came up";
        if (up) run(dialog);
        ran = true;
        ScriptedPrompt quiet;
        quiet.answerAnyWith(ui::No);
        if (auto* d = qobject_cast<QDialog*>(dialog.data()); d && d->isVisible()) d->reject();
    });
    open();
    EXPECT_TRUE(ran) << name.toStdString();
}

// Closes a window the case left open, giving up what was typed.
void closeWindow(QWidget* w)
{
    if (!w) return;
    ScriptedPrompt quiet;
    quiet.answerAnyWith(ui::No);
    w->close();
    if (w->isVisible()) w->hide();
}

// A window a list's or the main menu's command opens (not modally).
Opener shownBy(const std::function<QWidget*()> open)
{
    return [open](const Case& run) {
        QPointer<QWidget> w = open();
        ASSERT_NE(w.data(), nullptr);
        run(w);
        closeWindow(w);
    };
}

// A document window the list `list` opens with New.
Opener newDocument(const char* list)
{
    return shownBy([list]() -> QWidget* {
        QWidget* l = shell::openModuleWindow({}, {}, QString::fromLatin1(list));
        return opened([&] { trigger(l, "mnuNew"); });
    });
}

// A modal dialog the command `open` shows.
Opener modal(const char* name, const std::function<void()> open)
{
    return [name, open](const Case& run) { whileModal(QString::fromLatin1(name), open, run); };
}

// A reports wizard on the options of its report in row `report`.
Opener wizard(const char* name, int report)
{
    return shownBy([name, report]() -> QWidget* {
        shell::openModuleWindow({}, {}, QString::fromLatin1(name));
        QWidget* w = ui::findWindow(QString::fromLatin1(name));
        if (!w) return nullptr;
        auto* list = w->findChild<QListWidget*>(QStringLiteral("lboReports"));
        if (!list) return nullptr;
        list->setCurrentRow(report);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnNext")), Qt::LeftButton);
        return w;
    });
}

// The same, with `typed` typed into each box named and the box left by Tab,
// taken without a word, before the case runs.
Opener afterTyping(Opener open, QList<std::pair<const char*, QString>> typed)
{
    return [open, typed](const Case& run) {
        open([&](QWidget* w) {
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            for (const auto& [name, text] : typed) {
                auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(name));
                ASSERT_NE(box, nullptr) << name;
                box->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 10000));
                box->selectAll();
                QTest::keyClicks(box, text);
                ScriptedPrompt none; // taken without a word
                QTest::keyClick(box, Qt::Key_Tab);
                ASSERT_TRUE(deferredStepsRun());
            }
            run(w);
        });
    };
}

// The preview windows a command showed, newest last.
QList<QWidget*> previews()
{
    QList<QWidget*> out;
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w->objectName() == QLatin1String("frmPreview") && w->isVisible()) out << w;
    return out;
}

enum class Leave { Tab, Click };

// Types `typed` into the box, entered as by Tab; "" is the box emptied by
// the user: a digit typed over its text, then erased.
void typeInto(QWidget* w, QLineEdit* box, const QString& typed)
{
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 10000));
    ASSERT_TRUE(deferredStepsRun());
    box->selectAll();
    if (typed.isEmpty()) {
        QTest::keyClick(box, Qt::Key_1);
        QTest::keyClick(box, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(box, typed);
    }
    ASSERT_EQ(box->text(), typed);
}

// A text the box takes: left, no message, the box shows it as taken; typed
// again and taken by the command, no message either.
void takenQuietly(const Box& b, Leave leave, QWidget* w, QLineEdit* box, QWidget* other, QPushButton* command)
{
    typeInto(w, box, b.typed);
    {
        ScriptedPrompt none; // any message fails the test
        if (leave == Leave::Tab) QTest::keyClick(box, Qt::Key_Tab);
        else QTest::mouseClick(other, Qt::LeftButton);
        EXPECT_TRUE(deferredStepsRun());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box->hasFocus(); }, 10000)) << "the focus moved on";
        EXPECT_TRUE(deferredStepsRun());
    }
    EXPECT_EQ(box->text().toStdString(), b.shown.toStdString()) << "taken when left";
    typeInto(w, box, b.typed);
    const qsizetype shownBefore = previews().size();
    {
        ScriptedPrompt none;
        QTest::mouseClick(command, Qt::LeftButton);
        EXPECT_TRUE(deferredStepsRun());
    }
    EXPECT_EQ(box->text().toStdString(), b.shown.toStdString()) << "taken by " << b.command;
    if (QLatin1String(b.command) == QLatin1String("btnNext")) {
        EXPECT_EQ(previews().size(), shownBefore + 1) << "Preview shows the report";
    }
    if (b.afterCommand) b.afterCommand();
    for (QWidget* p : previews()) delete p;
}

void leaveOnce(const Box& b, Leave leave, QWidget* w)
{
    auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(b.box));
    ASSERT_NE(box, nullptr) << b.box;
    ASSERT_TRUE(box->isVisible() && box->isEnabled() && !box->isReadOnly()) << b.box;
    auto* other = w->findChild<QWidget*>(QString::fromLatin1(b.other));
    ASSERT_NE(other, nullptr) << b.other;
    auto* command = w->findChild<QPushButton*>(QString::fromLatin1(b.command));
    ASSERT_NE(command, nullptr) << b.command;
    if (b.refusal.isEmpty()) {
        takenQuietly(b, leave, w, box, other, command);
        return;
    }
    typeInto(w, box, b.typed);
    {
        ModalPrompt prompt;
        prompt.expect(b.refusal);
        if (leave == Leave::Tab) QTest::keyClick(box, Qt::Key_Tab);
        else QTest::mouseClick(other, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompt.allUsed(); }, 10000)) << "refused when left";
        EXPECT_TRUE(deferredStepsRun());
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_TRUE(deferredStepsRun());
        EXPECT_EQ(prompt.seenTexts().join(QStringLiteral(" / ")).toStdString(), b.refusal.toStdString()) << "one refusal, one message box";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 10000)) << "the focus back on the box";
    EXPECT_EQ(box->text().toStdString(), b.typed.toStdString()) << "the typed text stays";
    {
        ModalPrompt prompt;
        prompt.expect(b.refusal);
        QTest::mouseClick(command, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompt.allUsed(); }, 10000)) << b.command << " refuses it again";
        EXPECT_TRUE(deferredStepsRun());
        // The box has gone: the window is active again (as a window manager makes it).
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_TRUE(deferredStepsRun());
        EXPECT_EQ(prompt.seenTexts().join(QStringLiteral(" / ")).toStdString(), b.refusal.toStdString())
            << b.command << ": the same message, once";
    }
    EXPECT_TRUE(w->isVisible()) << "the window stays";
    if (QLatin1String(b.command) == QLatin1String("btnBack")) {
        EXPECT_EQ(command->isEnabled(), true) << "Back as the options page shows it";
        EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("btnNext"))->text().toStdString(), "&Preview");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 10000))
        << "the focus on the box again, not on "
        << (QApplication::focusWidget() ? test::focusedName().toStdString() : std::string("nothing"));
    EXPECT_EQ(box->text().toStdString(), b.typed.toStdString());
}

class OneBoxTest : public ::testing::TestWithParam<db::Engine> {};

TEST_P(OneBoxTest, ABoxLeftRefusesOnceKeepsItsTextAndIsRefusedAgainByItsCommand)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    report::RecordingPrinter printer; // Preview needs a printer
    report::setPrinterService(&printer);
    auto main = std::make_unique<shell::TfrmKT7>();
    shell::ProgramObjects objects(*main);
    ledger::registerLedgerWindows();
    payables::registerPayablesWindows();
    inventory::registerInventoryWindows();
    receivables::registerReceivablesWindows();
    sales::registerSalesWindows();

    const QString period = QStringLiteral("Period must be between 1 and 12");
    const QString year = QStringLiteral("Period invalid...\nEnter year as 2 digits");
    const QString yearNumber = QStringLiteral("Year must be a whole number");
    const QString item = QStringLiteral("Item no. '9999' not found");
    auto listCommand = [](const char* list, const char* command) {
        return [list, command] { trigger(shell::openModuleWindow({}, {}, QString::fromLatin1(list)), command); };
    };
    auto moduleWindow = [](const char* name) { return [name] { shell::openModuleWindow({}, {}, QString::fromLatin1(name)); }; };
    // The cheque window a single cheque opens from the cheque run dialog.
    const Opener apCheque = shownBy([&]() -> QWidget* {
        return opened([&] {
            whileModal(QStringLiteral("frmAPChequeNew"), listCommand("frmAPCheques", "mnuNew"), [](QWidget* d) {
                QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("optSingleCheque")), Qt::LeftButton);
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
            });
        });
    });
    const Opener chequeRun = modal("frmAPChequeNew", listCommand("frmAPCheques", "mnuNew"));
    QList<Box> boxes = {
        // The filters' number and name choices.
        {"GL History filter", "editGLAccount", "4010", "Account no. '4010' not found", "editYear", "btnOK",
         modal("frmGLHistoryFilter", listCommand("frmGLHistory", "mnuFilter"))},
        {"Sales History filter", "editItem", "9999", item, "editInvoiceNo", "btnOK",
         modal("frmSalesHistoryFilter", moduleWindow("frmSalesHistoryFilter"))},
        {"Inventory Totals filter", "editItem", "9999", item, "cboWarehouse", "btnOK",
         modal("frmInvTotalsFilter", moduleWindow("frmInvTotalsFilter"))},
        {"Inventory History filter", "editItem", "9999", item, "editYear", "btnOK",
         modal("frmInvHistoryFilter", listCommand("frmInvHistory", "mnuFilter"))},
        // A document find's party number.
        {"AR invoices find", "editCustomer", "9999", "Customer no. '9999' not found", "editInvoice", "btnOK",
         modal("frmARInvoicesFind", listCommand("frmARInvoices", "mnuFind"))},
        {"AP invoices find", "editVendor", "9999", "Vendor no. '9999' not found", "editInvoice", "btnOK",
         modal("frmAPInvoicesFind", listCommand("frmAPInvoices", "mnuFind"))},
        {"AP cheques find", "editVendor", "9999", "Vendor no. '9999' not found", "editCheque", "btnOK",
         modal("frmAPChequesFind", listCommand("frmAPCheques", "mnuFind"))},
        // The reports wizards' options.
        {"GL reports period", "editGLPeriod", "13", period, "editGLYear", "btnNext", wizard("frmGLReports", 0)},
        {"GL reports year", "editGLYear", "100", year, "editGLPeriod", "btnNext", wizard("frmGLReports", 1)},
        {"AP reports period", "editGLPeriod", "13", period, "editGLYear", "btnNext", wizard("frmAPReports", 3)},
        {"AP reports year", "editGLYear", "100", year, "editGLPeriod", "btnNext", wizard("frmAPReports", 3)},
        {"AR reports period", "editGLPeriod", "13", QStringLiteral("Period must be between 1 and 12 if selected"), "editGLYear", "btnNext",
         wizard("frmARReports", 2)},
        {"AR reports year", "editGLYear", "100", year, "editGLPeriod", "btnNext", wizard("frmARReports", 2)},
        {"AR reports Min Days Old", "editMinDays", "200", QStringLiteral("Min Days Old must be between 0 and 100"), "editMinOwing",
         "btnNext", wizard("frmARReports", 0)},
        {"inventory reports period", "editGLPeriod", "13", period, "editGLYear", "btnNext", wizard("frmInvReports", 6)},
        {"inventory reports year", "editGLYear", "100", year, "editGLPeriod", "btnNext", wizard("frmInvReports", 6)},
        {"sales reports period", "editGLPeriod", "13", period, "editGLYear", "btnNext", wizard("frmSalesReports", 0)},
        {"sales reports year", "editGLYear", "100", year, "editGLPeriod", "btnNext", wizard("frmSalesReports", 0)},
        // Back reads the options typed, as Preview does, and stays at a refusal.
        {"GL reports period, Back", "editGLPeriod", "13", period, "editGLYear", "btnBack", wizard("frmGLReports", 1)},
        {"AP reports year, Back", "editGLYear", "100", year, "editGLPeriod", "btnBack", wizard("frmAPReports", 3)},
        {"AR reports period, Back", "editGLPeriod", "13", QStringLiteral("Period must be between 1 and 12 if selected"), "editGLYear",
         "btnBack", wizard("frmARReports", 2)},
        {"inventory reports period, Back", "editGLPeriod", "13", period, "editGLYear", "btnBack", wizard("frmInvReports", 6)},
        {"sales reports period, Back", "editGLPeriod", "13", period, "editGLYear", "btnBack", wizard("frmSalesReports", 0)},
        // The cheque run dialog and the cheque window's header.
        {"cheque run period", "editPeriod", "13", period, "editYear", "btnOK", chequeRun},
        {"cheque run year", "editYear", "100", year, "editPeriod", "btnOK", chequeRun},
        {"cheque run year of four digits", "editYear", "2060", year, "editPeriod", "btnOK", chequeRun},
        {"cheque run year 9999", "editYear", "9999", year, "editPeriod", "btnOK", chequeRun},
        {"AP cheque number", "editChequeNo", "12x", QStringLiteral("Cheque no. must be a whole number"), "editGLPeriod", "btnOK", apCheque},
        {"AP cheque period", "editGLPeriod", "x", QStringLiteral("Period must be a whole number"), "editChequeNo", "btnOK", apCheque},
        {"AP cheque year", "editGLYear", "5x", QStringLiteral("Year must be a whole number"), "editGLPeriod", "btnOK", apCheque},
        // The entry windows' header boxes.
        {"AP invoice amount", "editInvoiceAmount", "12x", QStringLiteral("Amount: '12x' is not an amount"), "editInvoiceNo", "btnOK",
         newDocument("frmAPInvoices")},
        {"AP invoice discount", "editDiscPC", "2x", QStringLiteral("Discount %: '2x' is not a number"), "editInvoiceNo", "btnOK",
         newDocument("frmAPInvoices")},
        {"AP invoice year", "editGLYear", "100", year, "editInvoiceNo", "btnOK", newDocument("frmAPInvoices")},
        {"voucher year", "editYear", "100", year, "editDescription", "btnOK", newDocument("frmJVs")},
        {"AR invoice year", "editGLYear", "100", year, "editDescription", "btnOK", newDocument("frmARInvoices")},
        {"inventory receipt year", "editGLYear", "100", year, "editGLPeriod", "btnOK", newDocument("frmInvReceipts")},
        {"AR payment amount", "editChequeAmount", "12x", QStringLiteral("Amount: '12x' is not an amount"), "editChequeNo", "btnOK",
         newDocument("frmARPayments")},
        {"AR payment year", "editGLYear", "5x", QStringLiteral("Year must be a whole number"), "editGLPeriod", "btnOK",
         newDocument("frmARPayments")},
        {"AR payment period", "editGLPeriod", "13", QStringLiteral("'13' is not a valid period"), "editGLYear", "btnOK",
         newDocument("frmARPayments")},
    };
    // In every wizard a year that is no number is refused as the cheque run
    // refuses it, never read as 0 (the year 2000), and so is a year box the
    // user emptied, but in the AR history, where no year is every year: when
    // left, by Preview and by Back. A year typed as two digits is taken and
    // shown in four.
    const struct {
        const char* window;
        const char* name;
        int report; // a report that takes the period and year
    } wizards[] = {{"GL reports", "frmGLReports", 1},
                   {"AP reports", "frmAPReports", 3},
                   {"AR reports", "frmARReports", 2},
                   {"inventory reports", "frmInvReports", 6},
                   {"sales reports", "frmSalesReports", 0}};
    for (const auto& w : wizards) {
        const bool arHistory = QLatin1String(w.name) == QLatin1String("frmARReports");
        QList<std::pair<QString, QString>> refused = {{QStringLiteral("abc"), yearNumber}};
        if (arHistory) refused << std::pair(QStringLiteral("x1"), yearNumber);
        else refused << std::pair(QString(), year);
        for (const auto& [typed, refusal] : refused)
            for (const char* command : {"btnNext", "btnBack"})
                boxes << Box{w.window, "editGLYear", typed, refusal, "editGLPeriod", command, wizard(w.name, w.report)};
        const QString twoDigits = QStringLiteral("08"), fourDigits = QStringLiteral("2008");
        boxes << Box{w.window, "editGLYear", twoDigits, {}, "editGLPeriod", "btnNext", wizard(w.name, w.report), fourDigits};
    }
    // AR history: period 3 and year 26 taken, then the year emptied: no year,
    // and Preview shows period 3 of every year.
    const auto countOfPeriod3 = [&sample](const char* table) {
        db::Query q(sample.db());
        q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "GLPeriod" = 3)").arg(QLatin1String(table));
        q.open();
        q.next();
        return q.value(0).toInt();
    };
    const auto period3OfEveryYear = [&] {
        const QList<QWidget*> shown = previews();
        ASSERT_FALSE(shown.isEmpty());
        auto* preview = qobject_cast<shell::TfrmPreview*>(shown.back());
        ASSERT_NE(preview, nullptr);
        const report::Page& page = preview->pages().pages.at(0);
        ASSERT_NE(page.byName(QStringLiteral("lblPeriod")), nullptr);
        EXPECT_EQ(page.byName(QStringLiteral("lblPeriod"))->text.toStdString(), "Period: 03");
        const int invoices = countOfPeriod3("ARInv"), payments = countOfPeriod3("ARPmt");
        ASSERT_GT(invoices, 0) << "the sample's invoices of period 3 (none of 2026)";
        const report::Page& last = preview->pages().pages.back();
        ASSERT_NE(last.byName(QStringLiteral("lblInvoiceTotals")), nullptr);
        EXPECT_TRUE(last.byName(QStringLiteral("lblInvoiceTotals"))->text.startsWith(QStringLiteral("%1 invoices").arg(invoices)))
            << last.byName(QStringLiteral("lblInvoiceTotals"))->text.toStdString();
        EXPECT_TRUE(last.byName(QStringLiteral("lblChequeTotals"))->text.startsWith(QStringLiteral("%1 cheques").arg(payments)))
            << last.byName(QStringLiteral("lblChequeTotals"))->text.toStdString();
    };
    boxes << Box{"AR History, the year typed then emptied",
                 "editGLYear",
                 QString(),
                 {},
                 "editGLPeriod",
                 "btnNext",
                 afterTyping(wizard("frmARReports", 2), {{"editGLPeriod", QStringLiteral("3")}, {"editGLYear", QStringLiteral("26")}}),
                 QString(),
                 period3OfEveryYear};
    // What the windows write, refusing each text, is nothing.
    const auto rows = [&sample] {
        QStringList out;
        for (const char* table : {"APCheq", "APInvChq", "ARPmt", "APInv", "JV", "ARInv", "IReceipt"}) {
            db::Query q(sample.db());
            q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(QLatin1String(table));
            q.open();
            q.next();
            out << QStringLiteral("%1 %2").arg(QLatin1String(table)).arg(q.value(0).toInt());
        }
        return out.join(QStringLiteral(", ")).toStdString();
    };
    const std::string before = rows();
    for (const Box& b : boxes)
        for (const Leave leave : {Leave::Tab, Leave::Click}) {
            SCOPED_TRACE(QStringLiteral("%1 (%2) \"%3\" left by %4, then %5")
                             .arg(QLatin1String(b.window), QLatin1String(b.box), b.typed, leave == Leave::Tab ? "Tab" : "a click",
                                  QLatin1String(b.command))
                             .toStdString());
            b.open([&](QWidget* w) { leaveOnce(b, leave, w); });
            ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog left up";
        }
    EXPECT_EQ(rows(), before);
    // A window may own another (a list its find dialog): each goes once.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w != main.get()) windows << w;
    for (const QPointer<QWidget>& w : windows) delete w.data();
    report::setPrinterService(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, OneBoxTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
} // namespace kt7::test
