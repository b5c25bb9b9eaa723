/*
 * Builds the journal voucher list window over the JV.DAT table, along with the free functions its
 * dialogs call. jvsFilter turns the filter dialog's choices into a table filter, and findJV moves
 * the table cursor for the find dialog. The window binds a cursor grid to the table and joins
 * hidden year and type columns into the Period and Source columns. Buttons, menus and pop-up
 * commands lead to handlers that open the entry window, delete, print, filter, sort or post.
 * Editing and posting reload the list afterwards, and closing offers posting first.
 */
#include "ledger/JVsForm.h"
#include "documents/DocumentList.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Decision.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Help.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/BusyCursor.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVFindForm.h"
#include "ledger/JVForm.h"
#include "ledger/JVReport.h"
#include "ledger/JVsFilterForm.h"
#include "ledger/JVsPostForm.h"
#include "ledger/JVsReport.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "shell/MainMenu.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/TypedNumber.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kt7::ledger {

namespace {

const QString kJV = QStringLiteral("JV.DAT");

using Hourglass = ui::BusyCursor;

// Shows a column's text followed by `separator` and the text of a hidden column of the same row.
class JoinedColumn : public QStyledItemDelegate {
public:
    JoinedColumn(int other, QString separator, QObject* parent)
        : QStyledItemDelegate(parent), other_(other), separator_(std::move(separator))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The text is rebuilt for each cell from the model's display values. For example, Source
        // "AP" joined with TransType "Inv" by the separator " " shows "AP Inv".
        option->text = index.data().toString() + separator_ + index.sibling(index.row(), other_).data().toString();
    }

private:
    int other_;
    QString separator_;
};

} // namespace

db::Filter jvsFilter(JVSourceChoice source, JVPostedChoice posted)
{
    // Sub-ledger choices match on both Source and TransType, because AP and AR each carry two
    // kinds of voucher.
    auto sourceType = [](const char* s, const char* type) {
        return db::Filter::eq(QStringLiteral("Source"), QString::fromLatin1(s))
               && db::Filter::eq(QStringLiteral("TransType"), QString::fromLatin1(type));
    };
    db::Filter f;
    switch (source) {
    case JVSourceChoice::None: break;
    case JVSourceChoice::APInvoices: f = sourceType("AP", "Inv"); break;
    case JVSourceChoice::APCheques: f = sourceType("AP", "Chq"); break;
    case JVSourceChoice::ARInvoices: f = sourceType("AR", "Inv"); break;
    case JVSourceChoice::ARPayments: f = sourceType("AR", "Pmt"); break;
    // Manual vouchers are matched on Source alone, whatever their TransType.
    case JVSourceChoice::GLJVs: f = db::Filter::eq(QStringLiteral("Source"), QStringLiteral("GL")); break;
    }
    db::Filter p;
    if (posted == JVPostedChoice::Yes) p = db::Filter::eq(QStringLiteral("Posted"), true);
    else if (posted == JVPostedChoice::No) p = db::Filter::ne(QStringLiteral("Posted"), true);
    // Either part may be empty, and && is used only when both exist. For example, APCheques with
    // All returns just the source filter, and None with All returns the empty filter that switches
    // filtering off.
    if (f.isEmpty()) return p;
    if (p.isEmpty()) return f;
    return f && p;
}

