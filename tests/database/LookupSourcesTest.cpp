// The lookups over the company's tables: a combo holds a window of rows in
// the order of the table's index, around its choice, read afresh on each
// visit in a few seeks whatever the table's size; rows past the window are
// read when the user goes to them. On both engines.
#include "database/LookupSources.h"
#include "support/LookupChoice.h"
#include "platform/db/Query.h"
#include "support/CompanyFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

constexpr int ManyVendors = 450; // more than two windows of rows

class LookupSourcesTest : public EngineCompanyTest {
protected:
    // The statements the session sends while `fn` runs.
    QStringList statementsOf(const std::function<void()>& fn)
    {
        QStringList sent;
        db().setStatementHook([&sent](const QString& s) { sent << s; });
        fn();
        db().setStatementHook({});
        return sent;
    }
    static void addVendor(db::Database& session, int id, const QString& no, const QString& name)
    {
        db::Query q(session);
        q.lines() << R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName") VALUES (:id, :no, :name))";
        q.bind("id", id);
        q.bind("no", no);
        q.bind("name", name);
        q.exec();
    }
    // Vendors 1..n named "Vendor 0001".. in one statement.
    void addManyVendors(int n)
    {
        QStringList values;
        for (int i = 1; i <= n; ++i) values << QStringLiteral("(%1, 'V%1', 'Vendor %2')").arg(i).arg(i, 4, 10, QLatin1Char('0'));
        db::Query q(db());
        q.lines() << QStringLiteral(R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName") VALUES %1)").arg(values.join(", "));
        q.exec();
    }
    // Another workstation deletes vendor `id`.
    void deleteElsewhere(int id)
    {
        auto other = db::Database::open(company().location(), db().schema());
        db::Query q(*other);
        q.lines() << R"(DELETE FROM "Vendor" WHERE "VendorID" = :id)";
        q.bind("id", id);
        q.exec();
    }
    static QString vendorName(int id) { return QStringLiteral("Vendor %1").arg(id, 4, 10, QLatin1Char('0')); }
    static void waitForList(ui::LookupCombo& combo)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxOf(&combo)->view()->isVisible(); }));
    }
    static QStringList texts(const ui::LookupCombo& combo) { return shownRows(&combo); }
    // A visit: the focus comes in from another box, then `key`.
    static void visit(ui::LookupCombo& combo, int key)
    {
        QWidget* window = combo.window();
        if (!window->findChild<QLineEdit*>("other")) {
            auto* other = new QLineEdit(window);
            other->setObjectName("other");
        }
        if (!window->isVisible()) {
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        }
        window->findChild<QLineEdit*>("other")->setFocus();
        combo.setFocus();
        QTest::keyClick(&combo, Qt::Key(key));
    }
    static void type(ui::LookupCombo& combo, char letter) { QTest::keyClick(&combo, letter); }
};

TEST_P(LookupSourcesTest, AComboHoldsAWindowAroundItsChoiceReadAfreshOnEachVisit)
{
    addManyVendors(ManyVendors);
    QWidget window;
    auto& combo = *new ui::LookupCombo(&window);
    ui::fillLookup(&combo, db(), database::lookups::vendors());
    EXPECT_LT(boxOf(&combo)->count(), ManyVendors / 2) << "a window of rows, not the table";
    EXPECT_EQ(boxOf(&combo)->itemText(0), "Vendor 0001");

    // Chosen far into the table: the window moves to it.
    ASSERT_TRUE(combo.chooseKey(400));
    EXPECT_EQ(combo.currentText(), "Vendor 0400");
    EXPECT_LT(boxOf(&combo)->count(), ManyVendors / 2);

    // Another workstation renames the chosen row and adds one beside it: the
    // next visit offers both, in a few statements whatever the table's size.
    {
        auto other = db::Database::open(company().location(), db().schema());
        db::Query q(*other);
        q.lines() << R"(UPDATE "Vendor" SET "VendorName" = 'Vendor 0400 Renamed' WHERE "VendorID" = 400)";
        q.exec();
        addVendor(*other, 9001, "N1", "Vendor 0400 Second");
    }
    QSignalSpy changed(&combo, &ui::LookupCombo::choiceChanged);
    const QStringList sent = statementsOf([&] { visit(combo, Qt::Key_Down); });
    EXPECT_LE(sent.size(), 12) << sent.join(" / ").toStdString();
    EXPECT_EQ(combo.currentText(), "Vendor 0400 Second") << "Down from the renamed choice goes to the row added after it";
    EXPECT_EQ(combo.chosenKey(), QVariant(9001));
    EXPECT_EQ(changed.count(), 1) << "the refill itself changes nothing";
    EXPECT_EQ(boxOf(&combo)->itemText(test::chosenRow(&combo) - 1), "Vendor 0400 Renamed");

    // A second key of the same visit reads nothing.
    EXPECT_TRUE(statementsOf([&] { QTest::keyClick(&combo, Qt::Key_Down); }).isEmpty());
    EXPECT_EQ(combo.currentText(), "Vendor 0401");
}

