/*
 * Shows the AR invoices table in a grid and drives the commands on it: new, edit, copy, delete,
 * find, filter, printing, setup, export, payments and posting. Several grid columns are computed
 * by delegates from raw row values. The customer columns read one shared name cache, and
 * refreshNames_ replaces that cache in place. The grid filter is rebuilt in applyFilter from three
 * inputs: the Outstanding menu tick, filtered_, and the choice held by the filter window when it
 * exists. Closing the list hides it and may first offer posting of printed invoices.
 */
#include "receivables/ARInvoicesForm.h"
#include "documents/DocumentDelete.h"
#include "documents/DocumentList.h"
#include "platform/ui/ListWindow.h"

#include "database/CompanyDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Decision.h"
#include "platform/ui/ExportWriter.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Help.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARInvoicesFindForm.h"
#include "receivables/ARInvoicePosting.h"
#include "receivables/ARInvoicesPostForm.h"
#include "receivables/ARInvoicesPrintForm.h"
#include "receivables/ARInvoicesReport.h"
#include "receivables/ARInvoicePaymentsForm.h"
#include "receivables/ARInvoiceSetupForm.h"
#include "receivables/CustomerForm.h"
#include "parties/PartyContact.h"
#include "shell/ModuleWindows.h"
#include "platform/ui/Placement.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kt7::receivables {

namespace {

const QString kARInv = QStringLiteral("ARInv.DAT");

// A column whose cells show a text made from the raw value of a column of the same row.
class DerivedColumn : public QStyledItemDelegate {
public:
    // source is the column whose display data feeds text_; each use here passes the delegate's own
    // column, so only the shown text changes.
    DerivedColumn(int source, std::function<QString(const QVariant&)> text, QObject* parent)
        : QStyledItemDelegate(parent), source_(source), text_(std::move(text))
    {
    }

protected:
    // The base fills the option first, so alignment, font and selection colours stay, and only the
    // text is replaced.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = text_(index.sibling(index.row(), source_).data());
    }

private:
    int source_;
    std::function<QString(const QVariant&)> text_;
};

struct CustomerNames {
    QString no, name;
};

// All customers are read in one query and keyed by CustomerID; a lookup of an unknown id through
// value() yields empty strings.
QHash<int, CustomerNames> customerNames(db::Database& db)
{
    QHash<int, CustomerNames> out;
    db::Query q(db);
    q.lines() << R"(SELECT "CustomerID", "CustomerNo", "CustomerName" FROM "Customer")";
    for (q.open(); q.next();) out.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
    return out;
}

// The amount is formatted from its Money value in the debit/credit style used by reports.
QString money(const QVariant& v) { return report::formatFloat(report::DebitCreditFormat, v.value<Money>()); }

} // namespace

// Deletion goes through the shared document delete with header table ARInv, detail table ARInvDet
// and key ARInvoiceID. The check allows only unposted invoices and names the invoice number in the
// refusal.
Decision deleteARInvoice(db::Database& db, int arInvoiceId)
{
    return documents::deleteDocument(
        db, {QStringLiteral("ARInv"), QStringLiteral("ARInvDet"), QStringLiteral("ARInvoiceID")}, arInvoiceId, [](const db::Table& inv) {
            if (!inv.asBoolean(QStringLiteral("Posted"))) return Decision::allow();
            return Decision::refuse(QStringLiteral("Unable to delete invoice '%1'...\nIt has already been posted")
                                        .arg(inv.asString(QStringLiteral("InvoiceNo"))));
        });
}

// This overload gives Owing ≠ 0 when outstanding, and no filter otherwise.
db::Filter arInvoicesFilter(bool outstanding)
{
    return outstanding ? db::Filter::ne(QStringLiteral("Owing"), QVariant::fromValue(Money())) : db::Filter();
}

