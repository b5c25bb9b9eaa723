#pragma once
// The window GL Totals and GL Budget are built on: the browser over their
// rows (ledger/GLBalanceRows.h) and model (ledger/GLBalanceModel.h), and its
// grid that keeps the account columns at the left edge while the amounts
// move.
#include "ledger/GLBalanceModel.h"
#include "ledger/GLBalanceRows.h"
#include "platform/ui/ListWindow.h"

#include <QMainWindow>
#include <QTableView>
#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace kt7::ledger {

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
    QAction* addCommand(QMenu* menu, const QString& name, const QString& text, const std::function<void()>& f, const QKeySequence& key = {})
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

} // namespace kt7::ledger
