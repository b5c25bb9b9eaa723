#pragma once
// The sub-account lookup: a pick-list of one sub-account dimension searched by
// code or name as the user types, with a check box that says whether a
// sub-account is chosen at all. One instance, found by its object name, kept
// hidden between uses (pickSubAccount does the whole calling sequence).
#include "platform/ui/LookupDialog.h"
#include "platform/ui/CursorGrid.h"
#include "platform/db/Table.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kt7::ledger {

class TfrmGLAccountSubSearch : public ui::LookupDialog {
    Q_OBJECT
public:
    explicit TfrmGLAccountSubSearch(QWidget* parent = nullptr);
    ~TfrmGLAccountSubSearch() override;
    static TfrmGLAccountSubSearch* instance(); // "frmGLAccountSubSearch"

    // Shows dimension 1 to 3 (caption "GL Subaccount <n>").
    void setDimension(int dimension);
    int dimension() const { return dimension_; }
    db::Table& shownTable() { return *tables_[dimension_ - 1]; }

    // A null ID: first row and no sub-account chosen; else positions on it (first row when missing) and ticks chkSubUsed.
    void LocateSubAccountID(const QVariant& subAccountId);
    // The chosen SubAccountID, or null when chkSubUsed is unticked.
    QVariant GetSubAccountID() const;

    QLineEdit* editSubAccount = nullptr;
    QLineEdit* editSubAccountName = nullptr;
    QCheckBox* chkSubUsed = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool findKey(QLineEdit* box, QChar key) override;
    void chkSubUsedClick();
    std::array<std::unique_ptr<db::Table>, 3> tables_;
    int dimension_ = 1;
};

// Picks a sub-account of `dimension` for an edit or grid cell, like pickGLAccount.
// Returns the choice (a null QVariant when "no sub-account" was chosen), or
// nothing when cancelled. With `refuseSuspended`, a suspended choice raises
// the caller's refusal (checkChosenSubAccount).
std::optional<QVariant> pickSubAccount(QWidget* anchor, int dimension, const QVariant& currentId, QChar key, bool refuseSuspended = false,
                                       const QRect& below = {});

} // namespace kt7::ledger
