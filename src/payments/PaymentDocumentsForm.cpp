/*
 * Builds the shared list form for payment documents: the constructor lays out the grid columns and
 * their display, wires the Records, View, pop-up and toolbar commands, and loads a cache of
 * parties keyed by ID. The grid's display lambda reads that cache through a shared pointer, so
 * loadParties refills it in place before each show, refresh or locate, and updateRowCommands then
 * brings Phone, E-Mail and the Reconciled ticks into line with the current row. Subclasses supply
 * Find, Filter, Post, the party window, applyFilter and postOnClose. This class keeps the
 * outstanding and filtered flags that the caption and the menu ticks follow.
 */
#include "payments/PaymentDocumentsForm.h"
#include "documents/DocumentDelete.h"

#include "documents/DocumentList.h"
#include "parties/PartyContact.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Placement.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QItemSelectionModel>
#include <QMenu>

namespace kt7::payments {

namespace {

// Indexes into the column list the constructor passes, in the same order; the display lambda
// switches on them, so adding or moving a column means changing both together.
enum Col { CDate, CNo, CAmount, CPartyNo, CName, CPeriod, CPosted, CReconciled, CYear, CId };

// Any value that converts to true shows "Yes"; false, null and invalid values show "No".
QString yesNo(const QVariant& v) { return v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No"); }

} // namespace

// CPartyNo and CName both bind the party field, and the display lambda turns the same ID into the
// party's number or its name; the last two columns get no title and zero width.
PaymentDocumentsForm::PaymentDocumentsForm(const Setup& setup)
    : SmallListForm(setup.objectName, setup.caption, setup.tableName, setup.indexName, setup.idField,
                    {{setup.dateField, QStringLiteral("Date"), 58},
                     {QStringLiteral("ChequeNo"), QStringLiteral("Cheque no."), 67},
                     {QStringLiteral("ChequeAmount"), QStringLiteral("Amount"), 82},
                     {setup.partyField, setup.partyNoTitle, setup.partyNoWidth},
                     {setup.partyField, QStringLiteral("Name"), 186},
                     {QStringLiteral("GLPeriod"), QStringLiteral("Period"), 51},
                     {QStringLiteral("Posted"), QStringLiteral("Posted"), 40},
                     {QStringLiteral("Reconciled"), QStringLiteral("Reconciled"), 61},
                     {QStringLiteral("GLYear"), QString(), 0},
                     {setup.idField, QString(), 0}},
                    setup.helpContext, setup.helpCaption),
      setup_(setup), parties_(std::make_shared<QHash<int, Party>>())
{
    descriptiveColumn = CName;
    // Local copies are captured by value so the display lambda never touches `this` or `setup`;
    // because the hash is shared, each later loadParties refills the same hash this lambda reads.
    auto parties = parties_;
    auto periodText = setup.periodText;
    auto chequeNoText = setup.chequeNoText;
    grid->setRowDisplay([=](int column, const QVariant& v, const std::function<QVariant(const QString&)>& row) -> QVariant {
        switch (column) {
        case CDate: return report::formatDate(QStringLiteral("dd mmm yy"), db::sql::storedDate(v));
        case CNo: return chequeNoText ? QVariant(chequeNoText(v)) : v;
        case CAmount: return report::formatFloat(report::DebitCreditFormat, v.value<Money>());
        // An ID missing from the cache yields a default Party, so the cell shows empty text
        // instead of failing.
        case CPartyNo: return v.isNull() ? QString() : parties->value(v.toInt()).no;
        case CName: return v.isNull() ? QString() : parties->value(v.toInt()).name;
        // periodText is called with no null check, so every Setup must supply it; it gets the
        // period and the same row's GLYear, which `row` reads by field name.
        case CPeriod: return periodText(v, row(QStringLiteral("GLYear")));
        case CPosted:
        case CReconciled: return yesNo(v);
        default: return v;
        }
    });
    // The period shows with its year: "03/2008".
    grid->setColumnWidth(CPeriod,
                         std::max(grid->columnWidth(CPeriod), grid->fontMetrics().horizontalAdvance(QStringLiteral("00/0000")) + 12));
    // The year and ID columns stay in the grid so their values remain on each row, but they are
    // never shown.
    grid->setColumnHidden(CYear, true);
    grid->setColumnHidden(CId, true);
    if (chequeNoText) grid->setColumnAlignment(CNo, Qt::AlignRight);
    grid->setColumnAlignment(CAmount, Qt::AlignRight);
    grid->setColumnAlignment(CPeriod, Qt::AlignRight);
    grid->setColumnAlignment(CPosted, Qt::AlignCenter);
    grid->setColumnAlignment(CReconciled, Qt::AlignCenter);

    // Records: Find, Post, Reconciled.
    addRecordsCommand(
        "mnuFind", QStringLiteral("&Find..."), [this] { mnuFindClick(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    addRecordsCommand("mnuPost", QStringLiteral("&Post..."), [this] { mnuPostClick(); });
    // Both Reconciled actions (menu and pop-up) go into reconciledActions_, so updateRowCommands
    // ticks them together.
    reconciledActions_ << addRecordsCommand("mnuReconciled", QStringLiteral("&Reconciled"), [this] { mnuReconciledClick(); });

    // View: Outstanding, Filter, Sort by, the party.
    outstandingAction_ =
        addViewCommand("mnuOutstanding", QStringLiteral("&Outstanding"), QStringLiteral("Outstanding"), [this] { mnuOutstandingClick(); });
    outstandingAction_->setCheckable(true);
    outstandingAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    filterAction_ = addViewCommand("mnuFilter", QStringLiteral("&Filter..."), QStringLiteral("Filter"), [this] { mnuFilterClick(); });
    filterAction_->setCheckable(true);
    QAction* partyItem = addViewCommand(setup.partyCommand, setup.partyMenuText, setup.partyPopupText, [this] { partyClick(); });
    // Sort by: the two orders as radio items, Date ticked at start.
    auto* sortMenu = new QMenu(QStringLiteral("&Sort by"), this);
    sortMenu->setObjectName(QStringLiteral("mnuSortBy"));
    auto* group = new QActionGroup(this);
    // Each sort item joins one QActionGroup, which is exclusive by default, so ticking one unticks
    // the other; the captured `byNumber` picks which order sortBy applies.
    auto sortItem = [&](const char* name, const QString& text, bool byNumber) {
        QAction* a = sortMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, byNumber] { run([this, byNumber] { sortBy(byNumber); }); });
        return a;
    };
    sortByDate_ = sortItem("mnuSortDate", setup.sortDateText, false);
    sortByNumber_ = sortItem("mnuSortChequeNo", setup.sortChequeNoText, true);
    sortByDate_->setChecked(true);
    // The Sort by submenu goes in just before the party command in the View menu.
    barMenu(QStringLiteral("&View"))->insertMenu(partyItem, sortMenu);

    // The pop-up: New, Edit, Delete, Reconciled, Phone, E-Mail, the party (the
    // other view commands stay in the View menu).
    QMenu* popup = popupMenu();
    // The pop-up name swaps the first three characters of partyCommand for "pop": "mnuVendor"
    // becomes "popVendor".
    const QString popParty = QStringLiteral("pop") + QString::fromLatin1(setup.partyCommand).mid(3);
    QAction* popPartyItem = nullptr;
    // Keeps New, Edit, Delete and the party item, keeps separators only when popupSeparator is
    // set, and removes every other action; popPartyItem stays null if no item has that name.
    for (QAction* a : popup->actions()) {
        const QString n = a->objectName();
        if (n == popParty) popPartyItem = a;
        else if (a->isSeparator() ? !setup.popupSeparator
                                  : n != QLatin1String("popNew") && n != QLatin1String("popEdit") && n != QLatin1String("popDelete"))
            popup->removeAction(a);
    }
    // Reconciled, Phone and E-Mail are each inserted before the party item, so they end up in that
    // order just ahead of it.
    reconciledActions_ << insertPopupCommand("popReconciled", setup.popReconciledText, popPartyItem, [this] { mnuReconciledClick(); });
    popPhone = insertPopupCommand("popPhone", setup.popPhoneText, popPartyItem, [this] { popPhoneClick(); });
    popEMail = insertPopupCommand("popEMail", setup.popEMailText, popPartyItem, [this] { popEMailClick(); });
    for (QAction* a : reconciledActions_) a->setCheckable(true);
    // Phone, E-Mail and the Reconciled ticks are recomputed on every context-menu request on the
    // grid.
    connect(grid, &QWidget::customContextMenuRequested, this, [this] { updateRowCommands(); });

    // The toolbar: New, Edit, Delete, Filter, Find.
    addToolButton("btnFilter", QStringLiteral("Filter"), QStringLiteral("Filter"), [this] { mnuFilterClick(); });
    addToolButton("btnFind", QStringLiteral("Find"), setup.findTip, [this] { mnuFindClick(); });

    // Parties must be loaded before the grid reloads, since the party number and name cells read
    // the cache.
    loadParties();
    grid->reload();
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateRowCommands(); });
    updateRowCommands();
}

// Clears the cache and refills it from a single SELECT of ID, number, name, Phone and EMail; if an
// ID appears twice, the later row replaces the earlier one.
void PaymentDocumentsForm::loadParties()
{
    parties_->clear();
    db::Database& db = table().database();
    // The names are this list's own constants, quoted as the dialect writes them.
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1, %2, %3, \"Phone\", \"EMail\" FROM %4")
                     .arg(db::sql::quoteId(setup_.partyIdField), db::sql::quoteId(setup_.partyNoField),
                          db::sql::quoteId(setup_.partyNameField), db::sql::quoteId(setup_.partyTable));
    for (q.open(); q.next();)
        parties_->insert(q.asInteger(setup_.partyIdField),
                         {q.asString(setup_.partyNoField), q.asString(setup_.partyNameField), q.asString("Phone"), q.asString("EMail")});
}