TfrmARInvoices::TfrmARInvoices(QWidget* parent) : documents::DocumentListWindow(parent)
{
    ui::registerWindow(this, QStringLiteral("frmARInvoices"));
    setWindowTitle(QStringLiteral("AR Invoices"));

    tblARInv = std::make_unique<db::Table>(database::company(), kARInv);
    // The date-descending index matches mnuSortDate, which buildMenus ticks by default.
    tblARInv->setIndex(QStringLiteral("InvoiceDateInvoiceNoDESC"));
    tblARInv->open();

    DBGrid1 = new ui::CursorGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Columns 0 date, 1 age, 2 customer no., 3 name, 4 invoice no., 5 amount,
    // 6 owing, 7 printed, 8 period (with the hidden year, 10), 9 posted.
    DBGrid1->bind(tblARInv.get(),
                  {QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceDate"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"),
                   QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceAmount"), QStringLiteral("Owing"), QStringLiteral("Printed"),
                   QStringLiteral("GLPeriod"), QStringLiteral("Posted"), QStringLiteral("GLYear")},
                  {QStringLiteral("Date"), QStringLiteral("Age"), QStringLiteral("Customer no."), QStringLiteral("Name"),
                   QStringLiteral("Invoice no."), QStringLiteral("Amount"), QStringLiteral("Owing"), QStringLiteral("Printed"),
                   QStringLiteral("Period"), QStringLiteral("Posted"), QString()},
                  [](const QString& field, const QVariant& value) -> QVariant {
                      if (field == QLatin1String("InvoiceAmount") || field == QLatin1String("Owing")) return money(value);
                      if (field == QLatin1String("Printed") || field == QLatin1String("Posted"))
                          return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
                      return value;
                  });
    // Column 10, GLYear, stays in the model only so PeriodColumn can read it.
    DBGrid1->setColumnHidden(10, true);
    // The cache is shared by the two customer delegates and by refreshNames_, so a refresh updates
    // the shown names without new delegates.
    auto names = std::make_shared<QHash<int, CustomerNames>>(customerNames(database::company()));
    DBGrid1->setItemDelegateForColumn(
        0, new DerivedColumn(
               0, [](const QVariant& v) { return report::formatDate(QStringLiteral("dd mmm yy"), v.toDate()); }, DBGrid1));
    // Age is the number of days from the invoice date to today's date from the clock: an invoice
    // dated 10 days ago shows 10, and a later date shows a negative number. A null date shows
    // blank.
    DBGrid1->setItemDelegateForColumn(1, new DerivedColumn(
                                             1,
                                             [](const QVariant& v) {
                                                 const QDate d = v.toDate();
                                                 return d.isValid() ? QString::number(d.daysTo(kt7::clock().today())) : QString();
                                             },
                                             DBGrid1));
    // A null customer id, or an id not in the cache, shows blank.
    DBGrid1->setItemDelegateForColumn(
        2, new DerivedColumn(
               2, [names](const QVariant& v) { return v.isNull() ? QString() : names->value(v.toInt()).no; }, DBGrid1));
    DBGrid1->setItemDelegateForColumn(
        3, new DerivedColumn(
               3, [names](const QVariant& v) { return v.isNull() ? QString() : names->value(v.toInt()).name; }, DBGrid1));
    // The period as "<period>/<year>".
    class PeriodColumn : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;

    protected:
        void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
        {
            QStyledItemDelegate::initStyleOption(option, index);
            // An empty period shows blank; otherwise period 3 in year Y shows as "3/Y".
            const QVariant p = index.data(), y = index.sibling(index.row(), 10).data();
            option->text = p.isNull() ? QString() : p.toString() + QStringLiteral("/") + y.toString();
        }
    };
    DBGrid1->setItemDelegateForColumn(8, new PeriodColumn(DBGrid1));
    // Filter changes and refresh call this to reload the customer cache, so renamed or new
    // customers appear.
    refreshNames_ = [this, names] { *names = customerNames(database::company()); };
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The shared document commands are kept, except that Copy and Find are routed to this list's
    // handlers.
    documents::DocumentCommands commands = documents::documentCommands(this);
    commands.copy = [this] { btnCopyClick(); };
    commands.find = [this] { mnuFindClick(); };
    using enum documents::DocumentButton;
    setUpFrame(*tblARInv, DBGrid1, commands,
               {.buttons = {New, Edit, Delete, Filter, Find, Copy}, .rows = 11, .descriptive = 3}); // spare width to the name
    buildMenus();

    using ui::Chars;
    // There are ten widths, one per visible column 0 to 9 in order; the hidden column 10 has none.
    fitColumns({{9, Chars::Text},
                {5, Chars::Digits},
                {10, Chars::Text},
                {30, Chars::Text},
                {10, Chars::Text},
                {14, Chars::Digits},
                {14, Chars::Digits},
                {4, Chars::Text},
                {7, Chars::Digits},
                {4, Chars::Text}});
    // Age, amount and owing are right-aligned as numbers; printed and posted are centred.
    DBGrid1->setColumnAlignment(1, Qt::AlignRight);
    DBGrid1->setColumnAlignment(5, Qt::AlignRight);
    DBGrid1->setColumnAlignment(6, Qt::AlignRight);
    DBGrid1->setColumnAlignment(7, Qt::AlignCenter);
    DBGrid1->setColumnAlignment(9, Qt::AlignCenter);
}

