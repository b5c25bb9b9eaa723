/*
 * Holds a statement layout in memory and moves it to and from the database. load reads the FStmt
 * row and its FStmtLin, FStmtLAc and FStmtLTo rows into one FStmtLayout. The editing methods
 * change its lists and return a Decision that either allows the edit or names the grid cell it is
 * refused on. save replaces everything stored in one transaction. After every change sortRanges
 * keeps the ranges sorted by line Seq, then by From, so each line's ranges sit together and
 * rangeIndex can turn a grid row into a list index.
 */
#include "ledger/FinancialStmtLayout.h"

#include "platform/db/Query.h"
#include "platform/db/RecordDelete.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"

#include <algorithm>

namespace kt7::ledger {

// A function-local static, built on the first call and shared after that. isIncomeStatementFormat
// treats the first four entries as income statement formats, because they begin with "Net Change".
const QStringList& fstmtColumnFormats()
{
    static const QStringList f = {
        QStringLiteral("Net Change: Simple"),       QStringLiteral("Net Change: Compare month"),
        QStringLiteral("Net Change: Compare year"), QStringLiteral("Net Change: Compare budget"),
        QStringLiteral("Balance: Simple"),          QStringLiteral("Balance: Compare year"),
        QStringLiteral("Balance: Compare budget"),
    };
    return f;
}

// The order here is the order of the editor's type list. setLineType accepts a type only when it
// matches an entry exactly.
const QStringList& fstmtLineTypes()
{
    static const QStringList t = {QStringLiteral("Heading"), QStringLiteral("Detail"), QStringLiteral("Detail Revenue"),
                                  QStringLiteral("Total"), QStringLiteral("Total Revenue")};
    return t;
}

bool isDetailLineType(const QString& type) { return type == QLatin1String("Detail") || type == QLatin1String("Detail Revenue"); }

bool isTotalLineType(const QString& type) { return type == QLatin1String("Total") || type == QLatin1String("Total Revenue"); }

// Compares the first ten characters only, so any format text that starts with "Net Change" counts,
// whatever follows it.
bool isIncomeStatementFormat(const QString& columnFormat) { return columnFormat.left(10) == QLatin1String("Net Change"); }

namespace {

// Byte order of the stored text (the order of the account-number index).
int compareText(const QString& a, const QString& b)
{
    // Both strings are compared as UTF-8 bytes taken as unsigned values, not by locale or by
    // number. So "100" sorts before "20", and "1000" sorts after "100".
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char l, char r) { return uchar(l) < uchar(r); })
               ? -1
               : (x == y ? 0 : 1);
}

} // namespace

bool accountInRange(const QString& account, const QString& from, const QString& to)
{
    // An empty `to` makes the range [from, from], so only an account equal to `from` matches.
    // Example: from "100", to "199" holds "1500", because "100" <= "1500" <= "199" as text, but it
    // does not hold "2".
    const QString& last = to.isEmpty() ? from : to;
    return compareText(from, account) <= 0 && compareText(account, last) <= 0;
}

QList<ChartAccount> readChart(db::Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT "GLAccountID", "GLAccount", "AccountName", "AccountType" FROM "GLAccnt")";
    QList<ChartAccount> out;
    for (q.open(); q.next();)
        out.append({q.asInteger(QStringLiteral("GLAccountID")), q.asString(QStringLiteral("GLAccount")),
                    q.asString(QStringLiteral("AccountName")), q.asInteger(QStringLiteral("AccountType"))});
    // The stable sort keeps the query's order among accounts with equal numbers. Sorting uses
    // compareText so the chart follows the same order the range tests use.
    std::stable_sort(out.begin(), out.end(),
                     [](const ChartAccount& a, const ChartAccount& b) { return compareText(a.number, b.number) < 0; });
    return out;
}

