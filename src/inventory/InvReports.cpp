/*
 * Turns the rows of an inventory report into printed pages. invReportHeadings and columnsOf give
 * each report its column titles and positions, and they line up by index. invReportPrintLines
 * walks the data rows in order and emits cell lists with group headings, item and group totals and
 * a report total. TrptInvReport loads those lines into a list row source with one field per column
 * plus bold and heading flags. It then lays out a detail band whose plain, bold and heading fields
 * are switched on or off for each row before it prints. The rows must arrive sorted by group and
 * item, because every break is found by comparing a row with its neighbours.
 */
#include "inventory/InvReports.h"

#include "inventory/InvHistory.h"
#include "inventory/InvTotals.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::inventory {

using namespace report;

namespace {

// Cell texts: values in the debit/credit format, unit costs in the unit cost format, and
// quantities as quantityText writes them.
QString money(Money m) { return formatFloat(DebitCreditFormat, m); }
QString cost(Money m) { return formatFloat(kUnitCostFormat, m); }
QString qty(double q) { return quantityText(q); }

// The two perpetual summaries print one line of period totals per data row instead of an opening
// line followed by its moves.
bool summaryReport(InvReport r) { return r == InvReport::PerpetualSummaryByItem || r == InvReport::PerpetualSummaryByTypeItem; }

// A column's left edge and width, in the same units as the 190-wide bands, and how its text is
// aligned.
struct Column {
    double x, w;
    Align align;
};

// Gives the same number of columns, in the same order, as invReportHeadings gives for the same
// report, because the constructor indexes both by column number. For example, ValueByType has two
// columns: the type at 0 with width 120, and the value right-aligned at 150 with width 40, which
// ends at 190.
QList<Column> columnsOf(InvReport r)
{
    const InvReportInfo& info = invReportInfo(r);
    // ValueByType and the two item-by-group reports are tested before the isPerpetual branch, so
    // they never fall into the generic valuation layouts.
    if (r == InvReport::ValueByType) return {{0, 120, Align::Left}, {150, 40, Align::Right}};
    if (r == InvReport::ValueByTypeItem || r == InvReport::ValueByGLAccountItem)
        return {{0, 20, Align::Left},    {21, 22, Align::Left},   {44, 61, Align::Left},
                {107, 25, Align::Right}, {134, 25, Align::Right}, {161, 29, Align::Right}};
    if (!isPerpetual(r)) {
        if (info.perWarehouse)
            return {{0, 22, Align::Left},    {23, 55, Align::Left},   {79, 30, Align::Left},
                    {110, 28, Align::Right}, {139, 24, Align::Right}, {164, 26, Align::Right}};
        return {{0, 24, Align::Left}, {25, 80, Align::Left}, {107, 25, Align::Right}, {134, 25, Align::Right}, {161, 29, Align::Right}};
    }
    if (summaryReport(r))
        return {{0, 22, Align::Left},    {23, 55, Align::Left},   {79, 22, Align::Right}, {102, 20, Align::Right},
                {123, 22, Align::Right}, {146, 20, Align::Right}, {167, 23, Align::Right}};
    if (info.perWarehouse)
        return {{0, 18, Align::Left},  {19, 38, Align::Left},  {58, 24, Align::Left},   {83, 15, Align::Left},
                {99, 17, Align::Left}, {117, 38, Align::Left}, {156, 14, Align::Right}, {171, 19, Align::Right}};
    return {{0, 20, Align::Left},   {21, 48, Align::Left},   {70, 16, Align::Left},  {87, 28, Align::Left},
            {116, 36, Align::Left}, {153, 17, Align::Right}, {171, 19, Align::Right}};
}

} // namespace

// Indexed by the enum's number, so the table must hold kInvReportCount names in InvReport's
// declaration order.
QString invReportObjectName(InvReport r)
{
    static const char* const names[kInvReportCount] = {"rptValueByItem",
                                                       "rptValueByItemWhse",
                                                       "rptValueByType",
                                                       "rptValueByTypeItem",
                                                       "rptValueByTypeItemWhse",
                                                       "rptValueByGLAccountItem",
                                                       "rptPerpetualByItem",
                                                       "rptPerpetualByItemWhse",
                                                       "rptPerpetualByTypeItem",
                                                       "rptPerpetualByTypeItemWhse",
                                                       "rptPerpetualSummaryByItem",
                                                       "rptPerpetualSummaryByTypeItem"};
    return QLatin1String(names[int(r)]);
}

