/*
 * Runs the GL account pick-list: one hidden instance is reused, and each use sets its base filter,
 * search order and starting row, then runs it modally and reads back the chosen account. Typing in
 * the number or name box switches the table index to match and moves the cursor to the first row
 * that begins with the typed text. The type combo narrows the list on top of the base filter. The
 * free functions wrap the full calling sequence, turn a refused choice into a UserError, and send
 * a grid cell's lookup to either the account search or a sub-account search.
 */
#include "ledger/GLAccountSearchForm.h"
#include "platform/ui/NameCombo.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountRules.h"
#include "ledger/GLAccountSubSearchForm.h"
#include "platform/system/Error.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QVBoxLayout>

namespace kt7::ledger {
namespace {

// Index names used both as search orders and for choosing which find box gets focus on show.
const QString kByNumber = QStringLiteral("GLAccount");
const QString kByName = QStringLiteral("AccountName1");

using ui::BusyCursor;

} // namespace

TfrmGLAccountSearch::TfrmGLAccountSearch(QWidget* parent) : ui::LookupDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmGLAccountSearch"));
    setWindowTitle(QStringLiteral("GL Account"));
    table_ = std::make_unique<db::Table>(database::company(), QStringLiteral("GLAccnt.DAT"));
    table_->setIndex(kByNumber);
    table_->open();

    editGLAccount = new QLineEdit(this);
    editGLAccount->setObjectName(QStringLiteral("editGLAccount"));
    editAccountName = new QLineEdit(this);
    editAccountName->setObjectName(QStringLiteral("editAccountName"));
    cboAccountType = new ui::NameCombo(this);
    cboAccountType->setObjectName(QStringLiteral("cboAccountType"));
    cboAccountType->addItems(accountTypeNames());
    cboAccountType->setCurrentIndex(-1);
    createGridAndButtons();
    // The type column shows the name of the stored number; the other columns pass through as
    // stored.
    grid->bind(
        table_.get(), {QStringLiteral("GLAccount"), QStringLiteral("AccountName"), QStringLiteral("AccountType")}, {},
        [](const QString& field, const QVariant& v) { return field == QLatin1String("AccountType") ? QVariant(accountTypeName(v)) : v; });

    // Design sizes scaled by the screen factor.
    const double s = shell::ScaleFactor();
    const int widths[] = {ui::scaled(64, s), ui::scaled(227, s), ui::scaled(60, s)};
    for (int c = 0; c < 3; ++c) grid->setColumnWidth(c, widths[c]);
    // The window is at least the three column widths plus fixed margins; the next lines widen it
    // when the "Find Account" caption needs more.
    const int clientWidth = 3 + ui::scaled(16, s) + 4 + widths[0] + widths[1] + widths[2];
    editGLAccount->setFixedWidth(widths[0]);
    editAccountName->setFixedWidth(widths[1]);
    cboAccountType->setFixedWidth(ui::scaled(79, s));

    auto* finds = ui::labelledFinds({{QStringLiteral("Account &no."), editGLAccount},
                                     {QStringLiteral("Na&me"), editAccountName},
                                     {QStringLiteral("&Type"), cboAccountType}},
                                    ui::scaled(2, s));
    layOut(finds);
    setFixedWidth(std::max(clientWidth, ui::captionWidth(this, QStringLiteral("Find Account"))));

    // The two line edits are watched for focus and keys; the combo is filtered separately so that
    // Delete can clear it.
    watchFindBox(editGLAccount);
    watchFindBox(editAccountName);
    cboAccountType->installEventFilter(this);
    connect(cboAccountType, &QComboBox::currentIndexChanged, this, [this] { cboAccountTypeChange(); });
}

TfrmGLAccountSearch::~TfrmGLAccountSearch() = default;

TfrmGLAccountSearch* TfrmGLAccountSearch::instance()
{
    if (auto* w = ui::findWindow<TfrmGLAccountSearch>(QStringLiteral("frmGLAccountSearch"))) return w;
    return new TfrmGLAccountSearch;
}

void TfrmGLAccountSearch::setBaseFilter(const db::Filter& filter)
{
    // Kept apart from the table's filter so cboAccountTypeChange can rebuild the type restriction
    // on top of it.
    BaseFilter = filter;
    table_->setFilter(filter);
    grid->reload();
}

