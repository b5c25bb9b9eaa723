/*
 * Shows the AP invoice table in a grid whose formatter and delegates turn stored values into
 * display text. Vendor number, name, phone and e-mail come from a per-refresh cache of the Vendor
 * table rather than from a join. The constructor opens the table on the invoice-date index, binds
 * twelve fields to the grid, installs delegates for age, vendor and period, and hands the table
 * and commands to the shared list frame. setView rebuilds the filter from the Outstanding tick,
 * the Filter tick and the dialog choice, and Refresh and locating re-read the vendor cache before
 * the list. Print and export read the table afresh under the same index and filter.
 */
#include "payables/APInvoicesForm.h"

#include "database/CompanyDatabase.h"
#include "documents/DocumentDelete.h"
#include "parties/PartyContact.h"
#include "payables/APInvoiceChequesForm.h"
#include "payables/APInvoiceForm.h"
#include "payables/APInvoicesFindForm.h"
#include "payables/APInvoicesPostForm.h"
#include "payables/APInvoicesReport.h"
#include "payables/VendorForm.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/report/Format.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ExportWriter.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyledItemDelegate>

namespace kt7::payables {

namespace {

// The file name is opened both by the list's table and by the export's private table, so both read
// the same data set.
const QString kAPInv = QStringLiteral("APInv.DAT");
using Hourglass = ui::BusyCursor;

// An invalid date, as from a null stored value, gives an empty string rather than formatted text.
QString shortDate(const QDate& d) { return d.isValid() ? report::formatDate(QStringLiteral("dd mmm yy"), d) : QString(); }

// A column whose text is computed from the row's stored value.
class ComputedColumn : public QStyledItemDelegate {
public:
    // The function receives the cell's index and its result replaces the display text; the parent
    // given here owns the delegate under QObject rules.
    ComputedColumn(std::function<QString(const QModelIndex&)> text, QObject* parent) : QStyledItemDelegate(parent), text_(std::move(text))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Runs after the base class fills the option, so the computed text replaces the model's
        // display text while the font, alignment and colours it set are kept.
        option->text = text_(index);
    }

private:
    std::function<QString(const QModelIndex&)> text_;
};

// Display fields of one vendor; all empty when the id is null or not in the cache.
struct VendorShown {
    QString no, name, phone, email;
};

// The vendors' numbers, names, phones and addresses, read once per refresh.
QHash<int, VendorShown>& vendorCache()
{
    // A function-local static, so one cache is shared by every caller in the process and lives
    // until exit.
    static QHash<int, VendorShown> cache;
    return cache;
}

void readVendors(db::Database& db)
{
    auto& cache = vendorCache();
    // Cleared first so vendors removed since the last read disappear; a VendorID read twice keeps
    // the last row, since QHash::insert replaces.
    cache.clear();
    db::Query q(db);
    q.lines() << R"(SELECT "VendorID", "VendorNo", "VendorName", "Phone", "EMail" FROM "Vendor")";
    q.open();
    while (q.next())
        cache.insert(q.asInteger("VendorID"), {q.asString("VendorNo"), q.asString("VendorName"), q.asString("Phone"), q.asString("EMail")});
}

VendorShown vendorOf(const QVariant& id)
{
    // Null or invalid ids, and ids missing from the cache, both give an empty VendorShown, so the
    // grid shows blank vendor cells.
    if (id.isNull() || !id.isValid()) return {};
    return vendorCache().value(id.toInt());
}

} // namespace

void deleteAPInvoice(db::Database& db, int apInvoiceId)
{
    // Deletes through the shared document deleter, given the header table, its detail table and
    // the key field; the lambda is the check on the invoice record that decides whether the delete
    // may go ahead.
    const Decision d = documents::deleteDocument(
        db, {QStringLiteral("APInv"), QStringLiteral("APInvDet"), QStringLiteral("APInvoiceID")}, apInvoiceId, [](const db::Table& inv) {
            // Unposted invoices pass; posted ones are refused with a message naming the invoice
            // number.
            if (!inv.asBoolean(QStringLiteral("Posted"))) return Decision::allow();
            return Decision::refuse(QStringLiteral("Unable to delete invoice '%1'...\nIt has already been posted")
                                        .arg(inv.asString(QStringLiteral("InvoiceNo"))));
        });
    // A refusal becomes a UserError carrying the message, so callers handle an exception rather
    // than a returned decision.
    if (d.refused()) throw UserError(d.message);
}