TEST_P(LookupSourcesTest, HomeEndAndATypedNameReachRowsPastTheWindow)
{
    addManyVendors(ManyVendors);
    addVendor(db(), 9002, "Z1", "Zinc Co");
    addVendor(db(), 9003, "A1", "anchor works");
    QWidget window;
    auto& combo = *new ui::LookupCombo(&window);
    ui::fillLookup(&combo, db(), database::lookups::vendors(), ui::EmptyFirst{0});
    combo.chooseKey(200);
    ASSERT_EQ(combo.currentText(), "Vendor 0200");

    QSignalSpy taken(&combo, &ui::LookupCombo::keyChosen);
    visit(combo, Qt::Key_End);
    EXPECT_EQ(combo.currentText(), "Zinc Co") << "the table's last row by name";
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(taken.at(0).at(0), QVariant(9002)) << "the key the user took is the row shown";

    QTest::keyClick(&combo, Qt::Key_Home);
    ASSERT_EQ(taken.count(), 2);
    EXPECT_EQ(taken.at(1).at(0), QVariant(0)) << "none, by the empty row's key";
    EXPECT_EQ(test::chosenRow(&combo), 0);
    EXPECT_EQ(combo.chosenKey(), QVariant(0)) << "the empty row before the first";
    EXPECT_EQ(boxOf(&combo)->itemText(1), "anchor works") << "by name regardless of case";

    // From the start, a typed "z" is looked up in the table; Enter tells the row taken.
    type(combo, 'z');
    EXPECT_EQ(combo.currentText(), "Zinc Co");
    EXPECT_EQ(combo.chosenKey(), QVariant(9002));
    QTest::keyClick(&combo, Qt::Key_Return);
    ASSERT_EQ(taken.count(), 3);
    EXPECT_EQ(taken.at(2).at(0), QVariant(9002));
}

TEST_P(LookupSourcesTest, UpAndDownAtTheWindowsEdgesReadTheNextRows)
{
    addManyVendors(ManyVendors);
    QWidget window;
    // Page Up and Page Down move a row at a time in the closed combo, as Up and Down do.
    for (const auto& [up, down] : {std::pair{Qt::Key_Up, Qt::Key_Down}, std::pair{Qt::Key_PageUp, Qt::Key_PageDown}}) {
        SCOPED_TRACE(int(up));
        auto& combo = *new ui::LookupCombo(&window);
        ui::fillLookup(&combo, db(), database::lookups::vendors());
        combo.chooseKey(300);
        visit(combo, up);
        for (int i = 0; i < 250; ++i) QTest::keyClick(&combo, up);
        EXPECT_EQ(combo.currentText(), "Vendor 0049") << "251 rows up from Vendor 0300";
        for (int i = 0; i < 400; ++i) QTest::keyClick(&combo, down);
        EXPECT_EQ(combo.currentText(), "Vendor 0449");
        delete &combo;
    }
}

