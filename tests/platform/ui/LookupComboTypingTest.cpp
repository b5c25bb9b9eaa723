// A name typed into a lookup combo, as the platform delivers a user's keys:
// a whole name, spaces, digits and punctuation included, takes the row of
// that name, past the rows the combo holds, in the closed combo and in its
// open list alike; Enter and Tab leave that row chosen with no list open;
// the window hears the row once, when the name ends.
#include "platform/ui/LookupCombo.h"
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/LookupChoice.h"
#include "support/TypedKeys.h"
#include "support/WindowSteps.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace kt7::test {
namespace {

// Names that share first words, among 300 others, so that most lie past the
// rows a combo chosen at the table's start holds.
const QStringList kNames = {
    QStringLiteral("Anchor Bolts"),           QStringLiteral("Fast Courier"),           QStringLiteral("Hydro Electric Company"),
    QStringLiteral("Office Stuff Inc."),      QStringLiteral("Tax collector for Tax1"), QStringLiteral("Tax collector for Tax2"),
    QStringLiteral("Tax collector for Tax10"), QStringLiteral("Znadro Supply AG"),      QStringLiteral("ZZ Tel"),
    QStringLiteral("Électricité Dubois"),
};
constexpr int Others = 300;

// The platform's pace: keys a burst apart, a typist's, and just within the
// keyboard input interval.
int burst() { return 10; }
int typist() { return 150; }
int hesitant() { return QApplication::keyboardInputInterval() - 20; }

class LookupComboTypingTest : public EngineCompanyTest {
public:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        if (IsSkipped()) return;
        QStringList all = kNames;
        for (int i = 1; i <= Others; ++i) all << QStringLiteral("Mid Vendor %1").arg(i, 3, 10, QLatin1Char('0'));
        addVendors(db(), all);
        for (int i = 0; i < all.size(); ++i) keys_[all[i]] = i + 1;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(other);
        ui::LookupSource vendors;
        vendors.table = "Vendor";
        vendors.key = "VendorID";
        vendors.fields = {"VendorName"};
        vendors.index = "VendorName1";
        ui::fillLookup(combo, db(), vendors);
        activate(&window);
    }
    int key(const QString& name) const { return keys_.value(name); }
    // A new visit to the combo, on the row named `name`.
    void visit(const QString& name)
    {
        other->setFocus();
        ASSERT_TRUE(combo->chooseKey(key(name)));
        combo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(combo->isAncestorOf(QApplication::focusWidget()));
    }

    QWidget window;
    ui::LookupCombo* combo = new ui::LookupCombo;
    QLineEdit* other = new QLineEdit;
    QHash<QString, int> keys_;
};

INSTANTIATE_TEST_SUITE_P(Engines, LookupComboTypingTest, bothEngines(), engineName);

TEST_P(LookupComboTypingTest, ANameTypedWholeTakesTheRowOfThatName)
{
    enum Opened { Closed, ByF4, BySpace };
    const struct {
        const char* typed;
        Opened opened;
        Qt::Key end;
        int (*pace)();
        QString expected;
    } cases[] = {
        {"zz tel", Closed, Qt::Key_Return, typist, QStringLiteral("ZZ Tel")},
        {"zz tel", ByF4, Qt::Key_Return, burst, QStringLiteral("ZZ Tel")},
        {"zz tel", BySpace, Qt::Key_Tab, typist, QStringLiteral("ZZ Tel")},
        {"tax collector for tax2", Closed, Qt::Key_Tab, burst, QStringLiteral("Tax collector for Tax2")},
        {"Tax collector for Tax1", ByF4, Qt::Key_Tab, typist, QStringLiteral("Tax collector for Tax1")},
        {"tax collector for tax10", Closed, Qt::Key_Return, hesitant, QStringLiteral("Tax collector for Tax10")},
        {"fast courier", Closed, Qt::Key_Tab, hesitant, QStringLiteral("Fast Courier")},
        {"hydro electric", ByF4, Qt::Key_Return, typist, QStringLiteral("Hydro Electric Company")},
        {"office stuff inc.", Closed, Qt::Key_Return, typist, QStringLiteral("Office Stuff Inc.")},
        {"mid vendor 250", ByF4, Qt::Key_Tab, burst, QStringLiteral("Mid Vendor 250")},
        {"mid vendor 250", Closed, Qt::Key_Return, burst, QStringLiteral("Mid Vendor 250")},
        // Accents, either case.
        {"électricité dubois", Closed, Qt::Key_Return, typist, QStringLiteral("Électricité Dubois")},
        {"ÉLECTRICITÉ D", ByF4, Qt::Key_Tab, typist, QStringLiteral("Électricité Dubois")},
        // One letter typed again: the row starting with both, else the next starting with it.
        {"zz", Closed, Qt::Key_Return, burst, QStringLiteral("ZZ Tel")},
        {"tt", Closed, Qt::Key_Return, burst, QStringLiteral("Tax collector for Tax10")},
        // A text no row starts with leaves the row the name took.
        {"zz telx", Closed, Qt::Key_Return, typist, QStringLiteral("ZZ Tel")},
        {"zz telx", ByF4, Qt::Key_Return, typist, QStringLiteral("ZZ Tel")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("\"%1\", %2, then %3, %4 ms apart")
                         .arg(QString::fromUtf8(c.typed), QLatin1String(c.opened == Closed ? "closed" : c.opened == ByF4 ? "F4" : "Space"),
                              QLatin1String(c.end == Qt::Key_Tab ? "Tab" : "Enter"))
                         .arg(c.pace())
                         .toStdString());
        visit(QStringLiteral("Anchor Bolts"));
        QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
        Typist user(c.pace());
        if (c.opened == ByF4) user.key(Qt::Key_F4);
        if (c.opened == BySpace) user.type(QStringLiteral(" "));
        ASSERT_EQ(combo->popupShown(), c.opened != Closed);
        user.type(QString::fromUtf8(c.typed));
        user.key(c.end);
        EXPECT_FALSE(combo->popupShown()) << "no list left open";
        EXPECT_EQ(combo->currentText(), c.expected);
        EXPECT_EQ(combo->chosenKey(), QVariant(key(c.expected)));
        ASSERT_EQ(said.count(), 1) << "the window hears the row once";
        EXPECT_EQ(said.at(0).at(0), QVariant(key(c.expected)));
        if (c.end == Qt::Key_Tab) EXPECT_EQ(QApplication::focusWidget(), other) << "Tab goes on to the next box";
        else EXPECT_TRUE(combo->isAncestorOf(QApplication::focusWidget()));
        if (combo->popupShown()) combo->hidePopup();
    }
}