// ---------------------------------------------------------------- the list

TfrmAPInvoices::TfrmAPInvoices(QWidget* parent) : documents::DocumentListWindow(parent)
{
    ui::registerWindow(this, QStringLiteral("frmAPInvoices"));
    setWindowTitle(QStringLiteral("AP Invoices"));
    db::Database& db = database::company();
    // The cache must be filled before the grid binds, because the vendor-number and name delegates
    // read it each time they paint.
    readVendors(db);

    tblAPInv = std::make_unique<db::Table>(db, kAPInv);
    // This is the same index the Invoice Date sort command uses, which is why buildMenus ticks
    // that command.
    tblAPInv->setIndex(QStringLiteral("InvoiceDateInvoiceNoDESC"));
    tblAPInv->open();

    grid = new ui::CursorGrid;
    grid->setObjectName(QStringLiteral("grid"));
    // Fields and headings pair by position: InvoiceDate is bound twice (Date and Age) and VendorID
    // twice (Vendor no. and Name), so the delegates can derive different text from one value;
    // GLYear is the twelfth, unheaded column that the period delegate reads.
    grid->bind(tblAPInv.get(),
               {QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceDate"), QStringLiteral("VendorID"), QStringLiteral("VendorID"),
                QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceAmount"), QStringLiteral("Owing"), QStringLiteral("DueDate"),
                QStringLiteral("GLPeriod"), QStringLiteral("Posted"), QStringLiteral("Description"), QStringLiteral("GLYear")},
               {QStringLiteral("Date"), QStringLiteral("Age"), QStringLiteral("Vendor no."), QStringLiteral("Name"),
                QStringLiteral("Invoice no."), QStringLiteral("Amount"), QStringLiteral("Owing"), QStringLiteral("Due"),
                QStringLiteral("Period"), QStringLiteral("Posted"), QStringLiteral("Description"), QString()},
               [](const QString& field, const QVariant& value) -> QVariant {
                   // Money fields become debit/credit text, stored dates the short form, Posted
                   // becomes Yes or No, and every other field passes through unchanged.
                   if (field == QLatin1String("InvoiceAmount") || field == QLatin1String("Owing"))
                       return report::formatFloat(report::DebitCreditFormat, value.value<Money>());
                   if (field == QLatin1String("InvoiceDate") || field == QLatin1String("DueDate"))
                       return shortDate(db::sql::storedDate(value));
                   if (field == QLatin1String("Posted")) return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
                   return value;
               });
    // Column 11 (GLYear) stays in the model but hidden, because column 8's delegate reads it.
    grid->setColumnHidden(11, true);
    // Reads a cell's EditRole value, which the delegates below treat as the field's stored value.
    auto raw = [](const QModelIndex& i) { return i.data(Qt::EditRole); };
    grid->setItemDelegateForColumn(1, new ComputedColumn(
                                          [raw](const QModelIndex& i) {
                                              const QVariant v = raw(i);
                                              const QDate d = db::sql::storedDate(v);
                                              // Age in days from the invoice date to the clock's
                                              // today: invoiced 1 March and viewed 31 March gives
                                              // 30. It is recomputed on each paint, so it moves
                                              // with the date without a reload; an unreadable date
                                              // leaves it blank.
                                              return d.isValid() ? QString::number(d.daysTo(kt7::clock().today())) : QString();
                                          },
                                          grid));
    // Columns 2 and 3 both hold VendorID and look up the number and the name in the cache, blank
    // when the vendor is not cached.
    grid->setItemDelegateForColumn(2, new ComputedColumn([raw](const QModelIndex& i) { return vendorOf(raw(i)).no; }, grid));
    grid->setItemDelegateForColumn(3, new ComputedColumn([raw](const QModelIndex& i) { return vendorOf(raw(i)).name; }, grid));
    grid->setItemDelegateForColumn(8, new ComputedColumn(
                                          [raw](const QModelIndex& i) {
                                              const QVariant p = raw(i);
                                              if (p.isNull() || !p.isValid()) return QString();
                                              // Shows period/year from column 11 of the same row:
                                              // GLPeriod 3 and GLYear 2024 give "3/2024". A null
                                              // period leaves the cell blank even when the year is
                                              // set.
                                              return QString(p.toString() + QLatin1Char('/') + raw(i.sibling(i.row(), 11)).toString());
                                          },
                                          grid));
    // Age, Amount, Owing and Period are numeric and right-aligned; Posted is centred.
    for (int c : {1, 5, 6, 8}) grid->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnAlignment(9, Qt::AlignCenter);
    // Starts from the shared document commands and replaces Copy and Find with this window's
    // handlers.
    documents::DocumentCommands commands = documents::documentCommands(this);
    commands.copy = [this] { btnCopyClick(); };
    commands.find = [this] { btnFindClick(); };
    using enum documents::DocumentButton;
    setUpFrame(
        *tblAPInv, grid, commands,
        {.buttons = {New, Edit, Delete, Filter, Find, Copy}, .rows = 11, .descriptive = 3 /* spare width to the name */, .flush = false});
    buildMenus();
    // Row changes drive rowChanged so the phone and e-mail pop-up commands follow the current
    // vendor; buildMenus has already created those actions.
    if (auto* sel = grid->selectionModel()) connect(sel, &QItemSelectionModel::currentRowChanged, this, [this] { rowChanged(); });

    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    // Design widths in pixels for the eleven visible columns, scaled by the screen's DPI factor;
    // the hidden twelfth column is left as it is.
    const int designed[] = {72, 34, 70, 150, 75, 80, 80, 72, 50, 45, 150};
    for (int c = 0; c < 11; ++c) grid->setColumnWidth(c, ui::scaled(designed[c], scale));
    // The period shows in full ("12/2026") whatever the font.
    ui::fitColumn(grid, 8, 7, ui::Chars::Digits, grid->columnWidth(8));
    sizeToColumns(11, 420);
}

