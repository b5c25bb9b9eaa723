#pragma once
// The Sales History window: the lines of posted AR invoices, newest first,
// with their amounts in the invoice's and the home currency and the profit
// over the cost stamped at posting; opens the invoice behind a line, prints
// and exports the lines. Found by name ("frmSalesHistory") while open and
// freed on close; its filter dialog creates, filters and shows it.
#include "sales/SalesHistory.h"

#include <QMainWindow>
#include <functional>
#include <optional>
#include <utility>

class QAction;
class QTableView;

namespace kt7::ui {
class FirstShowSize;
}

namespace kt7::sales {

class TfrmSalesHistory : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmSalesHistory(QWidget* parent = nullptr);
    ~TfrmSalesHistory() override;
    // The open window, created (not shown) when missing.
    static TfrmSalesHistory* instance();

    QTableView* DBGrid1 = nullptr;
    QAction* mnuFilter = nullptr;
    QWidget* pnlButtons = nullptr;
    SalesHistoryModel* model() const { return model_; }

    // Runs the query of a choice; the Filter item is ticked when it filters anything.
    void applyChoice(const SalesHistoryChoice& choice);
    // Every show: the first row, and the caption ("Sales History (Filtered)").
    void FormShow();
    const SalesHistoryRow* currentRow() const;

    void mnuFilterClick();
    void mnuInvoiceClick();
    void mnuRefreshClick();
    void mnuPrintClick();
    void mnuExportClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    // The current invoice line (invoice, line number), and back to it after a re-read.
    std::optional<std::pair<int, int>> currentLine() const;
    void returnToLine(const std::optional<std::pair<int, int>>& line);
    SalesHistoryModel* model_ = nullptr;
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

} // namespace kt7::sales