std::optional<FStmtLayout> FStmtLayout::load(db::Database& db, int stmtId)
{
    FStmtLayout l;
    db::Query q(db);
    q.lines() << R"(SELECT "StmtTitle", "ColumnFormat" FROM "FStmt" WHERE "StmtID" = :StmtID)";
    q.bind(QStringLiteral("StmtID"), stmtId);
    // With no FStmt row the statement does not exist, so the function returns nullopt before it
    // reads any child rows.
    q.open();
    if (!q.next()) return std::nullopt;
    l.stmtId = stmtId;
    l.title = q.asString(QStringLiteral("StmtTitle"));
    l.columnFormat = q.asString(QStringLiteral("ColumnFormat"));
    q.close();

    db::Query lin(db);
    // Ordering by LineNo puts the lines in print order. Seq breaks ties between equal LineNo
    // values.
    lin.lines() << R"(SELECT "Seq", "LineHeading", "LineType" FROM "FStmtLin" WHERE "StmtID" = :StmtID)"
                << R"(ORDER BY "LineNo", "Seq")";
    lin.bind(QStringLiteral("StmtID"), stmtId);
    for (lin.open(); lin.next();) {
        l.lines.append(
            {lin.asInteger(QStringLiteral("Seq")), lin.asString(QStringLiteral("LineHeading")), lin.asString(QStringLiteral("LineType"))});
        // nextSeq starts at 1 and ends one past the largest Seq read, so a new line never reuses a
        // stored Seq. Example: Seqs 1, 4 and 2 give nextSeq 5.
        l.nextSeq = std::max(l.nextSeq, l.lines.last().seq + 1);
    }
    db::Query lac(db);
    lac.lines() << R"(SELECT "Seq", "AccountFrom", "AccountTo" FROM "FStmtLAc" WHERE "StmtID" = :StmtID)";
    lac.bind(QStringLiteral("StmtID"), stmtId);
    for (lac.open(); lac.next();)
        l.ranges.append(
            {lac.asInteger(QStringLiteral("Seq")), lac.asString(QStringLiteral("AccountFrom")), lac.asString(QStringLiteral("AccountTo"))});
    // FStmtLAc is read with no ORDER BY, so the ranges are sorted here into the by-line, by-From
    // order that rangesOf and rangeIndex depend on.
    l.sortRanges();
    db::Query lto(db);
    // Ordering by Seq, then SeqEntered, loads the links grouped by line in the order they were
    // entered, which is the order addLink keeps.
    lto.lines() << R"(SELECT "Seq", "TotalLineSeq" FROM "FStmtLTo" WHERE "StmtID" = :StmtID ORDER BY "Seq", "SeqEntered")";
    lto.bind(QStringLiteral("StmtID"), stmtId);
    for (lto.open(); lto.next();) l.links.append({lto.asInteger(QStringLiteral("Seq")), lto.asInteger(QStringLiteral("TotalLineSeq"))});
    return l;
}

void FStmtLayout::sortRanges()
{
    std::stable_sort(ranges.begin(), ranges.end(), [](const FStmtRange& a, const FStmtRange& b) {
        // Orders by line Seq first, then by From as bytes. Because the sort is stable, two ranges
        // with the same From keep their relative order.
        return a.seq != b.seq ? a.seq < b.seq : compareText(a.from, b.from) < 0;
    });
}

int FStmtLayout::indexOfSeq(int seq) const
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].seq == seq) return i;
    return -1;
}

const FStmtLine* FStmtLayout::lineBySeq(int seq) const
{
    const int i = indexOfSeq(seq);
    // The pointer refers to an element of `lines`, so it is only valid until the list is next
    // changed.
    return i < 0 ? nullptr : &lines[i];
}

QList<FStmtRange> FStmtLayout::rangesOf(int seq) const
{
    QList<FStmtRange> out;
    for (const FStmtRange& r : ranges)
        if (r.seq == seq) out.append(r);
    return out;
}

QList<FStmtLink> FStmtLayout::linksOf(int seq) const
{
    QList<FStmtLink> out;
    for (const FStmtLink& k : links)
        if (k.seq == seq) out.append(k);
    return out;
}

QList<FStmtLine> FStmtLayout::totalLines() const
{
    QList<FStmtLine> out;
    for (const FStmtLine& l : lines)
        if (isTotalLineType(l.type)) out.append(l);
    return out;
}

// Seq comes from nextSeq and is never reused within this layout object, even after lines are
// deleted.
int FStmtLayout::addLine(const QString& heading, const QString& type)
{
    const int seq = nextSeq++;
    lines.append({seq, heading, type});
    return seq;
}

void FStmtLayout::deleteLine(int index)
{
    // The line is copied before it is removed, because the removal filters below need its seq and
    // type.
    const FStmtLine line = lines.at(index);
    ranges.removeIf([&](const FStmtRange& r) { return r.seq == line.seq; });
    // A total line also loses every link from detail lines that added into it, so no link is left
    // naming a Seq that is gone.
    links.removeIf([&](const FStmtLink& k) { return k.seq == line.seq || (isTotalLineType(line.type) && k.totalLineSeq == line.seq); });
    lines.removeAt(index);
}