TfrmARInvoices::~TfrmARInvoices() = default;

void TfrmARInvoices::buildMenus()
{
    auto add = [this](QMenu* menu, const QString& name, const QString& text, std::function<void()> f, const QKeySequence& key = {}) {
        return command(menu, name, text, std::move(f), key);
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print List..."), [this] {
        // The report gets the index of the checked sort, the table's current filter and the
        // Outstanding state, so it lists what the grid shows.
        previewARInvoices(tblARInv->database(),
                          mnuSortDate->isChecked() ? QStringLiteral("InvoiceDateInvoiceNoDESC") : QStringLiteral("InvoiceNo"),
                          tblARInv->filter(), outstanding());
    });
    add(file, QStringLiteral("mnuPrintInvoice"), QStringLiteral("Print &Selected Invoice..."), [this] {
        // After printing, the list is refreshed so the Printed column shows any invoices the run
        // marked.
        if (const std::optional<int> id = selectedInvoiceID()) {
            printARInvoices(this, id);
            mnuRefreshClick();
        }
    });
    // nullopt asks the print run for every unprinted invoice rather than one.
    add(file, QStringLiteral("mnuPrintInvoices"), QStringLiteral("Print &All Unprinted Invoices..."), [this] {
        printARInvoices(this, std::nullopt);
        mnuRefreshClick();
    });
    add(file, QStringLiteral("mnuInvoiceSetup"), QStringLiteral("&Invoice Print Setup..."), [this] {
        // The setup dialog is modal and lives on the stack for this call only.
        TfrmARInvoiceSetup setup(tblARInv->database(), this);
        setup.adjustSize();
        ui::centreOver(&setup, this);
        setup.exec();
    });
    add(file, QStringLiteral("mnuExport"), QStringLiteral("&Export..."), [this] { mnuExportClick(); });
    addExit(file);

    addRecordsMenu(true);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuOutstanding = add(
        view, QStringLiteral("mnuOutstanding"), QStringLiteral("&Outstanding"), [this] { setOutstanding(mnuOutstanding->isChecked()); },
        QKeySequence(Qt::CTRL | Qt::Key_O)); // the action has ticked itself already
    mnuOutstanding->setCheckable(true);
    addFilterCommand(view);
    QMenu* sort = view->addMenu(QStringLiteral("&Sort by"));
    mnuSortDate = addSortCommand(sort, QStringLiteral("mnuSortDate"), QStringLiteral("&Date"), QStringLiteral("InvoiceDateInvoiceNoDESC"));
    mnuSortInvoiceNo =
        addSortCommand(sort, QStringLiteral("mnuSortInvoiceNo"), QStringLiteral("&Invoice no."), QStringLiteral("InvoiceNo"));
    // The date sort is ticked to match the table's starting index.
    mnuSortDate->setChecked(true);
    view->addSeparator();
    mnuCustomer = add(view, QStringLiteral("mnuCustomer"), QStringLiteral("&Customer"), [this] { mnuCustomerClick(); });
    add(view, QStringLiteral("mnuPayments"), QStringLiteral("&Payment(s)"), [this] { mnuPaymentsClick(); });
    view->addSeparator();
    addRefreshCommand(view);

    addHelpMenu(QStringLiteral("AR Invoices &Help"), 220);

    popupMenu = new QMenu(this);
    popupMenu->setObjectName(QStringLiteral("popupMenu"));
    auto popup = [this, add](const QString& name, const QString& text, const std::function<void()>& f) {
        QAction* a = add(popupMenu, name, text, f);
        return a;
    };
    popup(QStringLiteral("popNew"), QStringLiteral("&New"), [this] { btnNewClick(); });
    popup(QStringLiteral("popEdit"), QStringLiteral("&Edit"), [this] { btnEditClick(); });
    popup(QStringLiteral("popDelete"), QStringLiteral("&Delete"), [this] { btnDeleteClick(); });
    popup(QStringLiteral("popCopy"), QStringLiteral("&Copy"), [this] { btnCopyClick(); });
    popup(QStringLiteral("popPrint"), QStringLiteral("&Print..."), [this] {
        if (const std::optional<int> id = selectedInvoiceID()) {
            printARInvoices(this, id);
            mnuRefreshClick();
        }
    });
    popupMenu->addSeparator();
    popPhone = popup(QStringLiteral("popPhone"), QStringLiteral("P&hone"), [this] { popPhoneClick(); });
    popEMail = popup(QStringLiteral("popEMail"), QStringLiteral("E-&Mail"), [this] { popEMailClick(); });
    popCustomer = popup(QStringLiteral("popCustomer"), QStringLiteral("C&ustomer"), [this] { mnuCustomerClick(); });
    popup(QStringLiteral("popPayments"), QStringLiteral("P&ayment(s)"), [this] { mnuPaymentsClick(); });
    // updateRowCommands runs before the menu shows, so Phone and E-Mail are enabled for the row
    // under the cursor.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateRowCommands();
        popupMenu->exec(DBGrid1->viewport()->mapToGlobal(at));
    });
}

