/*
 * A browser over the posted ledger history table, plus the helpers that it and other windows
 * share. glHistoryView turns a GLHistoryChoice into an index, a range on that index and a filter;
 * applyChoice sets these on the table, keeps the choice in choice_ and reloads the grid, and the
 * print rebuilds the same view from choice_. The grid reads the table's current row; hidden
 * columns hold the year, the transaction type and the sub-account IDs, from which delegates build
 * the period, source and account texts through names_. The drill-downs read the current row into a
 * GLHistoryRow, and sourceTargetOf or findHistoryJVID decide what opens. showGLHistoryFor and
 * prepareGLHistory reset the shared filter dialog before they apply a choice, so the dialog and
 * the window agree.
 */
#include "ledger/GLHistoryForm.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "shell/BrowseWindow.h"
#include "ledger/GLAccountsForm.h"
#include "ledger/GLHistoryFilterForm.h"
#include "ledger/GLHistoryReport.h"
#include "ledger/JVForm.h"
#include "ledger/JournalVoucher.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainServices.h"
#include "shell/MainMenu.h"
#include "shell/ModuleWindows.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kt7::ledger {

namespace {

const QString kGLHist = QStringLiteral("GLHist.DAT");
const QString kByPeriod = QStringLiteral("PeriodDateJVDESC");
// glHistoryView fills a range for these indexes in the order account ID (by-account index only),
// year, period.
const QString kByAccount = QStringLiteral("GLAccntIDPeriodDateJVDESC");

// Grid columns: shown first, then the fields the shown texts are made of.
enum Col { cPeriod, cDate, cJV, cSource, cDescription, cAmount, cAccount, cName, cYear, cType, cSub1, cSub2, cSub3 };

using RowText = ui::RowTextDelegate;

// Reads another column of the same row as an integer, using the EditRole value rather than the
// shown text, for building composite cells.
int raw(const QModelIndex& index, int column) { return index.sibling(index.row(), column).data(Qt::EditRole).toInt(); }

} // namespace

// Year and period count when they are present, whatever their value; a choice with only year 2023
// set filters, and an empty choice does not.
bool GLHistoryChoice::filters() const { return glAccountId != 0 || accountType != 0 || source != GLHistorySource::None || year || period; }

GLHistoryView glHistoryView(db::Database& db, const GLHistoryChoice& c)
{
    GLHistoryView v;
    // Example: account 42, year 2023, period 5 gives the by-account index, range [42, 2023, 5] and
    // no filter; with no account the range is [2023, 5] on the by-period index.
    if (c.glAccountId) {
        v.index = kByAccount;
        v.range << c.glAccountId;
    } else {
        v.index = kByPeriod;
    }
    if (c.year) {
        v.range << *c.year;
        if (c.period) v.range << *c.period;
    } else if (c.period) {
        v.filter = db::Filter::eq(QStringLiteral("GLPeriod"), *c.period);
    }
    // AP and AR sources must match both Source and TransType; GL JVs match on Source alone, so any
    // GL transaction type is included.
    auto sourceType = [](const char* s, const char* t) {
        return db::Filter::eq(QStringLiteral("Source"), QString::fromLatin1(s))
               && db::Filter::eq(QStringLiteral("TransType"), QString::fromLatin1(t));
    };
    switch (c.source) {
    case GLHistorySource::None: break;
    case GLHistorySource::APInvoices: v.filter = v.filter && sourceType("AP", "Inv"); break;
    case GLHistorySource::APCheques: v.filter = v.filter && sourceType("AP", "Chq"); break;
    case GLHistorySource::ARInvoices: v.filter = v.filter && sourceType("AR", "Inv"); break;
    case GLHistorySource::ARPayments: v.filter = v.filter && sourceType("AR", "Pmt"); break;
    case GLHistorySource::GLJVs: v.filter = v.filter && db::Filter::eq(QStringLiteral("Source"), QStringLiteral("GL")); break;
    }
    // The account type is read from the accounts as they are when the rows are read.
    if (c.accountType && !c.glAccountId)
        v.filter = v.filter
                   && db::Filter::inTable(QStringLiteral("GLAccountID"), db.table(QStringLiteral("GLAccnt.DAT")),
                                          QStringLiteral("GLAccountID"), db::Filter::eq(QStringLiteral("AccountType"), c.accountType));
    return v;
}