bool FStmtLayout::moveUp(int index)
{
    if (index <= 0 || index >= lines.size()) return false;
    // Only the print positions swap. Seqs stay the same, so the lines' ranges and links move with
    // them.
    lines.swapItemsAt(index, index - 1);
    return true;
}

bool FStmtLayout::moveDown(int index)
{
    if (index < 0 || index + 1 >= lines.size()) return false;
    lines.swapItemsAt(index, index + 1);
    return true;
}

Decision FStmtLayout::setLineType(int index, const QString& type)
{
    const QString grid = QStringLiteral("DBGrid1");
    // The refusal names column 1 of DBGrid1, the Type cell of row `index`, so the editor can put
    // the user back on that cell.
    if (!fstmtLineTypes().contains(type)) return Decision::refuse(QStringLiteral("Choose an item from the list"), grid, index, 1);
    FStmtLine& line = lines[index];
    // A change between Detail and Detail Revenue is allowed even when the line has ranges or
    // links. Only a change away from a detail type is refused, and only while something still
    // hangs off the line.
    if (isDetailLineType(line.type) && !isDetailLineType(type) && (!rangesOf(line.seq).isEmpty() || !linksOf(line.seq).isEmpty()))
        return Decision::refuse(QStringLiteral("To change a detail line to a heading or total you must first delete the "
                                               "Detail Line Properties (accounts and totals)."),
                                grid, index, 1);
    line.type = type;
    return Decision::allow();
}

Decision rangeFromRequired(int row)
{
    return Decision::refuse(QStringLiteral("Field 'From Account' must have a value...\nMake changes or press Esc to undo"),
                            QStringLiteral("gridAccounts"), row, 0);
}

namespace {

Decision fromTwice(int row)
{
    return Decision::refuse(
        QStringLiteral("'From Account' has already been specified...\nEnter a different account number or press Esc to undo"),
        QStringLiteral("gridAccounts"), row, 0);
}

} // namespace

int FStmtLayout::rangeIndex(int seq, int i) const
{
    int n = 0;
    for (int k = 0; k < ranges.size(); ++k)
        if (ranges[k].seq == seq && n++ == i) return k;
    return -1;
}

Decision FStmtLayout::addRange(int seq, const QString& from, const QString& to)
{
    // `row` is the number of ranges the line already has, which is the grid row the new range
    // occupies. Refusals point the user at that row.
    const int row = int(rangesOf(seq).size());
    if (from.isEmpty()) return rangeFromRequired(row);
    for (const FStmtRange& r : ranges)
        if (r.seq == seq && r.from == from) return fromTwice(row);
    ranges.append({seq, from, to});
    sortRanges();
    return Decision::allow();
}

Decision FStmtLayout::setRange(int seq, int i, const QString& from, const QString& to)
{
    const int k = rangeIndex(seq, i);
    // A row index beyond the line's stored ranges means the row is still being typed, so it is
    // added rather than changed.
    if (k < 0) return addRange(seq, from, to);
    if (from.isEmpty()) return rangeFromRequired(i);
    for (int j = 0; j < ranges.size(); ++j)
        if (j != k && ranges[j].seq == seq && ranges[j].from == from) return fromTwice(i);
    ranges[k].from = from;
    ranges[k].to = to;
    // Changing From can move the range to a different place among the line's ranges, so the caller
    // cannot assume it stays at row `i`.
    sortRanges();
    return Decision::allow();
}

void FStmtLayout::restoreRanges(int seq, const QList<FStmtRange>& kept)
{
    // Every current range of the line is dropped before `kept` is added back, so ranges added
    // since `kept` was taken are gone too.
    ranges.removeIf([seq](const FStmtRange& r) { return r.seq == seq; });
    ranges.append(kept);
    sortRanges();
}

void FStmtLayout::removeRange(int seq, int i)
{
    const int k = rangeIndex(seq, i);
    if (k >= 0) ranges.removeAt(k);
}

