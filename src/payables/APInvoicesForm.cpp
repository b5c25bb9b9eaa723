#include "payables/APInvoicesForm.h"
#include "documents/DocumentList.h"
#include "platform/ui/ListWindow.h"

#include "database/CompanyDatabase.h"
#include "documents/DocumentDelete.h"
#include "parties/PartyContact.h"
#include "payables/APInvoice.h"
#include "payables/APInvoiceForm.h"
#include "payables/APInvoicesPostForm.h"
#include "payables/VendorForm.h"
#include "payables/VendorRules.h"
#include "payables/VendorsForm.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/ExportWriter.h"
#include "platform/ui/Help.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "shell/MainServices.h"
#include "shell/ModuleWindows.h"
#include "shell/ReportSetup.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kt7::payables {

namespace {

const QString kAPInv = QStringLiteral("APInv.DAT");
const QString kMoneyDisplay = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
using Hourglass = ui::BusyCursor;

QString shortDate(const QDate& d) { return d.isValid() ? report::formatDate(QStringLiteral("dd mmm yy"), d) : QString(); }

// A column whose text is computed from the row's stored value.
class ComputedColumn : public QStyledItemDelegate {
public:
    ComputedColumn(std::function<QString(const QModelIndex&)> text, QObject* parent)
        : QStyledItemDelegate(parent), text_(std::move(text)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = text_(index);
    }

private:
    std::function<QString(const QModelIndex&)> text_;
};

struct VendorShown {
    QString no, name, phone, email;
};

// The vendors' numbers, names, phones and addresses, read once per refresh.
QHash<int, VendorShown>& vendorCache()
{
    static QHash<int, VendorShown> cache;
    return cache;
}

void readVendors(db::Database& db)
{
    auto& cache = vendorCache();
    cache.clear();
    db::Query q(db);
    q.lines() << R"(SELECT "VendorID", "VendorNo", "VendorName", "Phone", "EMail" FROM "Vendor")";
    q.open();
    while (q.next())
        cache.insert(q.asInteger("VendorID"), {q.asString("VendorNo"), q.asString("VendorName"), q.asString("Phone"), q.asString("EMail")});
}

VendorShown vendorOf(const QVariant& id)
{
    if (id.isNull() || !id.isValid()) return {};
    return vendorCache().value(id.toInt());
}

void centreOn(QWidget* dialog, QWidget* caller)
{
    dialog->adjustSize();
    if (caller) ui::centreOver(dialog, caller);
}

void fillVendorCombo(QComboBox* combo, db::Database& db)
{
    combo->clear();
    combo->addItem(QString(), QVariant());
    db::Query q(db);
    q.lines() << R"(SELECT "VendorID", "VendorNo", "VendorName" FROM "Vendor" ORDER BY "VendorName", "VendorNo", "VendorID")";
    q.open();
    while (q.next()) combo->addItem(q.asString("VendorName"), q.asInteger("VendorID"));
}

std::optional<int> comboId(const QComboBox* c)
{
    const QVariant v = c->currentData();
    return v.isValid() && !v.isNull() ? std::optional<int>(v.toInt()) : std::nullopt;
}

void selectId(QComboBox* c, std::optional<int> id)
{
    c->setCurrentIndex(id ? std::max(0, c->findData(*id)) : 0);
}

} // namespace

db::Filter apInvoicesFilter(const APInvFilterChoice& choice, bool useChoices, bool outstanding)
{
    db::Filter f;
    auto add = [&f](const db::Filter& part) { f = f.isEmpty() ? part : (f && part); };
    if (useChoices) {
        if (choice.vendorId) add(db::Filter::eq(QStringLiteral("VendorID"), *choice.vendorId));
        if (choice.currencyId) add(db::Filter::eq(QStringLiteral("CurrencyID"), *choice.currencyId));
        if (choice.posted == APInvPostedChoice::Yes) add(db::Filter::eq(QStringLiteral("Posted"), true));
        else if (choice.posted == APInvPostedChoice::No) add(db::Filter::ne(QStringLiteral("Posted"), true));
    }
    if (outstanding) add(db::Filter::ne(QStringLiteral("Owing"), QVariant::fromValue(Money())));
    return f;
}

