#pragma once
// The journal voucher list: every voucher of the company, manual and
// sub-ledger, posted or not, with New, Edit, Delete, Copy, Find, Filter, Sort,
// Post, Refresh and the two prints. One instance ("frmJVs"), hidden on close
// and reused until the company is closed.
#include "documents/DocumentList.h"
#include "ledger/JVEntry.h" // deleteJournalVoucher
#include "platform/ui/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"

#include <functional>
#include <memory>

class QAction;

namespace kt7::ledger {

class TfrmJV;

// The filter dialog's choices.
enum class JVSourceChoice { None, APInvoices, APCheques, ARInvoices, ARPayments, GLJVs };
enum class JVPostedChoice { Yes, No, All };

// The list's filter for the choices; the empty filter when there is nothing
// to filter on (no source and "All"). "No" keeps vouchers whose flag is empty.
db::Filter jvsFilter(JVSourceChoice source, JVPostedChoice posted);

// The find dialog's search in `list` (its order and filter): a period text
// "pp/yyyy" ("  /    " for none) and a number text ("" for none). True when
// it moved; false when neither was given. Refusals raise UserError; `focus`
// is told first which box to select (true: the number, false: the period).
bool findJV(db::Table& list, const QString& periodText, const QString& numberText, const std::function<void(bool numberBox)>& focus = {});

class TfrmJVs : public documents::DocumentListWindow {
    Q_OBJECT
public:
    explicit TfrmJVs(QWidget* parent = nullptr);
    ~TfrmJVs() override;

    std::unique_ptr<db::Table> tblJV;
    ui::CursorGrid* grid = nullptr;
    QAction* mnuSortAscending = nullptr;
    QAction* mnuSortDescending = nullptr;
    QAction* mnuSortJVNo = nullptr;

    // Every show: first row, caption ("Journal Vouchers (Filtered)" while filtered).
    void FormShow() override;
    // Positions the list on a voucher; false when it is not in the list.
    bool locateJVID(int jvId);
    // The selected voucher's JVID, or 0 when the list is empty.
    int selectedJVID() const;

    // Sets (on) or switches off the list's filter and ticks the Filter item.
    void setJVsFilter(const db::Filter& filter, bool on) { setListFilter(filter, on); }
    bool filtered() const { return listFiltered(); }
    const db::Filter& jvsFilter() const { return listFilter(); }

    // Commands.
    TfrmJV* btnNewClick();
    TfrmJV* btnEditClick();
    void btnDeleteClick();
    TfrmJV* btnCopyClick();
    void btnFindClick();
    void mnuFilterClick();
    void mnuPostClick();
    void mnuUnpostClick();
    void mnuRefreshClick();
    void mnuPrintListClick();
    void mnuPrintJVClick();
    enum class Sort { Ascending, Descending, JVNumber };
    void sortBy(Sort sort);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
};

} // namespace kt7::ledger
