// The hourglass over a long step: lifted while a lock question waits for the
// user, set again after it, and gone once the step ends.
#include "platform/ui/BusyCursor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

namespace kt7::test {
namespace {

// Answers every question with one button and notes the cursor shown meanwhile.
class CursorWatchingPrompt : public ui::Prompt {
public:
    explicit CursorWatchingPrompt(ui::Button answer) : answer_(answer) { ui::setPrompt(this); }
    ~CursorWatchingPrompt() override { ui::setPrompt(previous_); }
    ui::Button ask(const ui::PromptRequest& request) override
    {
        requests.append(request);
        cursorWhileAsked = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        return answer_;
    }
    QString choose(const ui::PromptRequest&) override { return {}; }

    QList<ui::PromptRequest> requests;
    Qt::CursorShape cursorWhileAsked = Qt::BusyCursor;

private:
    ui::Button answer_;
    ui::Prompt* previous_ = &ui::prompt();
};

TEST(BusyCursorTest, RetryQuestionLiftsTheHourglassWhileItWaits)
{
    const struct {
        ui::Button answer;
        bool retried;
    } cases[] = {{ui::Retry, true}, {ui::Cancel, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        CursorWatchingPrompt prompt(c.answer);
        {
            ui::BusyCursor busy;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(ui::askRetryLifted(QStringLiteral("Record locked")), c.retried);
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(prompt.cursorWhileAsked, Qt::ArrowCursor);
        ASSERT_EQ(prompt.requests.size(), 1);
        EXPECT_EQ(prompt.requests[0].text, QStringLiteral("Record locked"));
        EXPECT_EQ(prompt.requests[0].caption, ui::appTitle());
        EXPECT_EQ(prompt.requests[0].buttons, ui::Retry | ui::Cancel);
    }
}

} // namespace
} // namespace kt7::test