// With no current row, or a null party ID, this returns a default Party whose empty strings make
// Phone and E-Mail count as absent.
PaymentDocumentsForm::Party PaymentDocumentsForm::currentParty()
{
    if (table().isEmpty() || table().isNull(setup_.partyField)) return {};
    return parties_->value(table().asInteger(setup_.partyField));
}

// With contactTrimmed set, a contact of only spaces counts as empty, so "  " disables Phone.
QString PaymentDocumentsForm::checkedContact(const QString& value) const { return setup_.contactTrimmed ? value.trimmed() : value; }

void PaymentDocumentsForm::updateRowCommands()
{
    const Party p = currentParty();
    popPhone->setEnabled(!checkedContact(p.phone).isEmpty());
    popEMail->setEnabled(!checkedContact(p.email).isEmpty());
    // An empty table counts as not reconciled, which unticks both actions.
    const bool reconciled = !table().isEmpty() && table().asBoolean(QStringLiteral("Reconciled"));
    for (QAction* a : reconciledActions_) a->setChecked(reconciled);
}

void PaymentDocumentsForm::popPhoneClick()
{
    const Party p = currentParty();
    // Uses the same emptiness rule as updateRowCommands, so a call with no phone number does
    // nothing.
    if (checkedContact(p.phone).isEmpty()) return;
    parties::dialPhone(p.name, p.phone);
}