// The length of this list sets the column count that invReportPrintLines pads every line to and
// the number of c-fields in TrptInvReport.
QStringList invReportHeadings(InvReport r)
{
    const InvReportInfo& info = invReportInfo(r);
    if (r == InvReport::ValueByType) return {"Type", "Value"};
    if (r == InvReport::ValueByTypeItem) return {"Type", "Item no.", "Description", "Quantity On Hand", "Unit Cost", "Value"};
    if (r == InvReport::ValueByGLAccountItem) return {"GL Account", "Item no.", "Description", "Quantity On Hand", "Unit Cost", "Value"};
    if (!isPerpetual(r)) {
        if (info.perWarehouse) return {"Item no.", "Description", "Warehouse", "Quantity On Hand", "Unit Cost", "Value"};
        return {"Item no.", "Description", "Quantity On Hand", "Unit Cost", "Value"};
    }
    if (summaryReport(r))
        return {"Item no.",
                "Description",
                "Opening Balance",
                "Receipts",
                "Adjustments",
                "Sales",
                r == InvReport::PerpetualSummaryByItem ? "Closing Balance" : "Balance"};
    // The second "Description" is the move's own description, not the item's.
    if (info.perWarehouse) return {"Item no.", "Description", "Warehouse", "Date", "Type", "Description", "Quantity", "Balance"};
    return {"Item no.", "Description", "Date", "Type", "Description", "Quantity", "Balance"};
}

