/*
 * Shows the users of the main window's tblUsers in a one-column, read-only grid and runs New, Edit
 * and Delete on them from the toolbar, the Records menu, the grid's context menu, a double-click
 * or Enter. Each command is wrapped by guarded, so an exception becomes a failure message instead
 * of leaving the slot. Edit and New open non-modal TfrmUser dialogs. After a save, those dialogs
 * find this window by its registered name frmUsers and call showUser to reload the grid and select
 * the saved row. Each show reloads the grid and selects the first row. The first show also fixes a
 * height for twelve rows and remembers that size for the toolbar double-click.
 */
#include "shell/UsersForm.h"
#include "platform/ui/Help.h"

#include "platform/db/Table.h"
#include "platform/db/TableModel.h"
#include "platform/system/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"
#include "shell/UserForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace kt7::shell {

namespace {

const QString kUserName = QStringLiteral("UserName");
const int kUserColumnWidth = 234; // designed width of the "User" column

// Renames only the header of column 0 to "User"; every other header and role comes from
// TableModel.
class UsersModel : public db::TableModel {
public:
    using db::TableModel::TableModel;
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section == 0) return QStringLiteral("User");
        return db::TableModel::headerData(section, o, role);
    }
};

// fn is copied into the returned lambda, so the wrapped callable stays valid after the connect
// call that received it returns.
template <class Fn>
auto guarded(Fn fn)
{
    return [fn] {
        try {
            fn();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    };
}

} // namespace

int usersClientWidth(double scaleFactor)
{
    const int columns = 1;
    // One pixel for the single column plus the scaled scrollbar width, 4 pixels of border and the
    // scaled column width.
    return columns + ui::scaled(16, scaleFactor) + 4 + ui::scaled(kUserColumnWidth, scaleFactor);
}

