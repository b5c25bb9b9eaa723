#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>
#include <stdexcept>

using kt7::test::ScriptedPrompt;

TEST(DefaultHandler, ShowsAFailureInABoxCaptionedWithTheTitle)
{
    ScriptedPrompt p;
    p.expect(QStringLiteral("No company selected"), QStringLiteral("KT7 Accounting"), kt7::ui::OK)
        .expect(QStringLiteral("disk full"), QStringLiteral("KT7 Accounting"), kt7::ui::OK);
    kt7::ui::showFailure(kt7::UserError(QStringLiteral("No company selected")));
    kt7::ui::showFailure(std::runtime_error("disk full"));
}