// The result keeps an unset id when the table is empty, the invoice has no customer, or the
// customer row no longer exists; the id is set only once the customer is found.
TfrmARInvoices::RowCustomer TfrmARInvoices::rowCustomer() const
{
    RowCustomer out;
    if (tblARInv->isEmpty() || tblARInv->isNull(QStringLiteral("CustomerID"))) return out;
    db::Query q(tblARInv->database());
    q.lines() << R"(SELECT "CustomerName", "Phone", "EMail" FROM "Customer" WHERE "CustomerID" = :id)";
    q.bind(QStringLiteral("id"), tblARInv->asInteger(QStringLiteral("CustomerID")));
    q.open();
    if (!q.next()) return out;
    out.id = tblARInv->asInteger(QStringLiteral("CustomerID"));
    out.name = q.asString(QStringLiteral("CustomerName"));
    out.phone = q.asString(QStringLiteral("Phone"));
    out.email = q.asString(QStringLiteral("EMail"));
    return out;
}

void TfrmARInvoices::updateRowCommands()
{
    const RowCustomer c = rowCustomer();
    // Phone and E-Mail need a customer and a non-blank number or address.
    popPhone->setEnabled(c.id && !c.phone.trimmed().isEmpty());
    popEMail->setEnabled(c.id && !c.email.trimmed().isEmpty());
}

QWidget* TfrmARInvoices::mnuCustomerClick()
{
    // Returns nullptr without a row, without a customer, or when the Customers command is not
    // allowed.
    if (tblARInv->isEmpty() || tblARInv->isNull(QStringLiteral("CustomerID"))) return nullptr;
    if (!shell::commandAllowed(QStringLiteral("Customers"), QStringLiteral("Customers"))) return nullptr;
    return showCustomer(tblARInv->asInteger(QStringLiteral("CustomerID")));
}

void TfrmARInvoices::popPhoneClick()
{
    const RowCustomer c = rowCustomer();
    // The customer is looked up again at click time, and the method does nothing without a
    // customer or a non-blank phone.
    if (!c.id || c.phone.trimmed().isEmpty()) return;
    parties::dialPhone(c.name, c.phone);
}

void TfrmARInvoices::popEMailClick()
{
    const RowCustomer c = rowCustomer();
    // This click requires only a customer.
    if (!c.id) return;
    parties::openAddress(parties::partyMailUrl(c.email));
}

// The caption reflects both the Outstanding state and whether a filter is in effect.
void TfrmARInvoices::FormShow() { showFirst(documents::outstandingCaption(QStringLiteral("AR Invoices"), outstanding(), filtered())); }

bool TfrmARInvoices::outstanding() const { return mnuOutstanding->isChecked(); }

void TfrmARInvoices::setOutstanding(bool on)
{
    ui::BusyCursor busy;
    mnuOutstanding->setChecked(on);
    applyFilter();
}

