/*
 * Builds the shared list window of one small table: a CursorGrid over a cursor opened on the given
 * index, New/Edit/Delete buttons, File/Records/View/Help menus and a grid pop-up menu. Every
 * button, menu action and row activation goes through run, so a thrown std::exception is shown
 * instead of escaping the event loop. Subclasses supply the record commands and may add View,
 * Records, pop-up and toolbar commands after construction. Each show focuses the grid and reloads
 * from the first row; locateID and Refresh re-read the table before the grid redraws.
 */
#include "records/SmallListForm.h"
#include "platform/ui/Help.h"
#include "platform/ui/GridRows.h"

#include "database/CompanyDatabase.h"
#include "platform/system/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::records {

// The cursor is opened here, before the grid binds to it.
SmallListForm::SmallListForm(const QString& objectName, const QString& caption, const QString& tableName, const QString& indexName,
                             const QString& idField, const QList<Column>& columns, int helpContext, const QString& helpCaption,
                             ui::CursorGrid::Display display)
    : QMainWindow(nullptr), idField_(idField)
{
    ui::registerWindow(this, objectName);
    setWindowTitle(caption);
    table_ = std::make_unique<db::Table>(database::company(), tableName);
    table_->setIndex(indexName);
    table_->open();

    auto* central = new QWidget(this);
    panelButtons = new QWidget(central);
    panelButtons->setObjectName(QStringLiteral("panelButtons"));
    auto* buttons = new QHBoxLayout(panelButtons);
    buttons->setContentsMargins(2, 2, 2, 2);
    // Buttons take no focus, so the keyboard stays in the grid.
    auto button = [&](const char* name, const char* text, void (SmallListForm::*slot)()) {
        auto* b = new QPushButton(QString::fromLatin1(text), panelButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        // The member slot is captured and called through run for failure handling.
        connect(b, &QPushButton::clicked, this, [this, slot] { run([this, slot] { (this->*slot)(); }); });
        buttons->addWidget(b);
    };
    button("btnNew", "New", &SmallListForm::btnNewClick);
    button("btnEdit", "Edit", &SmallListForm::btnEditClick);
    button("btnDelete", "Delete", &SmallListForm::btnDeleteClick);
    buttons->addStretch(1);
    firstShowSize_ = new ui::FirstShowSize(this, panelButtons);

    grid = new ui::CursorGrid(central);
    grid->setObjectName(QStringLiteral("grid"));
    QStringList fields, titles;
    for (const Column& c : columns) {
        fields << c.field;
        titles << c.title;
    }
    // Columns follow the order of `columns`; their titles come from the same entries.
    grid->bind(table_.get(), fields, titles, std::move(display));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelButtons);
    layout->addWidget(grid);
    setCentralWidget(central);
    // Activating a row (e.g. double-click) opens it as Edit does.
    connect(grid, &ui::CursorGrid::rowActivated, this, [this] { run([this] { btnEditClick(); }); });

    // Creates a menu action with a name and optional shortcut, routed through run.
    auto act = [this](QMenu* m, const char* name, const QString& text, std::function<void()> fn, QKeySequence key = {}) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    act(file, "mnuPrint", QStringLiteral("&Print..."), [this] { mnuPrintClick(); });
    act(file, "mnuExit", QStringLiteral("E&xit"), [this] { close(); });
    QMenu* records = menuBar()->addMenu(QStringLiteral("&Records"));
    act(records, "mnuNew", QStringLiteral("&New"), [this] { btnNewClick(); });
    act(records, "mnuEdit", QStringLiteral("&Edit"), [this] { btnEditClick(); });
    act(records, "mnuDelete", QStringLiteral("&Delete"), [this] { btnDeleteClick(); });
    view_ = menuBar()->addMenu(QStringLiteral("&View"));
    // Refresh is kept so addViewCommand can put later commands before it.
    refresh_ = act(
        view_, "mnuRefresh", QStringLiteral("&Refresh"), [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    act(help, "mnuHelp", helpCaption, [helpContext] { ui::showHelp(helpContext); });
    ui::setWindowHelp(this, helpContext);

    // The grid pop-up starts with exactly New, Edit and Delete.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    act(popup_, "popNew", QStringLiteral("&New"), [this] { btnNewClick(); });
    act(popup_, "popEdit", QStringLiteral("&Edit"), [this] { btnEditClick(); });
    act(popup_, "popDelete", QStringLiteral("&Delete"), [this] { btnDeleteClick(); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(grid->viewport()->mapToGlobal(at)); });

    // Columns fit their fields (at least their designed width at the screen's
    // scale); the client width fits the columns.
    const double s = shell::ScaleFactor();
    QList<int> designed;
    for (const Column& c : columns) designed << ui::scaled(c.width, s);
    // Width = fitted column width + one per column + scaled 16 + 4; e.g. columns fitting 300
    // pixels over 3 columns, where ui::scaled(16, s) gives 16: 300 + 3 + 16 + 4 = 323. The height
    // is kept.
    resize(grid->fitColumnsToFields(designed) + int(columns.size()) + ui::scaled(16, s) + 4, height());
}

SmallListForm::~SmallListForm() = default;

QAction* SmallListForm::addViewCommand(const char* name, const QString& menuText, const QString& popupText, std::function<void()> fn)
{
    auto* a = new QAction(menuText, this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
    view_->insertAction(refresh_, a);
    // Exactly three actions means no command has been added yet, so only the first added command
    // gets a separator after Delete.
    if (popup_->actions().size() == 3) popup_->addSeparator();
    QAction* p = popup_->addAction(popupText);
    // mid(3) drops the first three characters: "mnuActive" becomes "popActive".
    p->setObjectName(QStringLiteral("pop") + QString::fromLatin1(name).mid(3));
    connect(p, &QAction::triggered, this, [this, fn] { run(fn); });
    return a;
}

QAction* SmallListForm::addRecordsCommand(const char* name, const QString& text, std::function<void()> fn, QKeySequence key)
{
    // The constructor always adds "&Records", so this menu is found.
    QMenu* records = barMenu(QStringLiteral("&Records"));
    QAction* a = records->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
    return a;
}

QAction* SmallListForm::insertPopupCommand(const char* name, const QString& text, QAction* before, std::function<void()> fn)
{
    auto* a = new QAction(text, popup_);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
    popup_->insertAction(before, a);
    return a;
}

void SmallListForm::addToolButton(const char* name, const QString& text, const QString& tip, std::function<void()> fn)
{
    // Relies on the constructor's QHBoxLayout; its last item is the stretch, hence count() - 1.
    auto* buttons = static_cast<QHBoxLayout*>(panelButtons->layout());
    auto* b = new QPushButton(text, panelButtons);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, fn] { run(fn); });
    buttons->insertWidget(buttons->count() - 1, b); // before the stretch
}

// Matches the full title, ampersand included.
QMenu* SmallListForm::barMenu(const QString& text) const
{
    for (QAction* a : menuBar()->actions())
        if (a->text() == text) return a->menu();
    return nullptr;
}

// Only std::exception is caught; anything else propagates.
void SmallListForm::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void SmallListForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Runs on every show; FormShow then resets the position.
    firstShowSize_->onShow(grid, 12, descriptiveColumn); // the grid holds 12 rows
    FormShow();
}

void SmallListForm::FormShow()
{
    grid->setFocus();
    // Refresh before first so rows changed elsewhere appear; reload redraws the grid at its new
    // position.
    table_->refresh();
    table_->first();
    grid->reload();
}

bool SmallListForm::locateID(int id)
{
    // Refreshed first so a row just saved can be found; the grid is reloaded even when nothing
    // matched.
    table_->refresh();
    const bool found = ui::locateRow(*table_, db::Filter::eq(idField_, id));
    grid->reload();
    return found;
}

void SmallListForm::mnuRefreshClick()
{
    table_->refresh();
    grid->reload();
}

} // namespace kt7::records