// There is no parent, so the window is a top-level window of its own rather than a child of the
// main window.
TfrmUsers::TfrmUsers(TfrmKT7* mainWindow) : QMainWindow(nullptr), main_(mainWindow)
{
    ui::registerWindow(this, QStringLiteral("frmUsers"));
    setWindowTitle(QStringLiteral("Security"));

    auto* toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setObjectName(QStringLiteral("panelToolbar"));
    toolbar->setMovable(false);
    toolbar->installEventFilter(this);
    panelToolbar_ = toolbar;
    auto tool = [&](const char* name, const char* caption) {
        auto* b = new QToolButton(toolbar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        toolbar->addWidget(b);
        return b;
    };
    btnNew = tool("btnNew", "New");
    btnEdit = tool("btnEdit", "Edit");
    btnDelete = tool("btnDelete", "Delete");

    grdUsers = new QTableView(this);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    grdUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUsers->verticalHeader()->hide();
    grdUsers->installEventFilter(this);
    // Without a users table the model stays null. Every method reading model_ then returns early,
    // and mnuDeleteClick stops because currentUserName() returns "".
    if (main_->tblUsers()) {
        model_ = new UsersModel(*main_->tblUsers(), {kUserName}, this);
        grdUsers->setModel(model_);
    }
    grdUsers->setColumnWidth(0, ui::scaled(kUserColumnWidth, ScaleFactor()));
    setCentralWidget(grdUsers);
    // Only the width is set here; the height is fixed in showEvent once the row height is known.
    resize(usersClientWidth(ScaleFactor()), height());

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* records = menuBar()->addMenu(QStringLiteral("&Records"));
    QAction* add = records->addAction(QStringLiteral("&New"));
    QAction* edit = records->addAction(QStringLiteral("&Edit"));
    QAction* remove = records->addAction(QStringLiteral("&Delete"));
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* refresh = view->addAction(QStringLiteral("&Refresh"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* securityHelp = help->addAction(QStringLiteral("Security &Help"));
    connect(securityHelp, &QAction::triggered, this, [] { ui::showHelp(470); });
    ui::setWindowHelp(this, 470);

    connect(add, &QAction::triggered, this, guarded([this] { mnuNewClick(); }));
    connect(edit, &QAction::triggered, this, guarded([this] { mnuEditClick(); }));
    connect(remove, &QAction::triggered, this, guarded([this] { mnuDeleteClick(); }));
    connect(refresh, &QAction::triggered, this, guarded([this] { mnuRefreshClick(); }));
    connect(btnNew, &QToolButton::clicked, this, guarded([this] { mnuNewClick(); }));
    connect(btnEdit, &QToolButton::clicked, this, guarded([this] { mnuEditClick(); }));
    connect(btnDelete, &QToolButton::clicked, this, guarded([this] { mnuDeleteClick(); }));
    connect(grdUsers, &QTableView::doubleClicked, this, guarded([this] { mnuEditClick(); }));
    grdUsers->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The context menu reuses the Records menu actions, so it shares their guarded handlers.
    grdUsers->addActions({add, edit, remove});
}

TfrmUsers* TfrmUsers::execute(TfrmKT7* mainWindow)
{
    // A refused check creates no window and returns nullptr.
    if (!mainWindow->CheckAccess(QStringLiteral("Security"), QStringLiteral("Security"))) return nullptr;
    // A closed window is only hidden, so the earlier instance is found and shown again.
    auto* w = ui::findWindow<TfrmUsers>(QStringLiteral("frmUsers"));
    if (!w) w = new TfrmUsers(mainWindow);
    w->show();
    w->raise();
    return w;
}

QString TfrmUsers::currentUserName() const
{
    if (!model_) return {};
    const QModelIndex index = grdUsers->currentIndex();
    return index.isValid() ? model_->data(model_->index(index.row(), 0)).toString() : QString();
}

void TfrmUsers::showUser(const QString& userName)
{
    if (!model_) return;
    db::Table* users = main_->tblUsers();
    reloadGrid();
    if (users->findKey({userName})) {
        // All rows are fetched first so that rowOf can find a user past the first fetched batch. A
        // row of -1 leaves the current cell unchanged.
        model_->fetchAll();
        const int row = model_->rowOf(users->rowId());
        if (row >= 0) grdUsers->setCurrentIndex(model_->index(row, 0));
    }
}

void TfrmUsers::mnuNewClick()
{
    // The wait cursor covers the dialog's constructor, which opens its own Users table. The dialog
    // is non-modal and deletes itself when closed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* user = new TfrmUser(main_);
    QApplication::restoreOverrideCursor();
    user->show();
}

void TfrmUsers::mnuEditClick()
{
    const QString name = currentUserName();
    // With no current row, Edit falls back to New.
    if (name.isEmpty()) {
        mnuNewClick();
        return;
    }
    auto* user = new TfrmUser(main_, name);
    user->show();
}

void TfrmUsers::mnuDeleteClick()
{
    const QString name = currentUserName();
    if (name.isEmpty()) return;
    if (ui::messageDlg(QStringLiteral("Delete '") + name + QStringLiteral("'?"), ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK)
        return;
    db::Table* users = main_->tblUsers();
    runEdit(
        QStringLiteral("tblUsers"),
        [&] {
            users->refresh();
            if (users->findKey({name})) users->remove();
        },
        [users] { users->refresh(); });
    const int row = grdUsers->currentIndex().row();
    reloadGrid();
    // The selection stays at the same position, clamped to the new end: deleting row 4 of 5 leaves
    // 4 rows, and min(4, 3) selects row 3.
    if (model_->rowCount() > 0) grdUsers->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), 0));
}

void TfrmUsers::mnuRefreshClick() { reloadGrid(); }

void TfrmUsers::reloadGrid()
{
    if (!model_) return;
    main_->tblUsers()->refresh();
    model_->reload();
    // Only one more batch is fetched here; showUser fetches everything when it needs a row further
    // down.
    if (model_->canFetchMore()) model_->fetchMore();
}

void TfrmUsers::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!sized_) {
        // The first show makes room for twelve rows of users.
        sized_ = true;
        // With a default row height of 30 and the grid shown, each row takes 31 pixels and twelve
        // rows take 372. The window grows or shrinks by the difference from the viewport's current
        // height.
        const int rows = 12 * (grdUsers->verticalHeader()->defaultSectionSize() + (grdUsers->showGrid() ? 1 : 0));
        resize(width(), height() + rows - grdUsers->viewport()->height());
        firstShowSize_ = size();
    }
    if (model_) {
        reloadGrid();
        if (model_->rowCount() > 0) grdUsers->setCurrentIndex(model_->index(0, 0));
    }
}

bool TfrmUsers::eventFilter(QObject* watched, QEvent* event)
{
    // This has an effect only after the first show has stored firstShowSize_. The double-click is
    // consumed.
    if (watched == panelToolbar_ && event->type() == QEvent::MouseButtonDblClick && firstShowSize_.isValid()) {
        resize(firstShowSize_);
        return true;
    }
    if (watched == grdUsers && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on the grid edits the current user, or starts a new one when there is none,
            // and is consumed so the view does not act on it too.
            guarded([this] { mnuEditClick(); })();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmUsers::closeEvent(QCloseEvent* event)
{
    // The close is refused when securityAdminExists() returns false for the main window's users.
    if (!securityAdminExists(main_->users())) {
        event->ignore();
        return;
    }
    event->accept(); // hidden, kept for the next use until the company closes
}

} // namespace kt7::shell