// Rows of one name: each key chosen is that key's row, not another's of the same name.
TEST_P(LookupSourcesTest, AKeyIsChosenAmongRowsOfTheSameName)
{
    addManyVendors(ManyVendors);
    for (int id : {9011, 9012, 9013}) addVendor(db(), id, QStringLiteral("D%1").arg(id), "Vendor 0300");
    ui::LookupCombo combo;
    ui::fillLookup(&combo, db(), database::lookups::vendors());
    for (int key : {9013, 300, 9012, 9011}) {
        ASSERT_TRUE(combo.chooseKey(key)) << key;
        EXPECT_EQ(combo.chosenKey(), QVariant(key));
        EXPECT_EQ(combo.currentText(), "Vendor 0300");
    }
}

// Home and End in the opened list, the wheel over the closed combo and the
// list's scroll bar dragged to either end reach the table's first and last
// rows, in a one-column list and in a two-column one.
TEST_P(LookupSourcesTest, TheOpenListsKeysTheWheelAndTheThumbReachEveryRow)
{
    addManyVendors(ManyVendors);
    for (const bool twoColumns : {false, true}) {
        SCOPED_TRACE(twoColumns ? "name and number" : "name");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto& combo = *new ui::LookupCombo;
        layout->addWidget(&combo);
        if (twoColumns) combo.showColumns(0, 0);
        ui::fillLookup(&combo, db(), twoColumns ? database::lookups::vendorsWithNumber() : database::lookups::vendors());
        combo.chooseKey(300);

        visit(combo, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxOf(&combo)->view()->isVisible(); }));
        QTest::keyClick(boxOf(&combo)->view(), Qt::Key_End);
        EXPECT_EQ(boxOf(&combo)->view()->horizontalScrollBar()->value(), 0) << "End goes down, never sideways";
        QTest::keyClick(boxOf(&combo)->view(), Qt::Key_Return);
        EXPECT_EQ(combo.currentText(), "Vendor 0450");
        QTest::keyClick(&combo, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxOf(&combo)->view()->isVisible(); }));
        QTest::keyClick(boxOf(&combo)->view(), Qt::Key_Home);
        QTest::keyClick(boxOf(&combo)->view(), Qt::Key_Return);
        EXPECT_EQ(combo.currentText(), "Vendor 0001");

        // The wheel goes on past the window as Down does.
        auto roll = [&](int steps) {
            for (int i = 0; i < std::abs(steps); ++i) {
                QWheelEvent wheel(QPointF(5, 5), combo.mapToGlobal(QPointF(5, 5)), {}, QPoint(0, steps < 0 ? -120 : 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(&combo, &wheel);
            }
        };
        roll(-349);
        EXPECT_EQ(combo.currentText(), "Vendor 0350");
        roll(300);
        EXPECT_EQ(combo.currentText(), "Vendor 0050");

        // The thumb dragged to the bottom shows the table's last rows and stays there; to the top, its first.
        QTest::keyClick(&combo, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxOf(&combo)->view()->isVisible(); }));
        QScrollBar* bar = boxOf(&combo)->view()->verticalScrollBar();
        bar->setSliderDown(true);
        bar->setValue(bar->maximum());
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_EQ(boxOf(&combo)->itemText(boxOf(&combo)->count() - 1), "Vendor 0450") << "the table's last row ends the list";
        bar->setValue(bar->minimum());
        EXPECT_EQ(boxOf(&combo)->itemText(0), "Vendor 0001") << "the table's first row begins it";
        EXPECT_EQ(bar->value(), bar->minimum());
        bar->setSliderDown(false);
        combo.hidePopup();
        EXPECT_EQ(combo.currentText(), "Vendor 0050") << "the thumb chooses nothing";
    }
}

