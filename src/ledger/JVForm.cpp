/*
 * Builds the journal voucher entry window over one JVEntry and keeps the two in step. User edits
 * pass the edit gate, gate(), first; when it refuses, the stored values are shown again. Edits
 * that pass are written into the entry, whose Decisions are shown through accept(), and
 * showHeader() and fillGrid() redraw from the entry. filling_ is set during each redraw so that
 * grid callbacks and edit handlers ignore the changes the redraw itself makes. OK commits a
 * pending cell, reads the header, saves, points the voucher list at the voucher and closes; Cancel
 * and window close go through the shared entry-window helpers.
 */
#include "ledger/JVForm.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/TypedBoxes.h"
#include "documents/EntryWindow.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Help.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/BusyCursor.h"

#include "database/FiscalPeriod.h"
#include "ledger/JVNumbers.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Clock.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountSubSearchForm.h"
#include "ledger/JVUnpost.h"
#include "ledger/JVsForm.h"
#include "platform/system/Error.h"
#include "shell/MainMenu.h"
#include "shell/MainServices.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/Decision.h"
#include "platform/ui/TypedNumber.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kt7::ledger {

namespace {

// Must match the six header labels and the six width entries in the constructor.
constexpr int kColumns = 6;

// Every column after Amount (account, the three sub-accounts, name) opens a lookup; Amount and
// anything before it does not.
bool isLookupColumn(int column) { return column > int(JVColumn::Amount); }

using Hourglass = ui::BusyCursor;

} // namespace

bool jvEntryWindowOpen()
{
    // Matches "frmJV" and numbered copies such as "frmJV_1", but not "frmJVs" or "frmJVsFind", so
    // the list and find windows do not count.
    static const QRegularExpression name(QStringLiteral("^frmJV(_\\d+)?$"));
    for (QWidget* w : ui::windowsInCreationOrder())
        if (name.match(w->objectName()).hasMatch()) return true;
    return false;
}

bool confirmAndUnpostJV(db::Database& db, int jvId)
{
    // Any answer other than Yes returns false before the database is touched.
    if (ui::messageDlg(QStringLiteral("Unpost this JV?"), ui::DlgType::Confirmation, ui::Yes | ui::No) != ui::Yes) return false;
    // The reconciled-lines decision is shown with no owning window; if it is not accepted, nothing
    // is unposted.
    if (!ui::accept(unpostReconciledDecision(db, jvId), nullptr)) return false;
    ui::BusyCursor busy; // the lock question, if any, shows the normal cursor
    // Each retry question swaps the busy cursor for an arrow and restores it afterwards; the
    // answer tells unpostJV whether to try again. Exceptions from unpostJV pass to the caller, so
    // true means unpostJV returned.
    unpostJV(db, jvId, [](const QString& text) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const bool retry = ui::askRetry(text);
        QApplication::restoreOverrideCursor();
        return retry;
    });
    return true;
}

// ---------------------------------------------------------------- window

