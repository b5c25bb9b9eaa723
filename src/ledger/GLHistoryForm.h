#pragma once
// GL History: the read-only browser of posted ledger history, newest first,
// with its filter (one account or one account type, a source, a year, a
// period), the drill-downs to the source document and to the journal
// voucher, the print and the export. One instance ("frmGLHistory"), hidden on
// close and reused until the company is closed.
#include "platform/ui/CursorGrid.h"
#include "ledger/GLBrowse.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/ui/ExportWriter.h"
#include "platform/ui/GridRows.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace kt7::ledger {

enum class GLHistorySource { None, APInvoices, APCheques, ARInvoices, ARPayments, GLJVs };

// What the filter dialog chose (the year and period already parsed).
struct GLHistoryChoice {
    int glAccountId = 0; // 0: none
    int accountType = 0; // 1 to 5; 0: none (never together with an account)
    GLHistorySource source = GLHistorySource::None;
    std::optional<int> year, period; // nullopt: "All"
    bool filters() const;
};

// How the history table shows a choice: its index, the range on that index
// (empty: none) and the filter (account type, source, a period of every year).
struct GLHistoryView {
    QString index;
    QVariantList range;
    db::Filter filter;
};
GLHistoryView glHistoryView(db::Database& db, const GLHistoryChoice& choice);

// One history row as the drill-downs read it.
struct GLHistoryRow {
    QString source, transType, description;
    int glYear = 0, glPeriod = 0, jvNumber = 0;
    int jvId = 0; // 0 when the row has none
    int apInvoiceId = 0, chequeId = 0, arInvoiceId = 0, paymentId = 0;
    static GLHistoryRow read(const db::Table& t);
};

// Where View > Source leads: a document window (its object name, the right
// and label checked first and the ID located), the voucher (View > JV), or nowhere.
struct SourceTarget {
    enum class Kind { None, Document, JV } kind = Kind::None;
    QString objectName, right, label;
    int id = 0;
};
SourceTarget sourceTargetOf(const GLHistoryRow& row);

// The voucher behind a row: its JVID, else the voucher numbered alike in the
// row's period (for an auto-reversal "JVR", in the period before). 0 when none.
int findHistoryJVID(db::Database& db, const GLHistoryRow& row);

// View > Source on a history row (GL History, Bank Reconciliation): the
// document behind it (after its right), the voucher through `openJV`, or nothing.
void openHistorySource(const GLHistoryRow& row, const std::function<void()>& openJV);
// View > JV on a history row: opens the voucher behind it; false when there is none.
bool openHistoryJV(db::Database& db, const GLHistoryRow& row);

// The export's columns and one row's values.
QList<ui::ExportColumn> glHistoryExportColumns();
QVariantList glHistoryExportRow(const db::Table& t, const AccountNames& names);

class TfrmGLHistory : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmGLHistory(QWidget* parent = nullptr);
    ~TfrmGLHistory() override;

    std::unique_ptr<db::Table> tblGLHist;
    ui::CursorGrid* grid = nullptr;
    QAction* mnuFilter = nullptr;
    QWidget* pnlButtons = nullptr;

    // Every show: first row, caption ("GL History (Filtered)" while filtered).
    void FormShow();
    // Shows the rows of a choice and ticks the Filter item when it filters anything.
    void applyChoice(const GLHistoryChoice& choice);
    const GLHistoryChoice& choice() const { return choice_; }
    bool filtered() const;
    const AccountNames& names() const { return names_; }
    // The text a grid cell shows (rows fetched so far).
    QString cellText(int row, int column) const;
    QString cellText(const QModelIndex& index) const;

    // Commands.
    void mnuFilterClick();
    void mnuSourceClick();
    void mnuJVClick();
    void mnuRefreshClick();
    void mnuPrintClick();
    void mnuExportClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    GLHistoryChoice choice_;
    AccountNames names_;
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

// Opens the history of one account (GL Totals, GL Budget, the chart of
// accounts): checks the GLHistory right, resets the filter dialog, sets the
// account (and the year, from GL Totals) and shows the window. nullptr when
// the right was refused.
TfrmGLHistory* showGLHistoryFor(int glAccountId, std::optional<int> year = std::nullopt);

// The main menu's GL History command: the whole history, unfiltered.
void prepareGLHistory(TfrmGLHistory* window);

} // namespace kt7::ledger
