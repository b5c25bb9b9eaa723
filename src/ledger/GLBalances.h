#pragma once
// What GL Totals and GL Budget share: the rows of period totals (or budgets)
// per account, sub-accounts and year, with one row for every account that has
// none; the period columns as net changes or running balances; the grid that
// keeps the account columns at the left edge while the amounts move; and the
// browser window both are built on.
#include "ledger/GLBrowse.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/ListWindow.h"

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QTableView>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QHBoxLayout;
class QMenu;

namespace kt7::ledger {

// Which totals a browser reads: "GLActual" (posted) or "GLBudget".
enum class BalanceSource { Actual, Budget };
// How the period columns read: Auto (net change for revenue and expense
// accounts, else balance), running Balance, or Net Change.
enum class DataMode { Auto, Balance, NetChange };

using Amounts = std::array<std::optional<Money>, 12>;

struct BalanceRow {
    int glAccountId = 0;
    QString glAccount, accountName;
    int accountType = 0;
    int subIds[3] = {0, 0, 0}; // 0: none
    QString subCodes[3], subNames[3];
    std::optional<int> year;   // none: an account without totals
    std::optional<Money> opening;
    Amounts amounts;           // stored net change of each period; none: never posted

    QString withSubs() const;     // "1000- -AB"
    QString nameWithSubs() const; // "Cash - Alberta"
};

// The filter of both browsers: an account type (0: any) and a year ("All": none).
struct BalanceFilter {
    int accountType = 0;
    std::optional<int> year;
    bool filters() const { return accountType != 0 || year.has_value(); }
};

// The rows in account number order (or name order), sub-accounts and year
// within; the type and year are bound values.
QList<BalanceRow> readBalances(db::Database& db, BalanceSource source, const BalanceFilter& filter, bool byName);

// The twelve period columns of a row as the mode reads them. Net change
// gives the stored amounts; balance gives the opening balance plus the
// amounts so far (a null counting as 0), a period without an amount whose
// balance is exactly 0 staying empty.
Amounts periodColumns(const BalanceRow& row, DataMode mode);
bool readsNetChange(int accountType, DataMode mode);

// The grid's rows: column 0 is blank (width 0), then account no., name, year,
// opening balance and the twelve periods. Display text in DisplayRole, the
// value in EditRole.
class BalanceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColAccount = 1, ColName = 2, ColYear = 3, ColOpening = 4, ColPeriod1 = 5, ColumnCount = 17;
    explicit BalanceModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(QList<BalanceRow> rows);
    const QList<BalanceRow>& rows() const { return rows_; }
    void setMode(std::optional<DataMode> mode); // none: the stored amounts (budgets)
    int rowOfAccount(int glAccountId) const;    // first row of the account, -1 when none

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QList<BalanceRow> rows_;
    QList<Amounts> periods_;
    std::optional<DataMode> mode_;
};

// The browser grid: the account, name and year columns stay at the left edge
// (painted in a light shade); a step right on the horizontal scroll bar hides
// the next amount column (opening balance first, then period 1, 2 ...), a
// step left shows the last hidden one again. Clicks and keys never scroll it
// sideways.
class AccountColumnsGrid : public QTableView {
    Q_OBJECT
public:
    explicit AccountColumnsGrid(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    // The amount columns hidden so far, in order.
    QList<int> hiddenColumns() const;
    // A step of the horizontal scroll bar (+1 right, -1 left), as a click on its arrows does.
    void stepSideways(int delta);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // True while the last period column does not wholly fit.
    bool lastColumnCut() const;

signals:
    void rowActivated();      // Enter or a double-click
    void keyTyped(QChar key); // a printable character

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void leftChanged(int value);
    void setSidewaysRange();
    bool guard_ = false;
};

// The browser both windows are: the rows of one kind of totals, filter,
// sort, find, refresh, print; GL Totals and GL Budget add their commands.
class GLBalanceBrowser : public QMainWindow {
    Q_OBJECT
public:
    GLBalanceBrowser(BalanceSource source, const QString& objectName, const QString& caption, QWidget* parent = nullptr);
    ~GLBalanceBrowser() override;

    BalanceModel* model = nullptr;
    AccountColumnsGrid* grid = nullptr;
    QAction* mnuFilter = nullptr;
    QAction* mnuSortAccountNo = nullptr;
    QAction* mnuSortName = nullptr;
    QWidget* pnlButtons = nullptr;

    // Every show: first row, caption ("<caption> (Filtered)" while filtered).
    void FormShow();
    // Reads the rows again for the filter (the empty filter: unfiltered) and ticks the Filter item.
    void applyFilter(const BalanceFilter& filter);
    const BalanceFilter& filter() const { return filter_; }
    bool filtered() const;
    void sortBy(bool byName);
    // Reads the rows again and goes back to the current one (first row when gone).
    void mnuRefreshClick();
    void mnuFilterClick();
    // Find: "Find Account" with `key` replayed; raises "'<AccountName>' not found in list".
    void btnFindClick(QChar key = QChar());

    // The current row (nullptr when the list is empty).
    const BalanceRow* currentRow() const;
    int currentIndex() const;
    void setCurrentIndex(int row);
    // Positions on the account's first row; false (first row) when it is not listed.
    bool locateGLAccountID(int glAccountId);
    // Reads the rows again and positions on a budget or totals row; false (position kept) when it is not listed.
    bool locateKey(int glAccountId, const int subIds[3], std::optional<int> year);

    BalanceSource source() const { return source_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void run(const std::function<void()>& command) { ui::runCommand(command); }
    QAction* addCommand(QMenu* menu, const QString& name, const QString& text, const std::function<void()>& f,
                        const QKeySequence& key = {})
    {
        return ui::addCommand(menu, name, text, this, f, key);
    }
    void addPopup(const QString& name, const QString& text, const std::function<void()>& f)
    {
        ui::addPopupCommand(grid, name, text, this, f);
    }
    // The window's buttons on its panel, in the tab order, then a stretch.
    void addButtons(const QList<ui::PanelButton>& buttons);
    // What ends the menus of both windows: File > Exit after a separator,
    // Records > Find, View > Refresh, and the help item (`helpCaption`) and
    // the window's help context.
    void finishMenus(const QString& helpCaption, int helpContext);
    void sizeColumns(const QList<int>& designed);
    virtual std::optional<DataMode> dataMode() const { return std::nullopt; }
    void reload(bool keepPosition);
    QMenu* fileMenu = nullptr;
    QMenu* recordsMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* helpMenu = nullptr;

private:
    BalanceSource source_;
    QString caption_;
    BalanceFilter filter_;
    bool byName_ = false;
    QSize firstSize_;
};

// The row's key, to find it again after the rows were read anew.
struct BalanceKey {
    int glAccountId = 0;
    int subIds[3] = {0, 0, 0};
    std::optional<int> year;
    static BalanceKey of(const BalanceRow& row);
    bool matches(const BalanceRow& row) const;
};

} // namespace kt7::ledger