// A typed letter finds the rows whose names start with it in either case,
// any letter's, in the window and past it.
TEST_P(LookupSourcesTest, ATypedLetterFindsEitherCaseOfAnyLetterInAndPastTheWindow)
{
    addManyVendors(ManyVendors);
    const QList<QPair<int, QString>> accented{{9101, QStringLiteral("Ölwerk GmbH")},
                                              {9102, QStringLiteral("Ångström Tools")},
                                              {9103, QStringLiteral("Ærø Trading")},
                                              {9104, QStringLiteral("Émile Ateliers")},
                                              {9105, QStringLiteral("émile bis")},
                                              {9106, QStringLiteral("ørsted lower")},
                                              {9107, QStringLiteral("Überseehandel AG")}};
    for (const auto& [id, name] : accented) addVendor(db(), id, QStringLiteral("X%1").arg(id), name);
    auto type = [](QWidget* w, const QString& letter) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
        QApplication::sendEvent(w, &press);
    };
    // From the first row (the accented names past the window) and from
    // Ölwerk (all of them in the window).
    const struct {
        int from;
        QStringList letters;
        QString expected;
    } cases[] = {
        {1, {"ö"}, "Ölwerk GmbH"}, {1, {"Ö"}, "Ölwerk GmbH"},     {1, {"å"}, "Ångström Tools"},
        {1, {"æ"}, "Ærø Trading"}, {1, {"é"}, "Émile Ateliers"},  {1, {"É"}, "Émile Ateliers"},
        {1, {"é", "é"}, "émile bis"}, {9101, {"é"}, "émile bis"}, {9101, {"É", "é"}, "Émile Ateliers"},
        {9101, {"å"}, "Ångström Tools"},
        // The lower case only in the table: the upper case typed seeks it too
        // (alone, "Ø" would meet "Überseehandel AG" in the order first).
        {1, {"ø"}, "ørsted lower"}, {1, {"Ø"}, "ørsted lower"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(QString::number(c.from) + " " + c.letters.join("")).toStdString());
        QWidget window;
        auto& combo = *new ui::LookupCombo(&window);
        ui::fillLookup(&combo, db(), database::lookups::vendors());
        combo.chooseKey(c.from);
        visit(combo, Qt::Key_Shift);
        for (const QString& l : c.letters) type(&combo, l);
        EXPECT_EQ(combo.currentText(), c.expected);
    }
}

// A combo whose rows are shaped text finds a typed name past its window too.
TEST_P(LookupSourcesTest, AShapedRowsTypedNameIsFoundPastTheWindow)
{
    addManyVendors(ManyVendors);
    addVendor(db(), 9201, "E1", "Eskimo Traders");
    {
        QWidget window;
        auto& combo = *new ui::LookupCombo(&window);
        ui::LookupSource parties = database::lookups::vendorsWithNumber();
        parties.shape = [](const QVariantList& v) { return QStringList{v[0].toString() + "  (" + v[1].toString() + ")"}; };
        ui::fillLookup(&combo, db(), parties);
        combo.chooseKey(300);
        visit(combo, Qt::Key_E);
        EXPECT_EQ(combo.currentText(), "Eskimo Traders  (E1)");
    }
    QStringList values;
    for (int i = 1; i <= 250; ++i) values << QStringLiteral("(%1, 'Sam', 'Lee%2')").arg(i).arg(i, 3, 10, QLatin1Char('0'));
    values << "(300, 'Zoe', 'Zulu')" << "(301, NULL, 'Zorro')";
    db::Query q(db());
    q.lines() << QStringLiteral(R"(INSERT INTO "Salesman" ("SalesmanID", "FirstName", "LastName") VALUES %1)").arg(values.join(", "));
    q.exec();
    QWidget window;
    auto& combo = *new ui::LookupCombo(&window);
    ui::fillLookup(&combo, db(), database::lookups::salesmen());
    combo.chooseKey(1);
    ASSERT_EQ(combo.currentText(), "Sam Lee001");
    visit(combo, Qt::Key_Z);
    EXPECT_EQ(combo.currentText(), "Zorro") << "by last name, then first";
    QTest::keyClick(&combo, Qt::Key_Z);
    EXPECT_EQ(combo.currentText(), "Zoe Zulu");
}

