// The lookups' rows: read in one statement in the order of their index, kept
// for the connection and read again only when the company's data changed,
// through this session or another. On both engines.
#include "database/LookupSources.h"
#include "platform/db/Query.h"
#include "support/CompanyFixture.h"

#include <gtest/gtest.h>

namespace kt7::test {
namespace {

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
    void addVendor(db::Database& session, int id, const QString& no, const QString& name)
    {
        db::Query q(session);
        q.lines() << R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName") VALUES (:id, :no, :name))";
        q.bind("id", id);
        q.bind("no", no);
        q.bind("name", name);
        q.exec();
    }
    static QStringList names(const ui::LookupRows& rows)
    {
        QStringList n;
        for (const ui::LookupRow& r : rows) n << r.texts.join(QLatin1Char('|'));
        return n;
    }
};

TEST_P(LookupSourcesTest, ReadsInOneStatementAndAgainOnlyWhenTheDataChanged)
{
    addVendor(db(), 1, "V1", "bolt works");
    addVendor(db(), 2, "V2", "Anchor Ltd");
    ui::LookupRows first;
    const QStringList reading = statementsOf([&] { first = ui::readLookup(db(), database::lookups::vendorsWithNumber()); });
    EXPECT_EQ(names(first), (QStringList{"Anchor Ltd|V2", "bolt works|V1"})) << "by name regardless of case, the number beside";
    EXPECT_EQ(first.first().key, QVariant(2));
    EXPECT_EQ(reading.filter("\"Vendor\"").size(), 1) << "one statement reads every row: " << reading.join(" / ").toStdString();

    // Nothing changed: the rows kept are given again, no row read.
    const QStringList again = statementsOf([&] { EXPECT_EQ(names(ui::readLookup(db(), database::lookups::vendorsWithNumber())), names(first)); });
    EXPECT_EQ(again.filter("\"Vendor\"").size(), 0) << again.join(" / ").toStdString();
    EXPECT_EQ(again.size(), 1);

    // A row renamed by this session, then one added by another workstation.
    db::Query rename(db());
    rename.lines() << R"(UPDATE "Vendor" SET "VendorName" = 'Zinc Co' WHERE "VendorID" = 2)";
    rename.exec();
    EXPECT_EQ(names(ui::readLookup(db(), database::lookups::vendorsWithNumber())), (QStringList{"bolt works|V1", "Zinc Co|V2"}));
    {
        auto other = db::Database::open(company().location(), db().schema());
        addVendor(*other, 3, "V3", "Cedar Inc");
    }
    EXPECT_EQ(names(ui::readLookup(db(), database::lookups::vendorsWithNumber())), (QStringList{"bolt works|V1", "Cedar Inc|V3", "Zinc Co|V2"}));
}

// Rows read while a transaction is open may be rolled back: they are not kept.
TEST_P(LookupSourcesTest, RowsReadInsideATransactionAreNotKept)
{
    addVendor(db(), 1, "V1", "Anchor Ltd");
    EXPECT_EQ(ui::readLookup(db(), database::lookups::vendors()).size(), 1);
    {
        db::Transaction tx(db());
        addVendor(db(), 2, "V2", "Bolt Ltd");
        EXPECT_EQ(ui::readLookup(db(), database::lookups::vendors()).size(), 2);
    }
    EXPECT_EQ(names(ui::readLookup(db(), database::lookups::vendors())), QStringList{"Anchor Ltd"});
}

// A source shaped apart from one read of the same table is kept apart.
TEST_P(LookupSourcesTest, ShapedRowsAreKeptApartFromPlainOnes)
{
    db::Query q(db());
    q.lines() << R"(INSERT INTO "Salesman" ("SalesmanID", "FirstName", "LastName") VALUES (1, 'Ann', 'Lee'), (2, NULL, 'Best'))";
    q.exec();
    EXPECT_EQ(names(ui::readLookup(db(), database::lookups::salesmen())), (QStringList{"Best", "Ann Lee"})) << "by last name, then first";
    ui::LookupSource plain = database::lookups::salesmen();
    plain.shape = nullptr;
    EXPECT_EQ(names(ui::readLookup(db(), plain)), (QStringList{"|Best", "Ann|Lee"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupSourcesTest, bothEngines(), [](const auto& info) {
    return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
});

} // namespace
} // namespace kt7::test
