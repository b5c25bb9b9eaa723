/*
 * Builds the small schema the data engine tests use, and turns a company location into one line of
 * text and back for a helper process. It also runs two helper processes side by side on one
 * company and totals what they posted. Each process's count is read from its standard output.
 */
#include "support/EngineSchema.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace kt7::db;

namespace kt7::test {

Schema testSchema()
{
    using T = FieldType;
    QList<TableDef> t;
    // Balance rows keyed by account, three optional sub-accounts and year.
    t << TableDef{QStringLiteral("GLActual"),
                  {{"GLAccountID", T::Integer, 0, true},
                   {"GLSub1ID", T::Integer},
                   {"GLSub2ID", T::Integer},
                   {"GLSub3ID", T::Integer},
                   {"FiscalYear", T::Smallint, 0, true},
                   {"OpeningBal", T::Money},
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
                  {{"Id", T::Integer, 0, true},
                   {"S", T::String, 5},
                   {"Small", T::Smallint},
                   {"Auto", T::AutoInc},
                   {"B", T::Boolean},
                   {"F", T::Float},
                   {"C", T::Money},
                   {"D", T::Date},
                   {"M", T::Memo},
                   {"G", T::Graphic}},
                  {{"", {"Id"}, true}}};
    // Detail lines numbered by Seq within their document.
    t << TableDef{
        QStringLiteral("Lines"), {{"DocID", T::Integer}, {"Seq", T::Integer}, {"Text", T::String, 20}}, {{"", {"DocID", "Seq"}, true}}};
    return Schema(t);
}

// SQLite gives "sqlite|folder" and PostgreSQL gives "pg|host|port|user|database". For example,
// host h, port 5432, user u and database d give "pg|h|5432|u|d", so no part may contain '|'.
QString encodeLocation(const CompanyLocation& l)
{
    return l.engine == Engine::SQLite ? QStringLiteral("sqlite|") + l.folder
                                      : QStringLiteral("pg|%1|%2|%3|%4").arg(l.host).arg(l.port).arg(l.user, l.databaseName);
}

// Splits on '|' and reads the parts by position. Any first part other than "sqlite" is read as a
// server location, with the port parsed as an integer.
CompanyLocation decodeLocation(const QString& s)
{
    const QStringList p = s.split(QLatin1Char('|'));
    if (p[0] == QLatin1String("sqlite")) return CompanyLocation::local(p[1]);
    return CompanyLocation::server(p[1], p[2].toInt(), p[3], p[4]);
}

QString testHelperProgram() { return QStringLiteral(KT7_BIN_DIR "/kt7_test_helper"); }

// Finds the first "POSTED " in all the output so far and parses the rest of that line; 7 is the
// marker's length. For example, "POSTED 12\n" gives 12. With no marker the test fails, both
// outputs are printed and -1 is returned.
int postedBy(QProcess& process)
{
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("POSTED "));
    EXPECT_GE(at, 0) << out.toStdString() << process.readAllStandardError().toStdString();
    return at < 0 ? -1 : out.mid(at + 7).section(QLatin1Char('\n'), 0, 0).toInt();
}

// Both processes are started before either is waited on, so they work on the same company at once.
// Each gets up to two minutes. A process that printed no count adds -1 to the sum.
int postedByTwo(const QString& command, const db::CompanyLocation& company, const QStringList& arguments)
{
    QProcess a, b;
    for (QProcess* p : {&a, &b}) {
        p->start(testHelperProgram(), QStringList{command, encodeLocation(company)} + arguments);
        EXPECT_TRUE(p->waitForStarted());
    }
    EXPECT_TRUE(a.waitForFinished(120000));
    EXPECT_TRUE(b.waitForFinished(120000));
    return postedBy(a) + postedBy(b);
}

} // namespace kt7::test