bool findJV(db::Table& list, const QString& periodText, const QString& numberText, const std::function<void(bool numberBox)>& focus)
{
    // A period counts as given only when it contains a digit, so the blank mask "  /    " means no
    // period.
    const bool hasPeriod = periodText.contains(QRegularExpression(QStringLiteral("\\d")));
    const bool hasNumber = !numberText.trimmed().isEmpty();
    int period = 0, year = 0;
    if (hasPeriod) {
        // Mask placeholders '_' become spaces before slicing. For example, "1_/2026" gives left(2)
        // "1 ", read as 1, and mid(3,4) "2026", read as 2026.
        const QString t = QString(periodText).replace(QLatin1Char('_'), QLatin1Char(' '));
        period = t.left(2).trimmed().toInt();
        year = t.mid(3, 4).trimmed().toInt();
    }
    const QString shownPeriod = QString(periodText).replace(QLatin1Char('_'), QLatin1Char(' '));
    // The number is read even when its box is blank, but numberOk matters only in the branches
    // where hasNumber is true. A typed number that fails to read is refused the same way as one
    // that is not found.
    const std::optional<int> typedNumber =
        ui::readWholeNumber(numberText, {.caption = QStringLiteral("JV no."), .kind = ui::NumberKind::WholeNumber}).value;
    const bool numberOk = typedNumber.has_value();
    const int number = typedNumber.value_or(0);
    // Focuses the right box first and then throws, so it never returns and the message appears
    // with that box selected.
    auto refuse = [&](bool numberBox, const QString& text) {
        if (focus) focus(numberBox);
        throw UserError(text);
    };
    const db::Filter inPeriod = db::Filter::eq(QStringLiteral("GLYear"), year) && db::Filter::eq(QStringLiteral("GLPeriod"), period);
    const db::Filter numbered = db::Filter::eq(QStringLiteral("JVNumber"), number);
    // With both a number and a period, the search looks for that voucher inside that period. The
    // error then selects the number box, since the number is the more specific part.
    if (hasNumber && hasPeriod) {
        if (!numberOk || !ui::locateRow(list, inPeriod && numbered))
            refuse(true, QStringLiteral("JV '%1' not found in period '%2'").arg(numberText.trimmed(), shownPeriod));
        return true;
    }
    if (hasPeriod) {
        if (!ui::locateRow(list, inPeriod)) refuse(false, QStringLiteral("No JVs found in period '%1'").arg(shownPeriod));
        return true;
    }
    if (hasNumber) {
        if (!numberOk || !ui::locateRow(list, numbered)) refuse(true, QStringLiteral("JV '%1' not found").arg(numberText.trimmed()));
        return true;
    }
    // When neither box was given, the cursor stays where it was and false is returned.
    return false;
}

// ---------------------------------------------------------------- window

TfrmJVs::TfrmJVs(QWidget* parent) : DocumentListWindow(parent)
{
    ui::registerWindow(this, QStringLiteral("frmJVs"));
    setWindowTitle(QStringLiteral("Journal Vouchers"));

    // The table opens on the descending period and number index, which is why buildMenus ticks the
    // Descending sort item.
    tblJV = std::make_unique<db::Table>(database::company(), kJV);
    tblJV->setIndex(QStringLiteral("PeriodJVNumberDESC"));
    tblJV->open();

    grid = new ui::CursorGrid;
    grid->setObjectName(QStringLiteral("grid"));
    // The grid reads stored fields; "Period" and "Source" join two of them for display.
    grid->bind(tblJV.get(),
               {QStringLiteral("GLPeriod"), QStringLiteral("JVNumber"), QStringLiteral("Source"), QStringLiteral("TransDate"),
                QStringLiteral("TransDescription"), QStringLiteral("JVAmount"), QStringLiteral("Posted"), QStringLiteral("GLYear"),
                QStringLiteral("TransType")},
               {QStringLiteral("Period"), QStringLiteral("JV no."), QStringLiteral("Source"), QStringLiteral("Date"),
                QStringLiteral("Description"), QStringLiteral("Amount"), QStringLiteral("Posted"), QString(), QString()},
               [](const QString& field, const QVariant& value) -> QVariant {
                   // Only these three fields are reformatted. Every other field, including the
                   // hidden GLYear and TransType, passes through unchanged, so the joined columns
                   // show those values raw.
                   if (field == QLatin1String("JVAmount")) return report::formatFloat(report::DebitCreditFormat, value.value<Money>());
                   if (field == QLatin1String("TransDate")) return report::formatDate(QStringLiteral("dd mmm yy"), value.toDate());
                   if (field == QLatin1String("Posted")) return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
                   return value;
               });
    // Columns 7 and 8 (GLYear and TransType) stay in the grid only so that the JoinedColumn
    // delegates on columns 0 and 2 can read them.
    grid->setColumnHidden(7, true);
    grid->setColumnHidden(8, true);
    grid->setItemDelegateForColumn(0, new JoinedColumn(7, QStringLiteral("/"), grid));
    grid->setItemDelegateForColumn(2, new JoinedColumn(8, QStringLiteral(" "), grid));
    documents::DocumentCommands commands = documents::documentCommands(this);
    // Copy and Find are routed to this window's own handlers in place of the defaults from
    // documentCommands.
    commands.copy = [this] { btnCopyClick(); };
    commands.find = [this] { btnFindClick(); };
    using enum documents::DocumentButton;
    setUpFrame(*tblJV, grid, commands,
               {.buttons = {New, Edit, Delete, Copy, Find, Filter}, .rows = 12, .descriptive = 4}); // spare width to the description
    buildMenus();

    // Each column fits its data in the window's font ("12/2026", a 60-character
    // description, "(99,999,999.99)"); the window is as wide as the grid.
    using ui::Chars;
    // The seven widths follow visible columns 0 to 6 in order. The hidden columns 7 and 8 get no
    // width.
    fitColumns({{7, Chars::Digits},
                {7, Chars::Digits},
                {6, Chars::Text},
                {9, Chars::Text},
                {60, Chars::Text},
                {15, Chars::Digits},
                {3, Chars::Text}});
    // The JV no. and Amount columns hold numbers, so they are right-aligned.
    grid->setColumnAlignment(1, Qt::AlignRight);
    grid->setColumnAlignment(5, Qt::AlignRight);
}

