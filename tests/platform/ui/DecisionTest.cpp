// The window's side of a rule's decision: the message in its box, the focus on
// the field the rule named, and the warning question.
#include "platform/ui/Decision.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using kt7::Decision;
using kt7::test::ScriptedPrompt;
namespace ui = kt7::ui;

TEST(Decision, TheWindowShowsTheMessageFocusesTheFieldAndAsksTheWarning)
{
    // Both edits carry object names. The expected focus in the cases shows that a decision naming
    // "editPeriod" finds its field by that name.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(&form);
    first->setObjectName("editFirst");
    auto* period = new QLineEdit(&form);
    period->setObjectName("editPeriod");
    layout->addWidget(first);
    layout->addWidget(period);
    form.show();
    // Making the form the active window lets QApplication::focusWidget() report the setFocus calls
    // below.
    QApplication::setActiveWindow(&form);

    struct Case {
        const char* what;
        Decision decision;
        ui::Button answer; // to the one box shown (NoButton: none)
        QString caption;   // of that box
        bool goOn;
        QLineEdit* focused; // afterwards
    };
    // The focus moves to the named field only on a refusal or a cancelled warning. An allowed
    // decision, an information box and a confirmed warning all leave it on first.
    const Case cases[] = {
        {"allowed", Decision::allow(), ui::NoButton, {}, true, first},
        {"refused", Decision::refuse("Period invalid", "editPeriod"), ui::OK, ui::appTitle(), false, period},
        {"refused, shown as information", Decision::inform("Posted JVs cannot be changed..."), ui::OK, "Information", false, first},
        {"warning confirmed", Decision::confirm("Outside the expected range", "editPeriod"), ui::OK, "Warning", true, first},
        {"warning cancelled", Decision::confirm("Outside the expected range", "editPeriod"), ui::Cancel, "Warning", false, period},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the focus on first, so a move to period can only come from
        // accept().
        first->setFocus();
        ScriptedPrompt prompt;
        // An allowed decision shows no box, so no answer is scripted for it.
        if (c.answer != ui::NoButton) prompt.expect(c.decision.message, c.caption, c.answer);
        EXPECT_EQ(ui::accept(c.decision, &form), c.goOn);
        EXPECT_EQ(QApplication::focusWidget(), c.focused);
        // A warning's box has Cancel as its default button, so Enter alone does not go on.
        if (c.decision.needsConfirmation()) {
            ASSERT_EQ(prompt.seen().size(), 1);
            EXPECT_EQ(prompt.seen()[0].defaultButton, ui::Cancel);
        }
    }
}
