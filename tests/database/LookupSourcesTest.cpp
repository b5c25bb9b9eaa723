// The lookups over the company's tables: a combo holds a window of rows in
// the order of the table's index, around its choice, read afresh on each
// visit in a few seeks whatever the table's size; rows past the window are
// read when the user goes to them. On both engines.
#include "database/LookupSources.h"
#include "platform/db/Query.h"
#include "support/CompanyFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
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
    static QStringList texts(const QComboBox& combo)
    {
        QStringList n;
        for (int i = 0; i < combo.count(); ++i) n << combo.itemText(i);
        return n;
    }
    // A visit: the focus comes in from another box, then `key`.
    static void visit(QComboBox& combo, int key)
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
    static void type(QComboBox& combo, char letter) { QTest::keyClick(&combo, letter); }
};

TEST_P(LookupSourcesTest, AComboHoldsAWindowAroundItsChoiceReadAfreshOnEachVisit)
{
    addManyVendors(ManyVendors);
    QWidget window;
    auto& combo = *new QComboBox(&window);
    ui::fillLookup(&combo, db(), database::lookups::vendors());
    EXPECT_LT(combo.count(), ManyVendors / 2) << "a window of rows, not the table";
    EXPECT_EQ(combo.itemText(0), "Vendor 0001");

    // Chosen far into the table: the window moves to it.
    const int at = combo.findData(400);
    ASSERT_GE(at, 0);
    combo.setCurrentIndex(at);
    EXPECT_EQ(combo.currentText(), "Vendor 0400");
    EXPECT_LT(combo.count(), ManyVendors / 2);

    // Another workstation renames the chosen row and adds one beside it: the
    // next visit offers both, in a few statements whatever the table's size.
    {
        auto other = db::Database::open(company().location(), db().schema());
        db::Query q(*other);
        q.lines() << R"(UPDATE "Vendor" SET "VendorName" = 'Vendor 0400 Renamed' WHERE "VendorID" = 400)";
        q.exec();
        addVendor(*other, 9001, "N1", "Vendor 0400 Second");
    }
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    const QStringList sent = statementsOf([&] { visit(combo, Qt::Key_Down); });
    EXPECT_LE(sent.size(), 12) << sent.join(" / ").toStdString();
    EXPECT_EQ(combo.currentText(), "Vendor 0400 Second") << "Down from the renamed choice goes to the row added after it";
    EXPECT_EQ(combo.currentData(), QVariant(9001));
    EXPECT_EQ(changed.count(), 1) << "the refill itself changes nothing";
    EXPECT_EQ(combo.itemText(combo.currentIndex() - 1), "Vendor 0400 Renamed");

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
    auto& combo = *new QComboBox(&window);
    ui::fillLookup(&combo, db(), database::lookups::vendors(), ui::EmptyFirst{0});
    combo.setCurrentIndex(combo.findData(200));
    ASSERT_EQ(combo.currentText(), "Vendor 0200");

    QSignalSpy activated(&combo, &QComboBox::activated);
    visit(combo, Qt::Key_End);
    EXPECT_EQ(combo.currentText(), "Zinc Co") << "the table's last row by name";
    EXPECT_EQ(activated.count(), 1);

    QTest::keyClick(&combo, Qt::Key_Home);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentData(), QVariant(0)) << "the empty row before the first";
    EXPECT_EQ(combo.itemText(1), "anchor works") << "by name regardless of case";

    // From the start, a typed "z" is looked up in the table.
    type(combo, 'z');
    EXPECT_EQ(combo.currentText(), "Zinc Co");
    EXPECT_EQ(combo.currentData(), QVariant(9002));
}

TEST_P(LookupSourcesTest, UpAndDownAtTheWindowsEdgesReadTheNextRows)
{
    addManyVendors(ManyVendors);
    QWidget window;
    auto& combo = *new QComboBox(&window);
    ui::fillLookup(&combo, db(), database::lookups::vendors());
    combo.setCurrentIndex(combo.findData(300));
    visit(combo, Qt::Key_Up);
    for (int i = 0; i < 250; ++i) QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(combo.currentText(), "Vendor 0049") << "251 rows up from Vendor 0300";
    for (int i = 0; i < 400; ++i) QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentText(), "Vendor 0449");
}

// A salesman shows as "First Last", in the order of last name then first.
TEST_P(LookupSourcesTest, ShapedRowsShowTheirShape)
{
    db::Query q(db());
    q.lines() << R"(INSERT INTO "Salesman" ("SalesmanID", "FirstName", "LastName") VALUES (1, 'Ann', 'Lee'), (2, NULL, 'Best'))";
    q.exec();
    QComboBox combo;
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
        auto& combo = *new QComboBox(&window);
        ui::fillLookup(&combo, db(), c.lookup);
        QVariantList keys;
        for (int i = 0; i < combo.count(); ++i) keys << combo.itemData(i);
        EXPECT_EQ(keys, (QVariantList{2, 3, 1}));
        EXPECT_EQ(combo.itemText(0), "alpha");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupSourcesTest, bothEngines(), [](const auto& info) {
    return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
});

} // namespace
} // namespace kt7::test