// Reads the table's current row; IDs that a row does not use come back as whatever the table holds
// for them.
GLHistoryRow GLHistoryRow::read(const db::Table& t)
{
    GLHistoryRow r;
    r.source = t.asString(QStringLiteral("Source"));
    r.transType = t.asString(QStringLiteral("TransType"));
    r.description = t.asString(QStringLiteral("TransDescription"));
    r.glYear = t.asInteger(QStringLiteral("GLYear"));
    r.glPeriod = t.asInteger(QStringLiteral("GLPeriod"));
    r.jvNumber = t.asInteger(QStringLiteral("JVNumber"));
    r.jvId = t.asInteger(QStringLiteral("JVID"));
    r.apInvoiceId = t.asInteger(QStringLiteral("APInvoiceID"));
    r.chequeId = t.asInteger(QStringLiteral("ChequeID"));
    r.arInvoiceId = t.asInteger(QStringLiteral("ARInvoiceID"));
    r.paymentId = t.asInteger(QStringLiteral("PaymentID"));
    return r;
}

SourceTarget sourceTargetOf(const GLHistoryRow& row)
{
    SourceTarget t;
    auto doc = [&](const char* name, const char* right, const char* label, int id) {
        t.kind = SourceTarget::Kind::Document;
        t.objectName = QString::fromLatin1(name);
        t.right = QString::fromLatin1(right);
        t.label = QString::fromLatin1(label);
        t.id = id;
    };
    // Each document kind pairs a window object name, the right checked before opening, a label and
    // the row's own ID field; any other AP or AR type leaves the kind None.
    if (row.source == QLatin1String("AP") && row.transType == QLatin1String("Inv"))
        doc("frmAPInvoice", "APInvoices", "AP Invoices", row.apInvoiceId);
    else if (row.source == QLatin1String("AP") && row.transType == QLatin1String("Chq"))
        doc("frmAPCheque", "APCheques", "AP Cheques", row.chequeId);
    else if (row.source == QLatin1String("AR") && row.transType == QLatin1String("Inv"))
        doc("frmARInvoice", "ARInvoices", "AR Invoices", row.arInvoiceId);
    else if (row.source == QLatin1String("AR") && row.transType == QLatin1String("Pmt"))
        doc("frmARPayment", "ARPayments", "AR Payments", row.paymentId);
    else if (row.source == QLatin1String("GL")) t.kind = SourceTarget::Kind::JV;
    return t;
}

int findHistoryJVID(db::Database& db, const GLHistoryRow& row)
{
    db::Query q(db);
    // A stored JVID is only confirmed to still exist; otherwise the voucher is matched by year,
    // period and number, and ORDER BY takes the lowest JVID when several match.
    if (row.jvId) {
        q.lines() << R"(SELECT "JVID" FROM "JV" WHERE "JVID" = :id)";
        q.bind(QStringLiteral("id"), row.jvId);
    } else {
        int year = row.glYear, period = row.glPeriod;
        if (row.transType == QLatin1String("JVR")) { // stands in the period after its voucher
            // Example: a JVR row in period 1 of 2024 searches period 12 of 2023; a JVR row in
            // period 6 searches period 5 of the same year.
            if (--period < 1) {
                period = 12;
                --year;
            }
        }
        q.lines() << R"(SELECT "JVID" FROM "JV" WHERE "GLYear" = :year AND "GLPeriod" = :period AND "JVNumber" = :number)"
                  << R"(ORDER BY "JVID")";
        q.bind(QStringLiteral("year"), year);
        q.bind(QStringLiteral("period"), period);
        q.bind(QStringLiteral("number"), row.jvNumber);
    }
    q.open();
    // 0 when no voucher matches, for instance after it was deleted or purged.
    return q.next() ? q.asInteger(QStringLiteral("JVID")) : 0;
}