// The choice comes from the filter window if it exists, and an empty default otherwise. An empty
// choice turns filtered_ off before the menu tick and the filter are set, so the three always
// agree.
void TfrmARInvoices::applyFilter()
{
    ARInvoicesFilterChoice choice;
    if (auto* f = ui::findWindow<TfrmARInvoicesFilter>(QStringLiteral("frmARInvoicesFilter"))) choice = f->choice();
    if (choice.choosesNothing()) filtered_ = false;
    mnuFilter->setChecked(filtered_);
    tblARInv->setFilter(arInvoicesFilter(choice, filtered(), outstanding()));
    FormShow();
}

// A confirmed choice marks the list filtered and reloads customer names before the filter is
// rebuilt.
void TfrmARInvoices::applyFilterChoice()
{
    ui::BusyCursor busy;
    filtered_ = true;
    if (refreshNames_) refreshNames_();
    applyFilter();
}

// Both flags are set first, then one applyFilter rebuilds the filter and caption.
void TfrmARInvoices::setView(bool outstanding, bool filtered)
{
    mnuOutstanding->setChecked(outstanding);
    filtered_ = filtered;
    applyFilter();
}

void TfrmARInvoices::mnuFindClick()
{
    TfrmARInvoicesFind* dialog = TfrmARInvoicesFind::instance(this);
    dialog->adjustSize();
    ui::centreOver(dialog, this);
    dialog->exec();
}

void TfrmARInvoices::mnuFilterClick()
{
    TfrmARInvoicesFilter* dialog = TfrmARInvoicesFilter::instance();
    dialog->adjustSize();
    ui::centreOver(dialog, this);
    dialog->exec();
    // The Filter tick is reset from filtered_ after the dialog closes, whatever the dialog did.
    mnuFilter->setChecked(filtered_);
}

// Reuses the sort actions, so the menu tick and the table index change together.
void TfrmARInvoices::sortByDate(bool byDate) { sortByItem(byDate ? mnuSortDate : mnuSortInvoiceNo); }

bool TfrmARInvoices::locateInvoice(int arInvoiceId) { return locateById(QStringLiteral("ARInvoiceID"), arInvoiceId); }

std::optional<int> TfrmARInvoices::selectedInvoiceID() const
{
    // nullopt on an empty table is what makes print, edit, copy, delete and payments do nothing or
    // fall back.
    if (tblARInv->isEmpty()) return std::nullopt;
    return tblARInv->asInteger(QStringLiteral("ARInvoiceID"));
}

TfrmARInvoice* TfrmARInvoices::btnNewClick()
{
    ui::BusyCursor busy;
    return documents::showEntryWindow<TfrmARInvoice>(new TfrmARInvoice(tblARInv->database()), [](TfrmARInvoice& f) { f.newInvoice(); });
}

TfrmARInvoice* TfrmARInvoices::btnEditClick()
{
    const std::optional<int> id = selectedInvoiceID();
    // Edit with no row opens a new invoice instead.
    if (!id) return btnNewClick();
    ui::BusyCursor busy;
    return documents::showOpenedEntryWindow<TfrmARInvoice>(new TfrmARInvoice(tblARInv->database()),
                                                           [id](TfrmARInvoice& f) { return f.openInvoice(*id); });
}

void TfrmARInvoices::btnDeleteClick()
{
    const std::optional<int> id = selectedInvoiceID();
    if (!id) return;
    const QString no = tblARInv->asString(QStringLiteral("InvoiceNo"));
    const documents::DeleteOutcome done =
        documents::deleteWithQuestion(this, QStringLiteral("Delete invoice '%1'?").arg(no), QStringLiteral("tblARInv"),
                                      [&] { return deleteARInvoice(tblARInv->database(), *id); });
    // The table and grid reload only when a deletion went ahead.
    if (done == documents::DeleteOutcome::Cancelled || done == documents::DeleteOutcome::Refused) return;
    tblARInv->refresh();
    DBGrid1->reload();
}

TfrmARInvoice* TfrmARInvoices::btnCopyClick()
{
    const std::optional<int> id = selectedInvoiceID();
    // Copy needs a selected invoice; without one it opens nothing.
    if (!id) return nullptr;
    return documents::showEntryWindow<TfrmARInvoice>(new TfrmARInvoice(tblARInv->database()),
                                                     [id](TfrmARInvoice& f) { f.copyInvoice(*id); });
}

