/*
 * Tests two list window helpers. `locateFound` is run with each lookup outcome, and the test
 * checks whether it asks the list to locate the chosen id and whether it refuses with a UserError
 * naming the record. `buildRecordListMenus` is built over a probe whose commands log their names.
 * Each action is then triggered, and the log, check marks, shortcuts and whether the copy actions
 * exist are compared.
 */
#include "platform/system/Error.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Prompt.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kt7;

TEST(ListWindow, FindLocatesTheChosenRecordOrSaysTheFilterHidesIt)
{
    struct Case {
        std::optional<int> chosen;
        bool inList;
        bool locates;
        QString refusal;
    };
    // A missing or zero choice must never reach the locator. For id 7 hidden by the filter, the
    // locator is called, returns false, and the refusal quotes the text from the third lambda.
    const Case cases[] = {{std::nullopt, true, false, {}},                      // the lookup was cancelled
                          {0, true, false, {}},                                 // nothing chosen
                          {7, true, true, {}},                                  // found and shown
                          {7, false, true, "'A-7: Anchor' not found in list"}}; // hidden by the list's filter
    for (const auto& c : cases) {
        int located = 0;
        QString refusal;
        try {
            ui::locateFound(
                c.chosen,
                [&](int id) {
                    // `located` stays 0 unless `locateFound` calls the locator, so `located != 0`
                    // reads as "asked to locate".
                    located = id;
                    return c.inList;
                },
                [] { return QStringLiteral("A-7: Anchor"); });
        } catch (const UserError& e) {
            refusal = e.message();
        }
        // The cancelled case has no value, so -1 labels it in a failure message.
        EXPECT_EQ(located != 0, c.locates) << c.chosen.value_or(-1);
        EXPECT_EQ(refusal, c.refusal);
    }
}

namespace {

// A record list's commands, counting what ran.
struct ProbeList {
    // Commands append their names in the order they run. Refresh throws instead, to check how a
    // failing command is shown.
    QStringList ran;
    void mnuPrintClick() { ran << "print"; }
    void btnNewClick() { ran << "new"; }
    void btnEditClick() { ran << "edit"; }
    void btnDeleteClick() { ran << "delete"; }
    void btnFindClick() { ran << "find"; }
    void mnuFilterClick() { ran << "filter"; }
    void btnTotalsClick() { ran << "totals"; }
    void btnHistoryClick() { ran << "history"; }
    void mnuRefreshClick() { throw UserError(QStringLiteral("Refresh refused")); }
    void sortBy(bool second) { ran << (second ? "by name" : "by number"); }
};

} // namespace

TEST(ListWindow, RecordListMenusRunTheListsCommandsAndOfferCopyOnlyWhereGiven)
{
    for (const bool withCopy : {false, true}) {
        ProbeList probe;
        QMainWindow window;
        QTableView grid;
        ui::RecordListCommands commands = ui::recordListCommands(
            &probe, {QStringLiteral("mnuSortNo"), QStringLiteral("&No."), QStringLiteral("mnuSortName"), QStringLiteral("&Name")},
            QStringLiteral("Probes &Help"), 1);
        // The first pass leaves copy unset, and both copy actions must then be absent.
        if (withCopy) commands.copy = [&] { probe.ran << "copy"; };
        const ui::RecordListMenus menus = ui::buildRecordListMenus(&window, &grid, commands);
        EXPECT_TRUE(menus.mnuFilter->isCheckable());
        EXPECT_TRUE(menus.sortFirst->isChecked());
        // Triggering the second sort runs `sortBy(true)`, which makes "by name" the first entry
        // expected in the log.
        menus.sortSecond->trigger();
        EXPECT_TRUE(menus.sortSecond->isChecked());
        EXPECT_FALSE(menus.sortFirst->isChecked()) << "the two orders exclude each other";
        EXPECT_EQ(menus.sortSecond->objectName(), "mnuSortName");
        EXPECT_EQ(window.findChild<QAction*>("mnuCopy") != nullptr, withCopy);
        EXPECT_EQ(window.findChild<QAction*>("popCopy") != nullptr, withCopy);
        // Two of these, `popEdit` and `popTotals`, are popup actions, yet they must run the same
        // probe commands as the menu entries.
        for (const char* name : {"mnuPrint", "mnuNew", "popEdit", "mnuDelete", "mnuFind", "mnuFilter", "popTotals", "mnuHistory"})
            window.findChild<QAction*>(name)->trigger();
        EXPECT_EQ(probe.ran, QStringList({"by name", "print", "new", "edit", "delete", "find", "filter", "totals", "history"}));
        {
            // The prompt is set up before the trigger, so the thrown refusal is expected as a
            // message with the application's title and an OK button.
            test::ScriptedPrompt p; // a failing command is shown, not thrown out of the event loop
            p.expect("Refresh refused", ui::appTitle(), ui::OK);
            window.findChild<QAction*>("mnuRefresh")->trigger();
        }
        EXPECT_EQ(window.findChild<QAction*>("mnuFind")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        EXPECT_EQ(window.findChild<QAction*>("mnuRefresh")->shortcut(), QKeySequence(Qt::Key_F5));
        EXPECT_EQ(window.findChild<QAction*>("mnuHelp")->text(), "Probes &Help");
    }
}
