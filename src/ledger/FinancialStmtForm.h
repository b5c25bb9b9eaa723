#pragma once
// The financial statement layout editor: the title and column format, the
// lines in print order and, for the selected detail line, its account ranges
// and the totals it adds into. The layout is edited in memory
// (FStmtLayout); OK writes it in one transaction, Cancel discards it. The
// statement row's record lock is held from the first change to OK or Cancel,
// so a second editor of the same layout is refused.
#include "documents/LineGrid.h"
#include "ledger/FinancialStmtLayout.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace kt7::ledger {

class TfrmFinancialStmt : public QWidget {
    Q_OBJECT
public:
    // `stmtId`: the layout to edit; none starts a new one (its ID is taken at once).
    TfrmFinancialStmt(db::Database& db, std::optional<int> stmtId, QWidget* parent = nullptr);
    ~TfrmFinancialStmt() override;

    const FStmtLayout& layout() const { return layout_; }
    bool isNewLayout() const { return isNew_; }
    bool changed() const { return changed_; }
    int currentLine() const; // index into layout().lines, -1 when none

    // Commands (buttons, pop-up menus, keys).
    void btnOKClick();
    void btnCancelClick();
    void btnAutoCreateClick();
    void btnUpClick();
    void btnDownClick();
    void mnuNewLineClick();
    void mnuDeleteLineClick();
    void mnuNewAccountClick();
    void mnuDeleteAccountClick();
    void mnuNewTotalClick();
    void mnuDeleteTotalClick();
    void selectLine(int index);
    // AutoCreate without its dialog (the choice already made).
    void autoCreate(bool incomeStatement);

    QLineEdit* editStmtTitle;
    QComboBox* cboColumnFormat;
    documents::LineGrid* DBGrid1;
    QGroupBox* grpDetail;
    QLabel* lblDetailHeading;
    QTabWidget* tabDetail;
    documents::LineGrid* gridAccounts;
    QTableWidget* gridTotals;
    QToolButton* btnUp;
    QToolButton* btnDown;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QPushButton* btnAutoCreate;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the statement row's lock at the first change; false when it stays
    // refused (the lock question answered No): the change is abandoned.
    bool change();
    void fillLines(int select);
    // The detail line's ranges and totals; the ranges shown anew (a pending
    // range dropped) only for another line or with `anew`.
    void fillDetail(bool anew = false);
    void showRanges();
    void updateCaption();
    // The lines grid focused on its first line, first column.
    void focusFirstLine();
    // A key in the lines grid's Type cell (`typeList`: its pick list, when
    // open): H, D and T choose the type; Tab goes on to the Detail Line
    // Properties shown beside the grid. True when the key was used.
    bool typeCellKey(const QKeyEvent* key, QComboBox* typeList);
    // Shift+Tab in the first row of a grid of the Detail Line Properties
    // (`from`): back to the current line's Type cell. False elsewhere.
    bool backToTypeCell(QTableWidget* from);
    void lineEdited(int row, int column);
    void accountEdited(int row, int column);
    void totalChosen(int row);
    void pickAccount(int row, int column, QChar key = {});
    int currentSeq() const;

    // The line rule of the lines grid and the accounts grid is the shared
    // lines grid's (documents::LineGrid): Esc undoes the pending change of
    // the row the user is on, leaving a row checks and stores it, a refusal
    // keeps the user on it. What it needs of the layout:
    documents::LineGrid::LineUndo linesUndo();
    documents::LineGrid::LineUndo rangesUndo();
    // Line `row` is a new line the user never typed in.
    bool neverFilled(int row) const;
    // Line `at` put back as it was (`line`).
    Decision restoreLine(int at, const FStmtLine& line);
    // The check of range row `row` when it is left: its From, once per line.
    Decision checkRange(int row) const;
    // Stores the ranges shown (the one being typed among them, a new one
    // left empty dropped) into the layout, in From order; returns the row
    // where the range shown at row `at` is then.
    int storeRange(int at);
    // Shows a refusal, on the page of the grid it names.
    bool accept(const Decision& d);

    // The ranges of the detail line shown (detailSeq_), as the accounts grid
    // shows them: the stored ones in From order, the one being typed in its
    // row until it is stored.
    QList<FStmtRange> ranges_;
    int detailSeq_ = 0;

    db::Database& db_;
    FStmtLayout layout_;
    bool isNew_ = false;
    bool changed_ = false;
    bool filling_ = false;
    bool closing_ = false;
    std::unique_ptr<db::Table> stmtRow_; // holds the record lock while in edit
    QSize firstSize_;
    int typeWider_ = 0; // what the type column needs beyond its designed width
};

} // namespace kt7::ledger