void TfrmGLAccountSearch::setSearchIndex(const QString& indexName)
{
    table_->setIndex(indexName);
    grid->reload();
}

void TfrmGLAccountSearch::setFindMode(bool find)
{
    setWindowTitle(find ? QStringLiteral("Find Account") : QStringLiteral("GL Account"));
    setWindowFlags(find ? Qt::Dialog : Qt::Tool);
}

void TfrmGLAccountSearch::locateFirst()
{
    table_->first();
    grid->syncToCursor();
}

void TfrmGLAccountSearch::LocateGLAccountID(int glAccountId)
{
    // A zero ID, or one not found under the current filter, leaves the cursor on the first row.
    if (glAccountId == 0 || !ui::locateRow(*table_, db::Filter::eq(QStringLiteral("GLAccountID"), glAccountId))) table_->first();
    grid->syncToCursor();
}

// 0 when the filtered table has no rows.
int TfrmGLAccountSearch::GetGLAccountID() const { return table_->isEmpty() ? 0 : table_->asInteger(QStringLiteral("GLAccountID")); }

void TfrmGLAccountSearch::LocateGLAccount(const QString& glAccount)
{
    // An empty number, or one not found, falls back to the first row, as in LocateGLAccountID.
    if (glAccount.isEmpty() || !ui::locateRow(*table_, db::Filter::eq(QStringLiteral("GLAccount"), glAccount))) table_->first();
    grid->syncToCursor();
}

QString TfrmGLAccountSearch::GetGLAccount() const { return table_->isEmpty() ? QString() : table_->asString(QStringLiteral("GLAccount")); }

void TfrmGLAccountSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The combo is reset with signals blocked so that cboAccountTypeChange does not move the
    // cursor off the row located before showing; pickGLAccount and findGLAccount have already
    // dropped any type restriction by setting the base filter.
    cboAccountType->blockSignals(true);
    cboAccountType->setCurrentIndex(-1);
    cboAccountType->blockSignals(false);
    editGLAccount->clear();
    editAccountName->clear();
    // Focus goes to the box whose search matches the current index, so the replayed key searches
    // in the order the caller chose.
    QLineEdit* box = table_->indexName().compare(kByNumber, Qt::CaseInsensitive) == 0 ? editGLAccount : editAccountName;
    box->setFocus();
    grid->syncToCursor();
    replayInitialKey(box);
}

bool TfrmGLAccountSearch::findKey(QLineEdit* box, QChar key)
{
    // The typed key is appended to the box text and the whole text is searched: with "10" in the
    // box and '0' typed, accounts beginning with "100" are looked for.
    const QString text = box->text() + key;
    bool found;
    if (box == editGLAccount) {
        // Switching the index reloads the grid, so the search runs in the order of the box being
        // typed in; numbers match case-sensitively and names case-insensitively.
        if (table_->indexName().compare(kByNumber, Qt::CaseInsensitive) != 0) setSearchIndex(kByNumber);
        found = ui::locateRow(*table_, db::Filter::beginsWith(QStringLiteral("GLAccount"), text));
    } else {
        if (table_->indexName().compare(kByName, Qt::CaseInsensitive) != 0) setSearchIndex(kByName);
        found = ui::locateRow(*table_, db::Filter::beginsWith(QStringLiteral("AccountName"), text, Qt::CaseInsensitive));
    }
    // On no match the box keeps its old text ("10" in the example) and the key is swallowed with a
    // beep.
    if (!found) {
        QApplication::beep();
        return false;
    }
    box->setText(text);
    grid->syncToCursor();
    return true;
}

