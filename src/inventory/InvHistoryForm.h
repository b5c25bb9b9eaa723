#pragma once
// Inventory History: the read-only browser of the movement rows (IHist),
// newest first, with its filter, the drill-down to the receipt, adjustment or
// AR invoice behind a row, the print and the export. One instance
// ("frmInvHistory"), hidden on close and reused until the company is closed.
#include "inventory/InvHistory.h"
#include "platform/ui/CursorGrid.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;

namespace kt7::ui {
class FirstShowSize;
}

namespace kt7::inventory {

class TfrmInvHistory : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmInvHistory(QWidget* parent = nullptr);
    ~TfrmInvHistory() override;
    static TfrmInvHistory* instance();

    std::unique_ptr<db::Table> tblIHist;
    ui::CursorGrid* grid = nullptr;
    QAction* mnuFilter = nullptr;

    void FormShow();
    void applyChoice(const InvHistoryChoice& choice);
    const InvHistoryChoice& choice() const { return choice_; }
    const InvNames& names() const { return names_; }
    QString cellText(int row, int column) const;

    void mnuFilterClick();
    void mnuSourceClick();
    void mnuRefreshClick();
    void mnuPrintClick();
    void mnuExportClick();
    // The export's bytes for a file name (its extension picks the separator).
    QByteArray exportBytes(const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    InvHistoryChoice choice_;
    InvNames names_;
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

// Totals' and the items list's History: checks the InvHistory right, presets
// the filter to the item (and the warehouse when above 0) and shows the window.
TfrmInvHistory* showInvHistoryFor(int itemId, int warehouseId = 0);
// The main menu's command: unfiltered, the filter dialog reset.
void prepareInvHistory(TfrmInvHistory* window);

} // namespace kt7::inventory