// A chosen row another workstation deletes stays chosen in its place: the
// list opens on it, Up and Down go to its neighbours by name, and reading
// the list to its end keeps it chosen once among the rows.
TEST_P(LookupSourcesTest, AChosenRowDeletedElsewhereStaysInItsPlace)
{
    addManyVendors(ManyVendors);
    const struct {
        int gone;
        Qt::Key key;
    } cases[] = {{300, Qt::Key_Up}, {320, Qt::Key_Down}};
    for (const auto& c : cases) {
        const int gone = c.gone;
        QWidget window;
        auto& combo = *new ui::LookupCombo(&window);
        ui::fillLookup(&combo, db(), database::lookups::vendors());
        combo.chooseKey(gone);
        deleteElsewhere(gone);
        visit(combo, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxOf(&combo)->view()->isVisible(); }));
        const int at = chosenRow(&combo);
        EXPECT_EQ(boxOf(&combo)->view()->currentIndex().row(), at) << "the list opens on the kept row";
        EXPECT_EQ(boxOf(&combo)->itemText(at), QStringLiteral("Vendor %1").arg(gone, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(boxOf(&combo)->itemText(at - 1), QStringLiteral("Vendor %1").arg(gone - 1, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(boxOf(&combo)->itemText(at + 1), QStringLiteral("Vendor %1").arg(gone + 1, 4, 10, QLatin1Char('0')));
        combo.hidePopup();
        QTest::keyClick(&combo, c.key);
        EXPECT_EQ(combo.currentText(), c.key == Qt::Key_Up ? QStringLiteral("Vendor %1").arg(gone - 1, 4, 10, QLatin1Char('0'))
                                                           : QStringLiteral("Vendor %1").arg(gone + 1, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(boxOf(&combo)->findText(QStringLiteral("Vendor %1").arg(gone, 4, 10, QLatin1Char('0'))), -1) << "the kept row goes once left";
    }

    // Read on to the end, the kept row still chosen, once.
    QWidget window;
    auto& combo = *new ui::LookupCombo(&window);
    ui::fillLookup(&combo, db(), database::lookups::vendors());
    combo.chooseKey(310);
    deleteElsewhere(310);
    ui::refillLookup(&combo);
    QAbstractItemModel* model = boxOf(&combo)->model();
    while (model->canFetchMore({})) model->fetchMore({});
    EXPECT_EQ(combo.chosenKey(), QVariant(310));
    EXPECT_EQ(boxOf(&combo)->itemText(boxOf(&combo)->count() - 1), "Vendor 0450");
    QStringList shown;
    for (int i = 0; i < boxOf(&combo)->count(); ++i) shown << boxOf(&combo)->itemText(i);
    EXPECT_EQ(shown.count("Vendor 0310"), 1);
    EXPECT_EQ(shown.indexOf("Vendor 0310") + 1, shown.indexOf("Vendor 0311")) << "kept in its place";
}

// The text of a key the combo does not hold is read from the table; the
// combo's rows and choice stay as they were.
TEST_P(LookupSourcesTest, TheTextOfAKeyPastTheWindowIsReadFromTheTable)
{
    addManyVendors(ManyVendors);
    ui::LookupCombo combo;
    ui::fillLookup(&combo, db(), database::lookups::vendorsWithNumber());
    ASSERT_TRUE(combo.chooseKey(1));
    const QStringList held = shownRows(&combo);
    ASSERT_FALSE(held.contains("Vendor 0400")) << "the window holds the first rows only";
    const struct {
        int key;
        int column;
        QString text;
    } cases[] = {
        {1, 0, "Vendor 0001"}, {400, 0, "Vendor 0400"}, {450, 0, "Vendor 0450"}, {450, 1, "V450"}, {99999, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(combo.textOfKey(c.key, c.column).toStdString(), c.text.toStdString()) << c.key << " column " << c.column;
    EXPECT_EQ(shownRows(&combo), held) << "the window stays";
    EXPECT_EQ(combo.chosenKey(), QVariant(1));
}

// Home and End in the open list go to the table's ends, Home to "none" in a
// combo with an empty row; Enter takes it.
TEST_P(LookupSourcesTest, HomeInTheOpenListOfAComboWithAnEmptyRowTakesNone)
{
    addManyVendors(ManyVendors);
    const struct {
        Qt::Key key;
        QVariant taken;
        QString shown;
    } cases[] = {{Qt::Key_Home, 0, ""}, {Qt::Key_End, 450, "Vendor 0450"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key == Qt::Key_Home ? "Home" : "End");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto& combo = *new ui::LookupCombo;
        layout->addWidget(&combo);
        ui::fillLookup(&combo, db(), database::lookups::vendors(), ui::EmptyFirst{0});
        ASSERT_TRUE(combo.chooseKey(300));
        QSignalSpy taken(&combo, &ui::LookupCombo::keyChosen);
        visit(combo, Qt::Key_F4);
        waitForList(combo);
        QTest::keyClick(boxOf(&combo)->view(), c.key);
        QTest::keyClick(boxOf(&combo)->view(), Qt::Key_Return);
        EXPECT_EQ(combo.chosenKey(), c.taken);
        EXPECT_EQ(combo.currentText().toStdString(), c.shown.toStdString());
        ASSERT_EQ(taken.count(), 1);
        EXPECT_EQ(taken.at(0).at(0), c.taken);
    }
}

// A chosen row deleted elsewhere, kept in its place, goes alone once the
// user moves on from it, though the rows moved meanwhile: the open list's
// thumb dragged to the top (the table's first rows read, the kept row set
// apart) or the list scrolled to its top (the rows before the window read
// above it), then the list closed and Up. Every live row stays listed.
TEST_P(LookupSourcesTest, AKeptDeletedRowGoesAloneOnceLeft)
{
    addManyVendors(ManyVendors);
    enum class Top { Dragged, Scrolled };
    const struct {
        int gone;
        bool emptyRow;
        Top top;
    } cases[] = {{300, false, Top::Dragged}, {310, false, Top::Scrolled}, {50, true, Top::Dragged}, {60, true, Top::Scrolled}};
    QSet<int> deleted;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2, %3")
                         .arg(c.gone)
                         .arg(c.emptyRow ? ", empty row" : "")
                         .arg(c.top == Top::Dragged ? "thumb dragged" : "scrolled")
                         .toStdString());
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto& combo = *new ui::LookupCombo;
        layout->addWidget(&combo);
        ui::fillLookup(&combo, db(), database::lookups::vendors(), c.emptyRow ? std::optional(ui::EmptyFirst{0}) : std::nullopt);
        ASSERT_TRUE(combo.chooseKey(c.gone));
        deleteElsewhere(c.gone);
        visit(combo, Qt::Key_F4);
        waitForList(combo);
        QScrollBar* bar = boxOf(&combo)->view()->verticalScrollBar();
        if (c.top == Top::Dragged) {
            bar->setSliderDown(true);
            bar->setValue(bar->minimum());
            bar->setSliderDown(false);
        } else {
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
        }
        combo.hidePopup();
        ASSERT_EQ(combo.chosenKey(), QVariant(c.gone)) << "still chosen, kept";
        QTest::keyClick(&combo, Qt::Key_Up);
        EXPECT_EQ(combo.currentText().toStdString(), vendorName(c.gone - 1).toStdString());
        deleted << c.gone;
        QStringList shown = shownRows(&combo);
        EXPECT_FALSE(shown.contains(vendorName(c.gone))) << "the kept row goes once left";
        if (c.emptyRow) {
            ASSERT_EQ(shown.value(0), "") << "the empty row first";
            shown.removeFirst();
        }
        ASSERT_FALSE(shown.isEmpty());
        // Every live vendor from the first row shown to the last, in order, once.
        QStringList live;
        for (int v = shown.first().mid(7).toInt(); v <= shown.last().mid(7).toInt(); ++v)
            if (!deleted.contains(v)) live << vendorName(v);
        EXPECT_EQ(shown.join(", ").toStdString(), live.join(", ").toStdString());
        EXPECT_TRUE(live.contains(vendorName(c.gone - 2)));
    }
}

// A shaped combo's typed letter, in either case, finds the next row whose
// shown text starts with it after the choice, past the window: salesmen
// show "First Last" in the order of last name.
TEST_P(LookupSourcesTest, AShapedRowsTypedLetterFindsEitherCaseAfterTheChoice)
{
    QStringList values;
    for (int i = 1; i <= ManyVendors; ++i) values << QStringLiteral("(%1, 'Sam', 'Lee%2')").arg(i).arg(i, 3, 10, QLatin1Char('0'));
    values << QStringLiteral("(501, 'Kim', 'Aaa')") << QStringLiteral("(502, 'Kurt', 'Zzz')") << QStringLiteral("(503, 'Ölaf', 'Zzzz')");
    db::Query q(db());
    q.lines() << QStringLiteral(R"(INSERT INTO "Salesman" ("SalesmanID", "FirstName", "LastName") VALUES %1)").arg(values.join(", "));
    q.exec();
    auto type = [](QWidget* w, const QString& letter) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
        QApplication::sendEvent(w, &press);
    };
    const struct {
        int from;
        QString letter;
        QString expected;
    } cases[] = {
        {1, "ö", "Ölaf Zzzz"}, {1, "Ö", "Ölaf Zzzz"},
        // Kim Aaa stands before the choice: the search goes on from it.
        {225, "k", "Kurt Zzz"}, {225, "K", "Kurt Zzz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(QString::number(c.from) + " " + c.letter).toStdString());
        QWidget window;
        auto& combo = *new ui::LookupCombo(&window);
        ui::fillLookup(&combo, db(), database::lookups::salesmen());
        ASSERT_TRUE(combo.chooseKey(c.from));
        ASSERT_EQ(combo.currentText(), QStringLiteral("Sam Lee%1").arg(c.from, 3, 10, QLatin1Char('0')));
        visit(combo, Qt::Key_Shift);
        type(&combo, c.letter);
        EXPECT_EQ(combo.currentText().toStdString(), c.expected.toStdString());
    }
}

// A salesman shows as "First Last", in the order of last name then first.
TEST_P(LookupSourcesTest, ShapedRowsShowTheirShape)
{
    db::Query q(db());
    q.lines() << R"(INSERT INTO "Salesman" ("SalesmanID", "FirstName", "LastName") VALUES (1, 'Ann', 'Lee'), (2, NULL, 'Best'))";
    q.exec();
    ui::LookupCombo combo;
    ui::fillLookup(&combo, db(), database::lookups::salesmen());
    EXPECT_EQ(texts(combo), (QStringList{"Best", "Ann Lee"})) << "by last name, then first";
}

// Every party source lists its parties by name whatever their case, not in
// the order of their keys.
TEST_P(LookupSourcesTest, PartySourcesListByNameCaseBlind)
{
    struct Party {
        int id;
        const char* name;
    };
    const Party rows[] = {{1, "Zeta"}, {2, "alpha"}, {3, "Mu"}};
    for (const char* table : {"Vendor", "Customer"}) {
        for (const Party& p : rows) {
            db::Query q(db());
            q.lines() << QStringLiteral(R"(INSERT INTO "%1" ("%1ID", "%1No", "%1Name") VALUES (:id, :no, :name))").arg(table);
            q.bind("id", p.id);
            q.bind("no", QStringLiteral("N%1").arg(p.id));
            q.bind("name", p.name);
            q.exec();
        }
    }
    struct Case {
        const char* source;
        ui::LookupSource lookup;
    };
    const Case cases[] = {
        {"vendors", database::lookups::vendors()},
        {"vendors with number", database::lookups::vendorsWithNumber()},
        {"customers", database::lookups::customers()},
        {"customers with number", database::lookups::customersWithNumber()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        QWidget window;
        auto& combo = *new ui::LookupCombo(&window);
        ui::fillLookup(&combo, db(), c.lookup);
        QVariantList keys;
        for (int i = 0; i < boxOf(&combo)->count(); ++i) keys << boxOf(&combo)->itemData(i);
        EXPECT_EQ(keys, (QVariantList{2, 3, 1}));
        EXPECT_EQ(boxOf(&combo)->itemText(0), "alpha");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupSourcesTest, bothEngines(), [](const auto& info) {
    return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
});

} // namespace
} // namespace kt7::test
