#include "payables/VendorsForm.h"
#include "platform/ui/Help.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountsForm.h"
#include "ledger/PartyContact.h"
#include "payables/VendorForm.h"
#include "payables/VendorRules.h"
#include "payables/VendorSearchForm.h"
#include "payables/VendorsFilterForm.h"
#include "payables/VendorsReport.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Prompt.h"
#include "shell/MainServices.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"
#include "shell/KT7Form.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kt7::payables {
namespace {

VendorDocumentsOpener g_invoices, g_cheques;

using ui::BusyCursor;

const QString kVendorID = QStringLiteral("VendorID");
const int kColumns[] = {69, 200, 120, 140, 90}; // designed widths: number, name, phone, contact, balance

} // namespace

void setVendorInvoicesOpener(VendorDocumentsOpener open) { g_invoices = std::move(open); }
void setVendorChequesOpener(VendorDocumentsOpener open) { g_cheques = std::move(open); }

TfrmVendors::TfrmVendors(QWidget* parent) : QMainWindow(parent)
{
    ui::registerWindow(this, QStringLiteral("frmVendors"));
    setWindowTitle(QStringLiteral("Vendors"));
    tblVendor = std::make_unique<db::Table>(database::company(), QStringLiteral("Vendor.DAT"));
    tblVendor->setIndex(QStringLiteral("VendorName1"));
    tblVendor->open();

    auto* central = new QWidget(this);
    panelButtons = new QWidget(central);
    panelButtons->setObjectName(QStringLiteral("panelButtons"));
    auto* buttons = new QHBoxLayout(panelButtons);
    buttons->setContentsMargins(2, 2, 2, 2);
    auto button = [&](const char* name, const char* caption, std::function<void()> fn) {
        auto* b = new QPushButton(QString::fromLatin1(caption), panelButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, fn] { run(fn); });
        buttons->addWidget(b);
    };
    button("btnNew", "New", [this] { btnNewClick(); });
    button("btnEdit", "Edit", [this] { btnEditClick(); });
    button("btnDelete", "Delete", [this] { btnDeleteClick(); });
    button("btnFilter", "Filter", [this] { mnuFilterClick(); });
    button("btnFind", "Find", [this] { btnFindClick(); });
    buttons->addStretch(1);

    grid = new ledger::CursorGrid(central);
    grid->setObjectName(QStringLiteral("grid"));
    grid->bind(tblVendor.get(),
               {QStringLiteral("VendorNo"), QStringLiteral("VendorName"), QStringLiteral("Phone"), QStringLiteral("Contact"), kVendorID},
               {QStringLiteral("Vendor no."), QStringLiteral("Name"), QStringLiteral("Phone"), QStringLiteral("Contact"),
                QStringLiteral("Balance")},
               [this](const QString& field, const QVariant& v) {
                   return field == kVendorID ? QVariant(v.isNull() ? QString() : balanceText(v.toInt())) : v;
               });
    grid->setColumnAlignment(4, Qt::AlignRight | Qt::AlignVCenter); // the balance, under a centred heading
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelButtons);
    layout->addWidget(grid);
    setCentralWidget(central);
    buildMenus();
    firstShowSize_ = new ui::FirstShowSize(this, panelButtons);

    connect(grid, &ledger::CursorGrid::rowActivated, this, [this] { run([this] { btnEditClick(); }); });
    connect(grid, &ledger::CursorGrid::keyTyped, this, [this](QChar key) { run([this, key] { btnFindClick(key); }); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateRowCommands(); });

    // Columns scaled by the screen factor; the client width fits them.
    const double s = shell::ScaleFactor();
    int width = 5 + ui::scaled(16, s) + 4;
    for (int c = 0; c < 5; ++c) {
        grid->setColumnWidth(c, ui::scaled(kColumns[c], s));
        width += ui::scaled(kColumns[c], s);
    }
    resize(width, height());
}

TfrmVendors::~TfrmVendors() = default;

