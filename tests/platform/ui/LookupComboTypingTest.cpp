// A name typed into a lookup combo, as the platform delivers a user's keys:
// a whole name, spaces, digits, punctuation, emoji, joiners and characters
// composed by dead keys included, typed fast or key by key, mended with
// Backspace, takes the row of that name, past the rows the combo holds, in
// the closed combo and in its open list alike; Enter and Tab leave that row
// chosen with no list open; the window hears the row once, when the name
// ends, before anything the user does next acts; a failed read leaves the
// row the name began on, said once; a combo or window going hears nothing.
#include "platform/db/DbError.h"
#include "platform/ui/LookupCombo.h"
#include "support/ScriptedPrompt.h"
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/LookupChoice.h"
#include "support/TypedKeys.h"
#include "support/WindowSteps.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QToolButton>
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
    QStringLiteral("Électricité Dubois"),     QStringLiteral("Anvil Works"),            QStringLiteral("Sushi Place"),
    QStringLiteral("Sushi 🍣 Bar"),           QStringLiteral("Tea Room"),               QStringLiteral("Tea\u200DHouse"),
    QStringLiteral("Tea\uFEFFGarden"),        QStringLiteral("Ember Vendor"),           QStringLiteral("Élan Vendor Co"),
};
constexpr int Others = 300;

// The platform's pace: keys a burst apart, a typist's, and just within the
// keyboard input interval.
int burst() { return 10; }
int typist() { return 150; }
int hesitant() { return QApplication::keyboardInputInterval() - 20; }
// Key by key: a slow typist's, and slower still.
int slow() { return 600; }
int slower() { return 1500; }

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
        layout->addWidget(before);
        layout->addWidget(combo);
        layout->addWidget(other);
        layout->addWidget(ok);
        layout->addWidget(tool);
        // What the window does next, knowing the row it heard last.
        QObject::connect(combo, &ui::LookupCombo::keyChosen, &window, [this](const QVariant& key) { heard = key; });
        const auto act = [this] { actedOn = heard; };
        QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), &window), &QShortcut::activated, &window, act);
        QObject::connect(ok, &QPushButton::clicked, &window, act);
        tool->setFocusPolicy(Qt::NoFocus); // a toolbar's button
        QObject::connect(tool, &QToolButton::clicked, &window, act);
        window.installEventFilter(closing); // the window deciding its close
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
        if (!window.isVisible()) activate(&window);
        other->setFocus();
        ASSERT_TRUE(combo->chooseKey(key(name)));
        combo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(combo->isAncestorOf(QApplication::focusWidget()));
    }

    QWidget window;
    QLineEdit* before = new QLineEdit;
    ui::LookupCombo* combo = new ui::LookupCombo;
    QLineEdit* other = new QLineEdit;
    QPushButton* ok = new QPushButton(QStringLiteral("&OK"));
    QToolButton* tool = new QToolButton;
    QVariant heard, actedOn;
    QHash<QString, int> keys_;

private:
    // What the window has heard when it is asked to close.
    class Closing : public QObject {
    public:
        explicit Closing(LookupComboTypingTest* t) : QObject(&t->window), t_(t) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close) t_->actedOn = t_->heard;
            return false;
        }
        LookupComboTypingTest* t_;
    };
    Closing* closing = new Closing(this);

public:
};

INSTANTIATE_TEST_SUITE_P(Engines, LookupComboTypingTest, bothEngines(), engineName);