Decision FStmtLayout::addLink(int seq, int totalLineSeq)
{
    for (const FStmtLink& k : links)
        if (k.seq == seq && k.totalLineSeq == totalLineSeq)
            return Decision::refuse(QStringLiteral("'Total' has already been specified"), QStringLiteral("gridTotals"),
                                    int(linksOf(seq).size()), 0);
    // Kept grouped by line, in the order entered.
    int at = int(links.size());
    // Searches from the end for this line's last link and inserts right after it. Example:
    // [(2,9),(2,10),(5,9)] plus (2,11) becomes [(2,9),(2,10),(2,11),(5,9)]. A line with no links
    // yet gets its link appended at the end.
    for (int k = int(links.size()) - 1; k >= 0; --k)
        if (links[k].seq == seq) {
            at = k + 1;
            break;
        }
    links.insert(at, {seq, totalLineSeq});
    return Decision::allow();
}

void FStmtLayout::removeLink(int seq, int i)
{
    int n = 0;
    for (int k = 0; k < links.size(); ++k)
        if (links[k].seq == seq && n++ == i) {
            links.removeAt(k);
            return;
        }
}

Decision FStmtLayout::checkLine(int index) const
{
    // An index outside the list is allowed rather than refused, so checking a row that is not
    // there does nothing.
    if (index >= 0 && index < lines.size() && lines[index].type.isEmpty())
        return Decision::refuse(QStringLiteral("Field 'Line Type' must have a value"), QStringLiteral("DBGrid1"), index, 1);
    return Decision::allow();
}

Decision FStmtLayout::checkRequired() const
{
    auto required = [](const QString& label) { return QStringLiteral("Field '%1' must have a value").arg(label); };
    // The title is checked after trimming, so a title of only spaces is refused. The format must
    // merely be non-empty.
    if (title.trimmed().isEmpty()) return Decision::refuse(required(QStringLiteral("Statement Title")), QStringLiteral("editStmtTitle"));
    if (columnFormat.isEmpty()) return Decision::refuse(required(QStringLiteral("Column Format")), QStringLiteral("cboColumnFormat"));
    // The first line without a type is the one reported, so the user is sent to the earliest bad
    // row.
    for (int i = 0; i < lines.size(); ++i)
        if (Decision d = checkLine(i); !d) return d;
    return Decision::allow();
}

void FStmtLayout::save(db::Database& db) const
{
    db.transaction([&] {
        auto exec = [&](const QString& sql, const QVariantMap& binds) {
            db::Query q(db);
            q.lines() << sql;
            for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
            return q.exec();
        };
        const QVariantMap id{{QStringLiteral("StmtID"), stmtId}};
        const QVariantMap head{
            {QStringLiteral("StmtID"), stmtId}, {QStringLiteral("StmtTitle"), title}, {QStringLiteral("ColumnFormat"), columnFormat}};
        // exec returns the number of rows changed. Zero means no FStmt row exists yet, as for a
        // new layout, so the header row is inserted instead.
        if (exec(QStringLiteral(R"(UPDATE "FStmt" SET "StmtTitle" = :StmtTitle, "ColumnFormat" = :ColumnFormat WHERE "StmtID" = :StmtID)"),
                 head)
            == 0)
            exec(QStringLiteral(
                     R"(INSERT INTO "FStmt" ("StmtID", "StmtTitle", "ColumnFormat") VALUES (:StmtID, :StmtTitle, :ColumnFormat))"),
                 head);
        // Every child row of the statement is deleted and then written again from memory, so
        // lines, ranges and links removed in the editor do not stay stored.
        exec(QStringLiteral(R"(DELETE FROM "FStmtLAc" WHERE "StmtID" = :StmtID)"), id);
        exec(QStringLiteral(R"(DELETE FROM "FStmtLTo" WHERE "StmtID" = :StmtID)"), id);
        exec(QStringLiteral(R"(DELETE FROM "FStmtLin" WHERE "StmtID" = :StmtID)"), id);

        db::Query lin(db);
        lin.lines() << R"(INSERT INTO "FStmtLin" ("StmtID", "Seq", "LineNo", "LineHeading", "LineType"))"
                    << R"(VALUES (:StmtID, :Seq, :LineNo, :LineHeading, :LineType))";
        for (int i = 0; i < lines.size(); ++i) {
            lin.bind(QStringLiteral("StmtID"), stmtId);
            lin.bind(QStringLiteral("Seq"), lines[i].seq);
            // LineNo is the line's position in the list plus one, which is how a move in the
            // editor becomes the stored print order.
            lin.bind(QStringLiteral("LineNo"), i + 1);
            // The heading is passed through db::fitToWidth with 40 before binding, and From and To
            // with 10 below.
            lin.bind(QStringLiteral("LineHeading"), db::fitToWidth(lines[i].heading, 40));
            lin.bind(QStringLiteral("LineType"), lines[i].type);
            lin.exec();
        }
        db::Query lac(db);
        lac.lines() << R"(INSERT INTO "FStmtLAc" ("StmtID", "Seq", "AccountFrom", "AccountTo"))"
                    << R"(VALUES (:StmtID, :Seq, :AccountFrom, :AccountTo))";
        for (const FStmtRange& r : ranges) {
            lac.bind(QStringLiteral("StmtID"), stmtId);
            lac.bind(QStringLiteral("Seq"), r.seq);
            lac.bind(QStringLiteral("AccountFrom"), db::fitToWidth(r.from, 10));
            lac.bind(QStringLiteral("AccountTo"), db::fitToWidth(r.to, 10));
            lac.exec();
        }
        db::Query lto(db);
        lto.lines() << R"(INSERT INTO "FStmtLTo" ("StmtID", "Seq", "TotalLineSeq") VALUES (:StmtID, :Seq, :TotalLineSeq))";
        for (const FStmtLink& k : links) {
            lto.bind(QStringLiteral("StmtID"), stmtId);
            lto.bind(QStringLiteral("Seq"), k.seq);
            lto.bind(QStringLiteral("TotalLineSeq"), k.totalLineSeq);
            lto.exec();
        }
    });
}

