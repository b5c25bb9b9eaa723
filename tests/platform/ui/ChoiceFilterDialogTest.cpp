#include "platform/ui/ChoiceFilterDialog.h"
#include "platform/ui/LookupCombo.h"
#include "support/LookupChoice.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kt7::ui;

namespace {

// Two rows keyed `a` and `b`, an empty first row keyed 0 when asked.
void fillTwo(LookupCombo* box, int a, const QString& aText, int b, const QString& bText, bool emptyRow)
{
    fillLookup(box, [=] { return LookupRows{{a, {aText}}, {b, {bText}}}; }, emptyRow ? std::optional(EmptyFirst{0}) : std::nullopt);
    box->chooseNone();
}

// A list's filter dialog over two choices, 7 and 9, noting what OK applied.
class ProbeFilter : public ChoiceFilterDialog {
public:
    ProbeFilter(const Setup& setup, bool emptyRow) : ChoiceFilterDialog(setup)
    {
        fillTwo(combo, 7, QStringLiteral("Seven"), 9, QStringLiteral("Nine"), emptyRow);
    }
    void open() { rememberChoices(); }
    QList<QPair<int, YesNoAll>> applied;

protected:
    void applyChoices() override { applied.append({choice(), yesNoAll()}); }
};

ChoiceFilterDialog::Setup setup(ChoiceFilterDialog::Look look)
{
    return {.windowName = QStringLiteral("frmProbeFilter"),
            .caption = QStringLiteral("Probe Filter"),
            .comboName = QStringLiteral("cboProbe"),
            .comboLabel = QStringLiteral("Probe:"),
            .groupCaption = QStringLiteral("Posted"),
            .groupName = {},
            .yesName = QStringLiteral("rbYes"),
            .noName = QStringLiteral("rbNo"),
            .allName = QStringLiteral("rbAll"),
            .look = look};
}

} // namespace

TEST(ChoiceFilterDialog, DeleteResetCancelEscapeAndOKKeepTheChoices)
{
    // "None" is the combo's empty row where it has one, else no row.
    struct Case {
        ChoiceFilterDialog::Look look;
        int noneIndex;
    };
    const Case cases[] = {{ChoiceFilterDialog::Look::FormRow, -1}, {ChoiceFilterDialog::Look::PlainRow, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noneIndex);
        ProbeFilter dlg(setup(c.look), c.noneIndex == 0);
        EXPECT_EQ(dlg.combo->objectName(), "cboProbe");
        EXPECT_EQ(dlg.choice(), 0) << "none chosen at first";
        EXPECT_EQ(dlg.yesNoAll(), YesNoAll::All);

        // Delete empties the combo box; an unknown value chooses none.
        dlg.setChoices(9, YesNoAll::No);
        EXPECT_EQ(dlg.choice(), 9);
        QTest::keyClick(dlg.combo, Qt::Key_Delete);
        EXPECT_EQ(kt7::test::chosenRow(dlg.combo), c.noneIndex);
        EXPECT_EQ(dlg.choice(), 0);
        EXPECT_TRUE(dlg.rbNo->isChecked()) << "Delete leaves the radio group alone";
        dlg.setChoices(42, YesNoAll::Yes);
        EXPECT_EQ(kt7::test::chosenRow(dlg.combo), c.noneIndex);

        // Cancel puts back what was remembered when the dialog opened.
        dlg.setChoices(9, YesNoAll::No);
        dlg.open();
        dlg.setChoices(7, YesNoAll::Yes);
        dlg.btnCancelClick();
        EXPECT_EQ(dlg.choice(), 9);
        EXPECT_EQ(dlg.yesNoAll(), YesNoAll::No);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);

        // Esc (and the close box) put them back as Cancel does.
        dlg.open();
        dlg.setChoices(7, YesNoAll::Yes);
        QTest::keyClick(dlg.combo, Qt::Key_Escape);
        EXPECT_EQ(dlg.choice(), 9);
        EXPECT_EQ(dlg.yesNoAll(), YesNoAll::No);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);

        // OK applies the choices as they stand; Reset empties the combo box and selects "All".
        dlg.setChoices(7, YesNoAll::No);
        dlg.btnOKClick();
        ASSERT_EQ(dlg.applied.size(), 1);
        EXPECT_EQ(dlg.applied[0], qMakePair(7, YesNoAll::No));
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        dlg.btnResetClick();
        EXPECT_EQ(kt7::test::chosenRow(dlg.combo), c.noneIndex);
        EXPECT_TRUE(dlg.rbAll->isChecked());

        // Opened with none: Cancel after a choice puts none back.
        dlg.open();
        dlg.setChoices(7, YesNoAll::Yes);
        dlg.btnCancelClick();
        EXPECT_EQ(dlg.choice(), 0);
        EXPECT_TRUE(dlg.combo->noneChosen());
        EXPECT_EQ(kt7::test::chosenRow(dlg.combo), c.noneIndex);
        EXPECT_TRUE(dlg.rbAll->isChecked());
    }
}

