/*
 * Runs the sub-account pick-list for any of the three dimensions: the single hidden instance holds
 * one table per dimension and switches grid, caption and table with setDimension. Typing in the
 * code or name box reindexes the shown table and moves to the first row beginning with the text.
 * The Used check box decides whether a choice means a sub-account or none at all: it is ticked by
 * locating an ID, a successful search or focusing the grid, and unticked by locating a null ID or
 * by the user. pickSubAccount sets dimension, position and initial key, runs the dialog modally
 * and reads back the choice.
 */
#include "ledger/GLAccountSubSearchForm.h"
#include "platform/ui/Placement.h"
#include "platform/ui/DialogButtons.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountRules.h"
#include "ledger/GLAccountSearchForm.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>

#include <algorithm>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kt7::ledger {

TfrmGLAccountSubSearch::TfrmGLAccountSubSearch(QWidget* parent) : ui::LookupDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmGLAccountSubSearch"));
    setWindowTitle(QStringLiteral("GL Subaccount"));
    setWindowFlags(Qt::Tool);
    // One table per dimension, each first ordered by code; none is opened until setDimension shows
    // it.
    for (int d = 1; d <= 3; ++d) {
        tables_[d - 1] = std::make_unique<db::Table>(database::company(), subAccountTable(d));
        tables_[d - 1]->setIndex(QStringLiteral("SubAccount"));
    }

    editSubAccount = new QLineEdit(this);
    editSubAccount->setObjectName(QStringLiteral("editSubAccount"));
    editSubAccountName = new QLineEdit(this);
    editSubAccountName->setObjectName(QStringLiteral("editSubAccountName"));
    chkSubUsed = new QCheckBox(this);
    chkSubUsed->setObjectName(QStringLiteral("chkSubUsed"));
    chkSubUsed->setToolTip(QStringLiteral("Checked = subaccount used. Unchecked = no subaccount."));
    createGridAndButtons();

    const double s = shell::ScaleFactor();
    editSubAccount->setFixedWidth(ui::scaled(36, s));
    editSubAccountName->setFixedWidth(ui::scaled(78, s));
    chkSubUsed->setText(QStringLiteral("&Used"));
    auto* finds = ui::labelledFinds(
        {{QStringLiteral("Co&de"), editSubAccount}, {QStringLiteral("Na&me"), editSubAccountName}, {QString(), chkSubUsed}},
        ui::scaled(2, s));
    layOut(finds);
    // The design width, or wider when the caption and the boxes need it; the
    // name column takes what is left.
    const int designWidth = 2 + ui::scaled(16, s) + 4 + ui::scaled(36, s) + ui::scaled(78, s) + 60;
    // The width is the largest of the design width, the widest caption ("GL Subaccount 1"), and
    // what the find row needs; the stretched name column takes any extra.
    setFixedWidth(std::max({designWidth, ui::captionWidth(this, QStringLiteral("GL Subaccount 1")), finds->sizeHint().width()}));
    grid->horizontalHeader()->setStretchLastSection(true);

    watchFindBox(editSubAccount);
    watchFindBox(editSubAccountName);
    // The grid is watched so that focusing it ticks Used.
    grid->installEventFilter(this);
    connect(chkSubUsed, &QCheckBox::clicked, this, [this] { chkSubUsedClick(); });
    // Binds the grid to dimension 1 so the dialog always has a table shown.
    setDimension(1);
}

TfrmGLAccountSubSearch::~TfrmGLAccountSubSearch() = default;

TfrmGLAccountSubSearch* TfrmGLAccountSubSearch::instance()
{
    if (auto* w = ui::findWindow<TfrmGLAccountSubSearch>(QStringLiteral("frmGLAccountSubSearch"))) return w;
    return new TfrmGLAccountSubSearch;
}

void TfrmGLAccountSubSearch::setDimension(int dimension)
{
    // Out-of-range dimensions are clamped: 0 shows dimension 1 and 5 shows dimension 3.
    dimension_ = std::clamp(dimension, 1, 3);
    setWindowTitle(QStringLiteral("GL Subaccount ") + QString::number(dimension_));
    db::Table& t = shownTable();
    // A table is opened the first time its dimension is shown and refreshed on later showings.
    if (!t.isOpen()) t.open();
    else t.refresh();
    // The grid is rebound on every call because each dimension has its own table.
    grid->bind(&t, {QStringLiteral("SubAccount"), QStringLiteral("SubAccountName")}, {});
    grid->setColumnWidth(0, ui::scaled(36, shell::ScaleFactor()));
    grid->setColumnWidth(1, ui::scaled(78, shell::ScaleFactor()));
}

