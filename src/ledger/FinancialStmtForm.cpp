#include "ledger/FinancialStmtForm.h"
#include "platform/ui/NameCombo.h"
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
#include "platform/ui/EditEscape.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/FieldWidth.h"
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
// with its data. Moving keys and the wheel are the grid's (servePickListCells).
class PickListDelegate : public QStyledItemDelegate {
public:
    using Items = std::function<QList<QPair<QString, QVariant>>()>;
    PickListDelegate(Items items, QObject* parent) : QStyledItemDelegate(parent), items_(std::move(items)) {}
    // Sees the keys pressed in a cell's pick list first; true when it used one.
    std::function<bool(QComboBox*, const QKeyEvent*)> keys;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new ui::NameCombo(parent);
        for (const auto& [text, data] : items_()) c->addItem(text, data);
        return c;
    }
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (keys && event->type() == QEvent::KeyPress)
            if (auto* c = qobject_cast<QComboBox*>(editor); c && keys(c, static_cast<QKeyEvent*>(event))) return true;
        return QStyledItemDelegate::eventFilter(editor, event);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* c = static_cast<QComboBox*>(editor);
        c->setCurrentIndex(c->findText(index.data().toString())); // none chosen yet: none shown
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Only a choice is handed over: a pick list passed through changes nothing.
        auto* c = static_cast<QComboBox*>(editor);
        if (c->currentIndex() < 0 || c->currentText() == index.data().toString()) return;
        // Text and data together: the grid hears of the choice once, whole.
        model->setItemData(index,
                           {{Qt::DisplayRole, c->currentText()}, {Qt::EditRole, c->currentText()}, {Qt::UserRole, c->currentData()}});
    }

private:
    Items items_;
};

