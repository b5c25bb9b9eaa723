/*
 * A prompt service that checks each question or chooser against a queue of scripted steps,
 * consumed in order through next_, and records every request in seen_. The constructor installs it
 * and the destructor restores the previous service, failing on leftover steps.
 */
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kt7::test {

ScriptedPrompt::ScriptedPrompt() : previous_(&ui::prompt()) { ui::setPrompt(this); }

ScriptedPrompt::~ScriptedPrompt()
{
    ui::setPrompt(previous_);
    // Only the first unused step is named.
    if (next_ < script_.size()) ADD_FAILURE() << "scripted question never asked: " << script_[next_].text.toStdString();
}

ScriptedPrompt& ScriptedPrompt::expect(const QString& text, ui::Button answer)
{
    script_.append(Step{false, text, QString(), answer, QString()});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::expect(const QString& text, const QString& caption, ui::Button answer)
{
    script_.append(Step{false, text, caption, answer, QString()});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::expectChoice(const QString& path)
{
    script_.append(Step{true, QString(), QString(), ui::OK, path});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::answerAnyWith(ui::Button answer)
{
    any_ = true;
    anyAnswer_ = answer;
    return *this;
}

QStringList ScriptedPrompt::seenTexts() const
{
    QStringList out;
    for (const auto& r : seen_) out << r.text;
    return out;
}

ui::Button ScriptedPrompt::ask(const ui::PromptRequest& request)
{
    seen_.append(request);
    // A chooser step at the head of the queue is not consumed by a question; that question counts
    // as unscripted.
    if (next_ < script_.size() && !script_[next_].chooser) {
        const Step& s = script_[next_++];
        EXPECT_EQ(request.text.toStdString(), s.text.toStdString()) << "unexpected question text";
        if (!s.caption.isEmpty()) {
            EXPECT_EQ(request.caption.toStdString(), s.caption.toStdString()) << "unexpected caption";
        }
        return s.answer;
    }
    if (any_) return anyAnswer_;
    ADD_FAILURE() << "unscripted question: [" << request.caption.toStdString() << "] " << request.text.toStdString();
    // The least committing answer the request allows: Cancel, then No, then OK.
    return (request.buttons & ui::Cancel) ? ui::Cancel : (request.buttons & ui::No) ? ui::No : ui::OK;
}

QString ScriptedPrompt::choose(const ui::PromptRequest& request)
{
    seen_.append(request);
    // Likewise, a question step at the head means this chooser is unscripted.
    if (next_ < script_.size() && script_[next_].chooser) return script_[next_++].path;
    ADD_FAILURE() << "unscripted chooser: " << request.text.toStdString();
    return {};
}

void refuseUnscriptedMessages()
{
    static ScriptedPrompt nothingScripted;
    // The static prompt is made once, so later calls must install it again after another prompt
    // has restored something else.
    ui::setPrompt(&nothingScripted);
}

ui::Button ModalPrompt::ask(const ui::PromptRequest& request)
{
    // Scripting is checked and recorded first, and that answer is returned however the box ends.
    const ui::Button answer = ScriptedPrompt::ask(request);
    QDialog box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    // Queued, so it runs inside box.exec(): it waits up to 10 seconds for the box to be active,
    // and so to have taken the focus, then closes it.
    QTimer::singleShot(0, &box, [&box] {
        EXPECT_TRUE(QTest::qWaitFor([&box] { return box.isActiveWindow(); }, 10000)) << "the box never came up";
        box.accept();
    });
    box.exec();
    return answer;
}

QString shownRefusal(const std::function<bool()>& ok)
{
    ScriptedPrompt p;
    p.answerAnyWith(ui::OK);
    const bool done = ok();
    // Success must show nothing and a refusal exactly one message; if ok fails after one message
    // "X", "X" is returned.
    EXPECT_EQ(p.seen().size(), done ? 0 : 1) << p.seenTexts().join(" / ").toStdString();
    if (done || p.seen().isEmpty()) return {};
    EXPECT_EQ(p.seen().front().caption, ui::appTitle());
    return p.seen().front().text;
}

} // namespace kt7::test
