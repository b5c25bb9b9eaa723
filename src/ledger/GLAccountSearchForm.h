#pragma once
// The GL account lookup: a pick-list of the chart of accounts searched by
// number or name as the user types, narrowed by account type. One instance,
// found by its object name, kept hidden between uses; its table position,
// filter, index and base filter persist, so every caller sets them first
// (pickGLAccount and findGLAccount below do the whole calling sequence).
#include "platform/ui/LookupDialog.h"
#include "platform/ui/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kt7::ledger {

class TfrmGLAccountSearch : public ui::LookupDialog {
    Q_OBJECT
public:
    explicit TfrmGLAccountSearch(QWidget* parent = nullptr);
    ~TfrmGLAccountSearch() override;
    // The live instance ("frmGLAccountSearch"), created when missing.
    static TfrmGLAccountSearch* instance();

    // The caller's restriction (the empty filter for none).
    db::Filter BaseFilter;

    db::Table& tblGLAccnt() { return *table_; }
    // Sets the base filter and the table's filter to it (the empty filter switches filtering off).
    void setBaseFilter(const db::Filter& filter);
    // "GLAccount" (search by number) or "AccountName1" (by name).
    void setSearchIndex(const QString& indexName);
    // Tool window captioned "GL Account" (picking), or dialog captioned "Find Account" (finding).
    void setFindMode(bool find);

    void LocateGLAccountID(int glAccountId);
    int GetGLAccountID() const;
    void LocateGLAccount(const QString& glAccount);
    QString GetGLAccount() const;

    QLineEdit* editGLAccount = nullptr;
    QLineEdit* editAccountName = nullptr;
    QComboBox* cboAccountType = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool findKey(QLineEdit* box, QChar key) override;
    void cboAccountTypeChange();
    void locateFirst();
    std::unique_ptr<db::Table> table_;
};

// Picking for an edit or a grid cell: the lookup opens just below `anchor`
// (a widget, or a rectangle in global coordinates when given), unfiltered, in
// number or name order, on `currentId`, replaying `key` (0 for none). Returns
// the chosen ID, or nothing when cancelled. With `refuseSuspended`, a choice
// that is suspended or gone raises the caller's refusal (checkChosenAccount).
std::optional<int> pickGLAccount(QWidget* anchor, int currentId, QChar key, bool byName = false, bool refuseSuspended = false,
                                 const QRect& below = {});
// Finding in a list window: "Find Account" centred on `caller`, with the
// caller's restriction as base filter, in name order, replaying `key`.
std::optional<int> findGLAccount(QWidget* caller, const db::Filter& baseFilter, QChar key);

// The checks of an account or sub-account picked for a new document:
// "GL Account not found...\nSelect a different account or press Esc to undo",
// "GL Account has been suspended" (sub-accounts: "Subaccount not found...\n
// Select a different subaccount or press Esc to undo", "Subaccount has been suspended").
void checkChosenAccount(db::Database& db, int glAccountId);
void checkChosenSubAccount(db::Database& db, int dimension, int subAccountId);

// The lookups of an account line's cells (a voucher's, an AP invoice's, an AR
// payment's write-off): on the account column, or the name column by name,
// the account search; on a sub-account column (`firstSub` and the two after
// it) that dimension's search; each opened under the cell, replaying `key`.
// A choice goes to `pickedAccount`, or to `pickedSubAccount` with its
// dimension (1 to 3; none when "no sub-account" was chosen); a cancelled
// search calls neither.
struct AccountLineColumns {
    int account = 0, name = 0, firstSub = 0;
};
void lookUpAccountLineCell(QTableView* grid, int row, int column, const AccountLineColumns& columns, QChar key,
                           std::optional<int> accountId, const std::array<std::optional<int>, 3>& subAccountIds,
                           const std::function<void(int)>& pickedAccount,
                           const std::function<void(int, std::optional<int>)>& pickedSubAccount);

} // namespace kt7::ledger