QList<ui::ExportColumn> glHistoryExportColumns()
{
    using K = ui::ExportKind;
    return {{QStringLiteral("GLAccount"), K::Text}, {QStringLiteral("Sub1"), K::Text},        {QStringLiteral("Sub2"), K::Text},
            {QStringLiteral("Sub3"), K::Text},      {QStringLiteral("AccountName"), K::Text}, {QStringLiteral("Sub1Name"), K::Text},
            {QStringLiteral("Sub2Name"), K::Text},  {QStringLiteral("Sub3Name"), K::Text},    {QStringLiteral("GLYear"), K::Integer},
            {QStringLiteral("Period"), K::Integer}, {QStringLiteral("Source"), K::Text},      {QStringLiteral("JV no."), K::Integer},
            {QStringLiteral("Date"), K::Date},      {QStringLiteral("Amount"), K::Money},     {QStringLiteral("Description"), K::Text}};
}

QVariantList glHistoryExportRow(const db::Table& t, const AccountNames& names)
{
    const int account = t.asInteger(QStringLiteral("GLAccountID"));
    const int s1 = t.asInteger(QStringLiteral("SubAccount1ID")), s2 = t.asInteger(QStringLiteral("SubAccount2ID")),
              s3 = t.asInteger(QStringLiteral("SubAccount3ID"));
    // The values follow glHistoryExportColumns' order one for one; the Source value joins source
    // and type, for example "AP Chq".
    return {names.number(account),
            names.subCode(1, s1),
            names.subCode(2, s2),
            names.subCode(3, s3),
            names.name(account),
            names.subName(1, s1),
            names.subName(2, s2),
            names.subName(3, s3),
            t.value(QStringLiteral("GLYear")),
            t.value(QStringLiteral("GLPeriod")),
            QString(t.asString(QStringLiteral("Source")) + QLatin1Char(' ') + t.asString(QStringLiteral("TransType"))),
            t.value(QStringLiteral("JVNumber")),
            t.value(QStringLiteral("TransDate")),
            t.value(QStringLiteral("Amount")),
            t.asString(QStringLiteral("TransDescription"))};
}

// ---------------------------------------------------------------- window

