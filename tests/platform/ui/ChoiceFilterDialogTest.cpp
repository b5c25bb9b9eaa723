#include "platform/ui/ChoiceFilterDialog.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kt7::ui;

namespace {

// A list's filter dialog over two choices, 7 and 9, noting what OK applied.
class ProbeFilter : public ChoiceFilterDialog {
public:
    explicit ProbeFilter(const Setup& setup) : ChoiceFilterDialog(setup)
    {
        if (setup.noneIndex == 0) combo->addItem(QString(), 0);
        combo->addItem(QStringLiteral("Seven"), 7);
        combo->addItem(QStringLiteral("Nine"), 9);
        combo->setCurrentIndex(setup.noneIndex);
    }
    void open() { rememberChoices(); }
    QList<QPair<int, YesNoAll>> applied;

protected:
    void applyChoices() override { applied.append({choice(), yesNoAll()}); }
};

ChoiceFilterDialog::Setup setup(ChoiceFilterDialog::Look look, int noneIndex)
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
            .look = look,
            .noneIndex = noneIndex};
}

} // namespace

TEST(ChoiceFilterDialog, DeleteResetCancelEscapeAndOKKeepTheChoices)
{
    struct Case {
        ChoiceFilterDialog::Look look;
        int noneIndex;
    };
    const Case cases[] = {{ChoiceFilterDialog::Look::FormRow, -1}, {ChoiceFilterDialog::Look::PlainRow, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noneIndex);
        ProbeFilter dlg(setup(c.look, c.noneIndex));
        EXPECT_EQ(dlg.combo->objectName(), "cboProbe");
        EXPECT_EQ(dlg.choice(), 0) << "none chosen at first";
        EXPECT_EQ(dlg.yesNoAll(), YesNoAll::All);

        // Delete empties the combo box; an unknown value chooses none.
        dlg.setChoices(9, YesNoAll::No);
        EXPECT_EQ(dlg.choice(), 9);
        QTest::keyClick(dlg.combo, Qt::Key_Delete);
        EXPECT_EQ(dlg.combo->currentIndex(), c.noneIndex);
        EXPECT_EQ(dlg.choice(), 0);
        EXPECT_TRUE(dlg.rbNo->isChecked()) << "Delete leaves the radio group alone";
        dlg.setChoices(42, YesNoAll::Yes);
        EXPECT_EQ(dlg.combo->currentIndex(), c.noneIndex);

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
        EXPECT_EQ(dlg.combo->currentIndex(), c.noneIndex);
        EXPECT_TRUE(dlg.rbAll->isChecked());
    }
}

TEST(ChoiceFilterDialog, EveryComboIsEmptiedResetAndPutBackAndOKRemembersWhatItApplied)
{
    ChoiceFilterDialog::Setup s = setup(ChoiceFilterDialog::Look::FormRow, -1);
    s.moreCombos = {{QStringLiteral("cboSecond"), QStringLiteral("Second:"), 0}, {QStringLiteral("cboThird"), QStringLiteral("Third:"), 0}};
    ProbeFilter dlg(s);
    auto* second = dlg.findChild<QComboBox*>("cboSecond");
    auto* third = dlg.findChild<QComboBox*>("cboThird");
    ASSERT_TRUE(second && third);
    for (QComboBox* box : {second, third}) {
        box->addItem(QStringLiteral("Two"), 2);
        box->addItem(QStringLiteral("Three"), 3);
        box->setCurrentIndex(-1);
    }
    // Tab goes from combo to combo, then to the group.
    auto nextTab = [](QWidget* w) {
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    const QList<QWidget*> order = {dlg.combo, second, third, dlg.rbYes};
    for (int i = 0; i + 1 < order.size(); ++i) EXPECT_EQ(nextTab(order[i]), order[i + 1]) << "tab order " << i;

    dlg.setChoices(9, YesNoAll::Yes);
    second->setCurrentIndex(0);
    third->setCurrentIndex(1);
    QTest::keyClick(second, Qt::Key_Delete);
    EXPECT_EQ(second->currentIndex(), -1) << "Delete empties any of the combos";
    EXPECT_EQ(third->currentIndex(), 1);
    EXPECT_EQ(dlg.choice(), 9);

    // OK remembers what it applied: a later Cancel puts that back.
    second->setCurrentIndex(1);
    dlg.btnOKClick();
    dlg.setChoices(7, YesNoAll::No);
    second->setCurrentIndex(-1);
    third->setCurrentIndex(0);
    dlg.btnCancelClick();
    EXPECT_EQ(dlg.choice(), 9);
    EXPECT_EQ(dlg.yesNoAll(), YesNoAll::Yes);
    EXPECT_EQ(second->currentData().toInt(), 3);
    EXPECT_EQ(third->currentData().toInt(), 3);

    dlg.btnResetClick();
    for (QComboBox* box : {dlg.combo, second, third}) EXPECT_EQ(box->currentIndex(), -1) << box->objectName().toStdString();
    EXPECT_TRUE(dlg.rbAll->isChecked());
}