TfrmJV::TfrmJV(db::Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window), entry_(std::make_unique<JVEntry>(db)),
      stored_(
          db, {QStringLiteral("JV"), QStringLiteral("JVDet"), QStringLiteral("JVID")}, QStringLiteral("journal voucher"),
          [this](int id) { return openVoucher(id); }, [this] { btnCancelClick(); })
{
    documents::serveEntryEscape(this);
    // Each window deletes itself on close, taking entry_ and stored_ with it, so every use creates
    // a new TfrmJV.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::registerWindow(this, QStringLiteral("frmJV"));
    setWindowTitle(QStringLiteral("Journal Voucher"));

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Period:")));
    editPeriod = new QLineEdit;
    editPeriod->setObjectName(QStringLiteral("editPeriod"));
    // The period holds at most two characters; the year has no length limit, only a width for four
    // digits.
    editPeriod->setMaxLength(2);
    editPeriod->setFixedWidth(ui::editWidth(editPeriod, 2, ui::Chars::Digits));
    top->addWidget(editPeriod);
    editYear = new QLineEdit;
    editYear->setObjectName(QStringLiteral("editYear"));
    editYear->setAccessibleName(QStringLiteral("Year"));
    editYear->setFixedWidth(ui::editWidth(editYear, 4, ui::Chars::Digits));
    top->addWidget(editYear);
    top->addWidget(new QLabel(QStringLiteral("Date:")));
    editDate = new ui::DateEdit;
    editDate->setObjectName(QStringLiteral("editDate"));
    editDate->setDisplayFormat(QStringLiteral("dd MMM yy"));
    editDate->setToolTip(QStringLiteral("Transaction Date"));
    editDate->setCalendarCaption(QStringLiteral("Transaction Date"));
    // "31 Dec 27" and the calendar button.
    editDate->setFixedWidth(ui::editWidth(editDate, 10) + editDate->style()->pixelMetric(QStyle::PM_SmallIconSize) + 8);
    top->addWidget(editDate);
    lblPosted = new QLabel(QStringLiteral("POSTED"));
    lblPosted->setObjectName(QStringLiteral("lblPosted"));
    lblPosted->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    top->addWidget(lblPosted);
    btnUnpost = new QPushButton(QStringLiteral("Unpost"));
    btnUnpost->setObjectName(QStringLiteral("btnUnpost"));
    btnUnpost->setToolTip(QStringLiteral("Unpost this JV"));
    top->addWidget(btnUnpost);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("JV no.:")));
    editJVNumber = new QLineEdit;
    editJVNumber->setObjectName(QStringLiteral("editJVNumber"));
    editJVNumber->setFixedWidth(ui::editWidth(editJVNumber, 8, ui::Chars::Digits));
    top->addWidget(editJVNumber);
    root->addLayout(top);

    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("Description:")));
    editDescription = new QLineEdit;
    editDescription->setObjectName(QStringLiteral("editDescription"));
    ui::limitToWidth(editDescription, 60);
    second->addWidget(editDescription, 1);
    chkAutoReverse = new QCheckBox(QStringLiteral("Auto-Reverse"));
    chkAutoReverse->setObjectName(QStringLiteral("chkAutoReverse"));
    chkAutoReverse->setToolTip(QStringLiteral("Create reversing JV in next period"));
    second->addWidget(chkAutoReverse);
    root->addLayout(second);

    // Starts with no rows; fillGrid sets the row count from the entry's lines.
    grid = new documents::LineGrid(0, kColumns);
    grid->setAccessibleName(QStringLiteral("Voucher lines"));
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Amount"), QStringLiteral("GL Account"), QStringLiteral("Sub1"), QStringLiteral("Sub2"),
                                     QStringLiteral("Sub3"), QStringLiteral("Name")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    root->addWidget(grid, 1);

    pnlBottom = documents::newBottomPanel(this);
    firstShowSize_ = new ui::FirstShowSize(this, pnlBottom);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    lblTotals = new QLabel;
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    bottom->addWidget(lblTotals, 1);
    documents::addOKCancelHelp(bottom, btnOK, btnCancel, btnHelp);
    root->addWidget(pnlBottom);

    grid->serveCells([this](int row, int column, const QString& text) { return takeCell(row, column, text); });
    grid->serveLines({int(JVColumn::Account), int(JVColumn::Sub1), int(JVColumn::Sub2), int(JVColumn::Sub3), int(JVColumn::Name)},
                     {.lookup = [this](int row, int column, QChar key) { lookup(row, column, key); },
                      .clear =
                          [this](int row, int column) {
                              // Clearing runs the gate first; a refusal leaves both the entry and
                              // the grid untouched.
                              if (!gate()) return;
                              // Clearing Name clears the account and then each sub-account; if the
                              // account clear is refused, the sub-accounts are kept.
                              if (column == int(JVColumn::Name)) {
                                  if (!accept(entry_->setAccount(row, std::nullopt))) return;
                                  for (int d = 1; d <= 3; ++d) accept(entry_->setSubAccount(row, d, std::nullopt));
                              } else if (column == int(JVColumn::Account)) {
                                  accept(entry_->setAccount(row, std::nullopt));
                              } else {
                                  // The dimension is the column's distance from Account: Sub1
                                  // gives 1, Sub2 gives 2, Sub3 gives 3.
                                  accept(entry_->setSubAccount(row, column - int(JVColumn::Account), std::nullopt));
                              }
                              // Redraws even when the entry refused, so the cells show what the
                              // entry actually holds.
                              fillGrid();
                          },
                      .append = [this] { appendLine(); },
                      .remove = [this] { deleteCurrentLine(); },
                      .locked = [this] { return entry_->header().posted; },
                      .leaveBackward = [this] { editDescription->setFocus(); },
                      // A line appended and left untouched goes when the user moves off it.
                      .movedOff = [this](int row) { dropUntouchedLine(row); },
                      .filling = [this] { return filling_; }},
                     {btnOK, btnCancel, btnHelp});
    // Line undo uses the same accept, redraw and filling_ test as the other grid commands.
    grid->serveLineUndo(documents::lineUndoOf(
        *entry_, [this](const Decision& d) { return accept(d); }, [this] { fillGrid(); }, [this] { return filling_; }));

    // A header control the user touches first passes the edit gate.
    auto guard = [this] {
        // Edits made by a redraw are ignored; a user edit marks the entry modified only if the
        // gate passes.
        if (!filling_ && gate()) entry_->markModified();
    };
    connect(editPeriod, &QLineEdit::textEdited, this, guard);
    connect(editYear, &QLineEdit::textEdited, this, guard);
    // The year typed is read when left, and again by OK.
    documents::takeYearWhenLeft(documents::yearEditOf(*entry_, editYear,
                                                      [this](std::optional<int> y) {
                                                          // The year taken on leaving the box is stored as
                                                          // read and always allowed; takeHeader reads it again
                                                          // at OK.
                                                          entry_->header().glYear = y;
                                                          return Decision::allow();
                                                      }),
                                filling_);
    connect(editDate, &QLineEdit::textEdited, this, guard);
    connect(editDate, &ui::DateEdit::dateEdited, this, guard);
    connect(editJVNumber, &QLineEdit::textEdited, this, [this] {
        if (filling_ || !gate()) return;
        entry_->markModified();
        // The caption follows the number as it is typed.
        entry_->header().jvNumber =
            ui::readWholeNumber(editJVNumber->text(), {.caption = QStringLiteral("JV no."), .kind = ui::NumberKind::WholeNumber})
                .valueOr(0);
        setWindowTitle(entry_->caption());
    });
    connect(editDescription, &QLineEdit::textEdited, this, [this] {
        if (filling_ || !gate()) return;
        entry_->markModified();
        entry_->header().description = editDescription->text();
        setWindowTitle(entry_->caption());
    });
    // clicked fires only on user action, so showHeader's setChecked does not run the gate.
    connect(chkAutoReverse, &QCheckBox::clicked, this, guard);

    connect(btnOK, &QPushButton::clicked, this, &TfrmJV::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmJV::btnCancelClick);
    // Unpost runs inside ui::runCommand because btnUnpostClick lets failures propagate.
    connect(btnUnpost, &QPushButton::clicked, this, [this] { ui::runCommand([this] { btnUnpostClick(); }); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(320); });
    ui::setWindowHelp(this, btnHelp);

    // Each column fits its data in the window's font (an amount, a 10-character
    // account number, 5-character sub-account codes, a 50-character name), the
    // lookup columns with room for their button; the window is as wide as the grid.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    using ui::Chars;
    const struct {
        int chars;
        Chars kind;
    } columns[kColumns] = {{15, Chars::Digits}, {10, Chars::Text}, {5, Chars::Text}, {5, Chars::Text}, {5, Chars::Text}, {50, Chars::Text}};
    grid->setWordWrap(false);
    int total = 0;
    for (int c = 0; c < kColumns; ++c) {
        // Lookup columns get extra width for their ellipsis button; Amount gets none.
        const int button = c > int(JVColumn::Amount) ? documents::LineGrid::ellipsisWidth(grid) : 0;
        ui::fitColumn(grid, c, columns[c].chars, columns[c].kind);
        grid->setColumnWidth(c, grid->columnWidth(c) + button);
        total += grid->columnWidth(c);
    }
    // The row header's width is added, so the total covers the whole grid.
    total += grid->verticalHeader()->sizeHint().width();
    const QMargins m = root->contentsMargins();
    // The width is the columns and row header, plus the layout margins, kColumns, 16, and 16
    // scaled for the screen's DPI; the height of 420 is only a start, since showEvent resizes on
    // the first show.
    resize(total + m.left() + m.right() + kColumns + 16 + ui::scaled(16, scale), 420);
}

