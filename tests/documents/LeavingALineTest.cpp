// Leaving a line of an entry window checks the rows the line names (its
// account, its item) by reading them: while another workstation is in the
// middle of writing (saving that very account or item), the check answers at
// once instead of waiting for the write to end. The save, running the same
// check inside its transaction, holds the rows until it ends.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"

#include "inventory/StockEntry.h"
#include "ledger/JVEntry.h"
#include "payables/APInvoiceEntry.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "receivables/ARInvoiceEntry.h"

#include <QSqlQuery>
#include <functional>
#include <memory>

namespace kt7::test {
namespace {

// An entry model with two lines: line 0 names a row that exists, line 1 one
// deleted since it was chosen. `leave` runs the check of leaving a line.
struct OpenEntry {
    std::shared_ptr<void> entry;
    std::function<Decision(int row)> leave;
};

struct LeaveCase {
    const char* name;
    std::function<OpenEntry(db::Database&, int kept, int gone)> open; // account or item IDs
    bool item;                                                        // the lines name items, not accounts
    QString goneRefusal;
};

template <class Entry>
OpenEntry accountLines(db::Database& db, int kept, int gone)
{
    auto e = std::make_shared<Entry>(db);
    e->startNew();
    for (int row : {0, 1}) {
        EXPECT_TRUE(e->appendLine().allowed());
        EXPECT_TRUE(e->setAmount(row, Money::fromCents(row ? -100 : 100)).allowed());
        EXPECT_TRUE(e->setAccount(row, row ? gone : kept).allowed());
    }
    return {e, [e](int row) { return e->checkLine(row); }};
}

OpenEntry stockLines(db::Database& db, inventory::StockDocumentKind kind, int kept, int gone)
{
    auto e = std::make_shared<inventory::StockEntry>(db, kind);
    e->startNew();
    for (int row : {0, 1}) {
        EXPECT_TRUE(e->appendLine().allowed());
        EXPECT_TRUE(e->setQuantity(row, 2).allowed());
        EXPECT_TRUE(e->setItem(row, row ? gone : kept).allowed());
        if (e->receipt()) {
            EXPECT_TRUE(e->setUnitCost(row, Money::fromCents(150)).allowed());
        }
    }
    return {e, [e](int row) { return e->checkLine(row); }};
}

OpenEntry invoiceLines(db::Database& db, int kept, int gone)
{
    auto e = std::make_shared<receivables::ARInvoiceEntry>(db);
    e->startNew();
    for (int row : {0, 1}) {
        EXPECT_TRUE(e->appendLine().allowed());
        EXPECT_TRUE(e->setQuantity(row, 2).allowed());
        EXPECT_TRUE(e->setItem(row, row ? gone : kept).allowed());
    }
    return {e, [e](int row) { return e->checkLine(row); }};
}

class LeavingALineTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        if (IsSkipped()) return;
        setClock(&clock_);
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
        insertRow(db(), "ItemType", {{"ItemTypeID", 1}, {"TypeName", "Stock"}, {"Inventory", true}, {"CostingMethod", 1}});
        insertRow(db(), "Warehse", {{"WarehouseID", 1}, {"WarehouseName", "Main"}});
    }
    void TearDown() override
    {
        setClock(nullptr);
        EngineCompanyTest::TearDown();
    }
    // A new account or item, numbered after its ID.
    int account()
    {
        const QString number = QString::number(1000 + nextId(db(), "GLAccnt", "GLAccountID"));
        return addAccount(db(), number, "Account " + number, 1);
    }
    int item()
    {
        const int id = nextId(db(), "Item", "ItemID");
        insertRow(db(), "Item",
                  {{"ItemID", id}, {"ItemNo", QString("I%1").arg(id)}, {"ItemDescription", QString("Item %1").arg(id)}, {"ItemTypeID", 1}});
        return id;
    }
    void remove(const QString& table, const QString& key, int id)
    {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(DELETE FROM "%1" WHERE "%2" = :id)").arg(table, key);
        q.bind("id", id);
        q.exec();
    }

    FixedClock clock_{QDate(2008, 5, 15)};
};

// The check as the window sees it; an engine error (a write lock or a row
// lock that could not be had) comes back as a refusal carrying its words.
Decision leaving(const OpenEntry& e, int row)
{
    try {
        return e.leave(row);
    } catch (const db::DbError& err) {
        return Decision::refuse(QStringLiteral("engine error: ") + err.message());
    }
}

TEST_P(LeavingALineTest, AnswersAtOnceWhileAnotherWorkstationWritesTheRowsItNames)
{
    using inventory::StockDocumentKind;
    const QString undo = "...\nMake changes or press Esc to undo";
    const QList<LeaveCase> cases = {
        {"journal voucher", accountLines<ledger::JVEntry>, false, "GL Account not found" + undo},
        {"AP invoice", accountLines<payables::APInvoiceEntry>, false, "GL Account not found" + undo},
        {"inventory receipt", [](db::Database& d, int kept, int gone) { return stockLines(d, StockDocumentKind::Receipt, kept, gone); },
         true, "Item not found" + undo},
        {"inventory adjustment",
         [](db::Database& d, int kept, int gone) { return stockLines(d, StockDocumentKind::Adjustment, kept, gone); }, true,
         "Item not found" + undo},
        {"AR invoice", invoiceLines, true, "Item not found" + undo},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = c.item ? "Item" : "GLAccnt";
        const QString key = c.item ? "ItemID" : "GLAccountID";
        const QString nameField = c.item ? "ItemDescription" : "AccountName";
        const int kept = c.item ? item() : account();
        const int gone = c.item ? item() : account();
        const OpenEntry e = c.open(db(), kept, gone);
        remove(table, key, gone);

        // A waiting check would end in the busy wait's error; keep that wait short.
        if (engine() == db::Engine::SQLite) QSqlQuery(db().connection()).exec(QStringLiteral("PRAGMA busy_timeout = 100"));

        // Another workstation saves the line's account or item and has not
        // committed yet: it holds the company's writer (SQLite) and the row (server).
        auto other = db::Database::open(company().location(), db().schema());
        other->begin();
        db::Query save(*other);
        save.lines() << QStringLiteral(R"(UPDATE "%1" SET "%2" = 'Being saved' WHERE "%3" = :id)").arg(table, nameField, key);
        save.bind("id", kept);
        ASSERT_EQ(save.exec(), 1);

        const Decision found = leaving(e, 0);
        EXPECT_TRUE(found.allowed()) << found.message.toStdString();
        EXPECT_EQ(leaving(e, 1).message.toStdString(), c.goneRefusal.toStdString());

        other->rollback();
        if (engine() == db::Engine::SQLite) QSqlQuery(db().connection()).exec(QStringLiteral("PRAGMA busy_timeout = 15000"));

        // The same check run by the save, inside its transaction, holds the
        // row until the save ends: the other workstation's save of it now
        // waits, and with a short lock time-out gives up. (Locally the save's
        // transaction holds the company's writer, whatever the check does.)
        if (engine() == db::Engine::PostgreSQL) {
            db::Transaction saving(db());
            const Decision held = leaving(e, 0);
            EXPECT_TRUE(held.allowed()) << held.message.toStdString();
            QSqlQuery(other->connection()).exec(QStringLiteral("SET lock_timeout = '200ms'"));
            try {
                save.exec();
                ADD_FAILURE() << "the other workstation saved the row the save's check holds";
            } catch (const db::DbError& err) {
                EXPECT_EQ(err.code(), db::ErrRecordLocked) << err.message().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LeavingALineTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