void PaymentDocumentsForm::popEMailClick()
{
    const Party p = currentParty();
    if (checkedContact(p.email).isEmpty()) return;
    parties::openAddress(parties::partyMailUrl(p.email));
}

QString PaymentDocumentsForm::caption() const { return documents::outstandingCaption(setup_.caption, outstanding_, filtered_); }

void PaymentDocumentsForm::setFiltered(bool filtered)
{
    filtered_ = filtered;
    filterAction_->setChecked(filtered_);
}

void PaymentDocumentsForm::setOutstanding(bool outstanding)
{
    outstanding_ = outstanding;
    outstandingAction_->setChecked(outstanding_);
}

// The title is set first, and parties reload before the base show so party cells display current
// names; the row commands are then synced to whatever row the base show leaves current.
void PaymentDocumentsForm::FormShow()
{
    setWindowTitle(caption());
    loadParties();
    records::SmallListForm::FormShow();
    updateRowCommands();
}

// Parties reload before the base refresh so parties added or renamed since the last load appear in
// the refreshed rows.
void PaymentDocumentsForm::mnuRefreshClick()
{
    loadParties();
    records::SmallListForm::mnuRefreshClick();
    updateRowCommands();
}

// Reloads parties first, since the located document may reference a party added after the last
// load.
bool PaymentDocumentsForm::locateDocument(int id)
{
    loadParties();
    const bool found = locateID(id);
    updateRowCommands();
    return found;
}

