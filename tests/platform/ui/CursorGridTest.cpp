// The list grid over a table larger than the rows it holds: keys and the
// scroll bar carry on past the rows held in both directions, the cursor
// follows, the rows shown stay in place when a block comes in or goes, and
// the grid never holds more than the model's bound.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "platform/ui/CursorGrid.h"
#include "platform/db/Query.h"

#include <QAbstractProxyModel>
#include <QScrollBar>
#include <QTest>

namespace kt7::test {
namespace {

class CursorGridTest : public EngineCompanyTest {};

constexpr int Vouchers = 1500;

// Vouchers 1..N in period 1 + i % 12 numbered 1000 + i: the list order (period
// descending, then number descending) differs from the identity order.
void addVouchers(db::Database& db)
{
    const QString insert =
        QStringLiteral(R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "Posted"))");
    db::Query q(db);
    if (db.engine() == db::Engine::SQLite)
        q.lines() << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)").arg(Vouchers) << insert
                  << "SELECT i, 2008, 1 + i % 12, 1000 + i, 'GL', 'JV', 1 FROM n";
    else
        q.lines()
            << insert
            << QStringLiteral("SELECT i, 2008, 1 + i % 12, 1000 + i, 'GL', 'JV', TRUE FROM generate_series(1, %1) AS i").arg(Vouchers);
    q.exec();
}

QList<int> listOrder()
{
    QList<int> ids;
    for (int i = 1; i <= Vouchers; ++i) ids << i;
    std::sort(ids.begin(), ids.end(), [](int a, int b) {
        const int pa = 1 + a % 12, pb = 1 + b % 12;
        return pa != pb ? pa > pb : a > b;
    });
    return ids;
}

int topRowId(ui::CursorGrid& grid)
{
    const QModelIndex top = grid.indexAt(QPoint(2, 2));
    return grid.model()->index(top.row(), 1).data(Qt::EditRole).toInt() - 1000;
}

TEST_P(CursorGridTest, KeysAndScrollingCarryOnPastTheRowsHeld)
{
    addVouchers(db());
    const QList<int> order = listOrder();
    db::Table jv(db(), "JV");
    jv.setIndex("PeriodJVNumberDESC");
    jv.open();
    ui::CursorGrid grid;
    grid.bind(&jv, {"GLPeriod", "JVNumber"}, {"Period", "No."});
    grid.resize(300, 250);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto* model = qobject_cast<db::TableModel*>(qobject_cast<QAbstractProxyModel*>(grid.model())->sourceModel());
    ASSERT_NE(model, nullptr);

    // Ctrl+End: the last row of the whole list, then Up walks back through it.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(jv.asInteger("JVID"), order.last());
    for (int step = 1; step <= 600; ++step) {
        QTest::keyClick(&grid, Qt::Key_Up);
        ASSERT_EQ(jv.asInteger("JVID"), order[order.size() - 1 - step]) << "step " << step;
        ASSERT_LE(model->rowCount(), db::TableModel::MaxRows);
    }

    // Ctrl+Home, then the scroll bar to its end again and again: every block
    // comes in once, in order, the rows shown staying in place as blocks go.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(jv.asInteger("JVID"), order.first());
    EXPECT_EQ(topRowId(grid), order.first());
    QScrollBar* bar = grid.verticalScrollBar();
    int lastTop = order.first();
    while (model->canFetchMore()) {
        bar->setValue(bar->maximum());
        const int top = topRowId(grid);
        ASSERT_GT(order.indexOf(top), order.indexOf(lastTop));
        lastTop = top;
        ASSERT_LE(model->rowCount(), db::TableModel::MaxRows);
    }
    EXPECT_EQ(model->index(model->rowCount() - 1, 1).data(Qt::EditRole).toInt() - 1000, order.last());
    EXPECT_FALSE(model->atStart());
    // Back up to the top of the rows held: the block before comes in above,
    // and the rows shown stay where they were.
    bar->setValue(bar->minimum() + 1);
    const int second = topRowId(grid);
    bar->setValue(bar->minimum());
    EXPECT_EQ(topRowId(grid), order[order.indexOf(second) - 1]);
    EXPECT_GT(bar->value(), bar->minimum());
    EXPECT_LE(model->rowCount(), db::TableModel::MaxRows);
}

INSTANTIATE_TEST_SUITE_P(Engines, CursorGridTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