void TfrmJV::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // On the first show the grid holds exactly 10 lines.
    firstShowSize_->onShow(grid, 10, int(JVColumn::Name));
}

TfrmJV::~TfrmJV() = default;

void TfrmJV::newVoucher()
{
    entry_->startNew();
    showHeader();
    fillGrid();
}

bool TfrmJV::openVoucher(int jvId)
{
    // stored_ records the id before the entry reads it; if the voucher cannot be opened, false is
    // returned and the display is not redrawn.
    stored_.reading(jvId);
    if (!entry_->open(jvId)) return false;
    showHeader();
    fillGrid();
    return true;
}

void TfrmJV::copyVoucher(int sourceJvId)
{
    Hourglass busy;
    // A refused copy raises UserError with the entry's message before anything is shown; busy
    // restores the cursor on the way out.
    if (const Decision d = entry_->startCopy(sourceJvId); !d) throw UserError(d.message);
    showHeader();
    fillGrid();
    // Set after showHeader, which would otherwise leave the entry's own caption.
    setWindowTitle(QStringLiteral("New (copied) Journal Voucher"));
}

void TfrmJV::showHeader()
{
    // The flag makes the edit handlers and grid callbacks ignore the values this redraw writes.
    filling_ = true;
    const JVHeader& h = entry_->header();
    editPeriod->setText(h.glPeriod ? QString::number(*h.glPeriod) : QString());
    editYear->setText(h.glYear ? QString::number(*h.glYear) : QString());
    editDate->setDate(h.transDate);
    editJVNumber->setText(h.jvNumber ? QString::number(h.jvNumber) : QString());
    // While the entry is being changed, the box shows the description as edited; otherwise it
    // shows shownDescription().
    editDescription->setText(entry_->changing() ? h.description : entry_->shownDescription());
    chkAutoReverse->setChecked(h.autoReverse);
    lblPosted->setVisible(h.posted);
    btnUnpost->setVisible(h.posted);
    // Unpost is visible on any posted voucher but enabled only when the entry allows unposting.
    btnUnpost->setEnabled(entry_->canUnpost());
    setWindowTitle(entry_->caption());
    filling_ = false;
}

