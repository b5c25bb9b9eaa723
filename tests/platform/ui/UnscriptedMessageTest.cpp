// A message no test expects fails the running test, naming its text, and is
// answered at once rather than waiting in a real box: also after a scripted
// prompt has come and gone.
#include "platform/ui/Prompt.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

ui::Button answer = ui::NoButton;
QString path = QStringLiteral("not asked");

TEST(UnscriptedMessage, FailsTheTestNamingItsTextAndIsAnsweredAtOnce)
{
    EXPECT_NONFATAL_FAILURE(answer = ui::messageDlg(QStringLiteral("Delete record?"), ui::DlgType::Confirmation, ui::OK | ui::Cancel),
                            "Delete record?");
    EXPECT_EQ(answer, ui::Cancel);
    {
        ScriptedPrompt prompt;
        prompt.expect(QStringLiteral("Saved"));
        ui::showMessage(QStringLiteral("Saved"));
    }
    EXPECT_NONFATAL_FAILURE(ui::showMessage(QStringLiteral("Account not found")), "Account not found");
    EXPECT_NONFATAL_FAILURE(path = ui::openFileName(QStringLiteral("Import"), {}, {}), "Import");
    EXPECT_EQ(path, "");
}

} // namespace
} // namespace kt7::test