bool TfrmGLAccountSearch::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusIn) {
        // Focusing one box clears the other, so only one search text is shown at a time; focusing
        // the combo clears both.
        if (watched == editGLAccount) editAccountName->clear();
        else if (watched == editAccountName) editGLAccount->clear();
        else if (watched == cboAccountType) {
            editGLAccount->clear();
            editAccountName->clear();
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == cboAccountType && k->key() == Qt::Key_Delete) {
            // Delete empties the combo; the resulting index change drops the type restriction
            // through cboAccountTypeChange.
            cboAccountType->setCurrentIndex(-1);
            return true;
        }
        // Keys on the combo other than Delete go on to the combo unfiltered.
        if (!box) return false;
        return findBoxKey(box, k);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGLAccountSearch::cboAccountTypeChange()
{
    // The combo index is one less than the account type: no selection (-1) gives 0 and leaves only
    // the base filter, and index 2 gives type 3, "Revenue".
    const int type = cboAccountType->currentIndex() + 1;
    db::Filter f = BaseFilter;
    if (type >= 1) f = f && db::Filter::eq(QStringLiteral("AccountType"), type);
    table_->setFilter(f);
    // The cursor goes to the first row of the narrowed list before the grid reloads.
    table_->first();
    grid->reload();
}

std::optional<int> pickGLAccount(QWidget* anchor, int currentId, QChar key, bool byName, bool refuseSuspended, const QRect& below)
{
    TfrmGLAccountSearch* dlg;
    {
        // The busy cursor lasts only for setup and is gone before exec, so the modal dialog shows
        // the normal cursor.
        BusyCursor busy;
        dlg = TfrmGLAccountSearch::instance();
        // The mode is set before sizing and placement because changing window flags changes the
        // window the sizes apply to.
        dlg->setFindMode(false);
        dlg->adjustSize();
        if (below.isValid()) ui::placeBelow(dlg, below, anchor);
        else ui::placeBelow(dlg, anchor);
        // Filter, then index, then position: both earlier calls reload the grid, so the row is
        // located last to keep it.
        dlg->setBaseFilter({});
        dlg->setSearchIndex(byName ? kByName : kByNumber);
        dlg->LocateGLAccountID(currentId);
        dlg->InitialKey = key;
    }
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    const int id = dlg->GetGLAccountID();
    // Only a real choice is checked; a 0 from an empty list is returned unchecked, and a refusal
    // leaves this function by exception.
    if (refuseSuspended && id != 0) checkChosenAccount(dlg->tblGLAccnt().database(), id);
    return id;
}

std::optional<int> findGLAccount(QWidget* caller, const db::Filter& baseFilter, QChar key)
{
    TfrmGLAccountSearch* dlg;
    {
        BusyCursor busy;
        dlg = TfrmGLAccountSearch::instance();
        dlg->setFindMode(true);
        dlg->adjustSize();
        ui::centreOver(dlg, caller);
        dlg->setBaseFilter(baseFilter);
        dlg->setSearchIndex(kByName);
        // An ID of 0 starts finding at the first row in name order.
        dlg->LocateGLAccountID(0);
        dlg->InitialKey = key;
    }
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    return dlg->GetGLAccountID();
}

void checkChosenAccount(db::Database& db, int glAccountId)
{
    // A refused Decision becomes a UserError carrying its message, for the caller to show.
    if (const Decision d = mayChooseAccount(db, glAccountId); !d) throw UserError(d.message);
}

void checkChosenSubAccount(db::Database& db, int dimension, int subAccountId)
{
    if (const Decision d = mayChooseSubAccount(db, dimension, subAccountId); !d) throw UserError(d.message);
}

void lookUpAccountLineCell(QTableView* grid, int row, int column, const AccountLineColumns& columns, QChar key,
                           std::optional<int> accountId, const std::array<std::optional<int>, 3>& subAccountIds,
                           const std::function<void(int)>& pickedAccount,
                           const std::function<void(int, std::optional<int>)>& pickedSubAccount)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    // The cell rectangle is mapped from viewport to global coordinates so the lookup opens
    // directly under the cell.
    const QRect below(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    if (column == columns.account || column == columns.name) {
        // The name column searches by name; suspended accounts are not refused here, and a missing
        // current ID opens on the first row.
        if (const std::optional<int> id = pickGLAccount(grid, accountId.value_or(0), key, column == columns.name, false, below))
            pickedAccount(*id);
        return;
    }
    // Any other column is taken as a sub-account column: with firstSub 5, column 6 gives dimension
    // 2 and reads subAccountIds[1].
    const int dimension = column - columns.firstSub + 1;
    const std::optional<int>& current = subAccountIds[dimension - 1];
    // A null QVariant back from the lookup means "no sub-account" and reaches the callback as
    // nullopt.
    if (const std::optional<QVariant> id = pickSubAccount(grid, dimension, current ? QVariant(*current) : QVariant(), key, false, below))
        pickedSubAccount(dimension, id->isNull() ? std::nullopt : std::optional<int>(id->toInt()));
}

} // namespace kt7::ledger