// Flips Reconciled on the current record, posts it, then reloads the grid so the Yes/No cell
// changes, and re-syncs the ticks last.
void PaymentDocumentsForm::mnuReconciledClick()
{
    if (table().isEmpty()) return;
    table().edit();
    table().setValue(QStringLiteral("Reconciled"), !table().asBoolean(QStringLiteral("Reconciled")));
    table().post();
    grid->reload();
    updateRowCommands();
}

void PaymentDocumentsForm::mnuOutstandingClick()
{
    // The flag and its menu tick change first, so the subclass's applyFilter sees the new
    // Outstanding state.
    setOutstanding(!outstanding_);
    applyFilter();
}

// Ticks the matching item (needed when called from code, not the menu), switches to the "ChequeNo"
// index or to Setup's indexName, and moves to the first record before the grid reloads.
void PaymentDocumentsForm::sortBy(bool byChequeNo)
{
    (byChequeNo ? sortByNumber_ : sortByDate_)->setChecked(true);
    table().setIndex(byChequeNo ? QStringLiteral("ChequeNo") : setup_.indexName);
    table().first();
    grid->reload();
}

bool PaymentDocumentsForm::sortedByChequeNo() const { return sortByNumber_->isChecked(); }

// The header table's name comes from the database's table definition; the check callback allows
// the delete only when the document's Posted flag is false, and otherwise refuses with numberText
// in the message.
void PaymentDocumentsForm::deleteCurrentDocument(const QString& question, const QString& lines, const QString& numberText)
{
    db::Database& db = table().database();
    const QString header = db.table(setup_.tableName).name;
    // The ID is read before the question is asked, so the document deleted is the row that was
    // current when the call was made.
    const int id = table().asInteger(setup_.idField);
    const auto remove = [&] {
        return documents::deleteDocument(db, {header, lines, setup_.idField}, id, [&](const db::Table& doc) {
            if (!doc.asBoolean(QStringLiteral("Posted"))) return Decision::allow();
            return Decision::refuse(QStringLiteral("Unable to delete cheque '%1'...\nIt has already been posted").arg(numberText));
        });
    };
    // The refresh callback goes to deleteWithQuestion, and a Deleted outcome refreshes the list
    // once more here.
    if (documents::deleteWithQuestion(this, question, QStringLiteral("tbl") + header, remove, [this] { mnuRefreshClick(); })
        == documents::DeleteOutcome::Deleted)
        mnuRefreshClick();
}

int PaymentDocumentsForm::showDialog(QDialog* dialog)
{
    // The dialog is sized to its contents before centring, so the centre is computed from its
    // final size.
    dialog->adjustSize();
    ui::centreOver(dialog, this);
    return dialog->exec();
}

void PaymentDocumentsForm::closeEvent(QCloseEvent* event)
{
    // A failure in postOnClose is shown and swallowed, so the base close handling still runs.
    try {
        postOnClose();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
    records::SmallListForm::closeEvent(event);
}

} // namespace kt7::payments