// The window hears the row a typed name took once the name ends, whatever
// ends it, and only once; a name that comes back to the row chosen before it
// says nothing; a pause longer than the platform's interval begins another name.
TEST_P(LookupComboTypingTest, TheWindowHearsTheRowOfANameOnceItEnds)
{
    const struct {
        const char* what;
        std::function<void(Typist&, LookupComboTypingTest&)> steps;
        QStringList heard;
    } cases[] = {
        {"Enter",
         [](Typist& u, LookupComboTypingTest&) {
             u.type(QStringLiteral("zz tel"));
             u.key(Qt::Key_Return);
         },
         {QStringLiteral("ZZ Tel")}},
        {"a click on another box",
         [](Typist& u, LookupComboTypingTest& t) {
             u.type(QStringLiteral("zz tel"));
             QTest::mouseClick(t.other, Qt::LeftButton);
         },
         {QStringLiteral("ZZ Tel")}},
        {"the pace passing with no key",
         [](Typist& u, LookupComboTypingTest& t) {
             u.type(QStringLiteral("zz tel"));
             QSignalSpy heard(t.combo, &ui::LookupCombo::keyChosen);
             EXPECT_TRUE(QTest::qWaitFor([&] { return heard.count() > 0; }));
         },
         {QStringLiteral("ZZ Tel")}},
        {"Down after the name",
         [](Typist& u, LookupComboTypingTest&) {
             u.type(QStringLiteral("tax collector for tax1"));
             u.key(Qt::Key_Down);
         },
         {QStringLiteral("Tax collector for Tax1"), QStringLiteral("Tax collector for Tax10")}},
        {"a pause, then another name",
         [](Typist& u, LookupComboTypingTest&) {
             u.type(QStringLiteral("zz"));
             u.pause(QApplication::keyboardInputInterval() + 100);
             u.type(QStringLiteral("fast"));
             u.key(Qt::Key_Return);
         },
         {QStringLiteral("ZZ Tel"), QStringLiteral("Fast Courier")}},
        {"a name through another row back to the one chosen before it",
         [](Typist& u, LookupComboTypingTest& t) {
             t.visit(QStringLiteral("Tax collector for Tax1"));
             u.type(QStringLiteral("tax collector for tax1"));
             u.key(Qt::Key_Return);
         },
         {}},
        {"a name that never leaves the row chosen",
         [](Typist& u, LookupComboTypingTest&) {
             u.type(QStringLiteral("anchor bolts"));
             u.key(Qt::Key_Tab);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        visit(QStringLiteral("Anchor Bolts"));
        Typist user(typist());
        QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
        c.steps(user, *this);
        QStringList heard;
        for (const QList<QVariant>& s : said) heard << combo->textOfKey(s.at(0));
        EXPECT_EQ(heard, c.heard);
    }
}

} // namespace
} // namespace kt7::test