TfrmJVs::~TfrmJVs() = default;

void TfrmJVs::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    command(file, QStringLiteral("mnuPrintList"), QStringLiteral("&Print List..."), [this] { mnuPrintListClick(); });
    command(file, QStringLiteral("mnuPrintJV"), QStringLiteral("Print Selected &JV..."), [this] { mnuPrintJVClick(); });
    addExit(file);

    QMenu* records = addRecordsMenu();
    command(records, QStringLiteral("mnuUnpost"), QStringLiteral("&Unpost Selected JV"), [this] { mnuUnpostClick(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    addFilterCommand(view);
    QMenu* sort = view->addMenu(QStringLiteral("&Sort by"));
    QMenu* period = sort->addMenu(QStringLiteral("&Period"));
    mnuSortAscending =
        addSortCommand(period, QStringLiteral("mnuSortAscending"), QStringLiteral("&Ascending"), QStringLiteral("PeriodJVNumber"));
    mnuSortDescending =
        addSortCommand(period, QStringLiteral("mnuSortDescending"), QStringLiteral("&Descending"), QStringLiteral("PeriodJVNumberDESC"));
    mnuSortJVNo = addSortCommand(sort, QStringLiteral("mnuSortJVNo"), QStringLiteral("&JV no."), QStringLiteral("JVNumber"));
    // Matches the PeriodJVNumberDESC index that the constructor opened the table on.
    mnuSortDescending->setChecked(true);
    addRefreshCommand(view);

    addHelpMenu(QStringLiteral("JVs &Help"), 320);

    // The grid's pop-up menu.
    addPopupCommands();
    // The pop-up's Unpost and Print items run the same handlers as the menu items.
    ui::addPopupCommand(grid, QStringLiteral("popUnpost"), QStringLiteral("Unpost"), this, [this] { mnuUnpostClick(); });
    ui::addPopupCommand(grid, QStringLiteral("popPrint"), QStringLiteral("Print..."), this, [this] { mnuPrintJVClick(); });
}

void TfrmJVs::FormShow() { showFirst(filtered() ? QStringLiteral("Journal Vouchers (Filtered)") : QStringLiteral("Journal Vouchers")); }

bool TfrmJVs::locateJVID(int jvId) { return locateById(QStringLiteral("JVID"), jvId); }

int TfrmJVs::selectedJVID() const
{
    // An empty table has no current row to read, so 0 is returned.
    if (tblJV->isEmpty()) return 0;
    return tblJV->asInteger(QStringLiteral("JVID"));
}

TfrmJV* TfrmJVs::btnNewClick()
{
    Hourglass busy;
    return documents::showEntryWindow<TfrmJV>(new TfrmJV(tblJV->database()), [](TfrmJV& f) { f.newVoucher(); });
}

TfrmJV* TfrmJVs::btnEditClick()
{
    // Edit on an empty list behaves as New instead of doing nothing.
    if (tblJV->isEmpty()) return btnNewClick();
    const int jvId = selectedJVID();
    // The selected JVID is captured before the window is built. mnuRefreshClick is handed over so
    // that the list can be reloaded from there.
    return documents::showOpenedEntryWindow<TfrmJV>(
        new TfrmJV(tblJV->database()), [jvId](TfrmJV& f) { return f.openVoucher(jvId); }, [this] { mnuRefreshClick(); });
}

void TfrmJVs::btnDeleteClick()
{
    if (tblJV->isEmpty()) return;
    const int jvId = selectedJVID();
    // The delete decides (refused while posted or from a sub-ledger); the list shows its refusal.
    deleteFromList(QStringLiteral("Delete JV '%1'?").arg(tblJV->asInteger(QStringLiteral("JVNumber"))), QStringLiteral("tblJV"),
                   [&] { return deleteJournalVoucher(tblJV->database(), jvId); });
}

TfrmJV* TfrmJVs::btnCopyClick()
{
    if (tblJV->isEmpty()) return nullptr;
    const int jvId = selectedJVID();
    return documents::showEntryWindow<TfrmJV>(new TfrmJV(tblJV->database()), [jvId](TfrmJV& f) { f.copyVoucher(jvId); });
}

void TfrmJVs::btnFindClick() { TfrmJVsFind::instance()->showFor(this); }

void TfrmJVs::mnuFilterClick() { TfrmJVsFilter::instance()->showFor(this); }

void TfrmJVs::mnuPostClick()
{
    // Passing true shows the dialog even when no voucher waits. The list reloads only when posting
    // returned OK.
    if (postJournalVouchers(this, true)) mnuRefreshClick();
}

void TfrmJVs::mnuUnpostClick()
{
    // Nothing is unposted from the list; the command only tells the user where unposting is done.
    ui::messageBox(QStringLiteral("Posted JVs (except those from prior years or automatically created by AP or AR)\n"
                                  "can be unposted from the \u201CEdit\u201D screen if they need to be edited or deleted."),
                   ui::appTitle(), ui::OK, ui::Icon::Information);
}

void TfrmJVs::mnuRefreshClick() { reloadList(); }

// The printed list uses the table's current index and filter, so it has the same order and
// selection as the grid.
void TfrmJVs::mnuPrintListClick() { previewJVs(tblJV->database(), tblJV->indexName(), printedFilter()); }

void TfrmJVs::mnuPrintJVClick()
{
    if (tblJV->isEmpty()) return;
    // The voucher number is passed along for the preview's title.
    previewJV(tblJV->database(), selectedJVID(), tblJV->asInteger(QStringLiteral("JVNumber")));
}

void TfrmJVs::sortBy(Sort sort)
{
    // Each Sort value maps onto its menu action, and JVNumber is the remaining case.
    sortByItem(sort == Sort::Ascending ? mnuSortAscending : sort == Sort::Descending ? mnuSortDescending : mnuSortJVNo);
}

void TfrmJVs::closeEvent(QCloseEvent* event)
{
    // Posting is offered with showWhenEmpty false, so nothing appears when no voucher waits. A
    // successful post reloads the list.
    documents::offerPostingOnClose([this] { return postJournalVouchers(this, false); }, [this] { mnuRefreshClick(); });
    event->accept(); // hidden, kept for the next use
}

} // namespace kt7::ledger