void TfrmJV::fillGrid()
{
    filling_ = true;
    // The current cell is saved so the cursor survives rebuilding the rows; with no current column
    // it falls back to 0.
    const int current = grid->currentRow();
    const int currentColumn = std::max(0, grid->currentColumn());
    const auto& lines = entry_->lines();
    grid->setRowCount(int(lines.size()));
    // Names are read in one call for all lines, and names.at(row) is indexed in step with lines.
    const QList<JVLineNames> names = readJVLineNames(entry_->database(), lines);
    for (int row = 0; row < lines.size(); ++row) {
        const JVLine& l = lines.at(row);
        const JVLineNames& n = names.at(row);
        // A blank line with a zero amount shows an empty Amount cell, not a formatted zero; other
        // amounts use credit formatting, which takeCell reads back.
        QStringList cells{l.amount == Money() && l.blank() ? QString() : formatCredit(l.amount),
                          n.account,
                          n.subAccount[0],
                          n.subAccount[1],
                          n.subAccount[2],
                          n.nameWithSubs()};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only Amount is editable, and only while the voucher is unposted; other columns
            // change through lookups.
            if (c == int(JVColumn::Amount) && !entry_->header().posted) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == int(JVColumn::Amount)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, c, item);
        }
    }
    // The saved row is clamped: row 7 after the lines drop to 5 lands on row 4, and -1 (no current
    // row) lands on 0.
    if (!lines.isEmpty()) grid->setCurrentCell(std::clamp(current, 0, int(lines.size()) - 1), currentColumn);
    filling_ = false;
    // Totals are shown after filling_ is cleared, on every redraw.
    showTotals();
}

void TfrmJV::showTotals() { lblTotals->setText(entry_->totalsText()); }

bool TfrmJV::gate()
{
    // On refusal, the lambda redraws the header and lines from the entry.
    return documents::passEditGate(
        QStringLiteral("tblJV"), [this] { return entry_->beginChange(); }, this,
        [this] {
            showHeader();
            fillGrid();
        },
        stored_);
}

Decision TfrmJV::takeCell(int row, int column, const QString& text)
{
    // Only Amount cells are read; other columns, and cells set by a redraw, pass unchanged.
    if (filling_ || column != int(JVColumn::Amount)) return Decision::allow();
    // The cell editor starts from the shown text, so a credit comes back as "<amount>CR".
    const ui::TypedNumber<Money> amount = ui::readAmount(
        text.trimmed(), {.caption = QStringLiteral("Amount"), .kind = ui::NumberKind::Amount, .negatives = ui::NegativeShown::Credit});
    // Text that does not read as an amount is refused before the gate runs.
    if (!amount.ok()) return Decision::refuse(amount.error);
    // A voucher that cannot change (the gate said why) shows what it holds.
    Decision d = Decision::allow();
    if (gate()) d = entry_->setAmount(row, amount.valueOr(Money()));
    if (d) fillGrid();
    return d;
}

documents::EntryLines TfrmJV::lineCommands()
{
    return entryLinesOf(
        *entry_, grid,
        [this](int row) {
            const JVLine& l = entry_->lines().at(row);
            // A line counts as untouched only when it is blank and has never been stored (seq 0).
            return l.blank() && l.seq == 0;
        },
        [this] { return gate(); }, [this](const Decision& d) { return accept(d); }, [this] { fillGrid(); });
}

