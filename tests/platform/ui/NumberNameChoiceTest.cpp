// A record chosen by number or by name in a filter dialog.
#include "platform/system/Error.h"
#include "platform/ui/LookupCombo.h"
#include "support/LookupChoice.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NumberNameChoice.h"
#include "platform/ui/TypedBoxes.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowSteps.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kt7;

namespace {

// A dialog over three records numbered "A1", "B2", "C3" (IDs 1, 2, 3); the
// combo lists the first two until it is read again.
struct ChoiceDialog {
    QMap<QString, int> ids{{"A1", 1}, {"B2", 2}, {"C3", 3}};
    QDialog dialog;
    QLineEdit* edit = new QLineEdit;
    ui::LookupCombo* combo = new ui::LookupCombo;
    QPushButton* reset = new QPushButton(QStringLiteral("Reset"));
    ui::NumberNameChoice* choice = nullptr;
    int chosen = 0, reloads = 0;

    ChoiceDialog()
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(combo);
        layout->addWidget(reset);
        ui::fillLookup(
            combo, [] { return ui::LookupRows{{1, {QStringLiteral("Anchor")}}, {2, {QStringLiteral("Bolt")}}}; }, ui::EmptyFirst{0});
        choice = new ui::NumberNameChoice(edit, combo,
                                          {[this](const QString& n) { return ids.value(n); }, [this](int id) { return ids.key(id); },
                                           QStringLiteral("Item no. '%1' not found")},
                                          &dialog);
        choice->setQuiet(reset);
        choice->chosen = [this] { ++chosen; };
    }
};

} // namespace

TEST(NumberNameChoice, TypingFollowsTheNumberAndPickingANameWritesItsNumber)
{
    ChoiceDialog d;
    QTest::keyClicks(d.edit, "B2");
    EXPECT_EQ(d.choice->id(), 2);
    QTest::keyClick(d.edit, Qt::Key_Backspace); // "B": no such number
    EXPECT_EQ(d.choice->id(), 0);
    EXPECT_EQ(test::chosenRow(d.combo), 0);
    test::chooseRow(d.combo, 1, true);
    EXPECT_EQ(d.edit->text(), "A1");
    EXPECT_EQ(d.chosen, 1);
    d.choice->set(2);
    EXPECT_EQ(d.edit->text(), "B2");
    EXPECT_EQ(d.combo->currentText(), "Bolt");
    d.choice->clear();
    EXPECT_EQ(d.choice->id(), 0);
    EXPECT_EQ(d.edit->text(), "");
}

// Giving the name up is no record chosen: the edit empties and `chosen` (which
// a dialog uses to clear what a record excludes) is not run.
TEST(NumberNameChoice, GivingTheNameUpEmptiesTheEditAndChoosesNothing)
{
    ChoiceDialog d;
    ASSERT_NO_FATAL_FAILURE(kt7::test::activate(&d.dialog));
    const struct {
        const char* name;
        std::function<void()> giveUp;
    } cases[] = {
        {"Delete", [&d] { QTest::keyClick(d.combo, Qt::Key_Delete); }},
        {"Home", [&d] { QTest::keyClick(d.combo, Qt::Key_Home); }},
        {"Up", [&d] { QTest::keyClick(d.combo, Qt::Key_Up); }},
        {"the empty row taken in the list", [&d] { test::chooseRow(d.combo, 0, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d.combo->setFocus();
        test::chooseRow(d.combo, 1, true); // Anchor
        ASSERT_EQ(d.edit->text(), "A1");
        d.chosen = 0;
        c.giveUp();
        EXPECT_EQ(d.choice->id(), 0);
        EXPECT_TRUE(d.combo->noneChosen());
        EXPECT_EQ(d.edit->text(), "");
        EXPECT_EQ(d.chosen, 0);
    }
}

TEST(NumberNameChoice, LeavingTheEditChecksTheNumberTypedUnlessForTheQuietButton)
{
    ChoiceDialog d;
    ASSERT_NO_FATAL_FAILURE(kt7::test::activate(&d.dialog));
    d.edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d.edit, "ZZ");
    {
        test::ScriptedPrompt prompt;
        prompt.expect("Item no. 'ZZ' not found");
        d.combo->setFocus(Qt::TabFocusReason); // leaving for the combo checks the number
    }
    EXPECT_TRUE(d.edit->hasFocus());
    EXPECT_EQ(d.edit->selectedText(), "ZZ") << "the number typed stays";
    {
        test::ScriptedPrompt prompt; // nothing asked
        d.reset->setFocus(Qt::TabFocusReason);
    }
    // The dialog's OK checks it again.
    try {
        ui::takeTypedBoxes(&d.dialog);
        ADD_FAILURE() << "an unknown number is taken";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "Item no. 'ZZ' not found");
    }
    EXPECT_TRUE(d.edit->hasFocus());
    d.edit->selectAll();
    QTest::keyClicks(d.edit, "A1");
    ui::takeTypedBoxes(&d.dialog);
    EXPECT_EQ(d.choice->id(), 1);
    EXPECT_EQ(d.chosen, 1);
    EXPECT_FALSE(ui::holdsTypedBoxes(&d.dialog));
    // What the program writes is never read back.
    d.edit->setText("ZZ");
    EXPECT_FALSE(ui::holdsTypedBoxes(&d.dialog));
    d.choice->clear();
}

TEST(NumberNameChoice, ARecordMissingFromTheComboReadsTheListAgainWhereItCan)
{
    ChoiceDialog d;
    d.choice->select(3);
    EXPECT_EQ(d.choice->id(), 0); // a record the list lacks: none chosen
    QStringList names{QStringLiteral("Anchor"), QStringLiteral("Bolt")};
    ui::fillLookup(
        d.combo,
        [&d, &names] {
            ++d.reloads;
            ui::LookupRows rows;
            for (int i = 0; i < names.size(); ++i) rows.append(ui::LookupRow{i + 1, {names[i]}});
            return rows;
        },
        ui::EmptyFirst{0});
    d.reloads = 0;
    names << QStringLiteral("Clamp"); // added since the combo was filled
    d.choice->set(3);
    EXPECT_EQ(d.reloads, 1);
    EXPECT_EQ(d.combo->currentText(), "Clamp");
    EXPECT_EQ(d.edit->text(), "C3");
}