void TfrmGLAccountSubSearch::LocateSubAccountID(const QVariant& subAccountId)
{
    db::Table& t = shownTable();
    if (subAccountId.isNull()) {
        t.first();
        // A null ID stands for "no sub-account": Used is unticked, so GetSubAccountID returns null
        // unless the user picks a row.
        chkSubUsed->setChecked(false);
    } else {
        // An ID not found still ticks Used, with the cursor on the first row.
        if (!ui::locateRow(t, db::Filter::eq(QStringLiteral("SubAccountID"), subAccountId))) t.first();
        chkSubUsed->setChecked(true);
    }
    grid->syncToCursor();
}

QVariant TfrmGLAccountSubSearch::GetSubAccountID() const
{
    const db::Table& t = *tables_[dimension_ - 1];
    // Null when Used is unticked or the shown table has no rows.
    if (!chkSubUsed->isChecked() || t.isEmpty()) return {};
    return t.asInteger(QStringLiteral("SubAccountID"));
}

void TfrmGLAccountSubSearch::chkSubUsedClick()
{
    // Unticking clears both search texts; ticking leaves them as they are.
    if (!chkSubUsed->isChecked()) {
        editSubAccount->clear();
        editSubAccountName->clear();
    }
}

void TfrmGLAccountSubSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    editSubAccount->clear();
    editSubAccountName->clear();
    editSubAccount->setFocus();
    grid->syncToCursor();
    replayInitialKey(editSubAccount);
}

bool TfrmGLAccountSubSearch::findKey(QLineEdit* box, QChar key)
{
    db::Table& t = shownTable();
    const QString text = box->text() + key;
    const bool byCode = box == editSubAccount;
    const QString index = byCode ? QStringLiteral("SubAccount") : QStringLiteral("SubAccountName1");
    // The index is switched only when it differs, with a grid reload so rows show in the order
    // being searched.
    if (t.indexName().compare(index, Qt::CaseInsensitive) != 0) {
        t.setIndex(index);
        grid->reload();
    }
    const bool found = ui::locateRow(t, byCode ? db::Filter::beginsWith(QStringLiteral("SubAccount"), text)
                                               : db::Filter::beginsWith(QStringLiteral("SubAccountName"), text, Qt::CaseInsensitive));
    // No match: the box text stays and the key is swallowed with a beep.
    if (!found) {
        QApplication::beep();
        return false;
    }
    box->setText(text);
    // A successful search means a sub-account is now chosen, so Used is ticked.
    chkSubUsed->setChecked(true);
    grid->syncToCursor();
    return true;
}

bool TfrmGLAccountSubSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == editSubAccount) editSubAccountName->clear();
        else if (watched == editSubAccountName) editSubAccount->clear();
        else if (watched == grid) chkSubUsed->setChecked(true);
    } else if (event->type() == QEvent::KeyPress && (watched == editSubAccount || watched == editSubAccountName)) {
        auto* box = static_cast<QLineEdit*>(watched);
        return findBoxKey(box, static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QVariant> pickSubAccount(QWidget* anchor, int dimension, const QVariant& currentId, QChar key, bool refuseSuspended,
                                       const QRect& below)
{
    TfrmGLAccountSubSearch* dlg;
    {
        // The wait cursor covers only setup and is restored before exec.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        dlg = TfrmGLAccountSubSearch::instance();
        dlg->setDimension(dimension);
        dlg->adjustSize();
        if (below.isValid()) ui::placeBelow(dlg, below, anchor);
        else ui::placeBelow(dlg, anchor);
        // The row is located after setDimension, which rebinds the grid.
        dlg->LocateSubAccountID(currentId);
        dlg->InitialKey = key;
        QApplication::restoreOverrideCursor();
    }
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    const QVariant id = dlg->GetSubAccountID();
    // A null choice ("no sub-account") is never checked; a refused real choice leaves by
    // UserError.
    if (refuseSuspended && !id.isNull()) checkChosenSubAccount(dlg->shownTable().database(), dimension, id.toInt());
    return id;
}

} // namespace kt7::ledger