// Assumes that each group's rows are adjacent, and within a group each item's rows are adjacent; a
// row starts or ends a group or item when its keys differ from the previous or next row's.
QList<InvPrintLine> invReportPrintLines(const QList<InvReportLine>& lines, InvReport r)
{
    const InvReportInfo& info = invReportInfo(r);
    const int n = int(invReportHeadings(r).size());
    QList<InvPrintLine> out;
    // Pads short cell lists with empty cells up to n, so every printed line has a cell for each
    // column.
    auto line = [&](QStringList cells, bool bold = false, bool heading = false) {
        while (cells.size() < n) cells << QString();
        out << InvPrintLine{cells, bold, heading};
    };
    // A group's heading: its name in bold from the left edge across the columns.
    auto heading = [&](const QString& text) {
        QStringList cells{text};
        line(cells, true, true);
    };
    // Builds a bold line of n empty cells with the label at labelColumn and the value in the last
    // column; a qtyColumn below zero leaves the quantity out.
    auto totalLine = [&](const QString& label, const QString& value, int labelColumn, const QString& quantity = {}, int qtyColumn = -1) {
        QStringList cells;
        for (int c = 0; c < n; ++c) cells << QString();
        cells[labelColumn] = label;
        cells[n - 1] = value;
        if (qtyColumn >= 0) cells[qtyColumn] = quantity;
        line(cells, true);
    };

    if (!isPerpetual(r)) {
        Money report, group, item;
        double itemQty = 0;
        int itemLines = 0;
        const bool byGL = r == InvReport::ValueByGLAccountItem;
        // The quantity column follows the warehouse column when there is one: Item no.,
        // Description, Warehouse, Quantity.
        const int qtyColumn = info.perWarehouse ? 3 : 2;
        // The separator keeps pairs apart whose plain concatenation would be equal, for example
        // account "12" with name "3X" and account "123" with name "X".
        auto groupKey = [&](const InvReportLine& l) { return byGL ? l.glAccount + '\x1f' + l.accountName : l.typeName; };
        // Only by-type and GL account reports have groups; the others produce only item totals and
        // the report total.
        const bool grouped = info.byType || byGL;
        for (int i = 0; i < lines.size(); ++i) {
            const InvReportLine& l = lines[i];
            const bool newGroup = grouped && (i == 0 || groupKey(lines[i - 1]) != groupKey(l));
            // A new group also starts a new item, so an item that appears in two adjacent groups
            // is totalled separately in each.
            const bool newItem = i == 0 || lines[i - 1].itemId != l.itemId || newGroup;
            // ValueByType prints no heading, because its printed lines are the group totals
            // themselves.
            if (newGroup && r != InvReport::ValueByType) heading(byGL ? QString(l.glAccount + "  " + l.accountName).trimmed() : l.typeName);
            if (newItem) {
                item = Money();
                itemQty = 0;
                itemLines = 0;
            }
            // ValueByType prints no item lines; it only accumulates their values into the group.
            if (r != InvReport::ValueByType) {
                if (info.perWarehouse)
                    line({newItem ? l.itemNo : QString(), newItem ? l.itemDescription : QString(), l.warehouseName, qty(l.quantity),
                          cost(l.unitCost), money(l.value)});
                else if (r == InvReport::ValueByTypeItem || byGL) // the group's column stays empty on item lines
                    line({QString(), l.itemNo, l.itemDescription, qty(l.quantity), cost(l.unitCost), money(l.value)});
                else line({l.itemNo, l.itemDescription, qty(l.quantity), cost(l.unitCost), money(l.value)});
            }
            item += l.value;
            itemQty += l.quantity;
            ++itemLines;
            group += l.value;
            report += l.value;
            const bool lastOfGroup = grouped && (i + 1 == lines.size() || groupKey(lines[i + 1]) != groupKey(l));
            const bool lastOfItem = i + 1 == lines.size() || lines[i + 1].itemId != l.itemId || lastOfGroup;
            // An item total is printed only in warehouse reports, and only when the item had more
            // than one line. For example, 5 and 3 units in two warehouses give "Item Total:" in
            // the warehouse column and 8 in the quantity column.
            if (info.perWarehouse && lastOfItem && itemLines > 1) totalLine("Item Total:", money(item), 2, qty(itemQty), qtyColumn);
            if (lastOfGroup) {
                if (r == InvReport::ValueByType) line({l.typeName, money(group)});
                else totalLine(byGL ? "Account Total:" : "Type Total:", money(group), n - 3);
                // The group sum is reset here, after its total has printed, while the item sums
                // are reset when the next item starts.
                group = Money();
            }
        }
        // Printed even when there are no lines at all.
        totalLine("Report Total:", money(report), 0);
        return out;
    }

    const bool summary = summaryReport(r);
    for (int i = 0; i < lines.size(); ++i) {
        const InvReportLine& l = lines[i];
        // Perpetual reports group only by type name; a change of type prints its heading before
        // that row.
        if (info.byType && (i == 0 || lines[i - 1].typeName != l.typeName)) heading(l.typeName);
        // Used only in warehouse listings, so that the item number and description print once for
        // each run of the item's warehouse rows.
        const bool firstOfItem = i == 0 || lines[i - 1].itemId != l.itemId;
        if (summary) {
            line({l.itemNo, l.itemDescription, qty(l.opening), qty(l.receipts), qty(l.adjustments), qty(l.sales), qty(l.closing)});
            continue;
        }
        QStringList head{info.perWarehouse && !firstOfItem ? QString() : l.itemNo,
                         info.perWarehouse && !firstOfItem ? QString() : l.itemDescription};
        if (info.perWarehouse) head << l.warehouseName;
        // The opening line puts its label in the move-description column and the opening quantity
        // in the balance column, for example with 7 columns: number, description, "", "", "Opening
        // Balance:", "", opening.
        head << QString() << QString() << "Opening Balance:" << QString() << qty(l.opening);
        line(head);
        for (const InvReportLine::Move& m : l.moves) {
            QStringList cells{QString(), QString()};
            if (info.perWarehouse) cells << QString();
            cells << formatDate("dd mmm yy", m.date) << invTransTypeText(m.transType) << m.description << qty(m.quantity) << qty(m.balance);
            line(cells);
        }
        // An all-empty line separates one item's moves from the next.
        line({});
    }
    return out;
}

