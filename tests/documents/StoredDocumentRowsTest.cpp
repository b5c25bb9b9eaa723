// The stored rows of a document, as the entry windows' edit gate compares
// them: any change of the header or the lines shows, lines written again as
// they were do not, and a document that is gone has none.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/PgSupport.h"

#include "documents/EntryWindow.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <functional>

namespace kt7::test {
namespace {

// The engine is the only parameter, and the test builds its own company, so no state is kept from
// one engine's run to the other.
class StoredDocumentRowsTest : public ::testing::TestWithParam<db::Engine> {};

// Runs a statement on document `id` (":id").
void run(db::Database& db, const QString& sql, int id)
{
    db::Query q(db);
    q.lines() << sql;
    q.bind(QStringLiteral("id"), id);
    q.exec();
}

TEST_P(StoredDocumentRowsTest, EveryChangeShowsAndNothingElse)
{
    // Runs before TempCompany is built, so the skip check comes ahead of any company being made.
    KT7_SKIP_WITHOUT_PG(GetParam());
    TempCompany company(GetParam());
    db::Database& db = company.db();
    const documents::DocumentTables jv{QStringLiteral("JV"), QStringLiteral("JVDet"), QStringLiteral("JVID")};
    // Cents become Money inside a QVariant for insertRow; amount(100) is 100 cents.
    const auto amount = [](qint64 cents) { return QVariant::fromValue(Money::fromCents(cents)); };
    const auto write = [&](int id) {
        insertRow(db, "JV",
                  {{"JVID", id},
                   {"JVNumber", 1000 + id},
                   {"Source", "GL"},
                   {"TransDate", QDate(2008, 5, 9)},
                   {"TransDescription", "Rent"},
                   {"Posted", false}});
        // The two lines, +100 and -100 cents, make the voucher balance to zero.
        insertRow(db, "JVDet", {{"JVID", id}, {"Seq", 1}, {"GLAccountID", 1}, {"GLAmount", amount(100)}});
        insertRow(db, "JVDet", {{"JVID", id}, {"Seq", 2}, {"GLAccountID", 2}, {"GLAmount", amount(-100)}});
    };
    // Each case names itself for SCOPED_TRACE, changes document id, and says whether the stored
    // rows should differ afterwards.
    const struct {
        const char* name;
        std::function<void(int id)> change;
        bool shows;
    } cases[] = {
        {"nothing done", [](int) {}, false},
        {"the lines written again as they were",
         [&](int id) {
             // Every line is deleted and written back with the same values, so the rows read the
             // same and the rewrite must not show.
             run(db, QStringLiteral(R"(DELETE FROM "JVDet" WHERE "JVID" = :id)"), id);
             insertRow(db, "JVDet", {{"JVID", id}, {"Seq", 1}, {"GLAccountID", 1}, {"GLAmount", amount(100)}});
             insertRow(db, "JVDet", {{"JVID", id}, {"Seq", 2}, {"GLAccountID", 2}, {"GLAmount", amount(-100)}});
         },
         false},
        {"a header field",
         [&](int id) { run(db, QStringLiteral(R"(UPDATE "JV" SET "TransDescription" = 'Rent, May' WHERE "JVID" = :id)"), id); }, true},
        {"a header field emptied",
         [&](int id) { run(db, QStringLiteral(R"(UPDATE "JV" SET "TransDescription" = NULL WHERE "JVID" = :id)"), id); }, true},
        {"a line's amount",
         [&](int id) { run(db, QStringLiteral(R"(UPDATE "JVDet" SET "GLAmount" = 1 WHERE "JVID" = :id AND "Seq" = 1)"), id); }, true},
        {"the accounts of the lines swapped",
         [&](int id) { run(db, QStringLiteral(R"(UPDATE "JVDet" SET "GLAccountID" = 3 - "GLAccountID" WHERE "JVID" = :id)"), id); }, true},
        {"a line more",
         [&](int id) {
             // The extra line has no GLAmount.
             insertRow(db, "JVDet", {{"JVID", id}, {"Seq", 3}, {"GLAccountID", 1}});
         },
         true},
        {"a line less", [&](int id) { run(db, QStringLiteral(R"(DELETE FROM "JVDet" WHERE "JVID" = :id AND "Seq" = 2)"), id); }, true},
    };
    // Each case gets a fresh voucher, 1 to 8, with a neighbour 101 to 108, so no case sees
    // another's changes.
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(++id);
        write(id + 100); // another voucher beside it, never counted
        const QByteArray before = documents::storedDocumentRows(db, jv, id);
        ASSERT_FALSE(before.isEmpty());
        c.change(id);
        // The neighbour is changed after the snapshot, so a difference here would mean rows of
        // another voucher were being read.
        run(db, QStringLiteral(R"(UPDATE "JV" SET "TransDescription" = 'Other' WHERE "JVID" = :id)"), id + 100);
        // The raw bytes are compared, so equality means every stored value and line matched.
        EXPECT_EQ(documents::storedDocumentRows(db, jv, id) != before, c.shows);
    }
    // Gone: no rows, whatever lines are left behind.
    run(db, QStringLiteral(R"(DELETE FROM "JV" WHERE "JVID" = :id)"), id);
    // id is 8 here, the "a line less" voucher, whose line with Seq 1 is still stored.
    EXPECT_TRUE(documents::storedDocumentRows(db, jv, id).isEmpty());
}

// engineName names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, StoredDocumentRowsTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
