#include "EngineFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <iostream>
#include <string>

using namespace kt7::db;

namespace kt7::test {

Schema testSchema()
{
    using T = FieldType;
    QList<TableDef> t;
    // Balance rows keyed by account, three optional sub-accounts and year.
    t << TableDef{QStringLiteral("GLActual"),
                  {{"GLAccountID", T::Integer, 0, true}, {"GLSub1ID", T::Integer}, {"GLSub2ID", T::Integer},
                   {"GLSub3ID", T::Integer}, {"FiscalYear", T::Smallint, 0, true}, {"OpeningBal", T::Money},
                   {"Amount1", T::Money}},
                  {{"", {"GLAccountID", "GLSub1ID", "GLSub2ID", "GLSub3ID", "FiscalYear"}, true}}};
    // A master table numbered by max(ID)+1 with a case-insensitive unique name.
    t << TableDef{QStringLiteral("Bank"),
                  {{"BankID", T::Integer}, {"BankName", T::String, 30}, {"Posted", T::Boolean}, {"Code", T::String, 10}},
                  {{"", {"BankID"}, true}, {"BankName1", {"BankName"}, false, true, true}, {"Code", {"Code"}}}};
    // A counter table: no index.
    t << TableDef{QStringLiteral("JVCtl"), {{"NextJVID", T::Integer}, {"NextJVNumber", T::Integer}}, {}};
    // History with an engine-numbered row and a descending index.
    t << TableDef{QStringLiteral("Hist"),
                  {{"HistID", T::AutoInc}, {"HistDate", T::Date}, {"Amount", T::Money}},
                  {{"", {"HistID"}, true}, {"HistDateDESC", {"HistDate", "HistID"}, false, false, false, true}}};
    // Every field type.
    t << TableDef{QStringLiteral("AllTypes"),
                  {{"Id", T::Integer, 0, true}, {"S", T::String, 5}, {"Small", T::Smallint}, {"Auto", T::AutoInc},
                   {"B", T::Boolean}, {"F", T::Float}, {"C", T::Money}, {"D", T::Date}, {"M", T::Memo}, {"G", T::Graphic}},
                  {{"", {"Id"}, true}}};
    // Detail lines numbered by Seq within their document.
    t << TableDef{QStringLiteral("Lines"), {{"DocID", T::Integer}, {"Seq", T::Integer}, {"Text", T::String, 20}},
                  {{"", {"DocID", "Seq"}, true}}};
    return Schema(t);
}

QString encodeLocation(const CompanyLocation& l)
{
    return l.engine == Engine::SQLite ? QStringLiteral("sqlite|") + l.folder
                                      : QStringLiteral("pg|%1|%2|%3|%4").arg(l.host).arg(l.port).arg(l.user, l.databaseName);
}

CompanyLocation decodeLocation(const QString& s)
{
    const QStringList p = s.split(QLatin1Char('|'));
    if (p[0] == QLatin1String("sqlite")) return CompanyLocation::local(p[1]);
    return CompanyLocation::server(p[1], p[2].toInt(), p[3], p[4]);
}

void EngineTest::SetUp()
{
    if (GetParam() == Engine::PostgreSQL) {
        if (!pgAvailable()) GTEST_SKIP() << "PostgreSQL tests need the cluster of scripts/test (KT7_TEST_PG_PORT unset)";
        loc = pgLocation(uniqueDbName());
    } else {
        loc = CompanyLocation::local(dir.filePath(QStringLiteral("company")));
    }
    db = Database::createCompany(loc, testSchema());
}

void EngineTest::TearDown()
{
    db.reset();
    if (GetParam() == Engine::PostgreSQL && pgAvailable()) Database::dropCompany(loc);
}

QProcess* EngineTest::startHelper(const QString& action)
{
    auto* p = new QProcess();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KT7_DB_HELPER"), action);
    env.insert(QStringLiteral("KT7_DB_LOCATION"), encodeLocation(loc));
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DbHelper.Run")});
    p->waitForStarted();
    return p;
}

std::string engineName(const ::testing::TestParamInfo<Engine>& i)
{
    return i.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace kt7::test

// The second session of the two-process tests. It runs only when started by
// EngineTest::startHelper; it reports on stdout and holds its locks until its
// stdin closes (or it is killed).
TEST(DbHelper, Run)
{
    const QString action = qEnvironmentVariable("KT7_DB_HELPER");
    if (action.isEmpty()) GTEST_SKIP() << "second session of the two-process tests; started by them";
    auto db = Database::open(kt7::test::decodeLocation(qEnvironmentVariable("KT7_DB_LOCATION")), kt7::test::testSchema());
    const QStringList a = action.split(QLatin1Char(':'));
    auto say = [](const QString& s) { std::cout << "@@" << s.toStdString() << std::endl; };
    if (a[0] == QLatin1String("lockrecord")) say(db->lockRecord(a[1], a[2].toLongLong(), db.get()) ? "ok" : "refused");
    else if (a[0] == QLatin1String("locktable")) say(db->lockTable(a[1]) ? "ok" : "refused");
    else if (a[0] == QLatin1String("counter")) {
        for (int i = 0; i < a[1].toInt(); ++i) say(QString::number(db->allocateCounter("JVCtl", "NextJVID")));
        return;
    } else if (a[0] == QLatin1String("nextid")) {
        for (int i = 0; i < a[1].toInt(); ++i)
            say(QString::number(db->insertWithNextId("Lines", "Seq", {{"DocID", 7}}, {{"DocID", 7}})));
        return;
    }
    std::string line;
    std::getline(std::cin, line);
}
