/*
 * Lists parties of one kind from the company table, with the current row of that table acting as
 * the selected party for every command. The constructor opens the table, builds the button panel,
 * grid and menus, and sizes the window from the scaled column widths. The grid's last column is
 * bound to the ID field but painted as a balance text, read per party and cached in balances_.
 * Show, refresh, locate and delete clear that cache before the grid reloads. filter_ is stored
 * separately and reaches the table only while mnuFilter is ticked.
 */
#include "parties/PartyListForm.h"
#include "platform/ui/Help.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "parties/PartyContact.h"
#include "parties/PartyFilterForm.h"
#include "parties/PartyForm.h"
#include "parties/PartySearchForm.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Scaling.h"
#include "shell/MainServices.h"
#include "shell/ModuleWindows.h"
#include "shell/KT7Form.h"

#include <QActionGroup>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

namespace kt7::parties {

using ui::BusyCursor;

PartyListForm::PartyListForm(Description description, QWidget* parent) : QMainWindow(parent), d_(std::move(description))
{
    ui::registerWindow(this, d_.windowName);
    setWindowTitle(d_.title);
    // The file name is the kind's table plus ".DAT". The table opens on the name index, which is
    // why buildMenus ticks the Name sort item at the start.
    tblParty = std::make_unique<db::Table>(database::company(), d_.kind->table + QStringLiteral(".DAT"));
    tblParty->setIndex(d_.nameIndex);
    tblParty->open();

    auto* central = new QWidget(this);
    panelButtons = new QWidget(central);
    panelButtons->setObjectName(QStringLiteral("panelButtons"));
    ui::addPanelButtons(panelButtons, this,
                        {{QStringLiteral("btnNew"), QStringLiteral("New"), [this] { btnNewClick(); }},
                         {QStringLiteral("btnEdit"), QStringLiteral("Edit"), [this] { btnEditClick(); }},
                         {QStringLiteral("btnDelete"), QStringLiteral("Delete"), [this] { btnDeleteClick(); }},
                         {QStringLiteral("btnFilter"), QStringLiteral("Filter"), [this] { mnuFilterClick(); }},
                         {QStringLiteral("btnFind"), QStringLiteral("Find"), [this] { btnFindClick(); }}});

    grid = new ui::CursorGrid(central);
    grid->setObjectName(QStringLiteral("grid"));
    // Only the ID field is rewritten: ID 42 paints balanceText(42), a null ID paints an empty
    // string, and every other field passes through unchanged.
    grid->bind(tblParty.get(), d_.fields, d_.captions, [this](const QString& field, const QVariant& v) {
        return field == d_.kind->idField ? QVariant(v.isNull() ? QString() : balanceText(v.toInt())) : v;
    });
    // This relies on Description::fields having the ID last. For example, five fields put the
    // balance in column 4.
    const int balanceColumn = int(d_.fields.size()) - 1;
    grid->setColumnAlignment(balanceColumn, Qt::AlignRight | Qt::AlignVCenter); // the balance, under a centred heading
    ui::setPanelOverGrid(this, central, panelButtons, grid);
    buildMenus();
    firstShowSize_ = new ui::FirstShowSize(this, panelButtons);

    // Activating a row edits it, and a typed character starts Find with that character. Both go
    // through ui::runCommand instead of calling the handler directly.
    connect(grid, &ui::CursorGrid::rowActivated, this, [this] { ui::runCommand([this] { btnEditClick(); }); });
    connect(grid, &ui::CursorGrid::keyTyped, this, [this](QChar key) { ui::runCommand([this, key] { btnFindClick(key); }); });
    // Phone and E-Mail depend on the current row, so their enabled state follows each row change.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateRowCommands(); });

    // Columns scaled by the screen factor; the client width fits them.
    const double s = shell::ScaleFactor();
    // The scaled widths, the column count and the factor give the window width. The height is left
    // as it is.
    resize(ui::listClientWidth(ui::setScaledColumnWidths(grid, d_.widths, s), int(d_.widths.size()), s), height());
}

PartyListForm::~PartyListForm() = default;

void PartyListForm::buildMenus()
{
    // Wraps ui::addCommand with this form as context. The shortcut defaults to none.
    auto act = [this](QMenu* m, const QString& name, const QString& text, std::function<void()> fn, QKeySequence key = {}) {
        return ui::addCommand(m, name, text, this, std::move(fn), key);
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    act(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print..."), [this] { mnuPrintClick(); });
    act(file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), [this] { close(); });
    QMenu* records = menuBar()->addMenu(QStringLiteral("&Records"));
    act(records, QStringLiteral("mnuNew"), QStringLiteral("&New"), [this] { btnNewClick(); });
    act(records, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"), [this] { btnEditClick(); });
    act(records, QStringLiteral("mnuDelete"), QStringLiteral("&Delete"), [this] { btnDeleteClick(); });
    records->addSeparator();
    act(
        records, QStringLiteral("mnuFind"), QStringLiteral("&Find..."), [this] { btnFindClick(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuFilter = act(view, QStringLiteral("mnuFilter"), QStringLiteral("&Filter..."), [this] { mnuFilterClick(); });
    // Being checkable, this item's tick is the one flag that decides whether filter_ applies in
    // FormShow, Find, Print and setPartyFilter.
    mnuFilter->setCheckable(true);
    QMenu* sort = view->addMenu(QStringLiteral("&Sort by"));
    // The group keeps the two sort items mutually exclusive, so ticking one unticks the other.
    auto* group = new QActionGroup(this);
    mnuSortNumber = act(sort, d_.sortNumberName, d_.sortNumberCaption, [this] { sortBy(false); });
    mnuSortName = act(sort, QStringLiteral("mnuSortName"), QStringLiteral("&Name"), [this] { sortBy(true); });
    for (QAction* a : {mnuSortNumber, mnuSortName}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    mnuSortName->setChecked(true);
    view->addSeparator();
    mnuInvoices = act(view, d_.invoices.menuName, d_.invoices.caption, [this] { mnuInvoicesClick(); });
    mnuPayments = act(view, d_.payments.menuName, d_.payments.caption, [this] { mnuPaymentsClick(); });
    view->addSeparator();
    act(
        view, QStringLiteral("mnuRefresh"), QStringLiteral("&Refresh"), [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    // The help context is captured by value, so the help command does not read d_ when it runs.
    const int context = d_.helpContext;
    act(help, QStringLiteral("mnuHelp"), d_.helpCaption, [context] { ui::showHelp(context); });
    ui::setWindowHelp(this, context);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    act(popup, QStringLiteral("popNew"), QStringLiteral("&New"), [this] { btnNewClick(); });
    act(popup, QStringLiteral("popEdit"), QStringLiteral("&Edit"), [this] { btnEditClick(); });
    act(popup, QStringLiteral("popDelete"), QStringLiteral("&Delete"), [this] { btnDeleteClick(); });
    popup->addSeparator();
    popPhone = act(popup, QStringLiteral("popPhone"), QStringLiteral("&Phone"), [this] { popPhoneClick(); });
    popEMail = act(popup, QStringLiteral("popEMail"), QStringLiteral("E-&Mail"), [this] { popEMailClick(); });
    popup->addSeparator();
    // The popup's Invoices and Payments items are not kept as members. The context-menu handler
    // copies their enabled state from the menu-bar items each time it opens.
    QAction* popInvoices = act(popup, d_.invoices.popupName, d_.invoices.caption, [this] { mnuInvoicesClick(); });
    QAction* popPayments = act(popup, d_.payments.popupName, d_.payments.caption, [this] { mnuPaymentsClick(); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, popup, popInvoices, popPayments](const QPoint& at) {
        // The enabled states are recomputed just before the popup appears, so they match the row
        // under the cursor at that moment.
        updateRowCommands();
        popInvoices->setEnabled(mnuInvoices->isEnabled());
        popPayments->setEnabled(mnuPayments->isEnabled());
        popup->popup(grid->viewport()->mapToGlobal(at));
    });
    // Sets the starting enabled states before any row change has fired.
    updateRowCommands();
}

void PartyListForm::updateRowCommands()
{
    const bool any = !tblParty->isEmpty();
    // Phone and E-Mail need a non-empty table and a non-empty field on the current row.
    popPhone->setEnabled(any && !tblParty->asString(QStringLiteral("Phone")).isEmpty());
    popEMail->setEnabled(any && !tblParty->asString(QStringLiteral("EMail")).isEmpty());
    // Invoices and Payments depend only on whether their documents' window is registered, not on
    // the row.
    mnuInvoices->setEnabled(shell::canOpenWindowOn(d_.invoices.window));
    mnuPayments->setEnabled(shell::canOpenWindowOn(d_.payments.window));
}

QString PartyListForm::balanceText(int partyId)
{
    // Cache hit: a cached empty text, meaning no balance row, is also returned without querying
    // again until the cache is cleared.
    auto it = balances_.constFind(partyId);
    if (it != balances_.constEnd()) return *it;
    db::Query q(tblParty->database());
    // Table and column names are quoted through the SQL dialect, and the party ID is bound as :id.
    q.lines() << QStringLiteral(R"(SELECT "Balance" FROM )") + db::sql::quoteId(d_.kind->balanceTable)
              << QStringLiteral("WHERE ") + db::sql::quoteId(d_.kind->idField) + QStringLiteral(" = :id");
    q.bind(QStringLiteral("id"), partyId);
    q.open();
    // When no balance row exists, the text is empty, and that empty text is cached as well.
    const QString text = q.next() ? report::formatFloat(report::DebitCreditFormat, q.asMoney(QStringLiteral("Balance"))) : QString();
    balances_.insert(partyId, text);
    return text;
}

void PartyListForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Sized for 12 grid rows, with any spare width given to the column of the kind's name field.
    firstShowSize_->onShow(grid, 12, int(d_.fields.indexOf(d_.kind->nameField))); // the grid holds 12 rows; spare width to the name
    FormShow();
}

void PartyListForm::FormShow()
{
    grid->setFocus();
    // Each show returns to the first row. The cache is cleared so balances are read again as rows
    // paint.
    tblParty->first();
    balances_.clear();
    grid->reload();
    // The title follows the tick, not filter_, so a stored but unticked filter shows the plain
    // title.
    setWindowTitle(mnuFilter->isChecked() ? d_.title + QStringLiteral(" (Filtered)") : d_.title);
    updateRowCommands();
}

void PartyListForm::setPartyFilter(const db::Filter& filter, bool on)
{
    // filter_ is kept even when filtering is switched off. Ticking requires both on and a
    // non-empty filter: on with an empty filter leaves the list unfiltered.
    filter_ = filter;
    mnuFilter->setChecked(on && !filter.isEmpty());
    // The table always receives either the stored filter or the empty one, matching the tick.
    tblParty->setFilter(mnuFilter->isChecked() ? filter_ : db::Filter());
    grid->reload();
}

bool PartyListForm::locateParty(int partyId)
{
    // The table is refreshed first so a party saved since the last read can be found. The grid
    // reloads whether or not the party is found.
    tblParty->refresh();
    balances_.clear();
    const bool found = ui::locateRow(*tblParty, db::Filter::eq(d_.kind->idField, partyId));
    grid->reload();
    updateRowCommands();
    return found;
}

void PartyListForm::openPartyForm(int partyId)
{
    // d_.newForm creates a new form on every call.
    PartyForm* form = d_.newForm();
    if (partyId) {
        form->openParty(partyId);
    } else if (!form->newParty()) {
        delete form;
        return;
    }
    form->show();
}

void PartyListForm::btnNewClick()
{
    BusyCursor busy;
    openPartyForm(0);
}

void PartyListForm::btnEditClick()
{
    // With no usable current row, Edit falls back to New.
    if (tblParty->isEmpty() || tblParty->isNull(d_.kind->idField)) {
        btnNewClick();
        return;
    }
    BusyCursor busy;
    openPartyForm(tblParty->asInteger(d_.kind->idField));
}

void PartyListForm::btnDeleteClick()
{
    if (tblParty->isEmpty() || tblParty->isNull(d_.kind->idField)) return;
    // The question uses the party's "number: name" caption. removeParty performs the actual delete
    // inside deleteWithQuestion.
    const QString question = QStringLiteral("Delete '") + partyCaption(*tblParty, *d_.kind) + QStringLiteral("'?");
    if (deleteWithQuestion(this, question, datasetOf(d_.kind->table), *tblParty,
                           [this] { return parties::removeParty(*tblParty, *d_.kind); })) {
        // Only a completed delete clears the cache and reloads. Repaint happens either way.
        balances_.clear();
        grid->reload();
    }
    repaint();
}

void PartyListForm::btnFindClick(QChar key)
{
    // The lookup gets the same effective filter as the list and the typed key. A cancel or a zero
    // ID ends here.
    const std::optional<int> id = findParty(d_.search, this, mnuFilter->isChecked() ? filter_ : db::Filter(), key);
    if (!id || *id == 0) return;
    if (!locateParty(*id))
        throw UserError(QLatin1Char('\'') + d_.search()->table().asString(d_.kind->nameField) + QStringLiteral("' not found in list"));
}

void PartyListForm::mnuFilterClick()
{
    // The dialog comes from the description and runs modally, centred over the list.
    QDialog* dlg = d_.filterDialog();
    dlg->adjustSize();
    ui::centreOver(dlg, this);
    dlg->exec();
}

void PartyListForm::mnuPrintClick()
{
    // The current index name is passed so the print follows the list's sort order, and the
    // effective filter is passed so it follows the filtering.
    d_.preview(tblParty->database(), tblParty->indexName(), mnuFilter->isChecked() ? filter_ : db::Filter());
}

void PartyListForm::runDocuments(const Command& command)
{
    // This returns silently when no documents window is registered or the list is empty. The
    // rights check only comes afterwards.
    if (!shell::canOpenWindowOn(command.window) || tblParty->isEmpty()) return;
    if (!shell::commandAllowed(command.right, command.rightCaption)) return;
    BusyCursor busy;
    // The documents window opens on the current row's party ID.
    shell::openWindowOn(command.window, tblParty->asInteger(d_.kind->idField));
}

void PartyListForm::mnuInvoicesClick() { runDocuments(d_.invoices); }

void PartyListForm::mnuPaymentsClick() { runDocuments(d_.payments); }

void PartyListForm::popPhoneClick()
{
    if (tblParty->isEmpty() || tblParty->asString(QStringLiteral("Phone")).isEmpty()) return;
    // The guards repeat the enabling conditions because the command can run after the row has
    // changed.
    dialPhone(tblParty->asString(d_.kind->nameField), tblParty->asString(QStringLiteral("Phone")));
}

void PartyListForm::popEMailClick()
{
    if (tblParty->isEmpty()) return;
    openAddress(partyMailUrl(tblParty->asString(QStringLiteral("EMail"))));
}

void PartyListForm::mnuRefreshClick()
{
    // Clears the cache, re-reads the table, reloads the grid and re-enables commands, in that
    // order.
    balances_.clear();
    tblParty->refresh();
    grid->reload();
    updateRowCommands();
}

void PartyListForm::sortBy(bool byName)
{
    BusyCursor busy;
    // Switches the index, ticks the matching item, and moves to the first row of the new order.
    tblParty->setIndex(byName ? d_.nameIndex : d_.numberIndex);
    (byName ? mnuSortName : mnuSortNumber)->setChecked(true);
    tblParty->first();
    grid->reload();
}

void PartyListForm::showOn(int partyId)
{
    // The filter dialog is reset only if it already exists. The stored filter is then kept but
    // switched off, so the list opens unfiltered.
    if (auto* filter = ui::findWindow<PartyFilterForm>(d_.filterName)) filter->btnResetClick();
    setPartyFilter(partyFilter(), false);
    if (isMinimized()) showNormal();
    // show() on a window that is already visible raises no show event, so FormShow is called
    // directly to re-read the list.
    if (isVisible()) FormShow();
    show();
    raise();
    activateWindow();
    // A zero ID, or a party that is not found, leaves the list on its first row.
    if (partyId == 0 || !locateParty(partyId)) {
        tblParty->first();
        grid->reload();
    }
}

PartyListForm* showPartyList(const QString& right, const QString& windowName, const std::function<PartyListForm*()>& create, int partyId)
{
    // The right is checked with an empty caption. A refusal returns nullptr before any window is
    // touched.
    if (!shell::commandAllowed(right, QString())) return nullptr;
    BusyCursor busy;
    auto* list = ui::findWindow<PartyListForm>(windowName);
    if (list) {
        try {
            // A failing refresh is swallowed, so an existing list is still shown with whatever it
            // held.
            list->mnuRefreshClick();
        } catch (...) { // the list is shown as it is
        }
    } else {
        list = create();
    }
    list->showOn(partyId);
    return list;
}

} // namespace kt7::parties