void FStmtLayout::autoCreate(bool incomeStatement, const QList<ChartAccount>& chart)
{
    // Every line, range and link is replaced. The title and format are kept only when they already
    // suit the kind of statement chosen.
    lines.clear();
    ranges.clear();
    links.clear();
    const int n = int(chart.size());
    nextSeq = 1;
    auto line = [&](const QString& heading, const QString& type) {
        const int seq = nextSeq++;
        lines.append({seq, heading, type});
        return seq;
    };
    auto total = [&](const QString& heading, const QString& type, int seq) { lines.append({seq, heading, type}); };
    // Each matching chart account gets one line named after the account, with a single-account
    // range (To left empty) and links to the totals listed.
    auto detail = [&](const ChartAccount& a, const QString& type, std::initializer_list<int> totals) {
        const int seq = line(a.name, type);
        ranges.append({seq, a.number, {}});
        for (int t : totals) links.append({seq, t});
    };
    auto ofType = [&](int type) {
        QList<ChartAccount> out;
        for (const ChartAccount& a : chart)
            if (a.type == type) out.append(a);
        return out;
    };
    const QString heading = QStringLiteral("Heading");
    // Total lines take the fixed Seqs n+100 onwards. Line-created Seqs reach at most n+8, so they
    // never collide. Example: with 5 accounts the income statement totals are 105, 106 and 107,
    // and nextSeq becomes 108. Detail links name these Seqs before the total lines are appended.
    if (incomeStatement) {
        if (title.left(6) != QLatin1String("Income") && title.left(6) != QLatin1String("Profit"))
            title = QStringLiteral("Income Statement");
        if (columnFormat.left(10) != QLatin1String("Net Change")) columnFormat = QStringLiteral("Net Change: Simple");
        line(QStringLiteral("Revenue"), heading);
        // Chart type 3 accounts go under Revenue. Their lines add into Total Revenue (n+100) and
        // Net Income (n+102).
        for (const ChartAccount& a : ofType(3)) detail(a, QStringLiteral("Detail Revenue"), {n + 100, n + 102});
        total(QStringLiteral("Total Revenue"), QStringLiteral("Total Revenue"), n + 100);
        line({}, heading);
        line(QStringLiteral("Expenses"), heading);
        for (const ChartAccount& a : ofType(4)) detail(a, QStringLiteral("Detail"), {n + 101, n + 102});
        total(QStringLiteral("Total Expenses"), QStringLiteral("Total"), n + 101);
        line({}, heading);
        total(QStringLiteral("Net Income"), QStringLiteral("Total Revenue"), n + 102);
        nextSeq = n + 103;
    } else {
        if (title.left(7) != QLatin1String("Balance")) title = QStringLiteral("Balance Sheet");
        if (columnFormat.left(7) != QLatin1String("Balance")) columnFormat = QStringLiteral("Balance: Simple");
        const QString det = QStringLiteral("Detail");
        line(QStringLiteral("ASSETS"), heading);
        for (const ChartAccount& a : ofType(1)) detail(a, det, {n + 100});
        total(QStringLiteral("Total Assets"), QStringLiteral("Total"), n + 100);
        line({}, heading);
        line({}, heading);
        line(QStringLiteral("LIABILITIES & EQUITY"), heading);
        line(QStringLiteral("Liabilities"), heading);
        for (const ChartAccount& a : ofType(2)) detail(a, det, {n + 101, n + 103});
        total(QStringLiteral("Total Liabilities"), QStringLiteral("Total"), n + 101);
        line({}, heading);
        line(QStringLiteral("Equity"), heading);
        // This one line holds a range for every chart account of type 3 or 4, in chart order. It
        // adds into Total Equity and Total Liabilities & Equity.
        const int re = line(QStringLiteral("Retained Earnings Current Year"), det);
        for (const ChartAccount& a : chart)
            if (a.type == 3 || a.type == 4) ranges.append({re, a.number, {}});
        links.append({re, n + 102});
        links.append({re, n + 103});
        for (const ChartAccount& a : ofType(5)) detail(a, det, {n + 102, n + 103});
        total(QStringLiteral("Total Equity"), QStringLiteral("Total"), n + 102);
        total(QStringLiteral("Total Liabilities & Equity"), QStringLiteral("Total"), n + 103);
        nextSeq = n + 104;
    }
    // Puts the ranges into the by-line, by-From order the class keeps everywhere.
    sortRanges();
}