TfrmGLHistory::TfrmGLHistory(QWidget* parent) : QMainWindow(parent)
{
    ui::registerWindow(this, QStringLiteral("frmGLHistory"));
    setWindowTitle(QStringLiteral("GL History"));
    db::Database& db = database::company();
    // Names are loaded before the grid binds, since the account and name cells are built from
    // them.
    names_.reload(db);
    tblGLHist = std::make_unique<db::Table>(db, kGLHist);
    // Opens unfiltered on the by-period index, with no range, until applyChoice or FormShow
    // changes that.
    tblGLHist->setIndex(kByPeriod);
    tblGLHist->open();

    auto* central = new QWidget;
    auto* root = new QVBoxLayout(central);
    pnlButtons = new QWidget(central);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    ui::addPanelButtons(pnlButtons, this, {{QStringLiteral("btnFilter"), QStringLiteral("Filter"), [this] { mnuFilterClick(); }}},
                        ui::PanelLook::Browse);
    root->addWidget(pnlButtons);
    firstShowSize_ = new ui::FirstShowSize(this, pnlButtons);

    grid = new ui::CursorGrid;
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // One field per Col, in the same order; GLAccountID appears twice, because both the account
    // and name columns are built from it.
    const QStringList fields = {QStringLiteral("GLPeriod"),     QStringLiteral("TransDate"),        QStringLiteral("JVNumber"),
                                QStringLiteral("Source"),       QStringLiteral("TransDescription"), QStringLiteral("Amount"),
                                QStringLiteral("GLAccountID"),  QStringLiteral("GLAccountID"),      QStringLiteral("GLYear"),
                                QStringLiteral("TransType"),    QStringLiteral("SubAccount1ID"),    QStringLiteral("SubAccount2ID"),
                                QStringLiteral("SubAccount3ID")};
    const QStringList titles = {QStringLiteral("Period"),
                                QStringLiteral("Date"),
                                QStringLiteral("JV no."),
                                QStringLiteral("Source"),
                                QStringLiteral("Description"),
                                QStringLiteral("Amount"),
                                QStringLiteral("Account no."),
                                QStringLiteral("Name"),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString()};
    // Only Amount (balance format) and TransDate ("dd mmm yy") are reformatted; every other value
    // passes through unchanged.
    grid->bind(tblGLHist.get(), fields, titles, [](const QString& field, const QVariant& value) -> QVariant {
        if (field == QLatin1String("Amount")) return report::formatFloat(report::BalanceFormat, value.value<Money>());
        if (field == QLatin1String("TransDate")) return report::formatDate(QStringLiteral("dd mmm yy"), value.toDate());
        return value;
    });
    // These columns are never shown; they exist only so that cellText can read year, type and
    // sub-accounts from the same row.
    for (int c = cYear; c <= cSub3; ++c) grid->setColumnHidden(c, true);
    // Period, Source, Account and Name show the composed text from cellText; Period is
    // right-aligned, the others left-aligned.
    for (int c : {cPeriod, cSource, cAccount, cName})
        grid->setItemDelegateForColumn(
            c, new RowText([this](const QModelIndex& i) { return cellText(i); }, grid, c == cPeriod ? Qt::AlignRight : Qt::AlignLeft));
    // JV no. and Amount get no text function here, only right alignment.
    for (int c : {cJV, cAmount}) grid->setItemDelegateForColumn(c, new RowText({}, grid, Qt::AlignRight));
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    root->addWidget(grid, 1);
    setCentralWidget(central);
    // Double-click or Enter on a row runs the Source drill-down through runCommand.
    connect(grid, &ui::CursorGrid::rowActivated, this, [this] { ui::runCommand([this] { mnuSourceClick(); }); });
    buildMenus();

    // Column widths follow the screen's scale; the window is as wide as the grid.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    // A column is never narrower than its title or its widest usual value.
    const QStringList widest = {QStringLiteral("12/2050"),
                                QStringLiteral("30 Sep 08"),
                                QStringLiteral("999999"),
                                QStringLiteral("AP Chq"),
                                QString(),
                                QStringLiteral("99,999.99CR"),
                                QString(),
                                QString()};
    // Base widths for the eight visible columns, widened where a title or a sample in widest needs
    // more; the returned total sets the window's width.
    const int total = ui::fitColumnWidths(grid, {47, 58, 47, 40, 189, 80, 82, 221}, titles, widest, scale, 8);
    const QMargins m = root->contentsMargins();
    resize(ui::browseWindowWidth(grid, total, 8, scale, m.left(), m.right()), 400);
}

TfrmGLHistory::~TfrmGLHistory() = default;

QString TfrmGLHistory::cellText(const QModelIndex& i) const
{
    auto text = [&](int column) { return i.sibling(i.row(), column).data(Qt::EditRole).toString(); };
    switch (i.column()) {
    // Period and year in one cell, for example "5/2023".
    case cPeriod: return QStringLiteral("%1/%2").arg(raw(i, cPeriod)).arg(raw(i, cYear));
    case cSource: return text(cSource) + QLatin1Char(' ') + text(cType);
    // The account number and the name combine the main account with its three sub-account IDs
    // through names_.
    case cAccount: return names_.withSubs(raw(i, cAccount), raw(i, cSub1), raw(i, cSub2), raw(i, cSub3));
    case cName: return names_.nameWithSubs(raw(i, cAccount), raw(i, cSub1), raw(i, cSub2), raw(i, cSub3));
    // Every other column shows the grid's formatted display value.
    default: return i.data(Qt::DisplayRole).toString();
    }
}

QString TfrmGLHistory::cellText(int row, int column) const { return cellText(grid->model()->index(row, column)); }

