/*
 * Gathers and prints the General Ledger for one year and period. GeneralLedgerData::accounts reads
 * every GLActual account and sub-account combination of the year, with opening and closing
 * balances summed from the period columns. lines() reads one account's GLHist rows for the period,
 * buckets them by sub-account triple and caches them until a different account is asked for.
 * TrptGeneralLedger loads the accounts into a list row source whose Index column points back into
 * accounts_. Each master row prints the account and its opening balance; the sub-detail callback
 * turns that account's lines into debit and credit rows; a footer prints their sums and the stored
 * closing balance.
 */
#include "ledger/GeneralLedgerReport.h"

#include "ledger/JVReport.h"
#include "ledger/TrialBalanceReport.h"
#include "platform/db/Query.h"
#include "platform/db/TableDef.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

#include <limits>

namespace kt7::ledger {

using namespace report;

namespace {

// PostgreSQL puts NULLs last in ascending order by default. This suffix makes rows without a
// sub-account sort first there.
QString nullsFirst(const db::Database& db) { return db.engine() == db::Engine::PostgreSQL ? QStringLiteral(" NULLS FIRST") : QString(); }

// sumTerm(1, 2, true) gives COALESCE(a."OpeningBal", 0) + COALESCE(a."Amount1", 0) +
// COALESCE(a."Amount2", 0). When from exceeds to, only the opening term, or "0", remains, so
// period 1 opens at OpeningBal alone.
QString sumTerm(int from, int to, bool opening)
{
    QString s = opening ? QStringLiteral(R"(COALESCE(a."OpeningBal", 0))") : QStringLiteral("0");
    for (int i = from; i <= to; ++i) s += QStringLiteral(R"( + COALESCE(a."Amount%1", 0))").arg(i);
    return s;
}

// A NULL or missing sub-account ID becomes nullopt, meaning the combination has no sub-account at
// that level.
std::optional<int> optionalId(const QVariant& v) { return v.isNull() || !v.isValid() ? std::nullopt : std::optional<int>(v.toInt()); }

} // namespace

GeneralLedgerData::GeneralLedgerData(db::Database& db, int year, int period, std::optional<int> onlyAccountId)
    : db_(db), year_(year), period_(period), only_(onlyAccountId)
{
}

GeneralLedgerData::~GeneralLedgerData() = default;

// A period outside 1 to 12 prints both balances as 0. The joins are outer, so a GLActual row with
// no matching account or sub-account is still listed, with empty numbers and names.
QList<GLReportAccount> GeneralLedgerData::accounts()
{
    const bool valid = period_ >= 1 && period_ <= 12;
    const QString nf = nullsFirst(db_);
    db::Query q(db_);
    q.lines() << R"(SELECT a."GLAccountID", a."SubAccount1ID", a."SubAccount2ID", a."SubAccount3ID",)"
              << QStringLiteral(R"(CAST(%1 AS BIGINT) AS "PeriodOpeningBal", CAST(%2 AS BIGINT) AS "PeriodClosingBal",)")
                     .arg(valid ? sumTerm(1, period_ - 1, true) : QStringLiteral("0"),
                          valid ? sumTerm(1, period_, true) : QStringLiteral("0"))
              << R"(g."GLAccount", g."AccountName",)"
              << R"(s1."SubAccount" AS "SubAccount1", s1."SubAccountName" AS "SubAccount1Name",)"
              << R"(s2."SubAccount" AS "SubAccount2", s2."SubAccountName" AS "SubAccount2Name",)"
              << R"(s3."SubAccount" AS "SubAccount3", s3."SubAccountName" AS "SubAccount3Name")"
              << R"(FROM "GLActual" a)"
              << R"(LEFT OUTER JOIN "GLAccnt" g ON g."GLAccountID" = a."GLAccountID")"
              << R"(LEFT OUTER JOIN "GLAcSub1" s1 ON s1."SubAccountID" = a."SubAccount1ID")"
              << R"(LEFT OUTER JOIN "GLAcSub2" s2 ON s2."SubAccountID" = a."SubAccount2ID")"
              << R"(LEFT OUTER JOIN "GLAcSub3" s3 ON s3."SubAccountID" = a."SubAccount3ID")"
              << (only_ ? R"(WHERE a."GLYear" = :SelectedGLYear AND a."GLAccountID" = :GLAccountID)"
                        : R"(WHERE a."GLYear" = :SelectedGLYear)")
              << QStringLiteral(R"(ORDER BY g."GLAccount"%1, s1."SubAccount"%1, s2."SubAccount"%1, s3."SubAccount"%1,)").arg(nf)
              << QStringLiteral(R"(a."GLAccountID", a."SubAccount1ID"%1, a."SubAccount2ID"%1, a."SubAccount3ID"%1)").arg(nf);
    q.bind(QStringLiteral("SelectedGLYear"), year_);
    if (only_) q.bind(QStringLiteral("GLAccountID"), *only_);
    QList<GLReportAccount> out;
    for (q.open(); q.next();) {
        GLReportAccount a;
        a.glAccountId = q.asInteger(QStringLiteral("GLAccountID"));
        a.subAccount1Id = optionalId(q.value(QStringLiteral("SubAccount1ID")));
        a.subAccount2Id = optionalId(q.value(QStringLiteral("SubAccount2ID")));
        a.subAccount3Id = optionalId(q.value(QStringLiteral("SubAccount3ID")));
        a.glAccountWithSubs = accountWithSubs(q.asString(QStringLiteral("GLAccount")), q.asString(QStringLiteral("SubAccount1")),
                                              q.asString(QStringLiteral("SubAccount2")), q.asString(QStringLiteral("SubAccount3")));
        QString name = q.asString(QStringLiteral("AccountName"));
        // Each non-empty sub-account name is appended after " - ", so account name "Cash" with
        // sub-account 2 named "North" gives "Cash - North".
        for (int d = 1; d <= 3; ++d) {
            const QString sub = q.asString(QStringLiteral("SubAccount%1Name").arg(d));
            if (!sub.isEmpty()) name += QStringLiteral(" - ") + sub;
        }
        a.accountNameWithSubs = name;
        a.periodOpeningBal = q.asMoney(QStringLiteral("PeriodOpeningBal"));
        a.periodClosingBal = q.asMoney(QStringLiteral("PeriodClosingBal"));
        out.append(a);
    }
    return out;
}

namespace {

// Stands in for a NULL sub-account ID in cache keys. Both subKey overloads map absence to it, so
// keys built from GLHist rows match keys built from GLActual accounts.
constexpr int NoSub = std::numeric_limits<int>::min();

int subKey(const std::optional<int>& id) { return id ? *id : NoSub; }
int subKey(const QVariant& v) { return v.isNull() || !v.isValid() ? NoSub : v.toInt(); }

} // namespace

QList<GLReportLine> GeneralLedgerData::lines(const GLReportAccount& account)
{
    // The cache holds every period row of one account, so consecutive calls for that account's
    // sub-account combinations reuse one query; asking for another account discards it.
    if (cachedAccount_ != account.glAccountId) {
        cached_.clear();
        cachedAccount_ = account.glAccountId;
        // Equality on the index's leading account, year and period: the period's rows of the account only.
        const QString nf = nullsFirst(db_);
        db::Query q(db_);
        // The value(n) reads below depend on this column order: 0-2 sub-accounts, 3 Source, 4
        // TransType, 5 JVNumber, 7 Amount, 8 TransDescription, 9-10 vendor, 11-12 customer.
        q.lines() << R"(SELECT h."SubAccount1ID", h."SubAccount2ID", h."SubAccount3ID", h."Source", h."TransType", h."JVNumber",)"
                  << R"(h."TransDate", h."Amount", h."TransDescription", v."VendorName", v."VendorNo", c."CustomerName", c."CustomerNo")"
                  << R"(FROM "GLHist" h)"
                  << R"(LEFT OUTER JOIN "Vendor" v ON h."Source" = 'AP' AND v."VendorID" = h."VendorID")"
                  << R"(LEFT OUTER JOIN "Customer" c ON h."Source" = 'AR' AND c."CustomerID" = h."CustomerID")"
                  << R"(WHERE h."GLAccountID" = :GLAccountID AND h."GLYear" = :GLYear AND h."GLPeriod" = :GLPeriod)"
                  << QStringLiteral(
                         R"(ORDER BY h."SubAccount1ID"%1, h."SubAccount2ID"%1, h."SubAccount3ID"%1, h."Source"%1, h."TransType"%1,)")
                         .arg(nf)
                  << R"(h."JVNumber", h."GLHistID")";
        q.bind(QStringLiteral("GLAccountID"), account.glAccountId);
        q.bind(QStringLiteral("GLYear"), year_);
        q.bind(QStringLiteral("GLPeriod"), period_);
        for (q.open(); q.next();) {
            GLReportLine l;
            const QString source = q.value(3).toString();
            l.sourceType = source + QLatin1Char(' ') + q.value(4).toString();
            l.jvNumber = q.value(5).toInt();
            l.transDate = q.asDate(QStringLiteral("TransDate"));
            // Amount is stored as whole money units and read as a 64-bit integer.
            l.amount = Money::fromUnits(q.value(7).toLongLong());
            QString text = q.value(8).toString();
            // The name and number are appended only when the joined number is non-NULL: an AP row
            // gives "text for VendorName (VendorNo)".
            if (source == QLatin1String("AP") && !q.value(10).isNull())
                text += QStringLiteral(" for ") + q.value(9).toString() + QStringLiteral(" (") + q.value(10).toString() + QLatin1Char(')');
            else if (source == QLatin1String("AR") && !q.value(12).isNull())
                text += QStringLiteral(" for ") + q.value(11).toString() + QStringLiteral(" (") + q.value(12).toString() + QLatin1Char(')');
            l.description = db::fitToWidth(text, 100);
            cached_[{subKey(q.value(0)), subKey(q.value(1)), subKey(q.value(2))}].append(l);
        }
    }
    const auto it = cached_.find({subKey(account.subAccount1Id), subKey(account.subAccount2Id), subKey(account.subAccount3Id)});
    // A combination with no rows in the period gets an empty list, so its master row and footer
    // print with no lines.
    return it == cached_.end() ? QList<GLReportLine>() : it->second;
}

bool TrptGeneralLedger::historyEmpty(db::Database& db) { return db.tableEmpty(QStringLiteral("GLHist")); }

// The report takes period before year, and GeneralLedgerData takes year before period.
TrptGeneralLedger::TrptGeneralLedger(db::Database& db, int reportPeriod, int reportYear, std::optional<int> onlyAccountId)
    : data_(std::make_unique<GeneralLedgerData>(db, reportYear, reportPeriod, onlyAccountId)),
      rows_(std::make_unique<ListRowSource>(QStringList{QStringLiteral("Index"), QStringLiteral("GLAccountwSubs"),
                                                        QStringLiteral("AccountNamewSubs"), QStringLiteral("PeriodOpeningBal"),
                                                        QStringLiteral("PeriodClosingBal")}))
{
    // The Index column stores each account's position in accounts_, so the sub-detail callback can
    // find the account behind a master row.
    accounts_ = data_->accounts();
    for (int i = 0; i < accounts_.size(); ++i) {
        const GLReportAccount& a = accounts_[i];
        rows_->append({i, a.glAccountWithSubs, a.accountNameWithSubs, QVariant::fromValue(a.periodOpeningBal),
                       QVariant::fromValue(a.periodClosingBal)});
    }

    shell::setUpPage(*this, QStringLiteral("General Ledger"));
    // The page setup and headings still print when the year has no accounts.
    printIfEmpty = true;
    setDataSet(rows_.get());

    const Font bold{QStringLiteral("Arial"), 8, true};
    const Font body{QStringLiteral("Arial"), 8};
    shell::addTitleBesidePeriod(*this, periodCaption(reportPeriod, reportYear));
    // Columns (mm): account / source, JV no., date, description, debit, credit, balance.
    shell::addRuledHeadings(*this, {{"lblAccount", "Account", 0, 20},
                                    {"lblJVNo", "JV no.", 12, 12, Align::Right},
                                    {"lblDate", "Date", 26, 14},
                                    {"lblDescription", "Description", 41, 85},
                                    {"lblDebit", "Debit", 127, 19, Align::Right},
                                    {"lblCredit", "Credit", 147, 19, Align::Right},
                                    {"lblBalance", "Balance", 167, 23, Align::Right}});

    Band& master = band(BandType::Detail);
    master.name = QStringLiteral("Master");
    master.height = 5.5;
    master.addField(QStringLiteral("GLAccountwSubs"), QStringLiteral("GLAccountwSubs"), {0, 1, 40, 4}, {}, Align::Left, bold);
    master.addField(QStringLiteral("AccountNamewSubs"), QStringLiteral("AccountNamewSubs"), {41, 1, 80, 4}, {}, Align::Left, bold);
    master.addLabel(QStringLiteral("lblOpeningBalance"), QStringLiteral("Opening Balance:"), {122, 1, 40, 4}, Align::Right, body);
    master.addField(QStringLiteral("PeriodOpeningBal"), QStringLiteral("PeriodOpeningBal"), {167, 1, 23, 4}, BalanceFormat, Align::Right,
                    body);

    setSubDetail([this](const RowView& row) -> std::shared_ptr<RowSource> {
        const GLReportAccount& a = accounts_.at(row.value(QStringLiteral("Index")).toInt());
        auto lines = std::make_shared<ListRowSource>(QStringList{
            QStringLiteral("SourceType"), QStringLiteral("JVNumber"), QStringLiteral("TransDate"), QStringLiteral("TransDescriptionPlus"),
            QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Amount")});
        // A positive amount goes to Debit. Zero or a negative amount goes to Credit, negated: 500
        // prints as Debit 500, -200 as Credit 200, and 0 as Credit 0. Amount keeps its sign for
        // the balance sum.
        for (const GLReportLine& l : data_->lines(a))
            lines->append({l.sourceType, l.jvNumber, l.transDate, l.description,
                           l.amount > Money() ? QVariant::fromValue(l.amount) : QVariant(),
                           l.amount > Money() ? QVariant() : QVariant::fromValue(-l.amount), QVariant::fromValue(l.amount)});
        return lines;
    });
    Band& sub = band(BandType::SubDetail);
    sub.name = QStringLiteral("QRSubDetail1");
    sub.height = 4;
    sub.addField(QStringLiteral("SourceType"), QStringLiteral("SourceType"), {2, 0, 12, 4}, {}, Align::Left, body);
    sub.addField(QStringLiteral("JVNumber"), QStringLiteral("JVNumber"), {12, 0, 12, 4}, {}, Align::Right, body);
    sub.addField(QStringLiteral("TransDate"), QStringLiteral("TransDate"), {26, 0, 14, 4}, QStringLiteral("dd mmm yy"), Align::Left, body);
    // A long description wraps onto a second line rather than running under the amounts.
    Element& text =
        sub.addField(QStringLiteral("TransDescriptionPlus"), QStringLiteral("TransDescriptionPlus"), {41, 0, 85, 4}, {}, Align::Left, body);
    text.wrap = true;
    text.stretch = true;
    sub.addField(QStringLiteral("Debit"), QStringLiteral("Debit"), {127, 0, 19, 4}, DebitCreditFormat, Align::Right, body);
    sub.addField(QStringLiteral("Credit"), QStringLiteral("Credit"), {147, 0, 19, 4}, DebitCreditFormat, Align::Right, body);

    // All three sums are reset for each sub-detail run, so the footer totals cover one account
    // combination only.
    addSum(QStringLiteral("Debit"), QStringLiteral("Debit"), Reset::SubDetail, Over::SubDetail);
    addSum(QStringLiteral("Credit"), QStringLiteral("Credit"), Reset::SubDetail, Over::SubDetail);
    addSum(QStringLiteral("Amount"), QStringLiteral("Amount"), Reset::SubDetail, Over::SubDetail);
    Band& footer = band(BandType::SubDetailFooter);
    footer.name = QStringLiteral("HistoryFooter");
    footer.height = 10;
    footer.addRule(0.5, 131, 146);
    footer.addRule(0.5, 151, 166);
    footer.addRule(0.5, 171, 190);
    // The period is zero-padded to two digits: period 3 prints "Period 03 Totals:".
    footer.addLabel(QStringLiteral("lblPeriodTotals"), QStringLiteral("Period %1 Totals:").arg(reportPeriod, 2, 10, QLatin1Char('0')),
                    {41, 1, 85, 4}, Align::Right, body);
    footer.addSumField(QStringLiteral("lblTotGDebit"), QStringLiteral("Debit"), {127, 1, 19, 4}, DebitCreditFormat, Align::Right, body);
    footer.addSumField(QStringLiteral("lblTotGCredit"), QStringLiteral("Credit"), {147, 1, 19, 4}, DebitCreditFormat, Align::Right, body);
    footer.addSumField(QStringLiteral("lblTotGAmount"), QStringLiteral("Amount"), {167, 1, 23, 4}, BalanceFormat, Align::Right, body);
    footer.addLabel(QStringLiteral("lblClosingBalance"), QStringLiteral("Closing Balance:"), {122, 5, 44, 4}, Align::Right, body);
    // The closing balance is the master row's stored PeriodClosingBal from GLActual, not the
    // opening balance plus the printed sum.
    footer.addField(QStringLiteral("PeriodClosingBal"), QStringLiteral("PeriodClosingBal"), {167, 5, 23, 4}, BalanceFormat, Align::Right,
                    body);
    shell::addPrintedFooter(*this);
}

TrptGeneralLedger::~TrptGeneralLedger() = default;

} // namespace kt7::ledger
