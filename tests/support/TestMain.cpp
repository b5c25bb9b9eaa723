// Entry point of every test program: the program's own application object
// (with its event-loop failure handler) on the offscreen platform, so that
// widget tests run without a display; every test starts with no message
// expected (ScriptedPrompt.h), so an unscripted one fails it instead of
// waiting in a real box.
#include "platform/ui/Application.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

class NoMessageExpected : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { kt7::test::refuseUnscriptedMessages(); }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    kt7::ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoMessageExpected);
    return RUN_ALL_TESTS();
}