TfrmAPInvoices::~TfrmAPInvoices() = default;

// Builds the File, Records, View and Help menus and the grid's pop-up commands. The actions it
// returns land in the members that setView, rowChanged and sortBy use, so it must run before any
// of them.
void TfrmAPInvoices::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    command(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print..."), [this] { mnuPrintClick(); });
    command(file, QStringLiteral("mnuExport"), QStringLiteral("&Export..."), [this] { mnuExportClick(); });
    addExit(file);

    addRecordsMenu();

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuOutstanding = command(
        view, QStringLiteral("mnuOutstanding"), QStringLiteral("&Outstanding"), [this] { mnuOutstandingClick(); },
        QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuOutstanding->setCheckable(true);
    addFilterCommand(view);
    QMenu* sort = view->addMenu(QStringLiteral("&Sort by"));
    mnuSortDate =
        addSortCommand(sort, QStringLiteral("mnuSortDate"), QStringLiteral("Invoice &Date"), QStringLiteral("InvoiceDateInvoiceNoDESC"));
    mnuSortDue = addSortCommand(sort, QStringLiteral("mnuSortDue"), QStringLiteral("D&ue Date"), QStringLiteral("DueDate"));
    mnuSortInvoiceNo =
        addSortCommand(sort, QStringLiteral("mnuSortInvoiceNo"), QStringLiteral("&Invoice no."), QStringLiteral("InvoiceNo"));
    mnuSortDate->setChecked(true);
    command(view, QStringLiteral("mnuVendor"), QStringLiteral("&Vendor"), [this] { mnuVendorClick(); });
    command(view, QStringLiteral("mnuCheques"), QStringLiteral("&Cheque(s)"), [this] { mnuChequesClick(); });
    addRefreshCommand(view);

    addHelpMenu(QStringLiteral("AP Invoices &Help"), 120);

    addPopupCommands();
    // Each pop-up command is attached to the grid and acts on the table's current row.
    auto popup = [this](const QString& name, const QString& text, const std::function<void()>& f) {
        return ui::addPopupCommand(grid, name, text, this, f);
    };
    popPhone = popup(QStringLiteral("popPhone"), QStringLiteral("Phone"), [this] {
        // Returns at once on an empty table, where there is no current row to read a VendorID
        // from.
        if (tblAPInv->isEmpty()) return;
        const VendorShown v = vendorOf(tblAPInv->value(QStringLiteral("VendorID")));
        parties::dialPhone(v.name, v.phone);
    });
    popEMail = popup(QStringLiteral("popEMail"), QStringLiteral("E-Mail"), [this] {
        if (tblAPInv->isEmpty()) return;
        parties::openAddress(parties::partyMailUrl(vendorOf(tblAPInv->value(QStringLiteral("VendorID"))).email));
    });
    popup(QStringLiteral("popVendor"), QStringLiteral("Vendor"), [this] { mnuVendorClick(); });
    popup(QStringLiteral("popCheques"), QStringLiteral("Cheque(s)"), [this] { mnuChequesClick(); });
}

void TfrmAPInvoices::rowChanged()
{
    // Reads the vendor cache, so a vendor's changed phone or e-mail is seen only after the next
    // refresh re-reads it.
    const VendorShown v = tblAPInv->isEmpty() ? VendorShown{} : vendorOf(tblAPInv->value(QStringLiteral("VendorID")));
    popPhone->setEnabled(!v.phone.isEmpty());
    popEMail->setEnabled(!v.email.isEmpty());
}

void TfrmAPInvoices::FormShow()
{
    showFirst(documents::outstandingCaption(QStringLiteral("AP Invoices"), outstanding_, filtered_));
    rowChanged();
}

bool TfrmAPInvoices::locateAPInvoiceID(int apInvoiceId)
{
    // Re-reads vendors first, since the invoice sought may name a vendor added after the last
    // refresh.
    readVendors(tblAPInv->database());
    return locateById(QStringLiteral("APInvoiceID"), apInvoiceId);
}

std::optional<int> TfrmAPInvoices::selectedAPInvoiceID() const
{
    if (tblAPInv->isEmpty()) return std::nullopt;
    const QVariant v = tblAPInv->value(QStringLiteral("APInvoiceID"));
    // A row with a null key is treated like an empty list.
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

void TfrmAPInvoices::setView(bool outstanding, bool filtered, const APInvFilterChoice& choice)
{
    outstanding_ = outstanding;
    // The Filter tick counts only when the dialog's choice has something in it; an empty choice
    // clears it even when filtered is true.
    filtered_ = filtered && !choice.empty();
    choice_ = choice;
    // The stored filter is what print and export reuse, so they list the same rows the grid shows.
    filter_ = apInvoicesFilter(choice_, filtered_, outstanding_);
    tblAPInv->setFilter(filter_);
    mnuOutstanding->setChecked(outstanding_);
    mnuFilter->setChecked(filtered_);
    setWindowTitle(documents::outstandingCaption(QStringLiteral("AP Invoices"), outstanding_, filtered_));
    // After a filter change the cursor goes back to the first row and the grid reloads from there.
    tblAPInv->first();
    grid->reload();
    rowChanged();
}

TfrmAPInvoice* TfrmAPInvoices::btnNewClick()
{
    Hourglass busy;
    return documents::showEntryWindow<TfrmAPInvoice>(new TfrmAPInvoice(tblAPInv->database()), [](TfrmAPInvoice& f) { f.newInvoice(); });
}

TfrmAPInvoice* TfrmAPInvoices::btnEditClick()
{
    const std::optional<int> id = selectedAPInvoiceID();
    // Edit with nothing selected falls back to New rather than doing nothing.
    if (!id) return btnNewClick();
    // Unlike New and Copy, Edit also passes a refresh of this list to the shared helper as a
    // callback.
    return documents::showOpenedEntryWindow<TfrmAPInvoice>(
        new TfrmAPInvoice(tblAPInv->database()), [id](TfrmAPInvoice& f) { return f.openInvoice(*id); }, [this] { mnuRefreshClick(); });
}

void TfrmAPInvoices::btnDeleteClick()
{
    const std::optional<int> id = selectedAPInvoiceID();
    if (!id) return;
    // The number is read from the current row before the delete, while the row still exists.
    const QString question = QStringLiteral("Delete invoice '%1'?").arg(tblAPInv->asString(QStringLiteral("InvoiceNo")));
    deleteFromList(question, QStringLiteral("tblAPInv"), [&] {
        deleteAPInvoice(tblAPInv->database(), *id);
        // deleteAPInvoice throws on a refusal, so reaching this line means the delete went
        // through.
        return Decision::allow();
    });
}

TfrmAPInvoice* TfrmAPInvoices::btnCopyClick()
{
    const std::optional<int> id = selectedAPInvoiceID();
    // Copy needs a selected invoice; with none it returns null and opens nothing.
    if (!id) return nullptr;
    // A failed copy shows nothing: the window is discarded before it is seen.
    return documents::showEntryWindow<TfrmAPInvoice>(new TfrmAPInvoice(tblAPInv->database()),
                                                     [id](TfrmAPInvoice& f) { f.copyInvoice(*id); });
}

void TfrmAPInvoices::btnFindClick()
{
    TfrmAPInvoicesFind* dialog = TfrmAPInvoicesFind::instance(this);
    // The dialog is sized to its contents and centred over the list before it runs modally.
    dialog->adjustSize();
    ui::centreOver(dialog, this);
    dialog->exec();
}

void TfrmAPInvoices::mnuFilterClick() { TfrmAPInvoicesFilter::instance()->showFor(this); }

// Toggles only the Outstanding tick and keeps the current Filter tick and choice.
void TfrmAPInvoices::mnuOutstandingClick() { setView(!outstanding_, filtered_, choice_); }

void TfrmAPInvoices::mnuPostClick()
{
    Hourglass busy;
    // From the menu the dialog shows even when nothing waits (showWhenEmpty true); the refresh
    // after it lets Posted and Owing show their new values.
    postAPInvoices(this, true);
    mnuRefreshClick();
}

void TfrmAPInvoices::mnuRefreshClick()
{
    // Vendors are re-read before the list, so the delegates paint the reloaded rows with current
    // names.
    readVendors(tblAPInv->database());
    reloadList();
    rowChanged();
}

// Print takes the table's current index and filter, so its order and rows match the grid.
void TfrmAPInvoices::mnuPrintClick() { previewAPInvoices(tblAPInv->database(), tblAPInv->indexName(), filter_, outstanding_); }

void TfrmAPInvoices::mnuExportClick()
{
    using ui::ExportKind;
    // The export order differs from the grid: year and period are separate integers and come
    // first.
    const QList<ui::ExportColumn> columns{
        {QStringLiteral("GLYear"), ExportKind::Integer},   {QStringLiteral("Period"), ExportKind::Integer},
        {QStringLiteral("Date"), ExportKind::Date},        {QStringLiteral("Age"), ExportKind::Integer},
        {QStringLiteral("Due"), ExportKind::Date},         {QStringLiteral("Vendor no."), ExportKind::Text},
        {QStringLiteral("Name"), ExportKind::Text},        {QStringLiteral("Invoice no."), ExportKind::Text},
        {QStringLiteral("Description"), ExportKind::Text}, {QStringLiteral("Amount"), ExportKind::Money},
        {QStringLiteral("Owing"), ExportKind::Money},      {QStringLiteral("Posted"), ExportKind::Word}};
    // Remembers the cursor row so the restore callback can put the grid back on it afterwards.
    const qint64 at = tblAPInv->rowId();
    ui::exportList(
        QStringLiteral("APInvoices"), columns,
        [this](ui::ExportWriter& w) {
            // Walks a separate table over the same file, index and filter, so the export does not
            // move the grid's own cursor.
            db::Table t(tblAPInv->database(), kAPInv);
            t.setIndex(tblAPInv->indexName());
            t.setFilter(filter_);
            const QDate today = kt7::clock().today();
            for (t.open(); !t.eof(); t.next()) {
                const QDate date = t.asDate(QStringLiteral("InvoiceDate"));
                const VendorShown v = vendorOf(t.value(QStringLiteral("VendorID")));
                // Age is worked out as in the grid, against a today read once before the loop, and
                // is null when the invoice date is invalid.
                w.addRow({t.value(QStringLiteral("GLYear")), t.value(QStringLiteral("GLPeriod")), date,
                          date.isValid() ? QVariant(date.daysTo(today)) : QVariant(), t.asDate(QStringLiteral("DueDate")), v.no, v.name,
                          t.asString(QStringLiteral("InvoiceNo")), t.asString(QStringLiteral("Description")),
                          QVariant::fromValue(t.asMoney(QStringLiteral("InvoiceAmount"))),
                          QVariant::fromValue(t.asMoney(QStringLiteral("Owing"))),
                          t.asBoolean(QStringLiteral("Posted")) ? QStringLiteral("Yes") : QStringLiteral("No")});
            }
        },
        [this, at] {
            tblAPInv->gotoRowId(at);
            grid->syncToCursor();
        });
}

void TfrmAPInvoices::mnuVendorClick()
{
    if (tblAPInv->isEmpty()) return;
    const QVariant v = tblAPInv->value(QStringLiteral("VendorID"));
    // A row with no vendor has nothing to show.
    if (v.isNull() || !v.isValid()) return;
    Hourglass busy;
    showVendor(v.toInt());
}

void TfrmAPInvoices::mnuChequesClick()
{
    const std::optional<int> id = selectedAPInvoiceID();
    if (!id) return;
    const QString no = tblAPInv->asString(QStringLiteral("InvoiceNo"));
    Hourglass busy;
    auto* popup = new TfrmAPInvoiceCheques(tblAPInv->database(), *id, no);
    // The shared helper decides from the row count whether the pop-up is kept; when it returns
    // false, nothing is placed or shown here.
    if (!documents::keepPaymentsPopup(popup, popup->rowCount(), no)) return;
    // Under the current row, right of the first three columns.
    const QRect cell = grid->visualRect(grid->model()->index(grid->currentIndex().row(), 0));
    const QPoint at = documents::besideFirstColumns(grid, cell.top());
    popup->adjustSize();
    ui::placeBelow(popup, QRect(at, QSize(1, cell.height())), this);
    popup->show();
}

void TfrmAPInvoices::sortBy(Sort sort)
{
    // Any value other than InvoiceDate and DueDate picks the invoice-number command.
    sortByItem(sort == Sort::InvoiceDate ? mnuSortDate : sort == Sort::DueDate ? mnuSortDue : mnuSortInvoiceNo);
}

void TfrmAPInvoices::closeEvent(QCloseEvent* event)
{
    // The cheques pop-ups go with the list.
    documents::closeWindowsNamed(QStringLiteral("frmAPInvoiceCheques"));
    // Offers posting on close through the posting dialog without forcing it to show, with a list
    // refresh as the follow-up.
    documents::offerPostingOnClose([this] { return postAPInvoices(this, false); }, [this] { mnuRefreshClick(); });
    event->accept(); // hidden, kept for the next use
}

} // namespace kt7::payables