void TfrmVendors::buildMenus()
{
    auto act = [this](QMenu* m, const char* name, const char* text, std::function<void()> fn, QKeySequence key = {}) {
        QAction* a = m->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    act(file, "mnuPrint", "&Print...", [this] { mnuPrintClick(); });
    act(file, "mnuExit", "E&xit", [this] { close(); });
    QMenu* records = menuBar()->addMenu(QStringLiteral("&Records"));
    act(records, "mnuNew", "&New", [this] { btnNewClick(); });
    act(records, "mnuEdit", "&Edit", [this] { btnEditClick(); });
    act(records, "mnuDelete", "&Delete", [this] { btnDeleteClick(); });
    records->addSeparator();
    act(records, "mnuFind", "&Find...", [this] { btnFindClick(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuFilter = act(view, "mnuFilter", "&Filter...", [this] { mnuFilterClick(); });
    mnuFilter->setCheckable(true);
    QMenu* sort = view->addMenu(QStringLiteral("&Sort by"));
    auto* group = new QActionGroup(this);
    mnuSortVendorNo = act(sort, "mnuSortVendorNo", "&Vendor no.", [this] { sortBy(false); });
    mnuSortName = act(sort, "mnuSortName", "&Name", [this] { sortBy(true); });
    for (QAction* a : {mnuSortVendorNo, mnuSortName}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    mnuSortName->setChecked(true);
    view->addSeparator();
    mnuInvoices = act(view, "mnuInvoices", "&Invoices", [this] { mnuInvoicesClick(); });
    mnuCheques = act(view, "mnuCheques", "&Cheques", [this] { mnuChequesClick(); });
    view->addSeparator();
    act(view, "mnuRefresh", "&Refresh", [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    act(help, "mnuHelp", "Vendors &Help", [] { ui::showHelp(110); });
    ui::setWindowHelp(this, 110);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    act(popup, "popNew", "&New", [this] { btnNewClick(); });
    act(popup, "popEdit", "&Edit", [this] { btnEditClick(); });
    act(popup, "popDelete", "&Delete", [this] { btnDeleteClick(); });
    popup->addSeparator();
    popPhone = act(popup, "popPhone", "&Phone", [this] { popPhoneClick(); });
    popEMail = act(popup, "popEMail", "E-&Mail", [this] { popEMailClick(); });
    popup->addSeparator();
    QAction* popInvoices = act(popup, "popInvoices", "&Invoices", [this] { mnuInvoicesClick(); });
    QAction* popCheques = act(popup, "popCheques", "&Cheques", [this] { mnuChequesClick(); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, popup, popInvoices, popCheques](const QPoint& at) {
        updateRowCommands();
        popInvoices->setEnabled(mnuInvoices->isEnabled());
        popCheques->setEnabled(mnuCheques->isEnabled());
        popup->popup(grid->viewport()->mapToGlobal(at));
    });
    updateRowCommands();
}

void TfrmVendors::updateRowCommands()
{
    const bool any = !tblVendor->isEmpty();
    popPhone->setEnabled(any && !tblVendor->asString(QStringLiteral("Phone")).isEmpty());
    popEMail->setEnabled(any && !tblVendor->asString(QStringLiteral("EMail")).isEmpty());
    mnuInvoices->setEnabled(bool(g_invoices));
    mnuCheques->setEnabled(bool(g_cheques));
}

void TfrmVendors::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

QString TfrmVendors::balanceText(int vendorId)
{
    auto it = balances_.constFind(vendorId);
    if (it != balances_.constEnd()) return *it;
    db::Query q(tblVendor->database());
    q.lines() << QStringLiteral(R"(SELECT "Balance" FROM "VBalance")") << QStringLiteral(R"(WHERE "VendorID" = :id)");
    q.bind(QStringLiteral("id"), vendorId);
    q.open();
    const QString text = q.next() ? report::formatFloat(report::DebitCreditFormat, q.asMoney(QStringLiteral("Balance"))) : QString();
    balances_.insert(vendorId, text);
    return text;
}

void TfrmVendors::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    firstShowSize_->onShow(grid, 12); // the grid holds 12 rows
    FormShow();
}

void TfrmVendors::FormShow()
{
    grid->setFocus();
    tblVendor->first();
    balances_.clear();
    grid->reload();
    setWindowTitle(mnuFilter->isChecked() ? QStringLiteral("Vendors (Filtered)") : QStringLiteral("Vendors"));
    updateRowCommands();
}

void TfrmVendors::setVendorsFilter(const db::Filter& filter, bool on)
{
    filter_ = filter;
    mnuFilter->setChecked(on && !filter.isEmpty());
    tblVendor->setFilter(mnuFilter->isChecked() ? filter_ : db::Filter());
    grid->reload();
}

bool TfrmVendors::LocateVendorID(int vendorId)
{
    tblVendor->refresh();
    balances_.clear();
    const bool found = ledger::locateRow(*tblVendor, db::Filter::eq(kVendorID, vendorId));
    grid->reload();
    updateRowCommands();
    return found;
}

void TfrmVendors::btnNewClick()
{
    BusyCursor busy;
    auto* form = new TfrmVendor;
    if (!form->newVendor()) {
        delete form;
        return;
    }
    form->show();
}

void TfrmVendors::btnEditClick()
{
    if (tblVendor->isEmpty() || tblVendor->isNull(kVendorID)) {
        btnNewClick();
        return;
    }
    BusyCursor busy;
    auto* form = new TfrmVendor;
    form->openVendor(tblVendor->asInteger(kVendorID));
    form->show();
}

void TfrmVendors::btnDeleteClick()
{
    if (tblVendor->isEmpty() || tblVendor->isNull(kVendorID)) return;
    const QString question = QStringLiteral("Delete '") + vendorCaption(*tblVendor) + QStringLiteral("'?");
    if (ledger::deleteWithQuestion(this, question, QStringLiteral("tblVendor"), *tblVendor, [this] { return removeVendor(*tblVendor); })) {
        balances_.clear();
        grid->reload();
    }
    repaint();
}

void TfrmVendors::btnFindClick(QChar key)
{
    const std::optional<int> id = findVendor(this, mnuFilter->isChecked() ? filter_ : db::Filter(), key);
    if (!id || *id == 0) return;
    if (!LocateVendorID(*id))
        throw UserError(QLatin1Char('\'') + TfrmVendorSearch::instance()->tblVendor().asString(QStringLiteral("VendorName"))
                        + QStringLiteral("' not found in list"));
}

void TfrmVendors::mnuFilterClick()
{
    TfrmVendorsFilter* dlg = TfrmVendorsFilter::instance();
    dlg->adjustSize();
    ui::centreOver(dlg, this);
    dlg->exec();
}

void TfrmVendors::mnuPrintClick()
{
    previewVendors(tblVendor->database(), tblVendor->indexName(), mnuFilter->isChecked() ? filter_ : db::Filter());
}

void TfrmVendors::mnuInvoicesClick()
{
    if (!g_invoices || tblVendor->isEmpty()) return;
    if (!shell::commandAllowed(QStringLiteral("APInvoices"), QStringLiteral("AP Invoices"))) return;
    BusyCursor busy;
    g_invoices(tblVendor->asInteger(kVendorID));
}

void TfrmVendors::mnuChequesClick()
{
    if (!g_cheques || tblVendor->isEmpty()) return;
    if (!shell::commandAllowed(QStringLiteral("APCheques"), QStringLiteral("AP Cheques"))) return;
    BusyCursor busy;
    g_cheques(tblVendor->asInteger(kVendorID));
}

void TfrmVendors::popPhoneClick()
{
    if (tblVendor->isEmpty() || tblVendor->asString(QStringLiteral("Phone")).isEmpty()) return;
    ledger::dialPhone(tblVendor->asString(QStringLiteral("VendorName")), tblVendor->asString(QStringLiteral("Phone")));
}

void TfrmVendors::popEMailClick()
{
    if (tblVendor->isEmpty()) return;
    ledger::openAddress(ledger::partyMailUrl(tblVendor->asString(QStringLiteral("EMail"))));
}

void TfrmVendors::mnuRefreshClick()
{
    balances_.clear();
    tblVendor->refresh();
    grid->reload();
    updateRowCommands();
}

void TfrmVendors::sortBy(bool byName)
{
    BusyCursor busy;
    tblVendor->setIndex(byName ? QStringLiteral("VendorName1") : QStringLiteral("VendorNo"));
    (byName ? mnuSortName : mnuSortVendorNo)->setChecked(true);
    tblVendor->first();
    grid->reload();
}

TfrmVendors* showVendors(int vendorId)
{
    if (!shell::commandAllowed(QStringLiteral("Vendors"), QString())) return nullptr;
    BusyCursor busy;
    auto* list = ui::findWindow<TfrmVendors>(QStringLiteral("frmVendors"));
    if (list) {
        try {
            list->mnuRefreshClick();
        } catch (...) { // the list is shown as it is
        }
    } else {
        list = new TfrmVendors;
    }
    if (auto* filter = ui::findWindow<TfrmVendorsFilter>(QStringLiteral("frmVendorsFilter"))) filter->btnResetClick();
    list->setVendorsFilter(list->vendorsFilter(), false);
    if (list->isMinimized()) list->showNormal();
    if (list->isVisible()) list->FormShow();
    list->show();
    list->raise();
    list->activateWindow();
    if (vendorId == 0 || !list->LocateVendorID(vendorId)) {
        list->tblVendor->first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::payables
