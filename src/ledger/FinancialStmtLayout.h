#pragma once
// A financial statement layout as one document: its title and column format,
// its lines in print order, the account ranges of its detail lines and the
// links from detail lines to the totals they add into. The layout editor
// works on this model in memory and writes it back in one transaction; the
// statement report, validation and AutoCreate read and build the same model.
//
// A line's Seq is its permanent number within the layout (ranges and links
// name lines by it); its place in the list is its print position (LineNo).
#include "platform/db/Database.h"
#include "platform/system/Decision.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kt7::ledger {

// The seven column formats, in the order the editor offers them.
const QStringList& fstmtColumnFormats();
// "Heading", "Detail", "Detail Revenue", "Total", "Total Revenue".
const QStringList& fstmtLineTypes();
bool isDetailLineType(const QString& type);
bool isTotalLineType(const QString& type);

// The one rule for an account number inside a range, shared by the statement
// and its validation: numbers compare as text, byte by byte; an empty `to`
// stands for `from` alone; a range whose `to` sorts before its `from` holds
// nothing.
bool accountInRange(const QString& account, const QString& from, const QString& to);

// The refusal of range `row` of the accounts grid without its From.
Decision rangeFromRequired(int row);

struct FStmtLine {
    int seq = 0;
    QString heading;
    QString type;
    bool operator==(const FStmtLine&) const = default;
};

struct FStmtRange {
    int seq = 0; // the detail line's
    QString from;
    QString to; // empty: `from` alone
    bool operator==(const FStmtRange&) const = default;
};

struct FStmtLink {
    int seq = 0;          // the detail line's
    int totalLineSeq = 0; // the total line's
    bool operator==(const FStmtLink&) const = default;
};

// An account of the chart as AutoCreate and validation see it.
struct ChartAccount {
    int id = 0;
    QString number;
    QString name;
    int type = 0;
};
// The chart in account-number order.
QList<ChartAccount> readChart(db::Database& db);

class FStmtLayout {
public:
    int stmtId = 0;
    QString title;
    QString columnFormat;
    QList<FStmtLine> lines;   // print order
    QList<FStmtRange> ranges; // by line, then From as text
    QList<FStmtLink> links;   // by line, in the order entered
    int nextSeq = 1;          // Seq of the next new line

    bool operator==(const FStmtLayout&) const = default;

    // Reads a stored layout; nullopt when the statement does not exist.
    static std::optional<FStmtLayout> load(db::Database& db, int stmtId);

    int indexOfSeq(int seq) const; // -1 when no line has it
    const FStmtLine* lineBySeq(int seq) const;
    QList<FStmtRange> rangesOf(int seq) const;
    QList<FStmtLink> linksOf(int seq) const;
    // The total lines, in print order.
    QList<FStmtLine> totalLines() const;

    // Appends a line at the end of the statement; returns its Seq.
    int addLine(const QString& heading, const QString& type);
    // Deletes the line with its ranges and links; a total line also loses
    // every link that added into it.
    void deleteLine(int index);
    // Swaps the line with its neighbour; false (nothing changes) at either end.
    bool moveUp(int index);
    bool moveDown(int index);

    // Changes a line's type. Refused for a type
    // that is not one of the five, and for a detail line that still has
    // ranges or links becoming a heading or a total.
    Decision setLineType(int index, const QString& type);
    void setHeading(int index, const QString& heading) { lines[index].heading = heading; }

    // Adds a range to a detail line. Refused for an empty From and for a From
    // the line has already.
    Decision addRange(int seq, const QString& from, const QString& to);
    // Changes range `i` of the line (its place among rangesOf(seq)).
    Decision setRange(int seq, int i, const QString& from, const QString& to);
    void removeRange(int seq, int i);
    // Puts back the ranges of the line as they were (`kept`, from rangesOf).
    void restoreRanges(int seq, const QList<FStmtRange>& kept);
    // Links a detail line to a total line; refused when already linked.
    Decision addLink(int seq, int totalLineSeq);
    void removeLink(int seq, int i);

    // The check of line `index` when it is left or saved: its required type.
    Decision checkLine(int index) const;
    // What OK checks before saving: the required title, format and line types.
    // Refusals name the editor's control (editStmtTitle, cboColumnFormat,
    // DBGrid1, gridAccounts, gridTotals) and the grid cell.
    Decision checkRequired() const;

    // Writes the layout: the statement row and all its lines, ranges and
    // links replace what is stored, in one transaction.
    void save(db::Database& db) const;

    // AutoCreate: replaces every line, range and link with an income
    // statement or a balance sheet built from `chart` (in account-number
    // order), adjusting the title and format when they do not fit.
    void autoCreate(bool incomeStatement, const QList<ChartAccount>& chart);

private:
    void sortRanges();
    int rangeIndex(int seq, int i) const;
};

// The next statement ID, from one atomic update of the counter row (the row
// is made on first use).
int newStatementId(db::Database& db);
// Deletes a statement with its lines, ranges and links, in one transaction,
// under the statement row's record lock (DbError 10258 while another holds it).
void deleteStatement(db::Database& db, int stmtId);

// The statement kinds validation tells apart by the format.
bool isIncomeStatementFormat(const QString& columnFormat); // begins with "Net Change"

// What validation found in a layout against the chart.
struct FStmtFindings {
    QString title;
    bool incomeStatement = false;
    QList<ChartAccount> missing;
    QList<ChartAccount> moreThanOnce;
    QList<ChartAccount> typeDiscrepancy;
    bool valid() const { return missing.isEmpty() && moreThanOnce.isEmpty() && typeDiscrepancy.isEmpty(); }
};
FStmtFindings validateLayout(const FStmtLayout& layout, const QList<ChartAccount>& chart);

} // namespace kt7::ledger