void deleteAPInvoice(db::Database& db, int apInvoiceId)
{
    const Decision d = documents::deleteDocument(db, {QStringLiteral("APInv"), QStringLiteral("APInvDet"), QStringLiteral("APInvoiceID")}, apInvoiceId,
                                              [](const db::Table& inv) {
                                                  if (!inv.asBoolean(QStringLiteral("Posted"))) return Decision::allow();
                                                  return Decision::refuse(QStringLiteral("Unable to delete invoice '%1'...\nIt has already been posted")
                                                                              .arg(inv.asString(QStringLiteral("InvoiceNo"))));
                                              });
    if (d.refused()) throw UserError(d.message);
}

bool findAPInvoice(db::Table& list, std::optional<int> vendorId, const QString& vendorName, const QString& invoiceNo,
                   const std::function<void(bool)>& focus)
{
    auto refuse = [&](bool invoiceBox, const QString& text) {
        if (focus) focus(invoiceBox);
        throw UserError(text);
    };
    const QString no = invoiceNo;
    if (!no.isEmpty() && vendorId) {
        if (!ui::locateRow(list, db::Filter::eq(QStringLiteral("VendorID"), *vendorId) && db::Filter::eq(QStringLiteral("InvoiceNo"), no)))
            refuse(true, QStringLiteral("Invoice '%1' not found for '%2'").arg(no, vendorName));
        return true;
    }
    if (!no.isEmpty()) {
        if (!ui::locateRow(list, db::Filter::eq(QStringLiteral("InvoiceNo"), no))) refuse(true, QStringLiteral("Invoice '%1' not found").arg(no));
        return true;
    }
    if (vendorId) {
        if (!ui::locateRow(list, db::Filter::eq(QStringLiteral("VendorID"), *vendorId)))
            refuse(false, QStringLiteral("No invoices found for '%1'").arg(vendorName));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- the list

TfrmAPInvoices::TfrmAPInvoices(QWidget* parent) : documents::DocumentListWindow(parent)
{
    ui::registerWindow(this, QStringLiteral("frmAPInvoices"));
    setWindowTitle(QStringLiteral("AP Invoices"));
    db::Database& db = database::company();
    readVendors(db);

    tblAPInv = std::make_unique<db::Table>(db, kAPInv);
    tblAPInv->setIndex(QStringLiteral("InvoiceDateInvoiceNoDESC"));
    tblAPInv->open();

    grid = new ui::CursorGrid;
    grid->setObjectName(QStringLiteral("grid"));
    grid->bind(tblAPInv.get(),
               {QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceDate"), QStringLiteral("VendorID"), QStringLiteral("VendorID"),
                QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceAmount"), QStringLiteral("Owing"), QStringLiteral("DueDate"),
                QStringLiteral("GLPeriod"), QStringLiteral("Posted"), QStringLiteral("Description"), QStringLiteral("GLYear")},
               {QStringLiteral("Date"), QStringLiteral("Age"), QStringLiteral("Vendor no."), QStringLiteral("Name"),
                QStringLiteral("Invoice no."), QStringLiteral("Amount"), QStringLiteral("Owing"), QStringLiteral("Due"),
                QStringLiteral("Period"), QStringLiteral("Posted"), QStringLiteral("Description"), QString()},
               [](const QString& field, const QVariant& value) -> QVariant {
                   if (field == QLatin1String("InvoiceAmount") || field == QLatin1String("Owing"))
                       return report::formatFloat(kMoneyDisplay, value.value<Money>());
                   if (field == QLatin1String("InvoiceDate") || field == QLatin1String("DueDate"))
                       return shortDate(value.toDate().isValid() ? value.toDate() : QDate::fromString(value.toString(), Qt::ISODate));
                   if (field == QLatin1String("Posted")) return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
                   return value;
               });
    grid->setColumnHidden(11, true);
    auto raw = [](const QModelIndex& i) { return i.data(Qt::EditRole); };
    grid->setItemDelegateForColumn(1, new ComputedColumn([raw](const QModelIndex& i) {
        const QVariant v = raw(i);
        const QDate d = v.toDate().isValid() ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? QString::number(d.daysTo(kt7::clock().today())) : QString();
    }, grid));
    grid->setItemDelegateForColumn(2, new ComputedColumn([raw](const QModelIndex& i) { return vendorOf(raw(i)).no; }, grid));
    grid->setItemDelegateForColumn(3, new ComputedColumn([raw](const QModelIndex& i) { return vendorOf(raw(i)).name; }, grid));
    grid->setItemDelegateForColumn(8, new ComputedColumn([raw](const QModelIndex& i) {
        const QVariant p = raw(i);
        if (p.isNull() || !p.isValid()) return QString();
        return QString(p.toString() + QLatin1Char('/') + raw(i.sibling(i.row(), 11)).toString());
    }, grid));
    for (int c : {1, 5, 6, 8}) grid->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnAlignment(9, Qt::AlignCenter);
    documents::DocumentCommands commands = documents::documentCommands(this);
    commands.copy = [this] { btnCopyClick(); };
    commands.find = [this] { btnFindClick(); };
    using enum documents::DocumentButton;
    setUpFrame(*tblAPInv, grid, commands,
               {.buttons = {New, Edit, Delete, Filter, Find, Copy}, .rows = 11, .descriptive = 3 /* spare width to the name */, .flush = false});
    buildMenus();
    if (auto* sel = grid->selectionModel()) connect(sel, &QItemSelectionModel::currentRowChanged, this, [this] { rowChanged(); });

    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    const int designed[] = {72, 34, 70, 150, 75, 80, 80, 72, 50, 45, 150};
    for (int c = 0; c < 11; ++c) grid->setColumnWidth(c, ui::scaled(designed[c], scale));
    // The period shows in full ("12/2026") whatever the font.
    ui::fitColumn(grid, 8, 7, ui::Chars::Digits, grid->columnWidth(8));
    sizeToColumns(11, 420);
}

TfrmAPInvoices::~TfrmAPInvoices() = default;


void TfrmAPInvoices::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    command(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print..."), [this] { mnuPrintClick(); });
    command(file, QStringLiteral("mnuExport"), QStringLiteral("&Export..."), [this] { mnuExportClick(); });
    addExit(file);

    addRecordsMenu();

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuOutstanding = command(view, QStringLiteral("mnuOutstanding"), QStringLiteral("&Outstanding"), [this] { mnuOutstandingClick(); },
                             QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuOutstanding->setCheckable(true);
    addFilterCommand(view);
    QMenu* sort = view->addMenu(QStringLiteral("&Sort by"));
    mnuSortDate = addSortCommand(sort, QStringLiteral("mnuSortDate"), QStringLiteral("Invoice &Date"), QStringLiteral("InvoiceDateInvoiceNoDESC"));
    mnuSortDue = addSortCommand(sort, QStringLiteral("mnuSortDue"), QStringLiteral("D&ue Date"), QStringLiteral("DueDate"));
    mnuSortInvoiceNo = addSortCommand(sort, QStringLiteral("mnuSortInvoiceNo"), QStringLiteral("&Invoice no."), QStringLiteral("InvoiceNo"));
    mnuSortDate->setChecked(true);
    command(view, QStringLiteral("mnuVendor"), QStringLiteral("&Vendor"), [this] { mnuVendorClick(); });
    command(view, QStringLiteral("mnuCheques"), QStringLiteral("&Cheque(s)"), [this] { mnuChequesClick(); });
    addRefreshCommand(view);

    addHelpMenu(QStringLiteral("AP Invoices &Help"), 120);

    addPopupCommands();
    auto popup = [this](const QString& name, const QString& text, const std::function<void()>& f) {
        return ui::addPopupCommand(grid, name, text, this, f);
    };
    popPhone = popup(QStringLiteral("popPhone"), QStringLiteral("Phone"), [this] {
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
    readVendors(tblAPInv->database());
    return locateById(QStringLiteral("APInvoiceID"), apInvoiceId);
}

std::optional<int> TfrmAPInvoices::selectedAPInvoiceID() const
{
    if (tblAPInv->isEmpty()) return std::nullopt;
    const QVariant v = tblAPInv->value(QStringLiteral("APInvoiceID"));
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

void TfrmAPInvoices::setView(bool outstanding, bool filtered, const APInvFilterChoice& choice)
{
    outstanding_ = outstanding;
    filtered_ = filtered && !choice.empty();
    choice_ = choice;
    filter_ = apInvoicesFilter(choice_, filtered_, outstanding_);
    tblAPInv->setFilter(filter_);
    mnuOutstanding->setChecked(outstanding_);
    mnuFilter->setChecked(filtered_);
    setWindowTitle(documents::outstandingCaption(QStringLiteral("AP Invoices"), outstanding_, filtered_));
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
    if (!id) return btnNewClick();
    return documents::showOpenedEntryWindow<TfrmAPInvoice>(
        new TfrmAPInvoice(tblAPInv->database()), [id](TfrmAPInvoice& f) { return f.openInvoice(*id); }, [this] { mnuRefreshClick(); });
}

void TfrmAPInvoices::btnDeleteClick()
{
    const std::optional<int> id = selectedAPInvoiceID();
    if (!id) return;
    const QString question = QStringLiteral("Delete invoice '%1'?").arg(tblAPInv->asString(QStringLiteral("InvoiceNo")));
    deleteFromList(question, QStringLiteral("tblAPInv"), [&] {
        deleteAPInvoice(tblAPInv->database(), *id);
        return Decision::allow();
    });
}

TfrmAPInvoice* TfrmAPInvoices::btnCopyClick()
{
    const std::optional<int> id = selectedAPInvoiceID();
    if (!id) return nullptr;
    // A failed copy shows nothing: the window is discarded before it is seen.
    return documents::showEntryWindow<TfrmAPInvoice>(new TfrmAPInvoice(tblAPInv->database()), [id](TfrmAPInvoice& f) { f.copyInvoice(*id); });
}

void TfrmAPInvoices::btnFindClick() { TfrmAPInvoicesFind::instance()->showFor(this); }

void TfrmAPInvoices::mnuFilterClick() { TfrmAPInvoicesFilter::instance()->showFor(this); }

void TfrmAPInvoices::mnuOutstandingClick()
{
    setView(!outstanding_, filtered_, choice_);
}

void TfrmAPInvoices::mnuPostClick()
{
    Hourglass busy;
    postAPInvoices(this, true);
    mnuRefreshClick();
}

void TfrmAPInvoices::mnuRefreshClick()
{
    readVendors(tblAPInv->database());
    reloadList();
    rowChanged();
}

void TfrmAPInvoices::mnuPrintClick()
{
    previewAPInvoices(tblAPInv->database(), tblAPInv->indexName(), filter_, outstanding_);
}

void TfrmAPInvoices::mnuExportClick()
{
    using ui::ExportKind;
    const QList<ui::ExportColumn> columns{{QStringLiteral("GLYear"), ExportKind::Integer},  {QStringLiteral("Period"), ExportKind::Integer},
                                          {QStringLiteral("Date"), ExportKind::Date},       {QStringLiteral("Age"), ExportKind::Integer},
                                          {QStringLiteral("Due"), ExportKind::Date},        {QStringLiteral("Vendor no."), ExportKind::Text},
                                          {QStringLiteral("Name"), ExportKind::Text},       {QStringLiteral("Invoice no."), ExportKind::Text},
                                          {QStringLiteral("Description"), ExportKind::Text}, {QStringLiteral("Amount"), ExportKind::Money},
                                          {QStringLiteral("Owing"), ExportKind::Money},     {QStringLiteral("Posted"), ExportKind::Word}};
    const qint64 at = tblAPInv->rowId();
    ui::exportList(QStringLiteral("APInvoices"), columns, [this](ui::ExportWriter& w) {
        db::Table t(tblAPInv->database(), kAPInv);
        t.setIndex(tblAPInv->indexName());
        t.setFilter(filter_);
        const QDate today = kt7::clock().today();
        for (t.open(); !t.eof(); t.next()) {
            const QDate date = t.asDate(QStringLiteral("InvoiceDate"));
            const VendorShown v = vendorOf(t.value(QStringLiteral("VendorID")));
            w.addRow({t.value(QStringLiteral("GLYear")), t.value(QStringLiteral("GLPeriod")), date,
                      date.isValid() ? QVariant(date.daysTo(today)) : QVariant(), t.asDate(QStringLiteral("DueDate")), v.no, v.name,
                      t.asString(QStringLiteral("InvoiceNo")), t.asString(QStringLiteral("Description")),
                      QVariant::fromValue(t.asMoney(QStringLiteral("InvoiceAmount"))), QVariant::fromValue(t.asMoney(QStringLiteral("Owing"))),
                      t.asBoolean(QStringLiteral("Posted")) ? QStringLiteral("Yes") : QStringLiteral("No")});
        }
    }, [this, at] {
        tblAPInv->gotoRowId(at);
        grid->syncToCursor();
    });
}

void TfrmAPInvoices::mnuVendorClick()
{
    if (tblAPInv->isEmpty()) return;
    const QVariant v = tblAPInv->value(QStringLiteral("VendorID"));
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
    sortByItem(sort == Sort::InvoiceDate ? mnuSortDate : sort == Sort::DueDate ? mnuSortDue : mnuSortInvoiceNo);
}

void TfrmAPInvoices::closeEvent(QCloseEvent* event)
{
    // The cheques pop-ups go with the list.
    documents::closeWindowsNamed(QStringLiteral("frmAPInvoiceCheques"));
    documents::offerPostingOnClose([this] { return postAPInvoices(this, false); }, [this] { mnuRefreshClick(); });
    event->accept(); // hidden, kept for the next use
}

// ---------------------------------------------------------------- filter dialog

TfrmAPInvoicesFilter* TfrmAPInvoicesFilter::instance()
{
    if (auto* f = ui::findWindow<TfrmAPInvoicesFilter>(QStringLiteral("frmAPInvoicesFilter"))) return f;
    return new TfrmAPInvoicesFilter;
}

TfrmAPInvoicesFilter::TfrmAPInvoicesFilter() : QDialog(nullptr)
{
    documents::setUpListDialog(this, QStringLiteral("frmAPInvoicesFilter"), QStringLiteral("AP Invoices Filter"));
    auto* form = new QFormLayout;
    cboVendor = new QComboBox;
    cboVendor->setObjectName(QStringLiteral("cboVendor"));
    cboVendor->setMinimumWidth(220);
    cboCurrency = new QComboBox;
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    documents::emptyOnDelete(cboVendor);
    documents::emptyOnDelete(cboCurrency);
    form->addRow(QStringLiteral("Vendor:"), cboVendor);
    form->addRow(QStringLiteral("Currency:"), cboCurrency);
    auto* posted = new QGroupBox(QStringLiteral("Posted"));
    auto* radios = new QHBoxLayout(posted);
    rbYes = new QRadioButton(QStringLiteral("Yes"));
    rbYes->setObjectName(QStringLiteral("rbYes"));
    rbNo = new QRadioButton(QStringLiteral("No"));
    rbNo->setObjectName(QStringLiteral("rbNo"));
    rbAll = new QRadioButton(QStringLiteral("All"));
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setChecked(true);
    radios->addWidget(rbYes);
    radios->addWidget(rbNo);
    radios->addWidget(rbAll);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addWidget(posted);
    // Made once the choices stand in the dialog: the buttons come after them in the tab order.
    QPushButton *reset, *ok, *cancel;
    root->addLayout(ui::resetOkCancelRow(this, reset, ok, cancel));
    connect(reset, &QPushButton::clicked, this, &TfrmAPInvoicesFilter::btnResetClick);
    connect(ok, &QPushButton::clicked, this, &TfrmAPInvoicesFilter::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmAPInvoicesFilter::btnCancelClick);
    fill();
}

TfrmAPInvoicesFilter::~TfrmAPInvoicesFilter() = default;

void TfrmAPInvoicesFilter::fill()
{
    const APInvFilterChoice keep = choice();
    fillVendorCombo(cboVendor, database::company());
    documents::fillCurrencyChoices(cboCurrency, database::company());
    selectId(cboVendor, keep.vendorId);
    selectId(cboCurrency, keep.currencyId);
}

APInvFilterChoice TfrmAPInvoicesFilter::choice() const
{
    APInvFilterChoice c;
    c.vendorId = comboId(cboVendor);
    c.currencyId = comboId(cboCurrency);
    c.posted = rbYes->isChecked() ? APInvPostedChoice::Yes : rbNo->isChecked() ? APInvPostedChoice::No : APInvPostedChoice::All;
    return c;
}

int TfrmAPInvoicesFilter::GetVendorID() const { return comboId(cboVendor).value_or(0); }
int TfrmAPInvoicesFilter::GetCurrencyID() const { return comboId(cboCurrency).value_or(0); }

void TfrmAPInvoicesFilter::SetVendorID(int vendorId)
{
    fill();
    selectId(cboVendor, vendorId);
}

void TfrmAPInvoicesFilter::btnResetClick()
{
    cboVendor->setCurrentIndex(0);
    cboCurrency->setCurrentIndex(0);
    rbAll->setChecked(true);
    if (isVisible()) cboVendor->setFocus();
}

void TfrmAPInvoicesFilter::showFor(TfrmAPInvoices* list)
{
    list_ = list;
    fill();
    remembered_ = choice();
    centreOn(this, list);
    exec();
}

void TfrmAPInvoicesFilter::btnOKClick()
{
    if (list_) {
        const APInvFilterChoice c = choice();
        list_->setView(list_->outstanding(), !c.empty(), c);
        list_->FormShow();
    }
    cboVendor->setFocus();
    accept();
}

void TfrmAPInvoicesFilter::btnCancelClick() { reject(); }

void TfrmAPInvoicesFilter::reject()
{
    selectId(cboVendor, remembered_.vendorId);
    selectId(cboCurrency, remembered_.currencyId);
    (remembered_.posted == APInvPostedChoice::Yes  ? rbYes
     : remembered_.posted == APInvPostedChoice::No ? rbNo
                                                   : rbAll)
        ->setChecked(true);
    cboVendor->setFocus();
    QDialog::reject();
}

// ---------------------------------------------------------------- find dialog

TfrmAPInvoicesFind* TfrmAPInvoicesFind::instance()
{
    if (auto* f = ui::findWindow<TfrmAPInvoicesFind>(QStringLiteral("frmAPInvoicesFind"))) return f;
    return new TfrmAPInvoicesFind;
}

TfrmAPInvoicesFind::TfrmAPInvoicesFind() : QDialog(nullptr)
{
    documents::setUpListDialog(this, QStringLiteral("frmAPInvoicesFind"), QStringLiteral("Find Invoice"));
    editVendor = new QLineEdit;
    editVendor->setObjectName(QStringLiteral("editVendor"));
    editVendor->setMaxLength(10);
    editVendor->setFixedWidth(90);
    editVendor->installEventFilter(this);
    cboVendor = new QComboBox;
    cboVendor->setObjectName(QStringLiteral("cboVendor"));
    cboVendor->setMinimumWidth(200);
    documents::emptyOnDelete(cboVendor, [this] { editVendor->clear(); });
    editInvoice = new QLineEdit;
    editInvoice->setObjectName(QStringLiteral("editInvoice"));
    editInvoice->setMaxLength(10);
    editInvoice->setFixedWidth(90);
    auto* form = new QFormLayout;
    auto* vendorRow = new QHBoxLayout;
    vendorRow->addWidget(editVendor);
    vendorRow->addWidget(cboVendor, 1);
    form->addRow(QStringLiteral("Vendor:"), vendorRow);
    form->addRow(QStringLiteral("Invoice no.:"), editInvoice);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmAPInvoicesFind::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The combo follows the number as it is typed; a vendor chosen there writes its number.
    connect(editVendor, &QLineEdit::textEdited, this, [this](const QString& t) {
        db::Query q(database::company());
        q.lines() << R"(SELECT "VendorID" FROM "Vendor" WHERE "VendorNo" = :no)";
        q.bind("no", t);
        q.open();
        selectId(cboVendor, q.next() ? std::optional<int>(q.asInteger("VendorID")) : std::nullopt);
    });
    connect(cboVendor, &QComboBox::activated, this, [this] {
        const std::optional<int> id = comboId(cboVendor);
        editVendor->setText(id ? lookUpField(database::company(), QStringLiteral("Vendor"), QStringLiteral("VendorID"), *id,
                                             QStringLiteral("VendorNo")).toString()
                               : QString());
    });
}

bool TfrmAPInvoicesFind::resolveVendorNumber()
{
    const QString t = editVendor->text();
    db::Query q(database::company());
    q.lines() << R"(SELECT "VendorID" FROM "Vendor" WHERE "VendorNo" = :no)";
    q.bind("no", t);
    q.open();
    if (!q.next()) {
        editVendor->setFocus();
        editVendor->selectAll();
        cboVendor->setCurrentIndex(0);
        throw UserError(QStringLiteral("Vendor no. '%1' not found").arg(t));
    }
    selectId(cboVendor, q.asInteger("VendorID"));
    return true;
}

void TfrmAPInvoicesFind::showFor(TfrmAPInvoices* list)
{
    list_ = list;
    fillVendorCombo(cboVendor, database::company());
    centreOn(this, list);
    editVendor->setFocus();
    exec();
}

void TfrmAPInvoicesFind::btnOKClick()
{
    try {
        if (!editVendor->text().isEmpty() && !comboId(cboVendor)) resolveVendorNumber();
        if (list_) {
            const bool moved = findAPInvoice(*list_->tblAPInv, comboId(cboVendor), cboVendor->currentText(), editInvoice->text(),
                                             [this](bool invoiceBox) {
                                                 QLineEdit* e = invoiceBox ? editInvoice : editVendor;
                                                 e->setFocus();
                                                 e->selectAll();
                                             });
            if (moved) list_->grid->syncToCursor();
        }
    } catch (const std::exception& e) {
        ui::showFailure(e);
        return;
    }
    accept();
}

void TfrmAPInvoicesFind::done(int result)
{
    // The next opening starts empty.
    cboVendor->setCurrentIndex(-1);
    editVendor->clear();
    editInvoice->clear();
    editVendor->setFocus();
    QDialog::done(result);
}

// ---------------------------------------------------------------- cheques pop-up

TfrmAPInvoiceCheques::TfrmAPInvoiceCheques(db::Database& db, int apInvoiceId, const QString& invoiceNo, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    ui::registerWindow(this, QStringLiteral("frmAPInvoiceCheques"));
    setWindowTitle(QStringLiteral("Cheque(s) for invoice ") + invoiceNo);
    grid = new QTableWidget(0, 4);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Cheque no."), QStringLiteral("Date"), QStringLiteral("Payment"), QStringLiteral("Cheque Total")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    db::Query q(db);
    q.lines() << R"(SELECT IC."PaymentAmount", C."ChequeNo", C."ChequeDate", C."ChequeAmount")"
              << R"(FROM "APInvChq" IC)"
              << R"(INNER JOIN "APCheq" C ON C."ChequeID" = IC."ChequeID")"
              << R"(WHERE IC."APInvoiceID" = :APInvoiceID ORDER BY C."ChequeDate", C."ChequeNo", C."ChequeID")";
    q.bind("APInvoiceID", apInvoiceId);
    q.open();
    while (q.next()) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        const QVariant no = q.value("ChequeNo");
        const QStringList cells{no.isNull() ? QString() : no.toString(), shortDate(q.asDate("ChequeDate")),
                                report::formatFloat(kMoneyDisplay, q.asMoney("PaymentAmount")),
                                report::formatFloat(kMoneyDisplay, q.asMoney("ChequeAmount"))};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c < 2 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
            grid->setItem(r, c, item);
        }
    }
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    const int designed[] = {70, 62, 82, 82};
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        grid->setColumnWidth(c, ui::scaled(designed[c], scale));
        total += grid->columnWidth(c);
    }
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* root = new QVBoxLayout(this);
    root->addWidget(grid, 1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(cancel);
    root->addLayout(b);
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    grid->setMinimumSize(total + ui::scaled(16, scale) + 4 + 4, grid->horizontalHeader()->height() + 3 * rowHeight + 4);
}

int TfrmAPInvoiceCheques::rowCount() const { return grid->rowCount(); }

// ---------------------------------------------------------------- list print

namespace {

class TrptAPInvoices : public report::Report {
public:
    TrptAPInvoices(db::Database& db, const QString& indexName, const db::Filter& filter, bool outstanding)
        : rows_(QStringList{QStringLiteral("InvoiceDate"), QStringLiteral("VendorNo"), QStringLiteral("VendorName"),
                            QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceAmount"), QStringLiteral("Owing"),
                            QStringLiteral("DueDate"), QStringLiteral("Periodppyyyy"), QStringLiteral("Posted")})
    {
        using namespace report;
        readVendors(db);
        db::Table t(db, kAPInv);
        t.setIndex(indexName);
        t.setFilter(filter);
        for (t.open(); !t.eof(); t.next()) {
            const VendorShown v = vendorOf(t.value(QStringLiteral("VendorID")));
            const QVariant p = t.value(QStringLiteral("GLPeriod"));
            rows_.append({shortDate(t.asDate(QStringLiteral("InvoiceDate"))), v.no, v.name, t.asString(QStringLiteral("InvoiceNo")),
                          QVariant::fromValue(t.asMoney(QStringLiteral("InvoiceAmount"))), QVariant::fromValue(t.asMoney(QStringLiteral("Owing"))),
                          shortDate(t.asDate(QStringLiteral("DueDate"))),
                          p.isNull() || !p.isValid() ? QString() : p.toString() + QLatin1Char('/') + t.value(QStringLiteral("GLYear")).toString(),
                          t.asBoolean(QStringLiteral("Posted")) ? QStringLiteral("Yes") : QStringLiteral("No")});
        }
        setDataSet(&rows_);
        const QString title = outstanding ? QStringLiteral("AP Invoices (Outstanding)") : QStringLiteral("AP Invoices");
        Band& detail = shell::addListFrame(*this, title,
                                           {{QStringLiteral("lblDate"), QStringLiteral("Date"), 0, 15},
                                            {QStringLiteral("lblVendorNo"), QStringLiteral("Vendor no."), 16, 18},
                                            {QStringLiteral("lblName"), QStringLiteral("Name"), 35, 45},
                                            {QStringLiteral("lblInvoiceNo"), QStringLiteral("Invoice no."), 81, 18},
                                            {QStringLiteral("lblAmount"), QStringLiteral("Amount"), 100, 22, Align::Right},
                                            {QStringLiteral("lblOwing"), QStringLiteral("Owing"), 123, 22, Align::Right},
                                            {QStringLiteral("lblDue"), QStringLiteral("Due"), 147, 15},
                                            {QStringLiteral("lblPeriod"), QStringLiteral("Period"), 163, 14, Align::Right},
                                            {QStringLiteral("lblPosted"), QStringLiteral("Posted"), 179, 12, Align::Center}});
        detail.addField(QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceDate"), {0, 0.5, 15, 4});
        detail.addField(QStringLiteral("VendorNo"), QStringLiteral("VendorNo"), {16, 0.5, 18, 4});
        detail.addField(QStringLiteral("VendorName"), QStringLiteral("VendorName"), {35, 0.5, 45, 4});
        detail.addField(QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceNo"), {81, 0.5, 18, 4});
        detail.addField(QStringLiteral("InvoiceAmount"), QStringLiteral("InvoiceAmount"), {100, 0.5, 22, 4}, kMoneyDisplay, Align::Right);
        detail.addField(QStringLiteral("Owing"), QStringLiteral("Owing"), {123, 0.5, 22, 4}, kMoneyDisplay, Align::Right);
        detail.addField(QStringLiteral("DueDate"), QStringLiteral("DueDate"), {147, 0.5, 15, 4});
        detail.addField(QStringLiteral("Periodppyyyy"), QStringLiteral("Periodppyyyy"), {163, 0.5, 14, 4}, {}, Align::Right);
        detail.addField(QStringLiteral("Posted"), QStringLiteral("Posted"), {179, 0.5, 12, 4}, {}, Align::Center);
        if (rows_.size() > 0) {
            addSum(QStringLiteral("InvoiceAmount"), QStringLiteral("InvoiceAmount"), Reset::Never);
            addSum(QStringLiteral("Owing"), QStringLiteral("Owing"), Reset::Never);
            Band& summary = band(BandType::Summary);
            summary.height = 7;
            summary.addRule(0.5, 100, 145);
            const Font bold{QStringLiteral("Arial"), 8, true};
            summary.addLabel(QStringLiteral("lblReportTotals"), QStringLiteral("Report Totals:"), {35, 1.5, 40, 4}, Align::Left, bold);
            summary.addSumField(QStringLiteral("lblTotalAmount"), QStringLiteral("InvoiceAmount"), {100, 1.5, 22, 4}, kMoneyDisplay, Align::Right, bold);
            summary.addSumField(QStringLiteral("lblTotalOwing"), QStringLiteral("Owing"), {123, 1.5, 22, 4}, kMoneyDisplay, Align::Right, bold);
        }
    }

private:
    report::ListRowSource rows_;
};

} // namespace

void previewAPInvoices(db::Database& db, const QString& indexName, const db::Filter& filter, bool outstanding)
{
    shell::previewReport([&] { return std::make_unique<TrptAPInvoices>(db, indexName, filter, outstanding); });
}

} // namespace kt7::payables
