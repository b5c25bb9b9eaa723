// A record chosen by number or by name in a filter dialog.
#include "platform/system/Error.h"
#include "platform/ui/NumberNameChoice.h"
#include "support/ScriptedPrompt.h"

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
    QComboBox* combo = new QComboBox;
    QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"));
    ui::NumberNameChoice* choice = nullptr;
    int chosen = 0, reloads = 0;

    ChoiceDialog()
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(combo);
        layout->addWidget(cancel);
        combo->addItem(QString(), 0);
        combo->addItem(QStringLiteral("Anchor"), 1);
        combo->addItem(QStringLiteral("Bolt"), 2);
        choice = new ui::NumberNameChoice(edit, combo,
                                          {[this](const QString& n) { return ids.value(n); }, [this](int id) { return ids.key(id); },
                                           QStringLiteral("Item no. '%1' not found")},
                                          &dialog);
        choice->setQuietButtons({cancel});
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
    EXPECT_EQ(d.combo->currentIndex(), 0);
    emit d.combo->activated(1);
    EXPECT_EQ(d.edit->text(), "A1");
    EXPECT_EQ(d.chosen, 1);
    d.choice->set(2);
    EXPECT_EQ(d.edit->text(), "B2");
    EXPECT_EQ(d.combo->currentText(), "Bolt");
    d.choice->clear();
    EXPECT_EQ(d.choice->id(), 0);
    EXPECT_EQ(d.edit->text(), "");
}

TEST(NumberNameChoice, LeavingTheEditChecksTheNumberUnlessForAQuietButton)
{
    ChoiceDialog d;
    d.dialog.show();
    d.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
    d.edit->setText("ZZ");
    {
        test::ScriptedPrompt prompt;
        prompt.expect("Item no. 'ZZ' not found");
        d.edit->setFocus();
        d.combo->setFocus(); // leaving for the combo checks the number
    }
    EXPECT_TRUE(d.edit->hasFocus());
    EXPECT_EQ(d.edit->selectedText(), "ZZ");
    {
        test::ScriptedPrompt prompt; // nothing asked
        d.cancel->setFocus();
    }
    d.edit->setText("A1");
    d.choice->resolveTyped();
    EXPECT_EQ(d.choice->id(), 1);
    EXPECT_EQ(d.chosen, 1);
    d.edit->setText("ZZ");
    d.combo->setCurrentIndex(0);
    try {
        d.choice->resolveTyped();
        ADD_FAILURE() << "an unknown number is taken";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "Item no. 'ZZ' not found");
    }
    EXPECT_TRUE(d.edit->hasFocus());
    d.edit->clear(); // nothing left to check as the dialog closes
}

TEST(NumberNameChoice, ARecordMissingFromTheComboReadsTheListAgainWhereItCan)
{
    ChoiceDialog d;
    d.choice->select(3);
    EXPECT_EQ(d.choice->id(), 0); // no reload: none chosen
    d.choice->reload = [&d] {
        ++d.reloads;
        d.combo->addItem(QStringLiteral("Clamp"), 3);
    };
    d.choice->set(3);
    EXPECT_EQ(d.reloads, 1);
    EXPECT_EQ(d.combo->currentText(), "Clamp");
    EXPECT_EQ(d.edit->text(), "C3");
}