void TfrmGLHistory::buildMenus()
{
    auto add = [this](QMenu* menu, const char* name, const QString& text, const std::function<void()>& f, const QKeySequence& key = {}) {
        return ui::addCommand(menu, QString::fromLatin1(name), text, this, f, key);
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "mnuPrint", QStringLiteral("&Print..."), [this] { mnuPrintClick(); });
    add(file, "mnuExport", QStringLiteral("&Export..."), [this] { mnuExportClick(); });
    file->addSeparator();
    add(file, "mnuExit", QStringLiteral("E&xit"), [this] { close(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuFilter = add(view, "mnuFilter", QStringLiteral("&Filter..."), [this] { mnuFilterClick(); });
    mnuFilter->setCheckable(true);
    add(view, "mnuSource", QStringLiteral("&Source"), [this] { mnuSourceClick(); });
    add(view, "mnuJV", QStringLiteral("&JV"), [this] { mnuJVClick(); });
    add(
        view, "mnuRefresh", QStringLiteral("&Refresh"), [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "mnuHelp", QStringLiteral("GL History &Help"), [] { ui::showHelp(350); });
    ui::setWindowHelp(this, 350);

    ui::addPopupCommand(grid, QStringLiteral("popSource"), QStringLiteral("Source"), this, [this] { mnuSourceClick(); });
    ui::addPopupCommand(grid, QStringLiteral("popJV"), QStringLiteral("JV"), this, [this] { mnuJVClick(); });
}

// Follows the Filter item's tick, which applyChoice sets from filters() and showGLHistoryFor
// forces on.
bool TfrmGLHistory::filtered() const { return mnuFilter->isChecked(); }

void TfrmGLHistory::FormShow()
{
    // Runs on every show, so a reused window starts again at the first row.
    tblGLHist->first();
    grid->reload();
    setWindowTitle(filtered() ? QStringLiteral("GL History (Filtered)") : QStringLiteral("GL History"));
}

void TfrmGLHistory::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    firstShowSize_->onShow(grid, 12 - 1, cDescription); // 12 rows with the title row
    FormShow();
}

void TfrmGLHistory::applyChoice(const GLHistoryChoice& choice)
{
    ui::BusyCursor busy;
    const GLHistoryView v = glHistoryView(tblGLHist->database(), choice);
    choice_ = choice;
    // The index is set before the range, because the range applies to the current index; an empty
    // range cancels any earlier one.
    tblGLHist->setIndex(v.index);
    if (v.range.isEmpty()) tblGLHist->cancelRange();
    else tblGLHist->setRange(v.range, v.range);
    tblGLHist->setFilter(v.filter);
    // Filter's tick, and so the "(Filtered)" caption at the next FormShow, follows whether the
    // choice narrows anything.
    mnuFilter->setChecked(choice.filters());
    // Names are reloaded so that accounts added since the window opened show their numbers and
    // names.
    names_.reload(tblGLHist->database());
    tblGLHist->first();
    grid->reload();
}

// The dialog is shared; showFor snapshots it for Cancel and runs it modally over this window.
void TfrmGLHistory::mnuFilterClick() { TfrmGLHistoryFilter::instance()->showFor(this); }

void TfrmGLHistory::mnuRefreshClick()
{
    names_.reload(tblGLHist->database());
    // Rereads the rows under the same index, range and filter.
    tblGLHist->refresh();
    grid->reload();
}

void TfrmGLHistory::mnuSourceClick()
{
    // Both drill-downs do nothing on an empty table, where there is no current row to read.
    if (tblGLHist->isEmpty()) return;
    openHistorySource(GLHistoryRow::read(*tblGLHist), [this] { mnuJVClick(); });
}

void TfrmGLHistory::mnuJVClick()
{
    if (tblGLHist->isEmpty()) return;
    // The JVs right is checked before the voucher lookup.
    if (!shell::commandAllowed(QStringLiteral("JVs"), QStringLiteral("JVs"))) return;
    const GLHistoryRow row = GLHistoryRow::read(*tblGLHist);
    if (!openHistoryJV(tblGLHist->database(), row))
        ui::messageDlg(QStringLiteral("JV '%1' not found...\nIt may have been deleted or purged.").arg(row.jvNumber),
                       ui::DlgType::Information, ui::OK);
}

// The view is rebuilt from choice_, so the print covers the same rows as the grid.
void TfrmGLHistory::mnuPrintClick() { previewGLHistory(tblGLHist->database(), glHistoryView(tblGLHist->database(), choice_)); }

void TfrmGLHistory::mnuExportClick()
{
    // Names are reloaded first, so exported account numbers and names match the current chart.
    names_.reload(tblGLHist->database());
    shell::exportRows(QStringLiteral("GLHistory"), glHistoryExportColumns(), *tblGLHist, grid,
                      [this](const db::Table& t) { return glHistoryExportRow(t, names_); });
}

// ---------------------------------------------------------------- drill-downs

void openHistorySource(const GLHistoryRow& row, const std::function<void()>& openJV)
{
    const SourceTarget target = sourceTargetOf(row);
    if (target.kind == SourceTarget::Kind::JV) {
        openJV();
        return;
    }
    // Rows whose source and type match no known document open nothing.
    if (target.kind == SourceTarget::Kind::None) return;
    shell::openSourceDocument(target.objectName, target.right, target.label, target.id, row.description);
}

bool openHistoryJV(db::Database& db, const GLHistoryRow& row)
{
    // The form is created and loaded inside the busy scope, so the cursor is restored before the
    // form shows.
    TfrmJV* form = nullptr;
    {
        ui::BusyCursor busy;
        const int jvId = findHistoryJVID(db, row);
        if (jvId) {
            form = new TfrmJV(db);
            // A voucher that fails to open is discarded, and the caller reports it as not found.
            if (!form->openVoucher(jvId)) {
                delete form;
                form = nullptr;
            } else {
                form->lblTotals->setText(totalsTextFor(form->entry().header().jvAmount));
            }
        }
    }
    if (!form) return false;
    form->show();
    return true;
}

// ---------------------------------------------------------------- opening

// ---------------------------------------------------------------- opening

void prepareGLHistory(TfrmGLHistory* window)
{
    // The dialog is reset only if it already exists; an exception from the reset is ignored, so
    // the empty choice, meaning the whole history with Filter unticked, is always applied.
    if (auto* filter = ui::findWindow<TfrmGLHistoryFilter>(QStringLiteral("frmGLHistoryFilter"))) {
        try {
            filter->btnResetClick();
        } catch (...) {
        }
    }
    window->applyChoice({});
}

TfrmGLHistory* showGLHistoryFor(int glAccountId, std::optional<int> year)
{
    // Returns nullptr when the GLHistory right is refused, before any window is created.
    if (!shell::commandAllowed(QStringLiteral("GLHistory"), QStringLiteral("GL History"))) return nullptr;
    ui::BusyCursor busy;
    auto* w = ui::findWindow<TfrmGLHistory>(QStringLiteral("frmGLHistory"));
    if (!w) w = new TfrmGLHistory;
    TfrmGLHistoryFilter* filter = TfrmGLHistoryFilter::instance();
    // Reset errors are ignored, so the account and year below are still set on the dialog.
    try {
        filter->btnResetClick();
    } catch (...) {
    }
    // The dialog is set to the same account and year, so reopening Filter shows what the window
    // displays.
    filter->setGLAccountID(glAccountId);
    if (year) filter->setYear(*year);
    GLHistoryChoice c;
    c.glAccountId = glAccountId;
    c.year = year;
    w->applyChoice(c);
    // Ticked even when applyChoice found nothing to filter, so the caption reads "(Filtered)".
    w->mnuFilter->setChecked(true);
    // FormShow is handed to bringToFront, which refreshes the caption and the first row whether
    // the window was hidden or already showing.
    shell::bringToFront(w, [w] { w->FormShow(); });
    return w;
}

} // namespace kt7::ledger
