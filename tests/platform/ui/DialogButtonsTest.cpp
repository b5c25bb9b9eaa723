// A filter dialog's last row: Reset at the left, OK (the default) and Cancel
// at the right; Reset and OK run as commands whose failure is shown and ends
// nothing else, Cancel runs as it is.
#include "platform/ui/DialogButtons.h"
#include "platform/system/Error.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <QDialog>

namespace kt7::test {
namespace {

TEST(DialogButtonsTest, FilterRowRunsEachButtonsCommand)
{
    // Each case names the button to click by object name, says whether its command throws, which
    // command must run, and the message expected in a box.
    const struct {
        const char* button;
        bool fails;
        QString ran;
        QString shown;
    } cases[] = {
        {"btnReset", false, QStringLiteral("reset"), QString()},
        {"btnOK", false, QStringLiteral("ok"), QString()},
        {"btnCancel", false, QStringLiteral("cancel"), QString()},
        {"btnReset", true, QStringLiteral("reset"), QStringLiteral("Year invalid")},
        {"btnOK", true, QStringLiteral("ok"), QStringLiteral("Year invalid")},
    };
    // A fresh dialog and prompt for each case keep buttons and scripted answers from carrying
    // over.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.fails ? " failing" : ""));
        QDialog dialog;
        auto* box = new QVBoxLayout(&dialog);
        QPushButton *reset = nullptr, *ok = nullptr, *cancel = nullptr;
        QString ran;
        // The outer lambda's name parameter ends with the call, so the inner lambda copies it. It
        // takes ran and c by reference.
        auto command = [&](const QString& name) {
            return [&, name] {
                ran = name;
                if (c.fails) throw UserError(QStringLiteral("Year invalid"));
            };
        };
        // Cancel's command never throws, so no case clicks a failing Cancel.
        ui::addResetOkCancelRow(&dialog, box, reset, ok, cancel,
                                {command(QStringLiteral("reset")), command(QStringLiteral("ok")), [&] { ran = QStringLiteral("cancel"); }});
        EXPECT_EQ(box->sizeConstraint(), QLayout::SetFixedSize);
        EXPECT_EQ(reset->text(), QStringLiteral("&Reset"));
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
        // The row is the box's first item. Reset sits at index 0, with OK before Cancel after it.
        auto* row = qobject_cast<QHBoxLayout*>(box->itemAt(0)->layout());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->indexOf(reset), 0);
        EXPECT_LT(row->indexOf(ok), row->indexOf(cancel));

        ScriptedPrompt prompt;
        // A failing command's UserError must surface as a box with the application title and OK,
        // not escape click().
        if (!c.shown.isEmpty()) prompt.expect(c.shown, ui::appTitle(), ui::OK);
        dialog.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        // ran is set before the throw, so it shows the command ran even when it failed.
        EXPECT_EQ(ran, c.ran);
    }
}

} // namespace
} // namespace kt7::test
