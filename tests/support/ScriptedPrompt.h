#pragma once
// A prompt service for tests: each question must match the next scripted
// expectation (exact text), and gets its scripted answer. Anything unexpected
// fails the running test, naming its text, and is answered at once (Cancel,
// else No, else OK; a chooser ""). Installs itself for its lifetime.
//
// Every test program starts every test under a prompt with nothing scripted
// (refuseUnscriptedMessages, run by the test entry point), so a message no
// test expects fails that test at once instead of waiting in a real box.
#include "platform/ui/Prompt.h"

#include <QList>
#include <QString>
#include <functional>

namespace kt7::test {

class ScriptedPrompt : public ui::Prompt {
public:
    // Installed until it goes; it stands in for the service in use meanwhile
    // (another scripted prompt, or the program's default) and puts it back.
    ScriptedPrompt();
    ~ScriptedPrompt() override; // fails the test when expectations are left over

    // The next question must carry exactly this text; it is answered with `answer`.
    ScriptedPrompt& expect(const QString& text, ui::Button answer = ui::OK);
    // Same, also checking the caption.
    ScriptedPrompt& expect(const QString& text, const QString& caption, ui::Button answer);
    // The next chooser (file or folder) returns `path` ("" = cancelled).
    ScriptedPrompt& expectChoice(const QString& path);
    // Answer every question not scripted with this button instead of failing.
    ScriptedPrompt& answerAnyWith(ui::Button answer);

    // Everything asked so far, in order.
    const QList<ui::PromptRequest>& seen() const { return seen_; }
    QStringList seenTexts() const;
    bool allUsed() const { return next_ >= script_.size(); }

    ui::Button ask(const ui::PromptRequest& request) override;
    QString choose(const ui::PromptRequest& request) override;

private:
    struct Step {
        bool chooser = false;
        QString text;
        QString caption; // empty: not checked
        ui::Button answer = ui::OK;
        QString path;
    };
    QList<Step> script_;
    qsizetype next_ = 0;
    QList<ui::PromptRequest> seen_;
    bool any_ = false;
    ui::Prompt* previous_ = nullptr;
    ui::Button anyAnswer_ = ui::OK;
};

// Installs the prompt with nothing scripted: every message until a test
// installs another fails the running test and is answered at once.
void refuseUnscriptedMessages();

// A scripted prompt whose every question is shown in a modal box that takes
// the focus from the window, as the program's message box does, and is closed
// once it is up: a control that reads itself again when the focus leaves it
// shows up as a second question.
class ModalPrompt : public ScriptedPrompt {
public:
    ui::Button ask(const ui::PromptRequest& request) override;
};

// Runs `ok` (a form's OK, true when it went through) under a prompt that
// answers every message: the one refusal it showed, captioned with the
// application title; "" when it went through showing nothing.
QString shownRefusal(const std::function<bool()>& ok);

} // namespace kt7::test