TEST_P(LookupComboTypingTest, ANameTypedWholeTakesTheRowOfThatName)
{
    enum Opened { Closed, ByF4, BySpace };
    const struct {
        const char* typed; // "⌫": Backspace
        Opened opened;
        Qt::Key end;
        int (*pace)();
        QString expected;
        const char* composed = nullptr; // a character the input method composes (a dead acute, then e) before the keys typed
    } cases[] = {
        {"zz tel", Closed, Qt::Key_Return, typist, QStringLiteral("ZZ Tel")},
        {"zz tel", ByF4, Qt::Key_Return, burst, QStringLiteral("ZZ Tel")},
        {"zz tel", BySpace, Qt::Key_Tab, typist, QStringLiteral("ZZ Tel")},
        // Capitals, each with its Shift press.
        {"ZZ Tel", Closed, Qt::Key_Return, typist, QStringLiteral("ZZ Tel")},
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
        // A typo mended with Backspace: the row follows the name left.
        {"fast cx⌫ourier", Closed, Qt::Key_Tab, typist, QStringLiteral("Fast Courier")},
        {"fast cx⌫ourier", ByF4, Qt::Key_Return, typist, QStringLiteral("Fast Courier")},
        {"zz⌫⌫zz tel", Closed, Qt::Key_Return, typist, QStringLiteral("ZZ Tel")},
        {"zz⌫⌫zz tel", ByF4, Qt::Key_Tab, typist, QStringLiteral("ZZ Tel")},
        {"tax collector for tax1⌫2", Closed, Qt::Key_Return, burst, QStringLiteral("Tax collector for Tax2")},
        // Key by key, a slow typist's pace and slower: one name all the same.
        {"zz tel", Closed, Qt::Key_Return, slow, QStringLiteral("ZZ Tel")},
        {"zz tel", Closed, Qt::Key_Tab, slower, QStringLiteral("ZZ Tel")},
        {"zz tel", ByF4, Qt::Key_Return, slower, QStringLiteral("ZZ Tel")},
        {"fast cx⌫ourier", Closed, Qt::Key_Return, slower, QStringLiteral("Fast Courier")},
        // Any character: an emoji, a joiner, a byte order mark.
        {"sushi 🍣 bar", Closed, Qt::Key_Tab, typist, QStringLiteral("Sushi 🍣 Bar")},
        {"sushi 🍣 bar", ByF4, Qt::Key_Return, typist, QStringLiteral("Sushi 🍣 Bar")},
        {"tea\u200Dhouse", Closed, Qt::Key_Return, typist, QStringLiteral("Tea\u200DHouse")},
        {"tea\u200Dhouse", ByF4, Qt::Key_Tab, typist, QStringLiteral("Tea\u200DHouse")},
        {"tea\uFEFFgarden", Closed, Qt::Key_Tab, typist, QStringLiteral("Tea\uFEFFGarden")},
        {"tea\uFEFFgarden", ByF4, Qt::Key_Return, typist, QStringLiteral("Tea\uFEFFGarden")},
        // A character composed by dead keys: an acute, then e.
        {"lan", Closed, Qt::Key_Return, typist, QStringLiteral("Élan Vendor Co"), "é"},
        {"lan", ByF4, Qt::Key_Tab, typist, QStringLiteral("Élan Vendor Co"), "é"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("\"%1%2\", %3, then %4, %5 ms apart")
                         .arg(QString::fromUtf8(c.composed ? c.composed : ""), QString::fromUtf8(c.typed),
                              QLatin1String(c.opened == Closed ? "closed" : c.opened == ByF4 ? "F4" : "Space"),
                              QLatin1String(c.end == Qt::Key_Tab ? "Tab" : "Enter"))
                         .arg(c.pace())
                         .toStdString());
        visit(QStringLiteral("Anchor Bolts"));
        QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
        Typist user(c.pace());
        if (c.opened == ByF4) user.key(Qt::Key_F4);
        if (c.opened == BySpace) user.type(QStringLiteral(" "));
        ASSERT_EQ(combo->popupShown(), c.opened != Closed);
        if (c.composed) user.compose(QStringLiteral("´"), QString::fromUtf8(c.composed));
        user.type(QString::fromUtf8(c.typed));
        EXPECT_EQ(said.count(), 0) << "nothing said while the name goes on";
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
// ends it, before what ends it acts, and only once; a name that comes back to
// the row chosen before it says nothing; a pause says nothing, and a key after
// it that spells no row's start with the name begins another name, the
// window hearing only the row typing ends on.
TEST_P(LookupComboTypingTest, TheWindowHearsTheRowOfANameOnceItEnds)
{
    using T = LookupComboTypingTest;
    const struct {
        const char* what;
        std::function<void(Typist&, T&)> steps;
        QStringList heard;
        QString actedOn = {}; // the row the window had heard when the user's next step acted
    } cases[] = {
        {"Enter",
         [](Typist& u, T&) {
             u.type(QStringLiteral("zz tel"));
             u.key(Qt::Key_Return);
         },
         {QStringLiteral("ZZ Tel")}},
        {"a click on another box",
         [](Typist& u, T& t) {
             u.type(QStringLiteral("zz tel"));
             QTest::mouseClick(t.other, Qt::LeftButton);
         },
         {QStringLiteral("ZZ Tel")}},
        {"Ctrl+S at once",
         [](Typist& u, T&) {
             u.type(QStringLiteral("zz tel"));
             u.key(Qt::Key_S, Qt::ControlModifier);
         },
         {QStringLiteral("ZZ Tel")}, QStringLiteral("ZZ Tel")},
        {"Alt+O at once, a button's shortcut",
         [](Typist& u, T& t) {
             u.type(QStringLiteral("zz tel"));
             u.key(Qt::Key_O, Qt::AltModifier);
             EXPECT_TRUE(QTest::qWaitFor([&t] { return t.actedOn.isValid(); })) << "the button clicked";
         },
         {QStringLiteral("ZZ Tel")}, QStringLiteral("ZZ Tel")},
        {"a click at once on a button that takes no focus",
         [](Typist& u, T& t) {
             u.type(QStringLiteral("zz tel"));
             QTest::mouseClick(t.tool, Qt::LeftButton);
         },
         {QStringLiteral("ZZ Tel")}, QStringLiteral("ZZ Tel")},
        {"a pause says nothing; Tab does",
         [](Typist& u, T& t) {
             QSignalSpy heard(t.combo, &ui::LookupCombo::keyChosen);
             u.type(QStringLiteral("zz tel"));
             u.pause(5000);
             QCoreApplication::processEvents();
             EXPECT_EQ(heard.count(), 0);
             u.key(Qt::Key_Tab);
         },
         {QStringLiteral("ZZ Tel")}},
        {"the window closed by the window manager",
         [](Typist& u, T& t) {
             u.type(QStringLiteral("zz tel"));
             QCloseEvent close;
             QCoreApplication::sendEvent(t.window.windowHandle(), &close);
         },
         {QStringLiteral("ZZ Tel")}, QStringLiteral("ZZ Tel")},
        {"Down after the name",
         [](Typist& u, T&) {
             u.type(QStringLiteral("tax collector for tax1"));
             u.key(Qt::Key_Down);
         },
         {QStringLiteral("Tax collector for Tax1"), QStringLiteral("Tax collector for Tax10")}},
        {"a pause, then another name",
         [](Typist& u, T&) {
             u.type(QStringLiteral("zz"));
             u.pause(QApplication::keyboardInputInterval() + 100);
             u.type(QStringLiteral("fast"));
             u.key(Qt::Key_Return);
         },
         {QStringLiteral("Fast Courier")}},
        {"a name through another row back to the one chosen before it",
         [](Typist& u, T& t) {
             t.visit(QStringLiteral("Tax collector for Tax1"));
             u.type(QStringLiteral("tax collector for tax1"));
             u.key(Qt::Key_Return);
         },
         {}},
        {"a name that never leaves the row chosen",
         [](Typist& u, T&) {
             u.type(QStringLiteral("anchor bolts"));
             u.key(Qt::Key_Tab);
         },
         {}},
        {"the table's first row, its own name typed past another starting alike",
         [](Typist& u, T& t) {
             u.type(QStringLiteral("anchor bolts"));
             EXPECT_EQ(t.combo->currentText(), QStringLiteral("Anchor Bolts"));
             u.key(Qt::Key_Return);
         },
         {}},
        {"in the open list, Shift+Tab takes the row and goes back",
         [](Typist& u, T& t) {
             u.key(Qt::Key_F4);
             u.type(QStringLiteral("zz tel"));
             u.key(Qt::Key_Backtab, Qt::ShiftModifier);
             EXPECT_FALSE(t.combo->popupShown());
             EXPECT_EQ(QApplication::focusWidget(), t.before);
         },
         {QStringLiteral("ZZ Tel")}},
        {"in the open list, a letter sought from the row highlighted",
         [](Typist& u, T& t) {
             t.visit(QStringLiteral("Mid Vendor 001"));
             u.key(Qt::Key_F4);
             for (int i = 0; i < 3; ++i) u.key(Qt::Key_Down);
             u.type(QStringLiteral("m"));
             u.key(Qt::Key_Return);
         },
         {QStringLiteral("Mid Vendor 005")}},
        {"in the open list, an arrow ends a name",
         [](Typist& u, T&) {
             u.key(Qt::Key_F4);
             u.type(QStringLiteral("zz"));
             u.key(Qt::Key_Up);
             u.type(QStringLiteral("t"));
             u.key(Qt::Key_Return);
         },
         {QStringLiteral("Tax collector for Tax1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        visit(QStringLiteral("Anchor Bolts"));
        heard = actedOn = QVariant();
        Typist user(typist());
        QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
        c.steps(user, *this);
        QStringList told;
        for (const QList<QVariant>& s : said) told << combo->textOfKey(s.at(0));
        EXPECT_EQ(told, c.heard);
        if (!c.actedOn.isEmpty()) {
            EXPECT_EQ(combo->textOfKey(actedOn), c.actedOn) << "the window had heard the row when it acted";
        }
        if (combo->popupShown()) combo->hidePopup();
    }
}

// A name whose reads fail from its second key on: the combo goes back to the
// row the name began on, one message says the failure however many keys meet
// it, and the name's end tells the window nothing, the reads back meanwhile
// or not; a new name after a pause is read again.
TEST_P(LookupComboTypingTest, ANameWhoseReadFailsLeavesTheRowItBeganOn)
{
    for (const bool inList : {false, true}) {
        SCOPED_TRACE(inList ? "in the open list" : "closed");
        visit(QStringLiteral("Anchor Bolts"));
        QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
        Typist user(typist());
        if (inList) user.key(Qt::Key_F4);
        // The first key reads: the rows past the combo's first window, far from the row chosen.
        user.type(QStringLiteral("z"));
        {
            ScriptedPrompt prompt;
            prompt.answerAnyWith(ui::OK);
            db().setStatementHook([](const QString&) { throw db::DbError(db::ErrConnectionLost, QStringLiteral("The connection to the database server was lost")); });
            user.type(QStringLiteral("z tel"));
            db().setStatementHook({}); // the reads come back before the name ends
            user.key(Qt::Key_Tab);
            EXPECT_EQ(prompt.seen().size(), 1) << "one message: " << prompt.seenTexts().join(" | ").toStdString();
        }
        EXPECT_FALSE(combo->popupShown());
        EXPECT_EQ(combo->currentText(), QStringLiteral("Anchor Bolts"));
        EXPECT_EQ(said.count(), 0) << "nothing told";

        // Another name, after a pause, is read again.
        ScriptedPrompt quiet;
        visit(QStringLiteral("Anchor Bolts"));
        if (inList) user.key(Qt::Key_F4);
        user.type(QStringLiteral("z"));
        db().setStatementHook([](const QString&) { throw db::DbError(db::ErrConnectionLost, QStringLiteral("lost")); });
        {
            ScriptedPrompt prompt;
            prompt.answerAnyWith(ui::OK);
            user.type(QStringLiteral("z tel"));
        }
        db().setStatementHook({});
        user.pause(QApplication::keyboardInputInterval() + 100);
        user.type(QStringLiteral("tax collector for tax2"));
        user.key(Qt::Key_Return);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Tax collector for Tax2"));
        if (combo->popupShown()) combo->hidePopup();
    }
}

// A window deleted, or a combo, while a typed name's row is untold hears
// nothing: no handler of a window whose destructor has run is called.
TEST_P(LookupComboTypingTest, AWindowOrComboGoingWhileANameIsUntoldHearsNothing)
{
    static int late = 0;
    static bool gone = false;
    class Listening : public QWidget {
    public:
        explicit Listening(db::Database& db)
        {
            auto* layout = new QVBoxLayout(this);
            layout->addWidget(combo);
            layout->addWidget(new QLineEdit);
            ui::LookupSource vendors;
            vendors.table = "Vendor";
            vendors.key = "VendorID";
            vendors.fields = {"VendorName"};
            vendors.index = "VendorName1";
            ui::fillLookup(combo, db, vendors);
            connect(combo, &ui::LookupCombo::keyChosen, this, [this](const QVariant& key) {
                if (gone) {
                    ++late; // a handler of a window whose destructor has run
                    return;
                }
                heard << key;
            });
        }
        ~Listening() override { gone = true; }
        ui::LookupCombo* combo = new ui::LookupCombo;
        QVariantList heard;
    };
    for (const bool comboAlone : {false, true}) {
        SCOPED_TRACE(comboAlone ? "the combo deleted" : "the window deleted");
        late = 0;
        gone = false;
        auto* w = new Listening(db());
        activate(w);
        w->combo->setFocus(Qt::TabFocusReason);
        Typist user(typist());
        user.type(QStringLiteral("zz tel"));
        ASSERT_EQ(w->combo->currentText(), QStringLiteral("ZZ Tel"));
        if (comboAlone) {
            delete w->combo;
            EXPECT_TRUE(w->heard.isEmpty());
            delete w;
        } else {
            delete w;
        }
        EXPECT_EQ(late, 0);
    }
}

// In a table held whole, the whole of it is sought, its last row too, in
// either case.
TEST_P(LookupComboTypingTest, ATableHeldWholeIsSoughtToItsLastRowInEitherCase)
{
    auto* held = new ui::LookupCombo;
    window.layout()->addWidget(held);
    ui::fillLookup(held, [] {
        ui::LookupRows rows;
        int key = 0;
        for (const QString& name : {QStringLiteral("Alpha Co"), QStringLiteral("Gamma Co"), QStringLiteral("Gold Co")})
            rows.append(ui::LookupRow{++key, {name}, key, {name}});
        return rows;
    });
    for (const char* typed : {"gold", "GOLD C"}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(held->chooseKey(1));
        held->setFocus(Qt::TabFocusReason);
        QSignalSpy said(held, &ui::LookupCombo::keyChosen);
        Typist user(typist());
        user.type(QString::fromUtf8(typed));
        user.key(Qt::Key_Return);
        EXPECT_EQ(held->currentText(), QStringLiteral("Gold Co"));
        EXPECT_EQ(said.count(), 1);
    }
}

} // namespace
} // namespace kt7::test