int newStatementId(db::Database& db)
{
    int id = -1;
    db.transaction([&] {
        db::Query q(db);
        // One atomic UPDATE increments the counter and returns the new value. The ID handed out is
        // that value minus one. Example: a counter of 7 becomes 8 and returns ID 7, and a NULL
        // counter gives ID 0.
        q.lines() << R"(UPDATE "FStmtCtl" SET "NextStmtID" = COALESCE("NextStmtID", 0) + 1 RETURNING "NextStmtID")";
        q.open();
        if (q.next()) id = q.asInteger(QStringLiteral("NextStmtID")) - 1;
        q.close();
    });
    // When the counter row does not exist, the UPDATE returns no row and id stays -1, so the
    // fallback below runs.
    if (id >= 0) return id;
    // A company without the counter row yet: the first allocation makes it.
    return int(db.allocateCounter(QStringLiteral("FStmtCtl"), QStringLiteral("NextStmtID")));
}

void deleteStatement(db::Database& db, int stmtId)
{
    // Under the statement row's lock, so that a layout open in an editor is not deleted under it.
    db::Table row(db, QStringLiteral("FStmt.DAT"));
    row.open();
    // A statement with no row is a silent no-op; nothing is deleted and no error is raised.
    if (!row.findKey({stmtId})) return;
    db::deleteRecord(row, [&] {
        // The lines, ranges and links go first and the FStmt row last. All the deletes run inside
        // db::deleteRecord on the row located above.
        for (const char* table : {"FStmtLAc", "FStmtLTo", "FStmtLin", "FStmt"}) {
            db::Query q(db);
            q.lines() << QStringLiteral(R"(DELETE FROM "%1" WHERE "StmtID" = :StmtID)").arg(QLatin1String(table));
            q.bind(QStringLiteral("StmtID"), stmtId);
            q.exec();
        }
    });
}

FStmtFindings validateLayout(const FStmtLayout& layout, const QList<ChartAccount>& chart)
{
    FStmtFindings f;
    f.title = layout.title;
    f.incomeStatement = isIncomeStatementFormat(layout.columnFormat);
    for (const ChartAccount& a : chart) {
        int count = 0;
        // Counts the ranges of every line that hold the account, the Retained Earnings line
        // included. Two ranges on one line both count.
        for (const FStmtRange& r : layout.ranges)
            if (accountInRange(a.number, r.from, r.to)) ++count;
        // On a balance sheet every account must be covered. On an income statement only accounts
        // of type 3 or 4 must be.
        if (count == 0 && (!f.incomeStatement || a.type == 3 || a.type == 4)) f.missing.append(a);
        if (count > 1) f.moreThanOnce.append(a);
        // On an income statement, an account of type 1, 2 or 5 that falls in any range is
        // reported. The same account can appear in more than one findings list.
        if (count >= 1 && f.incomeStatement && (a.type == 1 || a.type == 2 || a.type == 5)) f.typeDiscrepancy.append(a);
    }
    return f;
}

} // namespace kt7::ledger
