/*
 * Builds the shared test data. LedgerTable creates an in-memory SQLite database on its own
 * connection, fills a Ledger table with generated rows, and keeps a copy of each row so tests can
 * compare a report against it; the destructor closes and removes that connection. query() returns
 * a row source over the table in report order, and makeListing builds a grouped "Account Listing"
 * report with group and report sums over any row source. The report only gets a raw pointer to its
 * rows, so the caller keeps the row source alive, and the table with it, while laying out.
 */
#include "ReportFixture.h"

#include <QSqlError>
#include <QUuid>
#include <gtest/gtest.h>

namespace kt7::test {

using namespace report;

// A UUID connection name lets several tables exist at once; each ":memory:" connection gets its
// own empty database.
LedgerTable::LedgerTable(int rows, int accounts) : connection_(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE Ledger (ID INTEGER PRIMARY KEY, Account TEXT, Line INTEGER, "
                          "Description TEXT, Amount INTEGER, TransDate TEXT)"));
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO Ledger (Account, Line, Description, Amount, TransDate) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < rows; ++i) {
        GeneratedRow r;
        // Integer division spreads the rows evenly over the accounts in rising order, so each
        // account's rows are contiguous. With 300 rows and 12 accounts, i 0–24 gives 0 ("1000"), i
        // 25 gives 1 ("1010") and i 299 gives 3588/300 = 11 ("1110").
        r.account = QString::number(1000 + 10 * (i * accounts / rows));
        r.line = i + 1;
        // Zero-padded to four digits, so i = 0 gives "Entry 0001"; tests read the line number back
        // from character 6.
        r.description = QStringLiteral("Entry %1").arg(i + 1, 4, 10, QLatin1Char('0'));
        // debits and credits with cents and a fourth decimal now and then
        r.amount = Money::fromUnits(qint64((i % 7) - 3) * 1234567 + (i % 3) * 5);
        q.addBindValue(r.account);
        q.addBindValue(r.line);
        q.addBindValue(r.description);
        // Stored as raw integer units; query() asks for Amount to be read back as Money.
        q.addBindValue(r.amount.units());
        // Every fifth row (i % 5 == 4) gets a NULL date; the others get 2008-01-01 plus i days as
        // ISO text, so row 0 is 2008-01-01.
        q.addBindValue(i % 5 == 4 ? QVariant() : QVariant(QDate(2008, 1, 1).addDays(i).toString(Qt::ISODate)));
        if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
        // Insertion order already matches ORDER BY Account, Line, because the account never
        // decreases and the line rises, so rows() is in report order.
        rows_.append(r);
    }
    db.commit();
}

LedgerTable::~LedgerTable()
{
    // The temporary QSqlDatabase is destroyed before removeDatabase, which Qt requires; queries
    // from query() should not outlive the table.
    QSqlDatabase::database(connection_).close();
    QSqlDatabase::removeDatabase(connection_);
}

std::unique_ptr<QueryRowSource> LedgerTable::query() const
{
    QSqlQuery q(db());
    // Only prepared here; the row source runs it.
    q.prepare(QStringLiteral("SELECT Account, Line, Description, Amount, TransDate FROM Ledger ORDER BY Account, Line"));
    // Amount is listed for reading as Money and TransDate for reading as dates, as the RowSources
    // tests check.
    return std::make_unique<QueryRowSource>(std::move(q), QStringList{QStringLiteral("Amount")}, QStringList{QStringLiteral("TransDate")});
}

std::unique_ptr<Report> makeListing(RowSource* rows)
{
    auto r = std::make_unique<Report>();
    r->setTitle(QStringLiteral("Account Listing"));
    r->setDataSet(rows);
    r->setGroup(QStringLiteral("Account"));
    r->addSum(QStringLiteral("GroupAmount"), QStringLiteral("Amount"), Reset::Group);
    r->addSum(QStringLiteral("ReportAmount"), QStringLiteral("Amount"), Reset::Never);

    Band& title = r->band(BandType::Title);
    title.height = 12;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 120, 8}, Align::Left, Font{QStringLiteral("Arial"), 16, true});

    Band& cols = r->band(BandType::ColumnHeader);
    cols.height = 7;
    // The rules at 0.5 and 6.5 frame the labels at 1.5–5.5 inside the 7-high band.
    cols.addRule(0.5, 0, 190);
    cols.addLabel(QStringLiteral("colAccount"), QStringLiteral("Account"), {0, 1.5, 25, 4});
    cols.addLabel(QStringLiteral("colDescription"), QStringLiteral("Description"), {30, 1.5, 80, 4});
    cols.addLabel(QStringLiteral("colAmount"), QStringLiteral("Amount"), {150, 1.5, 40, 4}, Align::Right);
    cols.addRule(6.5, 0, 190);

    Band& gh = r->band(BandType::GroupHeader);
    gh.height = 6;
    gh.addField(QStringLiteral("ghAccount"), QStringLiteral("Account"), {0, 1, 40, 4}, {}, Align::Left,
                Font{QStringLiteral("Arial"), 10, true});

    Band& detail = r->band(BandType::Detail);
    detail.height = 4.5;
    detail.addField(QStringLiteral("Description"), QStringLiteral("Description"), {30, 0, 80, 4});
    detail.addField(QStringLiteral("Amount"), QStringLiteral("Amount"), {150, 0, 40, 4}, DebitCreditFormat, Align::Right);

    Band& gf = r->band(BandType::GroupFooter);
    gf.height = 7;
    gf.addRule(0.5, 150, 190);
    gf.addField(QStringLiteral("gfAccount"), QStringLiteral("Account"), {0, 1.5, 40, 4});
    gf.addLabel(QStringLiteral("gfLabel"), QStringLiteral("Totals:"), {100, 1.5, 40, 4});
    gf.addSumField(QStringLiteral("lblTotGAmount"), QStringLiteral("GroupAmount"), {150, 1.5, 40, 4}, BalanceFormat, Align::Right);

    Band& sum = r->band(BandType::Summary);
    sum.height = 8;
    sum.addLabel(QStringLiteral("lblReportTotals"), QStringLiteral("Report Totals:"), {100, 2, 40, 4});
    sum.addSumField(QStringLiteral("lblTotRAmount"), QStringLiteral("ReportAmount"), {150, 2, 40, 4}, BalanceFormat, Align::Right);

    Band& pf = r->band(BandType::PageFooter);
    pf.height = 8;
    pf.addRule(1, 0, 190);
    // With the tests' fixed clock on 2008-03-31, this prints "Printed at 31 Mar 08 12:00".
    pf.addDateTime(QStringLiteral("lblPrintedAt"), QStringLiteral("Printed at "), {0, 2, 80, 4}, QStringLiteral("dd mmm yy hh:nn"));
    pf.addPageNumber(QStringLiteral("lblPage"), {140, 2, 50, 4});
    return r;
}

} // namespace kt7::test
