#include "ledger/FinancialStmtForm.h"
#include "platform/ui/Help.h"
#include "platform/ui/Placement.h"

#include "ledger/FinancialStmtAutoForm.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLReportsForm.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"
#include "shell/MainMenu.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::ledger {

namespace {

// A pick list in a grid cell: the texts offered, the chosen one written back
// with its data.
class PickListDelegate : public QStyledItemDelegate {
public:
    using Items = std::function<QList<QPair<QString, QVariant>>()>;
    PickListDelegate(Items items, QObject* parent) : QStyledItemDelegate(parent), items_(std::move(items)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(parent);
        for (const auto& [text, data] : items_()) c->addItem(text, data);
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* c = static_cast<QComboBox*>(editor);
        c->setCurrentIndex(std::max(0, c->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* c = static_cast<QComboBox*>(editor);
        model->setData(index, c->currentData(), Qt::UserRole);
        model->setData(index, c->currentText());
    }

private:
    Items items_;
};

QTableWidget* grid(QWidget* parent, const QString& name, const QStringList& titles)
{
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->setContextMenuPolicy(Qt::ActionsContextMenu);
    return g;
}

QAction* command(QWidget* on, const QString& text, const QKeySequence& key, std::function<void()> run)
{
    auto* a = new QAction(text, on);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(a, &QAction::triggered, on, [run = std::move(run)] {
        try {
            run();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    on->addAction(a);
    return a;
}

} // namespace

TfrmFinancialStmt::TfrmFinancialStmt(db::Database& db, std::optional<int> stmtId, QWidget* parent) : QWidget(parent, Qt::Window), db_(db)
{
    ui::registerWindow(this, QStringLiteral("frmFinancialStmt"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (stmtId) {
        std::optional<FStmtLayout> l = FStmtLayout::load(db_, *stmtId);
        if (!l) throw UserError(QStringLiteral("Financial statement no longer exists"));
        layout_ = *l;
    } else {
        isNew_ = true;
        layout_.stmtId = newStatementId(db_);
    }

    const double s = shell::ScaleFactor();
    auto px = [s](int designed) { return ui::scaled(designed, s); };

    editStmtTitle = new QLineEdit(layout_.title, this);
    editStmtTitle->setObjectName(QStringLiteral("editStmtTitle"));
    editStmtTitle->setMaxLength(40);
    cboColumnFormat = new QComboBox(this);
    cboColumnFormat->setObjectName(QStringLiteral("cboColumnFormat"));
    cboColumnFormat->addItems(fstmtColumnFormats());
    cboColumnFormat->setCurrentIndex(int(fstmtColumnFormats().indexOf(layout_.columnFormat)));
    auto* titleLabel = new QLabel(QStringLiteral("Title:"), this);
    titleLabel->setBuddy(editStmtTitle);
    auto* formatLabel = new QLabel(QStringLiteral("Format:"), this);
    formatLabel->setBuddy(cboColumnFormat);

    DBGrid1 = grid(this, QStringLiteral("DBGrid1"), {QStringLiteral("Line Heading"), QStringLiteral("Type")});
    DBGrid1->setAccessibleName(QStringLiteral("Lines"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setColumnWidth(0, px(156));
    DBGrid1->setColumnWidth(1, px(95));
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid1->setItemDelegateForColumn(1, new PickListDelegate(
                                             [] {
                                                 QList<QPair<QString, QVariant>> out;
                                                 for (const QString& t : fstmtLineTypes()) out.append({t, t});
                                                 return out;
                                             },
                                             DBGrid1));
    DBGrid1->setMinimumWidth(px(156 + 95) + px(16) + 2 + 16);
    DBGrid1->installEventFilter(this);
    editStmtTitle->installEventFilter(this);
    cboColumnFormat->installEventFilter(this);
    command(DBGrid1, QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { mnuNewLineClick(); });
    command(DBGrid1, QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { mnuDeleteLineClick(); });
    auto* sep = new QAction(DBGrid1);
    sep->setSeparator(true);
    DBGrid1->addAction(sep);
    command(DBGrid1, QStringLiteral("Move Up"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { btnUpClick(); });
    command(DBGrid1, QStringLiteral("Move Down"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] { btnDownClick(); });

    grpDetail = new QGroupBox(QStringLiteral("Detail Line Properties"), this);
    lblDetailHeading = new QLabel(grpDetail);
    lblDetailHeading->setObjectName(QStringLiteral("lblDetailHeading"));
    tabDetail = new QTabWidget(grpDetail);
    auto* accountsPage = new QWidget;
    gridAccounts = grid(accountsPage, QStringLiteral("gridAccounts"), {QStringLiteral("From"), QStringLiteral("To")});
    gridAccounts->setColumnWidth(0, px(84));
    gridAccounts->setColumnWidth(1, px(84));
    gridAccounts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    command(gridAccounts, QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { mnuNewAccountClick(); });
    command(gridAccounts, QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { mnuDeleteAccountClick(); });
    auto* lookup = new QPushButton(QStringLiteral("..."), accountsPage);
    lookup->setObjectName(QStringLiteral("btnAccountLookup"));
    lookup->setToolTip(QStringLiteral("GL Account"));
    lookup->setFixedWidth(px(24));
    connect(lookup, &QPushButton::clicked, this, [this] {
        try {
            pickAccount(gridAccounts->currentRow(), std::max(0, gridAccounts->currentColumn()));
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    auto* al = new QVBoxLayout(accountsPage);
    al->addWidget(new QLabel(QStringLiteral("Accounts to include in this detail line:"), accountsPage));
    auto* arow = new QHBoxLayout;
    arow->addWidget(gridAccounts, 1);
    auto* acol = new QVBoxLayout;
    acol->addWidget(lookup);
    acol->addStretch(1);
    arow->addLayout(acol);
    al->addLayout(arow);
    auto* totalsPage = new QWidget;
    gridTotals = grid(totalsPage, QStringLiteral("gridTotals"), {QStringLiteral("Total")});
    gridTotals->horizontalHeader()->hide();
    gridTotals->setColumnWidth(0, px(170));
    gridTotals->horizontalHeader()->setStretchLastSection(true);
    gridTotals->setItemDelegateForColumn(0, new PickListDelegate(
                                                [this] {
                                                    QList<QPair<QString, QVariant>> out;
                                                    for (const FStmtLine& l : layout_.totalLines()) out.append({l.heading, l.seq});
                                                    return out;
                                                },
                                                gridTotals));
    command(gridTotals, QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { mnuNewTotalClick(); });
    command(gridTotals, QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { mnuDeleteTotalClick(); });
    auto* tl = new QVBoxLayout(totalsPage);
    tl->addWidget(new QLabel(QStringLiteral("Add this detail line to these totals:"), totalsPage));
    tl->addWidget(gridTotals);
    tabDetail->addTab(accountsPage, QStringLiteral("Accounts"));
    tabDetail->addTab(totalsPage, QStringLiteral("Totals"));
    auto* gl = new QVBoxLayout(grpDetail);
    gl->addWidget(lblDetailHeading);
    gl->addWidget(tabDetail);

    btnUp = new QToolButton(this);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnUp->setArrowType(Qt::UpArrow);
    btnUp->setToolTip(QStringLiteral("Move selected line up"));
    btnDown = new QToolButton(this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnDown->setArrowType(Qt::DownArrow);
    btnDown->setToolTip(QStringLiteral("Move selected line down"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnAutoCreate = new QPushButton(QStringLiteral("&AutoCreate"), this);
    btnAutoCreate->setObjectName(QStringLiteral("btnAutoCreate"));
    auto guarded = [this](void (TfrmFinancialStmt::*f)()) {
        return [this, f] {
            try {
                (this->*f)();
            } catch (const std::exception& e) {
                ui::showFailure(e);
            }
        };
    };
    connect(btnUp, &QToolButton::clicked, this, guarded(&TfrmFinancialStmt::btnUpClick));
    connect(btnDown, &QToolButton::clicked, this, guarded(&TfrmFinancialStmt::btnDownClick));
    connect(btnOK, &QPushButton::clicked, this, guarded(&TfrmFinancialStmt::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, guarded(&TfrmFinancialStmt::btnCancelClick));
    connect(btnAutoCreate, &QPushButton::clicked, this, guarded(&TfrmFinancialStmt::btnAutoCreateClick));
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(360); });
    ui::setWindowHelp(this, btnHelp);

    auto* top = new QHBoxLayout;
    top->addWidget(titleLabel);
    top->addWidget(editStmtTitle, 1);
    top->addSpacing(px(12));
    top->addWidget(formatLabel);
    top->addWidget(cboColumnFormat);
    auto* middle = new QHBoxLayout;
    middle->addWidget(DBGrid1, 3);
    middle->addWidget(grpDetail, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnUp);
    bottom->addWidget(btnDown);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnHelp);
    bottom->addSpacing(px(12));
    bottom->addWidget(btnAutoCreate);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addLayout(middle, 1);
    box->addLayout(bottom);

    connect(editStmtTitle, &QLineEdit::textEdited, this, [this](const QString& text) {
        try {
            if (!change()) {
                editStmtTitle->setText(layout_.title);
                return;
            }
            layout_.title = text;
            updateCaption();
        } catch (const std::exception& e) {
            editStmtTitle->setText(layout_.title);
            ui::showFailure(e);
        }
    });
    connect(cboColumnFormat, &QComboBox::activated, this, [this](int index) {
        try {
            if (!change()) {
                cboColumnFormat->setCurrentIndex(int(fstmtColumnFormats().indexOf(layout_.columnFormat)));
                return;
            }
            layout_.columnFormat = cboColumnFormat->itemText(index);
        } catch (const std::exception& e) {
            cboColumnFormat->setCurrentIndex(int(fstmtColumnFormats().indexOf(layout_.columnFormat)));
            ui::showFailure(e);
        }
    });
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) { lineEdited(r, c); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int previousColumn) {
        if (filling_ || puttingBack_ || row == previous) return;
        if (previous >= 0 && !leaveLine(previous, previousColumn)) return;
        fillDetail();
        keepLineOrigin();
    });
    connect(gridAccounts, &QTableWidget::cellChanged, this, [this](int r, int c) { accountEdited(r, c); });
    connect(gridAccounts, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int previousColumn) {
        if (filling_ || puttingBack_ || row == previous) return;
        if (previous >= 0) {
            if (const Decision d = checkNewRanges(); !d) {
                puttingBack_ = true;
                gridAccounts->setCurrentCell(previous, previousColumn);
                puttingBack_ = false;
                refuse(d);
                return;
            }
        }
        keepRangeOrigin();
    });
    connect(gridAccounts, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        try {
            pickAccount(r, c);
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    // A typed character opens the account lookup (F2 edits the cell as it stands).
    gridAccounts->setEditTriggers(QAbstractItemView::EditKeyPressed);
    gridAccounts->installEventFilter(this);
    gridTotals->installEventFilter(this);
    connect(gridTotals, &QTableWidget::cellChanged, this, [this](int r, int) { totalChosen(r); });

    fillLines(0);
    updateCaption();
    resize(px(640), px(420));
}

TfrmFinancialStmt::~TfrmFinancialStmt()
{
    if (stmtRow_ && stmtRow_->state() != db::Table::State::Browse) {
        try {
            stmtRow_->cancel();
        } catch (...) {
        }
    }
}

void TfrmFinancialStmt::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!firstSize_.isValid()) {
        // Tall enough for sixteen lines in the lines grid.
        const int rows = DBGrid1->verticalHeader()->defaultSectionSize() * 16 + DBGrid1->horizontalHeader()->height() + 4;
        resize(width(), height() + std::max(0, rows - DBGrid1->height()));
        firstSize_ = size();
    }
}

void TfrmFinancialStmt::mouseDoubleClickEvent(QMouseEvent* e)
{
    // On the bottom panel: back to the first size.
    if (firstSize_.isValid() && e->position().y() > btnOK->geometry().top() - 6) resize(firstSize_);
    QWidget::mouseDoubleClickEvent(e);
}

bool TfrmFinancialStmt::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == editStmtTitle || watched == cboColumnFormat) && event->type() == QEvent::KeyPress) {
        // Enter in the title or the format list moves on; Page Down goes to the lines.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_PageDown) {
            focusFirstLine();
            return true;
        }
    }
    auto* grid = qobject_cast<QTableWidget*>(watched);
    if ((grid == DBGrid1 || grid == gridAccounts) && event->type() == QEvent::FocusIn) {
        // The user's click or Tab into the grid brings them onto its current row.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason) {
            if (grid == DBGrid1) keepLineOrigin();
            else keepRangeOrigin();
        }
    }
    if (grid && event->type() == QEvent::FocusOut && (grid == DBGrid1 || grid == gridAccounts)
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && grid->currentRow() >= 0
        && !grid->isAncestorOf(QApplication::focusWidget())) // not into its own cell editor
        grid->setCurrentCell(grid->currentRow(), 0);         // left: back to the first column
    if (!grid || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    try {
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && (grid == DBGrid1 || grid == gridAccounts)) {
            // No cell editor is open (an open one takes its own Esc).
            if (grid == DBGrid1) undoLine();
            else undoRange();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && ctrl) return true; // a line feed is discarded
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The next column; from the last, the first column of the next row (a new row at the end).
            const int row = grid->currentRow(), column = grid->currentColumn();
            if (column + 1 < grid->columnCount()) {
                grid->setCurrentCell(row, column + 1);
            } else if (row + 1 < grid->rowCount()) {
                grid->setCurrentCell(row + 1, 0);
            } else if (grid == DBGrid1) {
                mnuNewLineClick();
            } else if (grid == gridAccounts) {
                mnuNewAccountClick();
            } else {
                mnuNewTotalClick();
            }
            return true;
        }
        if (grid == DBGrid1 && grid->currentColumn() == 1 && currentLine() >= 0 && !ctrl) {
            // H: Heading; D: Detail, then Detail Revenue; T: Total, then Total Revenue.
            const QString now = layout_.lines[currentLine()].type;
            QString type;
            switch (key->key()) {
            case Qt::Key_H: type = QStringLiteral("Heading"); break;
            case Qt::Key_D: type = now == QLatin1String("Detail") ? QStringLiteral("Detail Revenue") : QStringLiteral("Detail"); break;
            case Qt::Key_T: type = now == QLatin1String("Total") ? QStringLiteral("Total Revenue") : QStringLiteral("Total"); break;
            default: break;
            }
            if (!type.isEmpty()) {
                DBGrid1->item(currentLine(), 1)->setText(type); // checked and taken through lineEdited
                return true;
            }
        }
        if (key->key() == Qt::Key_Backtab && grid == DBGrid1 && grid->currentRow() <= 0 && grid->currentColumn() <= 0) {
            cboColumnFormat->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_PageDown) {
            mnuNewLineClick();
            return true;
        }
        if (grid == gridAccounts && !ctrl && !key->text().isEmpty() && key->text().at(0).unicode() > 27) {
            pickAccount(grid->currentRow(), std::max(0, grid->currentColumn()), key->text().at(0));
            return true;
        }
    } catch (const std::exception& e) {
        ui::showFailure(e);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmFinancialStmt::focusFirstLine()
{
    DBGrid1->setFocus(Qt::OtherFocusReason);
    if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(0, 0);
}

void TfrmFinancialStmt::keyPressEvent(QKeyEvent* event)
{
    // Page Down anywhere outside the grids (a key the control did not take).
    if (event->key() == Qt::Key_PageDown) {
        focusFirstLine();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmFinancialStmt::updateCaption()
{
    setWindowTitle(isNew_ && layout_.title.isEmpty() ? QStringLiteral("New Financial Statement") : layout_.title);
}

bool TfrmFinancialStmt::change()
{
    if (changed_) return true;
    if (!isNew_) {
        // The statement row's lock, held until OK or Cancel.
        auto row = std::make_unique<db::Table>(db_, QStringLiteral("FStmt.DAT"));
        row->open();
        if (!row->findKey({layout_.stmtId})) throw UserError(QStringLiteral("Financial statement no longer exists"));
        if (!shell::runEdit(QStringLiteral("tblFStmt"), [&] { row->edit(); })) return false;
        stmtRow_ = std::move(row);
    }
    changed_ = true;
    return true;
}

int TfrmFinancialStmt::currentLine() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < layout_.lines.size() ? r : -1;
}

int TfrmFinancialStmt::currentSeq() const
{
    const int i = currentLine();
    return i < 0 ? 0 : layout_.lines[i].seq;
}

void TfrmFinancialStmt::fillLines(int select)
{
    filling_ = true;
    DBGrid1->setRowCount(int(layout_.lines.size()));
    for (int r = 0; r < layout_.lines.size(); ++r) {
        DBGrid1->setItem(r, 0, new QTableWidgetItem(layout_.lines[r].heading));
        DBGrid1->setItem(r, 1, new QTableWidgetItem(layout_.lines[r].type));
    }
    if (!layout_.lines.isEmpty())
        DBGrid1->setCurrentCell(std::clamp(select, 0, int(layout_.lines.size()) - 1), std::max(0, DBGrid1->currentColumn()));
    filling_ = false;
    fillDetail();
}

void TfrmFinancialStmt::selectLine(int index)
{
    if (index >= 0 && index < layout_.lines.size()) DBGrid1->setCurrentCell(index, 0);
    fillDetail();
}

void TfrmFinancialStmt::fillDetail()
{
    const int i = currentLine();
    const bool detail = i >= 0 && isDetailLineType(layout_.lines[i].type);
    grpDetail->setVisible(detail);
    // The same line shown again keeps the user on their range.
    const int seq = detail ? layout_.lines[i].seq : 0;
    const int rangeRow = seq == detailSeq_ ? gridAccounts->currentRow() : -1;
    const int rangeColumn = std::max(0, gridAccounts->currentColumn());
    detailSeq_ = seq;
    filling_ = true;
    gridAccounts->setRowCount(0);
    gridTotals->setRowCount(0);
    if (detail) {
        const int seq = layout_.lines[i].seq;
        lblDetailHeading->setText(layout_.lines[i].heading);
        const QList<FStmtRange> ranges = layout_.rangesOf(seq);
        gridAccounts->setRowCount(int(ranges.size()));
        for (int r = 0; r < ranges.size(); ++r) {
            gridAccounts->setItem(r, 0, new QTableWidgetItem(ranges[r].from));
            gridAccounts->setItem(r, 1, new QTableWidgetItem(ranges[r].to));
        }
        const QList<FStmtLink> links = layout_.linksOf(seq);
        gridTotals->setRowCount(int(links.size()));
        for (int r = 0; r < links.size(); ++r) {
            const FStmtLine* total = layout_.lineBySeq(links[r].totalLineSeq);
            auto* item = new QTableWidgetItem(total ? total->heading : QString());
            item->setData(Qt::UserRole, links[r].totalLineSeq);
            gridTotals->setItem(r, 0, item);
        }
        if (rangeRow >= 0 && !ranges.isEmpty()) gridAccounts->setCurrentCell(std::min(rangeRow, int(ranges.size()) - 1), rangeColumn);
    }
    filling_ = false;
}

void TfrmFinancialStmt::keepLineOrigin(bool added)
{
    const int i = currentLine();
    if (i < 0) lineOrigin_.reset();
    else lineOrigin_ = LineOrigin{layout_.lines[i].seq, added, layout_.lines[i]};
}

void TfrmFinancialStmt::keepRangeOrigin()
{
    const int seq = currentSeq();
    if (seq == 0) rangeOrigin_.reset();
    else rangeOrigin_ = RangeOrigin{seq, layout_.rangesOf(seq)};
}

void TfrmFinancialStmt::refuse(const Decision& d)
{
    if (d.field == QLatin1String("gridAccounts")) tabDetail->setCurrentIndex(0);
    const int line = currentLine();
    puttingBack_ = true;
    ui::accept(d, this);
    puttingBack_ = false;
    if (currentLine() != line) fillDetail();
    // A line the refusal puts the user on is taken as it is, unless they are on it already.
    if (currentLine() >= 0 && (!lineOrigin_ || lineOrigin_->seq != currentSeq())) keepLineOrigin();
}

Decision TfrmFinancialStmt::checkNewRanges() const
{
    const int seq = currentSeq();
    if (seq == 0) return Decision::allow();
    auto text = [&](int r, int c) { return gridAccounts->item(r, c) ? gridAccounts->item(r, c)->text().trimmed() : QString(); };
    for (int r = int(layout_.rangesOf(seq).size()); r < gridAccounts->rowCount(); ++r) {
        const QString from = text(r, 0), to = text(r, 1);
        if (from.isEmpty() && to.isEmpty()) continue; // nothing entered: nothing to save
        FStmtLayout trial = layout_;
        if (const Decision d = trial.addRange(seq, from, to); !d) return Decision::refuse(d.message, d.field, r, 0);
    }
    return Decision::allow();
}

bool TfrmFinancialStmt::leaveLine(int row, int column)
{
    Decision d = checkNewRanges();
    if (d) d = layout_.checkLine(row);
    if (d) return true;
    puttingBack_ = true;
    DBGrid1->setCurrentCell(row, column);
    puttingBack_ = false;
    refuse(d);
    return false;
}

void TfrmFinancialStmt::undoLine()
{
    const int i = currentLine();
    if (i < 0 || !lineOrigin_ || lineOrigin_->seq != layout_.lines[i].seq) return;
    const LineOrigin origin = *lineOrigin_;
    if (origin.added) {
        // A new line goes, with anything given to it.
        if (!change()) return;
        layout_.deleteLine(i);
        fillLines(i);
        keepLineOrigin();
        return;
    }
    if (layout_.lines[i] == origin.line) return;
    if (!change()) return;
    layout_.setHeading(i, origin.line.heading);
    if (layout_.lines[i].type != origin.line.type) {
        if (origin.line.type.isEmpty()) layout_.lines[i].type.clear();
        else if (const Decision d = layout_.setLineType(i, origin.line.type); !d) ui::accept(d, this);
    }
    fillLines(i);
}

void TfrmFinancialStmt::undoRange()
{
    const int r = gridAccounts->currentRow();
    const int seq = currentSeq();
    if (r < 0 || seq == 0) return;
    if (r >= layout_.rangesOf(seq).size()) {
        // A new range not saved yet goes.
        fillDetail();
        if (gridAccounts->rowCount() > 0) gridAccounts->setCurrentCell(gridAccounts->rowCount() - 1, 0);
        keepRangeOrigin();
        return;
    }
    if (!rangeOrigin_ || rangeOrigin_->seq != seq || rangeOrigin_->ranges == layout_.rangesOf(seq) || !change()) return;
    layout_.restoreRanges(seq, rangeOrigin_->ranges);
    fillDetail();
}

void TfrmFinancialStmt::lineEdited(int row, int column)
{
    if (filling_ || row < 0 || row >= layout_.lines.size()) return;
    const QString text = DBGrid1->item(row, column)->text();
    try {
        if (!change()) {
            filling_ = true;
            DBGrid1->item(row, column)->setText(column == 0 ? layout_.lines[row].heading : layout_.lines[row].type);
            filling_ = false;
            return;
        }
        if (column == 0) {
            layout_.setHeading(row, text);
            if (row == currentLine()) lblDetailHeading->setText(text);
            return;
        }
        const Decision d = layout_.setLineType(row, text);
        if (!d) {
            filling_ = true;
            DBGrid1->item(row, column)->setText(layout_.lines[row].type);
            filling_ = false;
            ui::accept(d, this);
            return;
        }
        fillDetail();
    } catch (const std::exception& e) {
        filling_ = true;
        DBGrid1->item(row, column)->setText(column == 0 ? layout_.lines[row].heading : layout_.lines[row].type);
        filling_ = false;
        ui::showFailure(e);
    }
}

void TfrmFinancialStmt::mnuNewLineClick()
{
    // The line the user is on is left for the new one.
    if (const int i = currentLine(); i >= 0 && !leaveLine(i, std::max(0, DBGrid1->currentColumn()))) return;
    if (!change()) return;
    layout_.addLine({}, {}); // the type is chosen next (H, D or T, or the pick list)
    fillLines(int(layout_.lines.size()) - 1);
    DBGrid1->setCurrentCell(int(layout_.lines.size()) - 1, 0);
    keepLineOrigin(true);
    DBGrid1->setFocus();
}

void TfrmFinancialStmt::mnuDeleteLineClick()
{
    const int i = currentLine();
    if (i < 0 || !change()) return;
    layout_.deleteLine(i);
    fillLines(i);
    keepLineOrigin();
}

void TfrmFinancialStmt::btnUpClick()
{
    const int i = currentLine();
    if (i <= 0 || !change()) return;
    layout_.moveUp(i);
    fillLines(i - 1);
}

void TfrmFinancialStmt::btnDownClick()
{
    const int i = currentLine();
    if (i < 0 || i + 1 >= layout_.lines.size() || !change()) return;
    layout_.moveDown(i);
    fillLines(i + 1);
}

void TfrmFinancialStmt::mnuNewAccountClick()
{
    if (currentSeq() == 0) return;
    if (const Decision d = checkNewRanges(); !d) {
        refuse(d);
        return;
    }
    keepRangeOrigin();
    filling_ = true;
    const int r = gridAccounts->rowCount();
    gridAccounts->insertRow(r);
    gridAccounts->setItem(r, 0, new QTableWidgetItem);
    gridAccounts->setItem(r, 1, new QTableWidgetItem);
    gridAccounts->setCurrentCell(r, 0);
    filling_ = false;
    gridAccounts->setFocus();
}

void TfrmFinancialStmt::mnuDeleteAccountClick()
{
    const int r = gridAccounts->currentRow();
    const int seq = currentSeq();
    if (r < 0 || seq == 0) return;
    if (r < layout_.rangesOf(seq).size()) {
        if (!change()) return;
        layout_.removeRange(seq, r);
    }
    fillDetail();
}

void TfrmFinancialStmt::accountEdited(int row, int)
{
    if (filling_) return;
    const int seq = currentSeq();
    if (seq == 0) return;
    auto text = [&](int c) { return gridAccounts->item(row, c) ? gridAccounts->item(row, c)->text().trimmed() : QString(); };
    const QString from = text(0), to = text(1);
    const bool existing = row < layout_.rangesOf(seq).size();
    if (!existing && from.isEmpty()) return; // an unfinished new range waits for its From
    try {
        if (!change()) {
            fillDetail();
            return;
        }
        const Decision d = existing ? layout_.setRange(seq, row, from, to) : layout_.addRange(seq, from, to);
        if (!d) {
            if (existing) fillDetail();
            tabDetail->setCurrentIndex(0);
            ui::accept(Decision::refuse(d.message, d.field, row, 0), this);
            return;
        }
        fillDetail();
    } catch (const std::exception& e) {
        if (existing) fillDetail();
        ui::showFailure(e);
    }
}

void TfrmFinancialStmt::pickAccount(int row, int column, QChar key)
{
    if (row < 0 || currentSeq() == 0) return;
    QTableWidgetItem* item = gridAccounts->item(row, column);
    const QString current = item ? item->text() : QString();
    int currentId = 0;
    if (!current.isEmpty()) {
        db::Query q(db_);
        q.lines() << R"(SELECT "GLAccountID" FROM "GLAccnt" WHERE "GLAccount" = :GLAccount)";
        q.bind(QStringLiteral("GLAccount"), current);
        q.open();
        if (q.next()) currentId = q.asInteger(QStringLiteral("GLAccountID"));
    }
    const QRect cell = gridAccounts->visualItemRect(item ? item : gridAccounts->item(row, 0));
    const QRect below(gridAccounts->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 5)), QSize(cell.width(), 1));
    const std::optional<int> id = pickGLAccount(gridAccounts, currentId, key, false, false, below);
    if (!id) return;
    db::Query q(db_);
    q.lines() << R"(SELECT "GLAccount" FROM "GLAccnt" WHERE "GLAccountID" = :GLAccountID)";
    q.bind(QStringLiteral("GLAccountID"), *id);
    q.open();
    if (!q.next()) return;
    if (!item) {
        item = new QTableWidgetItem;
        gridAccounts->setItem(row, column, item);
    }
    item->setText(q.asString(QStringLiteral("GLAccount"))); // saved through accountEdited
}

void TfrmFinancialStmt::mnuNewTotalClick()
{
    if (currentSeq() == 0) return;
    filling_ = true;
    const int r = gridTotals->rowCount();
    gridTotals->insertRow(r);
    gridTotals->setItem(r, 0, new QTableWidgetItem);
    gridTotals->setCurrentCell(r, 0);
    filling_ = false;
    gridTotals->setFocus();
}

void TfrmFinancialStmt::mnuDeleteTotalClick()
{
    const int r = gridTotals->currentRow();
    const int seq = currentSeq();
    if (r < 0 || seq == 0) return;
    if (r < layout_.linksOf(seq).size()) {
        if (!change()) return;
        layout_.removeLink(seq, r);
    }
    fillDetail();
}

void TfrmFinancialStmt::totalChosen(int row)
{
    if (filling_) return;
    const int seq = currentSeq();
    QTableWidgetItem* item = gridTotals->item(row, 0);
    if (seq == 0 || !item) return;
    const QVariant total = item->data(Qt::UserRole);
    if (!total.isValid() || total.isNull()) return; // no total chosen: nothing is saved
    try {
        if (!change()) {
            fillDetail();
            return;
        }
        const bool existing = row < layout_.linksOf(seq).size();
        FStmtLayout before = layout_;
        if (existing) layout_.removeLink(seq, row);
        if (const Decision d = layout_.addLink(seq, total.toInt()); !d) {
            layout_ = before;
            fillDetail();
            tabDetail->setCurrentIndex(1);
            ui::accept(Decision::refuse(d.message, d.field, -1, 0), this);
            return;
        }
        fillDetail();
    } catch (const std::exception& e) {
        fillDetail();
        ui::showFailure(e);
    }
}

void TfrmFinancialStmt::autoCreate(bool incomeStatement)
{
    if (!change()) return;
    ui::BusyCursor busy;
    layout_.autoCreate(incomeStatement, readChart(db_));
    lineOrigin_.reset();
    rangeOrigin_.reset();
    editStmtTitle->setText(layout_.title);
    cboColumnFormat->setCurrentIndex(int(fstmtColumnFormats().indexOf(layout_.columnFormat)));
    updateCaption();
    fillLines(0);
    DBGrid1->setFocus();
}

void TfrmFinancialStmt::btnAutoCreateClick()
{
    TfrmFinancialStmtAuto dialog(layout_.columnFormat, this);
    dialog.adjustSize();
    ui::centreOver(&dialog, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!layout_.lines.isEmpty()
        && ui::messageDlg(QStringLiteral("AutoCreate will replace previous statement lines."), ui::DlgType::Confirmation,
                          ui::OK | ui::Cancel)
               != ui::OK)
        return;
    autoCreate(dialog.incomeStatement());
}

void TfrmFinancialStmt::btnOKClick()
{
    btnOK->setFocus(); // commits a cell being edited
    // A range being entered is saved with the rest, or refused: never left out.
    if (const Decision d = checkNewRanges(); !d) {
        refuse(d);
        return;
    }
    if (changed_ || isNew_) {
        if (const Decision d = layout_.checkRequired(); !d) {
            refuse(d);
            return;
        }
        ui::BusyCursor busy;
        layout_.save(db_);
        if (stmtRow_) stmtRow_->cancel(); // the lock only: the row was written with the rest
        stmtRow_.reset();
        changed_ = false;
        isNew_ = false;
        if (auto* wizard = ui::findWindow<TfrmGLReports>(QStringLiteral("frmGLReports"))) wizard->refreshStatements(layout_.stmtId);
    }
    closing_ = true;
    close();
}

void TfrmFinancialStmt::btnCancelClick()
{
    // Nothing was written: dropping the edited copy restores the layout as stored.
    if (stmtRow_) stmtRow_->cancel();
    stmtRow_.reset();
    changed_ = false;
    closing_ = true;
    close();
}

void TfrmFinancialStmt::closeEvent(QCloseEvent* e)
{
    if (closing_ || (!changed_ && !(isNew_ && !layout_.lines.isEmpty()))) {
        if (stmtRow_) stmtRow_->cancel();
        stmtRow_.reset();
        e->accept();
        return;
    }
    const ui::Button b =
        ui::messageBox(QStringLiteral("Do you want to save changes?"), ui::appTitle(), ui::Yes | ui::No | ui::Cancel, ui::Icon::Warning);
    e->ignore();
    try {
        if (b == ui::Yes) btnOKClick();
        else if (b == ui::No) btnCancelClick();
    } catch (const std::exception& ex) {
        closing_ = false;
        ui::showFailure(ex);
    }
}

} // namespace kt7::ledger