template <class Grid>
Grid* grid(QWidget* parent, const QString& name, const QStringList& titles)
{
    auto* g = new Grid(0, int(titles.size()), parent);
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
    ui::limitToWidth(editStmtTitle, 40);
    cboColumnFormat = new ui::NameCombo(this);
    cboColumnFormat->setObjectName(QStringLiteral("cboColumnFormat"));
    cboColumnFormat->addItems(fstmtColumnFormats());
    cboColumnFormat->setCurrentIndex(int(fstmtColumnFormats().indexOf(layout_.columnFormat)));
    auto* titleLabel = new QLabel(QStringLiteral("Title:"), this);
    titleLabel->setBuddy(editStmtTitle);
    auto* formatLabel = new QLabel(QStringLiteral("Format:"), this);
    formatLabel->setBuddy(cboColumnFormat);

    DBGrid1 = grid<documents::LineGrid>(this, QStringLiteral("DBGrid1"), {QStringLiteral("Line Heading"), QStringLiteral("Type")});
    DBGrid1->setAccessibleName(QStringLiteral("Lines"));
    DBGrid1->limitColumnText(0, 40); // the line heading
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setColumnWidth(0, px(156));
    {
        // The type column shows its widest type whole, also in its pick list's
        // editor; the window is wider by what it needs beyond its design.
        QComboBox widest;
        widest.setFont(DBGrid1->font());
        for (const QString& t : fstmtLineTypes()) widest.addItem(t);
        typeWider_ = std::max(0, widest.sizeHint().width() - px(95));
        DBGrid1->setColumnWidth(1, px(95) + typeWider_);
    }
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* types = new PickListDelegate(
        [] {
            QList<QPair<QString, QVariant>> out;
            for (const QString& t : fstmtLineTypes()) out.append({t, t});
            return out;
        },
        DBGrid1);
    // H, D and T choose in the type's pick list as in the cell; so does Tab lead on.
    types->keys = [this](QComboBox* list, const QKeyEvent* key) { return typeCellKey(key, list); };
    DBGrid1->setItemDelegateForColumn(1, types);
    DBGrid1->setMinimumWidth(px(156 + 95) + typeWider_ + px(16) + 2 + 16);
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
    gridAccounts = grid<documents::LineGrid>(accountsPage, QStringLiteral("gridAccounts"), {QStringLiteral("From"), QStringLiteral("To")});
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
    // A link is taken as soon as its total is chosen from the pick list (and
    // a row with none chosen holds nothing), so no row of it is ever pending:
    // the totals grid needs no line rule and stays a plain grid.
    gridTotals = grid<QTableWidget>(totalsPage, QStringLiteral("gridTotals"), {QStringLiteral("Total")});
    gridTotals->horizontalHeader()->hide();
    gridTotals->setColumnWidth(0, px(170));
    gridTotals->horizontalHeader()->setStretchLastSection(true);
    auto* totals = new PickListDelegate(
        [this] {
            QList<QPair<QString, QVariant>> out;
            for (const FStmtLine& l : layout_.totalLines()) out.append({l.heading, l.seq});
            return out;
        },
        gridTotals);
    // Shift+Tab in the first link goes back to the line's type.
    totals->keys = [this](QComboBox*, const QKeyEvent* key) { return key->key() == Qt::Key_Backtab && backToTypeCell(gridTotals); };
    gridTotals->setItemDelegateForColumn(0, totals);
    documents::servePickListCells(gridTotals);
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
    // The Tab order: the title, the format, the lines, the selected line's
    // accounts and totals beside them, then the buttons.
    const QList<QWidget*> order = {editStmtTitle, cboColumnFormat, DBGrid1, gridAccounts, lookup,  tabDetail,    gridTotals,
                                   btnUp,         btnDown,         btnOK,   btnCancel,    btnHelp, btnAutoCreate};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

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
    // The lines grid and the accounts grid keep the user on their current
    // row when the focus leaves them: the accounts shown belong to the line.
    DBGrid1->setLookupColumns({});
    DBGrid1->keepLineWhenLeft();
    DBGrid1->serveLineUndo(linesUndo());
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) { lineEdited(r, c); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        // After the lines grid's own step: a line refused when left is current again.
        if (!filling_) fillDetail();
    });
    connect(DBGrid1, &documents::LineGrid::appendRequested, this, guarded(&TfrmFinancialStmt::mnuNewLineClick));
    connect(DBGrid1, &documents::LineGrid::leaveBackward, this, [this] { cboColumnFormat->setFocus(Qt::BacktabFocusReason); });
    // The Detail Line Properties come next to the lines grid in the Tab order.
    connect(gridAccounts, &documents::LineGrid::leaveBackward, this, [this] { backToTypeCell(gridAccounts); });
    // Account numbers come from the lookup: a typed character, a
    // double-click or the ellipsis button opens it; Delete clears the cell.
    gridAccounts->setLookupColumns({0, 1});
    gridAccounts->keepLineWhenLeft();
    gridAccounts->serveLineUndo(rangesUndo());
    connect(gridAccounts, &QTableWidget::cellChanged, this, [this](int r, int c) { accountEdited(r, c); });
    connect(gridAccounts, &documents::LineGrid::appendRequested, this, guarded(&TfrmFinancialStmt::mnuNewAccountClick));
    connect(gridAccounts, &documents::LineGrid::lookupKey, this, [this](int row, int column, QChar key) {
        try {
            pickAccount(row, column, key);
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    connect(gridAccounts, &documents::LineGrid::clearCell, this, [this](int row, int column) {
        if (QTableWidgetItem* item = gridAccounts->item(row, column)) item->setText({}); // taken through accountEdited
    });
    connect(gridAccounts, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        try {
            pickAccount(r, c);
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    gridAccounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridAccounts->installEventFilter(this);
    gridTotals->installEventFilter(this);
    connect(gridTotals, &QTableWidget::cellChanged, this, [this](int r, int) { totalChosen(r); });

    ui::serveEditEscape(this); // Esc in the title gives back its text; the window closes by its buttons and close box

    fillLines(0);
    DBGrid1->linesReplaced();
    updateCaption();
    resize(px(640) + typeWider_, px(420));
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
        // Tall enough for sixteen whole lines in the lines grid.
        const int rows = DBGrid1->verticalHeader()->defaultSectionSize() * 16;
        resize(width(), height() + rows - DBGrid1->viewport()->height());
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
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (watched == editStmtTitle || watched == cboColumnFormat) {
        // Enter in the title or the format list moves on; Page Down goes to the lines.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_PageDown) {
            focusFirstLine();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // The lines grids' other keys (Enter, Esc, Page Down, Shift+Tab, Down on
    // the last row) are the shared lines grid's.
    try {
        if (watched == DBGrid1 && typeCellKey(key, nullptr)) return true;
        if (watched == gridAccounts && key->key() == Qt::Key_Backtab && gridAccounts->rowCount() == 0 && backToTypeCell(gridAccounts))
            return true; // no range yet (with ranges, the grid's own Shift+Tab out of its first cell)
        if (watched == gridAccounts && key->key() == Qt::Key_PageDown) {
            // Page Down in a grid of the line's properties: a new statement line.
            mnuNewLineClick();
            return true;
        }
        if (watched == gridTotals) {
            if (key->key() == Qt::Key_Backtab && backToTypeCell(gridTotals)) return true;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && ctrl) return true; // a line feed is discarded
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The next row; from the last, a new link.
                if (gridTotals->currentRow() + 1 < gridTotals->rowCount()) gridTotals->setCurrentCell(gridTotals->currentRow() + 1, 0);
                else mnuNewTotalClick();
                return true;
            }
            if (key->key() == Qt::Key_PageDown) {
                mnuNewLineClick();
                return true;
            }
        }
    } catch (const std::exception& e) {
        ui::showFailure(e);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmFinancialStmt::typeCellKey(const QKeyEvent* key, QComboBox* typeList)
{
    const int line = currentLine();
    if (DBGrid1->currentColumn() != 1 || line < 0 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) {
        // On to the line's Detail Line Properties, beside the lines grid, when it shows them.
        QTableWidget* properties = tabDetail->currentIndex() == 0 ? static_cast<QTableWidget*>(gridAccounts) : gridTotals;
        if (!grpDetail->isVisible() || !properties->isVisible()) return false;
        properties->setFocus(Qt::TabFocusReason);
        if (properties->rowCount() > 0) properties->setCurrentCell(std::max(0, properties->currentRow()), 0);
        return true;
    }
    // H: Heading; D: Detail, then Detail Revenue; T: Total, then Total Revenue.
    const QString now = layout_.lines[line].type;
    QString type;
    switch (key->key()) {
    case Qt::Key_H: type = QStringLiteral("Heading"); break;
    case Qt::Key_D: type = now == QLatin1String("Detail") ? QStringLiteral("Detail Revenue") : QStringLiteral("Detail"); break;
    case Qt::Key_T: type = now == QLatin1String("Total") ? QStringLiteral("Total Revenue") : QStringLiteral("Total"); break;
    default: return false;
    }
    if (typeList) {
        // The pick list shows it and hands it over at once.
        typeList->setCurrentIndex(typeList->findText(type));
        QMetaObject::invokeMethod(DBGrid1, "commitData", Q_ARG(QWidget*, typeList));
    } else {
        DBGrid1->item(line, 1)->setText(type); // checked and taken through lineEdited
    }
    return true;
}

bool TfrmFinancialStmt::backToTypeCell(QTableWidget* from)
{
    if (from->currentRow() > 0 || currentLine() < 0) return false;
    DBGrid1->setFocus(Qt::BacktabFocusReason);
    DBGrid1->setCurrentCell(currentLine(), 1);
    return true;
}

void TfrmFinancialStmt::focusFirstLine()
{
    // The line the user is on is left for the first one.
    if (!DBGrid1->leaveCurrentLine()) return;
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
    // Rows taken away under an open cell editor would leave it open outside
    // the grid's editing: it hands over what it holds and closes first.
    if (DBGrid1->rowCount() > layout_.lines.size()) DBGrid1->commitPending();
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
    // As the user moving to it: the line left is checked first (a new line
    // never filled goes, which may move the one to select).
    const int seq = index >= 0 && index < layout_.lines.size() ? layout_.lines[index].seq : 0;
    if (index != currentLine() && !DBGrid1->leaveCurrentLine()) return;
    if (const int at = layout_.indexOfSeq(seq); at >= 0) DBGrid1->setCurrentCell(at, 0);
    fillDetail();
}

void TfrmFinancialStmt::fillDetail(bool anew)
{
    const int i = currentLine();
    const bool detail = i >= 0 && isDetailLineType(layout_.lines[i].type);
    grpDetail->setVisible(detail);
    const int seq = detail ? layout_.lines[i].seq : 0;
    if (seq != detailSeq_ || anew) {
        // Another line's ranges; the same line shown again keeps the range
        // being typed and the user on it.
        detailSeq_ = seq;
        ranges_ = layout_.rangesOf(seq);
        showRanges();
        gridAccounts->linesReplaced();
    }
    filling_ = true;
    gridTotals->setRowCount(0);
    if (detail) {
        lblDetailHeading->setText(layout_.lines[i].heading);
        const QList<FStmtLink> links = layout_.linksOf(seq);
        gridTotals->setRowCount(int(links.size()));
        for (int r = 0; r < links.size(); ++r) {
            const FStmtLine* total = layout_.lineBySeq(links[r].totalLineSeq);
            auto* item = new QTableWidgetItem(total ? total->heading : QString());
            item->setData(Qt::UserRole, links[r].totalLineSeq);
            gridTotals->setItem(r, 0, item);
        }
    }
    filling_ = false;
}

void TfrmFinancialStmt::showRanges()
{
    filling_ = true;
    gridAccounts->setRowCount(int(ranges_.size()));
    for (int r = 0; r < ranges_.size(); ++r)
        for (int c = 0; c < 2; ++c) {
            QTableWidgetItem* item = gridAccounts->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(item->flags() & ~Qt::ItemIsEditable); // chosen through the lookup
                gridAccounts->setItem(r, c, item);
            }
            item->setText(c == 0 ? ranges_[r].from : ranges_[r].to);
        }
    filling_ = false;
}

bool TfrmFinancialStmt::accept(const Decision& d)
{
    if (d.field == QLatin1String("gridAccounts")) tabDetail->setCurrentIndex(0);
    else if (d.field == QLatin1String("gridTotals")) tabDetail->setCurrentIndex(1);
    return ui::accept(d, this);
}

documents::LineGrid::LineUndo TfrmFinancialStmt::linesUndo()
{
    documents::LineGrid::LineUndo undo;
    undo.count = [this] { return int(layout_.lines.size()); };
    undo.keep = [this](int row) {
        return std::function<Decision(int)>([this, line = layout_.lines.at(row)](int at) { return restoreLine(at, line); });
    };
    undo.drop = [this](int row) {
        // A new line goes, with anything given to it.
        if (!change()) return Decision::refuse(QString());
        layout_.deleteLine(row);
        return Decision::allow();
    };
    undo.locked = [] { return false; };
    undo.accept = [this](const Decision& d) { return accept(d); };
    undo.refill = [this] { fillLines(DBGrid1->currentRow()); };
    undo.filling = [this] { return filling_; };
    undo.leave = [this](int row) {
        if (neverFilled(row)) return Decision::allow(); // goes when stored
        // The range being typed for the line first (its refusal is shown there), then the line's type.
        if (detailSeq_ != 0 && layout_.lines[row].seq == detailSeq_ && !gridAccounts->leaveCurrentLine())
            return Decision::refuse(QString());
        return layout_.checkLine(row);
    };
    undo.store = [this](int row, int at) {
        // A new line never filled goes without a word, as in every lines grid.
        if (!neverFilled(row)) return at;
        layout_.deleteLine(row);
        return at > row ? at - 1 : at == row ? -1 : at;
    };
    return undo;
}

bool TfrmFinancialStmt::neverFilled(int row) const
{
    // A stored line always has its type; a new one never typed in has neither type nor heading.
    return row >= 0 && row < layout_.lines.size() && layout_.lines[row].type.isEmpty() && layout_.lines[row].heading.isEmpty();
}

documents::LineGrid::LineUndo TfrmFinancialStmt::rangesUndo()
{
    documents::LineGrid::LineUndo undo;
    undo.count = [this] { return int(ranges_.size()); };
    undo.keep = [this](int row) {
        return std::function<Decision(int)>([this, range = ranges_.at(row)](int at) {
            if (at < ranges_.size()) ranges_[at] = range;
            return Decision::allow();
        });
    };
    undo.drop = [this](int row) {
        // Only a range not stored yet is dropped: the layout holds nothing of it.
        ranges_.removeAt(row);
        return Decision::allow();
    };
    undo.locked = [] { return false; };
    undo.accept = [this](const Decision& d) { return accept(d); };
    undo.refill = [this] { showRanges(); };
    undo.filling = [this] { return filling_; };
    undo.leave = [this](int row) { return checkRange(row); };
    undo.store = [this](int, int at) { return storeRange(at); };
    return undo;
}

Decision TfrmFinancialStmt::restoreLine(int at, const FStmtLine& line)
{
    if (at < 0 || at >= layout_.lines.size() || layout_.lines[at] == line) return Decision::allow();
    if (!change()) return Decision::refuse(QString());
    layout_.setHeading(at, line.heading);
    if (layout_.lines[at].type != line.type) {
        if (line.type.isEmpty()) layout_.lines[at].type.clear();
        else if (const Decision d = layout_.setLineType(at, line.type); !d) return d;
    }
    return Decision::allow();
}

Decision TfrmFinancialStmt::checkRange(int row) const
{
    if (detailSeq_ == 0 || row < 0 || row >= ranges_.size()) return Decision::allow();
    const FStmtRange& range = ranges_[row];
    if (range.from.isEmpty() && range.to.isEmpty() && row >= layout_.rangesOf(detailSeq_).size())
        return Decision::allow(); // a new range with nothing in it: nothing to store
    // The line's other ranges as shown, then this one added to them.
    FStmtLayout trial = layout_;
    QList<FStmtRange> others = ranges_;
    others.removeAt(row);
    trial.restoreRanges(detailSeq_, others);
    if (const Decision d = trial.addRange(detailSeq_, range.from, range.to); !d) return Decision::refuse(d.message, d.field, row, 0);
    return Decision::allow();
}

int TfrmFinancialStmt::storeRange(int at)
{
    if (detailSeq_ == 0) return at;
    const std::optional<FStmtRange> target = at >= 0 && at < ranges_.size() ? std::optional(ranges_[at]) : std::nullopt;
    QList<FStmtRange> kept;
    for (const FStmtRange& r : ranges_)
        if (!r.from.isEmpty() || !r.to.isEmpty()) kept.append(r);
    layout_.restoreRanges(detailSeq_, kept); // in From order
    ranges_ = layout_.rangesOf(detailSeq_);
    if (!target) return -1;
    if (target->from.isEmpty()) return std::min(at, int(ranges_.size()) - 1); // the empty new range went
    for (int r = 0; r < ranges_.size(); ++r)
        if (ranges_[r].from == target->from) return r;
    return -1;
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
        // A range being typed for a detail line is stored first: a type
        // without ranges never takes it silently away.
        const bool leavesRanges = layout_.lines[row].seq == detailSeq_ && !isDetailLineType(text);
        const Decision d = leavesRanges && !gridAccounts->leaveCurrentLine() ? Decision::refuse(QString()) : layout_.setLineType(row, text);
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
    if (!DBGrid1->leaveCurrentLine()) return;
    if (!change()) return;
    layout_.addLine({}, {}); // the type is chosen next (H, D or T, or the pick list)
    const int last = int(layout_.lines.size()) - 1;
    fillLines(last);
    DBGrid1->setCurrentCell(last, 0);
    DBGrid1->lineAppended(last);
    DBGrid1->setFocus();
}

void TfrmFinancialStmt::mnuDeleteLineClick()
{
    const int i = currentLine();
    if (i < 0 || !change()) return;
    layout_.deleteLine(i);
    DBGrid1->lineRemoved(i);
    fillLines(i);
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
    if (detailSeq_ == 0) return;
    // The range the user is on is stored first (and put in its place).
    if (!gridAccounts->leaveCurrentLine()) return;
    ranges_.append({detailSeq_, {}, {}});
    showRanges();
    const int last = int(ranges_.size()) - 1;
    gridAccounts->setCurrentCell(last, 0);
    gridAccounts->lineAppended(last);
    gridAccounts->setFocus();
}

void TfrmFinancialStmt::mnuDeleteAccountClick()
{
    const int r = gridAccounts->currentRow();
    if (r < 0 || r >= ranges_.size() || detailSeq_ == 0) return;
    if (r < layout_.rangesOf(detailSeq_).size()) {
        // A stored range (the shown rows before the new one are the stored ones, in order).
        if (!change()) return;
        layout_.removeRange(detailSeq_, r);
    }
    ranges_.removeAt(r);
    gridAccounts->lineRemoved(r);
    showRanges();
}

void TfrmFinancialStmt::accountEdited(int row, int column)
{
    if (filling_ || row < 0 || row >= ranges_.size()) return;
    // Kept in its row as typed; stored when the user leaves the row.
    try {
        if (!change()) {
            showRanges();
            return;
        }
    } catch (const std::exception& e) {
        showRanges();
        ui::showFailure(e);
        return;
    }
    const QString text = gridAccounts->item(row, column)->text().trimmed();
    if (column == 0) ranges_[row].from = text;
    else ranges_[row].to = text;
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
    editStmtTitle->setText(layout_.title);
    cboColumnFormat->setCurrentIndex(int(fstmtColumnFormats().indexOf(layout_.columnFormat)));
    updateCaption();
    fillLines(0);
    fillDetail(true);
    DBGrid1->linesReplaced();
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
    // The line and the range being typed are stored with the rest, or refused: never left out.
    if (!DBGrid1->leaveCurrentLine()) return;
    if (changed_ || isNew_) {
        if (const Decision d = layout_.checkRequired(); !d) {
            accept(d);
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
    if (!closing_) DBGrid1->commitPending(); // a heading still being typed is a change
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