// Builds fields c0 to c(n-1) for the cells, followed by "bold" and "heading", so each row's values
// are its cells and then the two flags.
TrptInvReport::TrptInvReport(db::Database& db, InvReport r, const InvReportOptions& options, const QString& selection)
{
    const InvReportInfo& info = invReportInfo(r);
    const QStringList headings = invReportHeadings(r);
    QStringList fields;
    for (int c = 0; c < headings.size(); ++c) fields << QStringLiteral("c%1").arg(c);
    fields << QStringLiteral("bold") << QStringLiteral("heading");
    rows_ = std::make_unique<ListRowSource>(fields);
    // The data is read once, here; rows_ owns the row source for as long as the report exists, and
    // setDataSet only receives a raw pointer to it.
    for (const InvPrintLine& l : invReportPrintLines(invReportLines(db, r, options), r)) {
        QVariantList v;
        for (const QString& c : l.cells) v << c;
        v << l.bold << l.heading;
        rows_->append(v);
    }
    setObjectName(invReportObjectName(r));
    shell::setUpPage(*this, info.title);
    setDataSet(rows_.get());
    // 190 matches the right edge of the last column in every columnsOf layout.
    const double width = 190;
    const Font heading{QStringLiteral("Arial"), 8, true};
    const Font body{QStringLiteral("Arial"), 8, false};
    Band& title = shell::addCentredTitle(*this, width);
    title.height = 16;
    title.addLabel(QStringLiteral("lblSelection"), selection, {0, 9, width, 5}, Align::Right, Font{QStringLiteral("Arial"), 9, false});
    if (isPerpetual(r)) {
        // Perpetual titles are taller so the period can sit under the selection, or take the
        // selection's place at 9 when the selection is empty.
        title.height = 20;
        // The period is zero-padded to two digits, so period 3 prints as "03".
        const QString period = QStringLiteral("Period: %1/%2").arg(options.period, 2, 10, QLatin1Char('0')).arg(options.year);
        title.addLabel(QStringLiteral("lblPeriod"), period, {0, selection.isEmpty() ? 9.0 : 14.0, width, 5}, Align::Right,
                       Font{QStringLiteral("Arial"), 9, false});
    }
    const QList<Column> cols = columnsOf(r);
    Band& header = band(BandType::ColumnHeader);
    header.height = 7;
    header.addRule(0.3, 0, width);
    Band& detail = band(BandType::Detail);
    detail.height = 4.5;
    QList<Element*> plain, bold;
    // Each column gets a plain field and a bold field over the same data field, in the same place;
    // beforePrint shows at most one of them for each row.
    for (int c = 0; c < cols.size(); ++c) {
        header.addLabel(QStringLiteral("lbl%1").arg(c), headings[c], {cols[c].x, 1.2, cols[c].w, 4.5}, cols[c].align, heading);
        plain << &detail.addField(fields[c], fields[c], {cols[c].x, 0.3, cols[c].w, 4}, {}, cols[c].align, body);
        bold << &detail.addField(fields[c] + "b", fields[c], {cols[c].x, 0.3, cols[c].w, 4}, {}, cols[c].align, heading);
    }
    header.addRule(6.5, 0, width);
    // The group heading reads c0 but spans the full width, so a long type or account name is not
    // cut off at the first column.
    Element* groupHeading = &detail.addField(QStringLiteral("cHeading"), fields[0], {0, 0.3, width, 4}, {}, Align::Left, heading);
    // A heading row shows only the full-width heading field; otherwise a bold row shows the bold
    // fields and any other row shows the plain ones, and heading takes precedence over bold.
    detail.beforePrint = [plain, bold, groupHeading](BandContext& ctx) {
        const bool h = ctx.row.value(QStringLiteral("heading")).toBool();
        const bool b = !h && ctx.row.value(QStringLiteral("bold")).toBool();
        for (Element* e : plain) e->visible = !b && !h;
        for (Element* e : bold) e->visible = b;
        groupHeading->visible = h;
        return true;
    };
    shell::addPrintedFooter(*this);
}

TrptInvReport::~TrptInvReport() = default;

void previewInvReport(db::Database& db, InvReport report, const InvReportOptions& options, const QString& selection)
{
    shell::previewReport([&] { return std::make_unique<TrptInvReport>(db, report, options, selection); });
}

} // namespace kt7::inventory