void TfrmARInvoices::mnuPostClick()
{
    postARInvoices(this);
    // The list is refreshed after posting so the Posted column and names are current.
    mnuRefreshClick();
}

void TfrmARInvoices::mnuRefreshClick()
{
    if (refreshNames_) refreshNames_();
    reloadList();
}

void TfrmARInvoices::mnuExportClick()
{
    const QList<ui::ExportColumn> columns = {
        {QStringLiteral("GLYear"), ui::ExportKind::Integer},    {QStringLiteral("Period"), ui::ExportKind::Integer},
        {QStringLiteral("Date"), ui::ExportKind::Date},         {QStringLiteral("Age"), ui::ExportKind::Integer},
        {QStringLiteral("Customer no."), ui::ExportKind::Text}, {QStringLiteral("Name"), ui::ExportKind::Text},
        {QStringLiteral("Invoice no."), ui::ExportKind::Text},  {QStringLiteral("Description"), ui::ExportKind::Text},
        {QStringLiteral("Amount"), ui::ExportKind::Money},      {QStringLiteral("Owing"), ui::ExportKind::Money},
        {QStringLiteral("Printed"), ui::ExportKind::Boolean},   {QStringLiteral("Posted"), ui::ExportKind::Boolean}};
    // The row is saved because the export loop moves the table's cursor; the finishing callback
    // returns to it and reloads the grid.
    const qint64 row = tblARInv->rowId();
    // Names are read fresh for the export instead of from the grid's cache.
    const QHash<int, CustomerNames> names = customerNames(tblARInv->database());
    ui::exportList(
        QStringLiteral("ARInvoices"), columns,
        [&](ui::ExportWriter& w) {
            // The walk follows the table's current index and filter, so the file holds the rows
            // the list shows.
            for (tblARInv->first(); !tblARInv->eof(); tblARInv->next()) {
                const QDate date = tblARInv->asDate(QStringLiteral("InvoiceDate"));
                const CustomerNames c = names.value(tblARInv->asInteger(QStringLiteral("CustomerID")));
                // Age is computed as in the grid; an invalid date gives an empty value rather than
                // a number.
                w.addRow({tblARInv->value(QStringLiteral("GLYear")), tblARInv->value(QStringLiteral("GLPeriod")), date,
                          date.isValid() ? QVariant(date.daysTo(kt7::clock().today())) : QVariant(), c.no, c.name,
                          tblARInv->asString(QStringLiteral("InvoiceNo")), tblARInv->asString(QStringLiteral("Description")),
                          tblARInv->value(QStringLiteral("InvoiceAmount")), tblARInv->value(QStringLiteral("Owing")),
                          tblARInv->asBoolean(QStringLiteral("Printed")), tblARInv->asBoolean(QStringLiteral("Posted"))});
            }
        },
        [&] {
            tblARInv->gotoRowId(row);
            DBGrid1->reload();
        });
}

QWidget* TfrmARInvoices::mnuPaymentsClick()
{
    const std::optional<int> id = selectedInvoiceID();
    if (!id) return nullptr;
    const QString no = tblARInv->asString(QStringLiteral("InvoiceNo"));
    auto* popup = new TfrmARInvoicePayments(tblARInv->database(), *id, no);
    // When keepPaymentsPopup declines the pop-up, nothing is shown and nullptr is returned.
    if (!documents::keepPaymentsPopup(popup, popup->rowCount(), no)) return nullptr;
    // Under the current row, beside the first three columns.
    const QRect row = DBGrid1->visualRect(DBGrid1->currentIndex());
    popup->adjustSize();
    // With no current row the vertical position falls back to 0.
    popup->move(documents::besideFirstColumns(DBGrid1, row.isValid() ? row.bottom() : 0));
    popup->show();
    return popup;
}

void TfrmARInvoices::closeEvent(QCloseEvent* event)
{
    // Open payments pop-ups close with the list.
    documents::closeWindowsNamed(QStringLiteral("frmARInvoicePayments"));
    // Each closing offers the posting of printed invoices.
    documents::offerPostingOnClose([this] {
        if (ARInvoicePostingRun::countPostable(tblARInv->database()) > 0) postARInvoices(this);
        // The list is hidden rather than destroyed, so it can be shown again with its state.
        return false; // the list is hidden: nothing to show again
    });
    event->accept();
    hide();
}

} // namespace kt7::receivables