void TfrmJV::appendLine() { documents::appendEntryLine(lineCommands()); }

void TfrmJV::dropUntouchedLine(int row) { documents::dropUntouchedLine(lineCommands(), row); }

void TfrmJV::deleteCurrentLine() { documents::deleteCurrentEntryLine(lineCommands()); }

void TfrmJV::lookup(int row, int column, QChar key)
{
    // Rows outside the entry's lines and non-lookup columns are ignored.
    if (row < 0 || row >= entry_->lines().size() || !isLookupColumn(column)) return;
    // Taken by value because the callbacks below change the entry's lines during the lookup.
    const JVLine line = entry_->lines().at(row);
    lookUpAccountLineCell(
        grid, row, column, {int(JVColumn::Account), int(JVColumn::Name), int(JVColumn::Account) + 1}, key, line.glAccountId,
        line.subAccountIds,
        [&](int id) {
            // Each choice must pass the gate; a refused gate leaves the line unchanged.
            if (gate()) accept(entry_->setAccount(row, id));
        },
        [&](int dimension, std::optional<int> id) {
            if (gate()) accept(entry_->setSubAccount(row, dimension, id));
        });
    // Redraws even after a cancelled or refused lookup, so the cells show the entry's values
    // again.
    fillGrid();
}

void TfrmJV::takeHeader()
{
    // A voucher not being changed keeps its stored header, and nothing is read.
    if (!entry_->changing()) return;
    // A box still showing typed text (the year) is taken first, or refused again.
    ui::takeTypedBoxes(this);
    JVHeader& h = entry_->header();
    h.glPeriod = documents::periodFromEdit(editPeriod, JVPeriodField, this);
    // The year edit holds four digits unless the user typed two.
    h.glYear = documents::yearFromEdit(editYear, h.glYear, JVPeriodField, this);
    h.transDate = editDate->typedDate();
    const ui::TypedNumber<int> number =
        ui::readWholeNumber(editJVNumber->text(), {.caption = QStringLiteral("JV no."), .kind = ui::NumberKind::WholeNumber});
    if (!number.ok()) {
        // A bad number focuses its box and raises; the period, year and date read before it stay
        // in the header.
        ui::focusDecisionField(number.refusal(JVNumberField), this);
        throw UserError(number.error);
    }
    h.jvNumber = number.valueOr(0);
    h.description = editDescription->text();
    h.autoReverse = chkAutoReverse->isChecked();
}

bool TfrmJV::accept(const Decision& decision) { return ui::accept(decision, this); }

void TfrmJV::positionList()
{
    try {
        // A failure while positioning the list is swallowed, so the save or unpost that came
        // before it still counts as done.
        if (auto* list = ui::findWindow<TfrmJVs>(QStringLiteral("frmJVs"))) list->locateJVID(entry_->header().jvId);
    } catch (...) {
    }
}

void TfrmJV::btnOKClick()
{
    if (!grid->commitPending()) return; // a cell still being typed counts, or is refused again
    // saveEntry runs takeHeader and then save; a false result leaves the window open.
    if (!documents::saveEntry(
            this, [this] { takeHeader(); }, [this](bool confirmed) { return entry_->save(confirmed); }))
        return;
    positionList();
    // Set before close() so the close handling sees that the voucher was already saved.
    closing_ = true;
    close();
}

void TfrmJV::btnCancelClick()
{
    Hourglass busy;
    // The busy cursor stays up while the entry's changes are cancelled and the window closes.
    documents::cancelEntryWindow(this, closing_, [this] { entry_->cancel(); });
}

void TfrmJV::btnUnpostClick()
{
    // The id is read first because openVoucher reloads the entry afterwards.
    const int jvId = entry_->header().jvId;
    bool done = false;
    try {
        done = confirmAndUnpostJV(entry_->database(), jvId);
    } catch (...) {
        // On failure the list is still repositioned, and the exception goes on to runCommand.
        positionList();
        throw;
    }
    if (!done) return;
    // Reloads so the window shows the voucher as unposted, with the POSTED label and button
    // hidden.
    openVoucher(jvId);
    positionList();
}

void TfrmJV::closeEvent(QCloseEvent* event)
{
    auto close = documents::entryCloseOf(
        this, *entry_, closing_, [this] { return grid->commitPending(); }, [this] { btnOKClick(); });
    documents::closeEntryWindow(close, event);
}

} // namespace kt7::ledger