TEST(ChoiceFilterDialog, EveryComboIsEmptiedResetAndPutBackAndOKRemembersWhatItApplied)
{
    ChoiceFilterDialog::Setup s = setup(ChoiceFilterDialog::Look::FormRow);
    s.moreCombos = {{QStringLiteral("cboSecond"), QStringLiteral("Second:"), 0}, {QStringLiteral("cboThird"), QStringLiteral("Third:"), 0}};
    ProbeFilter dlg(s, false);
    auto* second = dlg.findChild<LookupCombo*>("cboSecond");
    auto* third = dlg.findChild<LookupCombo*>("cboThird");
    ASSERT_TRUE(second && third);
    for (LookupCombo* box : {second, third}) fillTwo(box, 2, QStringLiteral("Two"), 3, QStringLiteral("Three"), false);
    // Tab goes from combo to combo, then to the group: from the box each
    // lookup combo shows, past the widgets whose focus goes elsewhere.
    auto nextTab = [](QWidget* w) {
        if (w->focusProxy()) w = w->focusProxy();
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy());
        if (auto* lookup = qobject_cast<LookupCombo*>(w->parentWidget())) return static_cast<QWidget*>(lookup);
        return w;
    };
    const QList<QWidget*> order = {dlg.combo, second, third, dlg.rbYes};
    for (int i = 0; i + 1 < order.size(); ++i) EXPECT_EQ(nextTab(order[i]), order[i + 1]) << "tab order " << i;

    dlg.setChoices(9, YesNoAll::Yes);
    second->chooseKey(2);
    third->chooseKey(3);
    QTest::keyClick(second, Qt::Key_Delete);
    EXPECT_EQ(kt7::test::chosenRow(second), -1) << "Delete empties any of the combos";
    EXPECT_EQ(third->chosenKey(), 3);
    EXPECT_EQ(dlg.choice(), 9);

    // OK remembers what it applied: a later Cancel puts that back.
    second->chooseKey(3);
    dlg.btnOKClick();
    dlg.setChoices(7, YesNoAll::No);
    second->chooseNone();
    third->chooseKey(2);
    dlg.btnCancelClick();
    EXPECT_EQ(dlg.choice(), 9);
    EXPECT_EQ(dlg.yesNoAll(), YesNoAll::Yes);
    EXPECT_EQ(second->chosenKey().toInt(), 3);
    EXPECT_EQ(third->chosenKey().toInt(), 3);

    dlg.btnResetClick();
    for (LookupCombo* box : {dlg.combo, second, third}) EXPECT_EQ(kt7::test::chosenRow(box), -1) << box->objectName().toStdString();
    EXPECT_TRUE(dlg.rbAll->isChecked());

    // Remembered with none in each: Cancel after choices puts none back in each.
    dlg.btnOKClick();
    dlg.setChoices(7, YesNoAll::Yes);
    second->chooseKey(2);
    third->chooseKey(3);
    dlg.btnCancelClick();
    for (LookupCombo* box : {dlg.combo, second, third}) EXPECT_TRUE(box->noneChosen()) << box->objectName().toStdString();
}
