#pragma once
// The financial statement layout editor: the title and column format, the
// lines in print order and, for the selected detail line, its account ranges
// and the totals it adds into. The layout is edited in memory
// (FStmtLayout); OK writes it in one transaction, Cancel discards it. The
// statement row's record lock is held from the first change to OK or Cancel,
// so a second editor of the same layout is refused.
#include "ledger/FinancialStmtLayout.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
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
    QTableWidget* DBGrid1;
    QGroupBox* grpDetail;
    QLabel* lblDetailHeading;
    QTabWidget* tabDetail;
    QTableWidget* gridAccounts;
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
    void fillDetail();
    void updateCaption();
    // The lines grid focused on its first line, first column.
    void focusFirstLine();
    void lineEdited(int row, int column);
    void accountEdited(int row, int column);
    void totalChosen(int row);
    void pickAccount(int row, int column, QChar key = {});
    int currentSeq() const;

    // The line rule of the lines grid and the accounts grid: Esc undoes the
    // pending change of the row the user is on (a new row goes, a changed
    // one comes back as it was when the user came onto it); leaving a row
    // for another checks it, and a refusal keeps the user on it.
    void keepLineOrigin(bool added = false);
    void keepRangeOrigin();
    void undoLine();
    void undoRange();
    // The user left line `row` (from `column`): its type, and a range being
    // entered for it. A refusal is shown and puts the user back.
    bool leaveLine(int row, int column);
    // A range of the accounts grid not yet saved (after the line's ranges)
    // that cannot be: without its From, or with a From the line has.
    Decision checkNewRanges() const;
    // Shows a refusal of a line or range with the grids' moves it makes
    // taken as the window's own.
    void refuse(const Decision& d);

    // What Esc puts back: the line (by Seq) or the current line's ranges as
    // they were when the user came onto the row.
    struct LineOrigin {
        int seq = 0;
        bool added = false; // the New command's line
        FStmtLine line;
    };
    struct RangeOrigin {
        int seq = 0;
        QList<FStmtRange> ranges;
    };
    std::optional<LineOrigin> lineOrigin_;
    std::optional<RangeOrigin> rangeOrigin_;
    bool puttingBack_ = false;
    int detailSeq_ = 0; // the line whose ranges and totals are shown

    db::Database& db_;
    FStmtLayout layout_;
    bool isNew_ = false;
    bool changed_ = false;
    bool filling_ = false;
    bool closing_ = false;
    std::unique_ptr<db::Table> stmtRow_; // holds the record lock while in edit
    QSize firstSize_;
};

} // namespace kt7::ledger
