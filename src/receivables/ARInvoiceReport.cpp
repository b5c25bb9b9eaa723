/*
 * Turns AR invoices into a printable report and runs the print job that marks them printed. The
 * TrptARInvoice constructor reads the company block once, then flattens each invoice into rows of
 * a ListRowSource: one row per invoice line, or one row with empty line fields for an invoice with
 * no lines, each row repeating the invoice's head fields. It then lays out the bands: a group
 * header per ARInvoiceID, a page header that repeats the head on continuation pages, detail lines,
 * a totals footer with an optional message child, and a page footer. ARInvoicePrinting::run locks
 * ARInv, selects the invoices again, hands the report's layout to the caller's print callback and,
 * once confirmed, marks every printed invoice in one transaction.
 */
#include "receivables/ARInvoiceReport.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Environment.h"
#include "receivables/ARInvoice.h"
#include "shell/ReportSetup.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace kt7::receivables {

using namespace report;

// Returns a null image when the Logo table has no row, the bytes are empty or exceed MaxLogoBytes,
// or the header size is invalid or either side exceeds MaxLogoSide; callers treat a null image as
// no logo, and the head layout changes with that.
QImage readInvoiceLogo(db::Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT "Logo" FROM "Logo")";
    q.open();
    if (!q.next()) return {};
    const QByteArray bytes = q.value(0).toByteArray();
    if (bytes.isEmpty() || bytes.size() > MaxLogoBytes) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size is checked before the pixels are decoded.
    if (!size.isValid() || size.width() > MaxLogoSide || size.height() > MaxLogoSide) return {};
    return reader.read();
}

// C.O.D. overrides everything else. Example: discPC 2, discDays 10, netDays 30 gives "Terms: 2% 10
// Net 30"; discPC 0 with no netDays gives "Terms: Payable on Receipt". The 'g' format drops
// trailing zeros, so 2.5 prints as "2.5".
QString printedTermsText(bool cod, double discPC, std::optional<int> discDays, std::optional<int> netDays)
{
    QString s = QStringLiteral("Terms: ");
    if (cod) return s + QStringLiteral("C.O.D.");
    if (discPC > 0)
        s += QString::number(discPC, 'g', 15) + QStringLiteral("% ") + QString::number(discDays.value_or(0)) + QStringLiteral("   ");
    // A netDays of 0 is treated like an absent one and falls through to "Payable on Receipt".
    if (netDays.value_or(0) != 0) return s + QStringLiteral("Net ") + QString::number(*netDays);
    return s + QStringLiteral("Payable on Receipt");
}

QString taxDescriptionRate(const QString& taxName, const QString& description, double rate)
{
    // The rate is left off when the tax's name contains "Quebec" or the rate is not positive; NaN
    // also fails the test. Example: "GST" at 5 gives "GST @ 5%".
    if (taxName.contains(QLatin1String("Quebec")) || !(rate > 0)) return description;
    return description + QStringLiteral(" @ ") + QString::number(rate, 'g', 15) + QStringLiteral("%");
}

// Always returns three entries so the address blocks keep a fixed shape; a trailing empty entry is
// removed by the trimmed join at the call site. Example: "Toronto", "ON", "M5V" gives the city
// line "Toronto, ON     M5V".
QStringList addressLines(const QString& line2, const QString& city, const QString& stateProv, const QString& zipCode,
                         const QString& country)
{
    QString cityLine = city;
    if (!stateProv.isEmpty()) cityLine += QStringLiteral(", ") + stateProv;
    if (!zipCode.isEmpty()) cityLine += QStringLiteral("     ") + zipCode;
    if (!line2.isEmpty()) return {line2, cityLine, country};
    return {cityLine, country, QString()};
}

// Keeps, in order, those of the first three characters of lineCodes that equal tax1Code or
// tax2Code; since each character is compared as a one-character string, a longer code never
// matches. Example: "GPX" with codes "G" and "P" gives "GP".
QString applicableTaxCodes(const QString& lineCodes, const QString& tax1Code, const QString& tax2Code)
{
    QString out;
    for (QChar c : lineCodes.left(3))
        if ((!tax1Code.isEmpty() && QString(c) == tax1Code) || (!tax2Code.isEmpty() && QString(c) == tax2Code)) out += c;
    return out;
}

// An AU locale always titles the document "Tax Invoice", whatever the sign; elsewhere a negative
// amount prints as "Credit Note".
QString invoiceTitle(qint64 amountUnits, const QString& country)
{
    if (country.compare(QLatin1String("AU"), Qt::CaseInsensitive) == 0) return QStringLiteral("Tax Invoice");
    return amountUnits < 0 ? QStringLiteral("Credit Note") : QStringLiteral("Invoice");
}

namespace {

// The column order of every row: the head list built per invoice fills the first 19 fields in this
// order and each line adds the last 7, so the lists and this one must change together.
const QStringList kFields = {
    QStringLiteral("ARInvoiceID"),   QStringLiteral("Title"),           QStringLiteral("InvoiceNo"),       QStringLiteral("InvoiceDate"),
    QStringLiteral("WarehouseName"), QStringLiteral("PurchaseOrderNo"), QStringLiteral("Description"),     QStringLiteral("SoldTo"),
    QStringLiteral("ShipTo"),        QStringLiteral("CustomerNo"),      QStringLiteral("Subtotal"),        QStringLiteral("Tax1Text"),
    QStringLiteral("Tax1Amount"),    QStringLiteral("Tax2Text"),        QStringLiteral("Tax2Amount"),      QStringLiteral("InvoiceAmount"),
    QStringLiteral("CurrencyName"),  QStringLiteral("CustomerMessage"), QStringLiteral("Terms"),           QStringLiteral("Seq"),
    QStringLiteral("Quantity"),      QStringLiteral("ItemNo"),          QStringLiteral("LineDescription"), QStringLiteral("UnitPrice"),
    QStringLiteral("TaxCodes"),      QStringLiteral("ExtAmount")};

// Negative prices print in parentheses, with two to five decimals.
const QString kPriceFormat = QStringLiteral("#,###,##0.00###;(#,###,##0.00###)");

} // namespace

TrptARInvoice::TrptARInvoice(db::Database& db, const QList<int>& ids) : rows_(std::make_unique<ListRowSource>(kFields))
{
    // The locale's country decides the title of every invoice in the batch.
    const QString country = kt7::localeInfo().country();
    // The company block.
    QString companyName, address, phone, taxNo, message;
    {
        db::Query c(db);
        c.lines()
            << R"(SELECT "CompanyName", "AddressLine1", "AddressLine2", "AddressLine3", "Phone", "TaxNo", "ARInvoiceMessage" FROM "Company")";
        c.open();
        if (c.next()) {
            companyName = c.asString(QStringLiteral("CompanyName"));
            address = c.asString(QStringLiteral("AddressLine1"));
            // Non-empty second and third address lines are appended to the first, each after ", ".
            for (const char* f : {"AddressLine2", "AddressLine3"})
                if (!c.asString(QLatin1String(f)).isEmpty()) address += QStringLiteral(", ") + c.asString(QLatin1String(f));
            if (!c.asString(QStringLiteral("Phone")).isEmpty()) phone = QStringLiteral("Tel: ") + c.asString(QStringLiteral("Phone"));
            taxNo = c.asString(QStringLiteral("TaxNo"));
            message = c.asString(QStringLiteral("ARInvoiceMessage"));
        }
    }

    // Rows are appended invoice by invoice in the order of ids, so each invoice's rows stay
    // together for the ARInvoiceID grouping.
    for (int id : ids) {
        const std::optional<ARInvoice> inv = readARInvoice(db, id);
        // An id that cannot be read, or whose invoice has no customer, is skipped without a row.
        if (!inv || !inv->header.customerId) continue;
        const ARInvHeader& h = inv->header;
        db::Query q(db);
        q.lines() << R"(SELECT C."CustomerNo", C."CustomerName", C."AddressLine1", C."AddressLine2", C."City", C."StateProv", C."ZipCode",)"
                  << R"(C."Country", C."CustomerMessage", C."ShipToName", C."ShipToAddressLine1", C."ShipToAddressLine2", C."ShipToCity",)"
                  << R"(C."ShipToStateProv", C."ShipToZipCode", C."ShipToCountry", W."WarehouseName", Cu."CurrencyName",)"
                  << R"(T1."TaxName" AS "Tax1Name", T2."TaxName" AS "Tax2Name" FROM "Customer" C)"
                  << R"(LEFT JOIN "Warehse" W ON W."WarehouseID" = :wh LEFT JOIN "Currency" Cu ON Cu."CurrencyID" = :cur)"
                  << R"(LEFT JOIN "Tax" T1 ON T1."TaxID" = :t1 LEFT JOIN "Tax" T2 ON T2."TaxID" = :t2 WHERE C."CustomerID" = :c)";
        // An absent id is bound as -1; the LEFT JOINs keep the customer row either way, and the
        // joined names come back null when no row matches.
        q.bind(QStringLiteral("wh"), h.warehouseId.value_or(-1));
        q.bind(QStringLiteral("cur"), h.currencyId.value_or(-1));
        q.bind(QStringLiteral("t1"), h.tax1.taxId.value_or(-1));
        q.bind(QStringLiteral("t2"), h.tax2.taxId.value_or(-1));
        q.bind(QStringLiteral("c"), *h.customerId);
        q.open();
        if (!q.next()) continue; // an invoice whose customer is gone is not printed
        auto s = [&](const char* f) { return q.asString(QLatin1String(f)); };
        QStringList sold{s("CustomerName"), s("AddressLine1")};
        sold += addressLines(s("AddressLine2"), s("City"), s("StateProv"), s("ZipCode"), s("Country"));
        QStringList ship;
        // When the ship-to name and first address line are both empty, the block prints just
        // "Same".
        if (s("ShipToName").isEmpty() && s("ShipToAddressLine1").isEmpty()) ship = {QStringLiteral("Same")};
        else {
            ship = {s("ShipToName"), s("ShipToAddressLine1")};
            ship += addressLines(s("ShipToAddressLine2"), s("ShipToCity"), s("ShipToStateProv"), s("ShipToZipCode"), s("ShipToCountry"));
        }
        // The subtotal is derived as invoice amount less both taxes: 113.00 with taxes 13.00 and 0
        // gives 100.00. A zero tax is stored as a null value so its amount cell prints blank.
        const Money t1 = inv->tax1Amount(), t2 = inv->tax2Amount();
        const QVariantList head{id,
                                invoiceTitle(h.invoiceAmount.units(), country),
                                h.invoiceNo,
                                h.invoiceDate,
                                s("WarehouseName"),
                                h.purchaseOrderNo,
                                h.description,
                                sold.join(QLatin1Char('\n')).trimmed(),
                                ship.join(QLatin1Char('\n')).trimmed(),
                                s("CustomerNo"),
                                QVariant::fromValue(h.invoiceAmount - t1 - t2),
                                taxDescriptionRate(s("Tax1Name"), h.tax1.description, h.tax1.rate),
                                t1.isZero() ? QVariant() : QVariant::fromValue(t1),
                                taxDescriptionRate(s("Tax2Name"), h.tax2.description, h.tax2.rate),
                                t2.isZero() ? QVariant() : QVariant::fromValue(t2),
                                QVariant::fromValue(h.invoiceAmount),
                                s("CurrencyName"),
                                s("CustomerMessage"),
                                printedTermsText(h.cod, h.discPC, h.discDays, h.netDays)};
        // An invoice without lines still needs one row so its head and totals print; the detail
        // band hides that row because its Seq is null.
        if (inv->lines.isEmpty())
            rows_->append(head + QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        for (const ARInvLine& l : inv->lines) {
            db::Query item(db);
            item.lines() << R"(SELECT "ItemNo", "ItemDescription" FROM "Item" WHERE "ItemID" = :id)";
            // Each line looks up its item; when none is found ItemNo is empty and the description
            // comes from the line's override text alone.
            item.bind(QStringLiteral("id"), l.itemId.value_or(-1));
            item.open();
            const bool found = item.next();
            rows_->append(head
                          + QVariantList{l.seq, l.quantity ? QVariant(*l.quantity) : QVariant(),
                                         found ? item.asString(QStringLiteral("ItemNo")) : QString(),
                                         l.itemOvDesc.isEmpty() && found ? item.asString(QStringLiteral("ItemDescription")) : l.itemOvDesc,
                                         l.unitPrice ? QVariant::fromValue(*l.unitPrice) : QVariant(),
                                         applicableTaxCodes(l.taxCodes, h.tax1.code, h.tax2.code), QVariant::fromValue(l.extAmount())});
        }
    }

    setTitle(QStringLiteral("AR Invoice(s)"));
    shell::usePrinterPaper(*this);
    setOrientation(Orientation::Portrait);
    // The layout is as wide as the title rule reaches, centred on the paper.
    const double side = (paperSize(paper(), Orientation::Portrait).width() - InvoiceLayoutWidth) / 2;
    setMargins(QMarginsF(side, 10, side, 10));
    // With no rows, nothing is printed.
    printIfEmpty = false;
    setDataSet(rows_.get());
    setGroup(QStringLiteral("ARInvoiceID"));
    // The first page of an invoice gets its head from the group header, not the page header.
    pageHeaderOnFirstPage = false;

    const QImage logo = readInvoiceLogo(db);
    const InvoiceHeadLayout at = invoiceHeadLayout(!logo.isNull());
    const Font bold{QStringLiteral("Arial"), 9, true};
    const Font plain{QStringLiteral("Arial"), 9, false};
    const QColor grey(0xD8, 0xD8, 0xD8);
    const double W = InvoiceLayoutWidth;
    // The column edges; the vertical rules of the lines stand on them.
    const double edge[] = {0, 20.5, 52.5, 137, 163, 173, W};

    // The head of an invoice, on its first page (the group header) and, with
    // the page number, on each page that continues it (the page header).
    // `value` reads the invoice's fields.
    using Value = std::function<QVariant(const BandContext&, const QString&)>;
    // The same head elements are built into both bands; only `value` differs, reading the current
    // row in the group header and the snapshot in current_ in the page header.
    auto addHead = [&](Band& b, const Value& value) {
        auto field = [&](const QString& name, const QString& f, QRectF rect, const QString& format, Align align, Font font) -> Element& {
            return b.addExpression(
                name, [value, f](const BandContext& c) { return value(c, f); }, rect, format, align, font);
        };
        if (!logo.isNull()) b.addImage(QStringLiteral("imgLogo"), logo, at.logo);
        b.addLabel(QStringLiteral("lblCompanyName"), companyName, at.companyName, Align::Left, Font{QStringLiteral("Arial"), 14, true});
        b.addLabel(QStringLiteral("lblCompanyAddress"), address, at.companyAddress, Align::Left, plain);
        b.addLabel(QStringLiteral("lblCompanyPhone"), phone, at.companyPhone, Align::Left, plain);
        field(QStringLiteral("Title"), QStringLiteral("Title"), at.title, {}, Align::Right, Font{QStringLiteral("Arial"), 18, true});
        b.addLine(at.titleRule, 0.5);
        const double top = at.bodyTop;
        b.addLabel(QStringLiteral("lblSoldTo"), QStringLiteral(" Sold to"), {0, top, 95, 5}, Align::Left, bold).fill = grey;
        field(QStringLiteral("SoldTo"), QStringLiteral("SoldTo"), {2, top + 6, 93, 25}, {}, Align::Left, plain).wrap = true;
        field(QStringLiteral("CustomerNo"), QStringLiteral("CustomerNo"), {2, top + 31, 93, 5}, {}, Align::Left, plain);
        b.addLabel(QStringLiteral("lblShipTo"), QStringLiteral(" Ship to"), {W - 95, top, 95, 5}, Align::Left, bold).fill = grey;
        field(QStringLiteral("ShipTo"), QStringLiteral("ShipTo"), {W - 93, top + 6, 93, 25}, {}, Align::Left, plain).wrap = true;
        const struct {
            const char* name;
            const char* caption;
            double x, w;
            const char* format;
        } boxes[] = {{"InvoiceDate", " Invoice Date", 0, 32, "dd mmm yyyy"},
                     {"InvoiceNo", " Invoice no.", 33, 28, ""},
                     {"WarehouseName", " Warehouse", 62, 38, ""},
                     {"PurchaseOrderNo", " Purchase Order", 101, 32, ""},
                     {"Description", " Invoice Description", 134, W - 134, ""}};
        for (const auto& box : boxes) {
            b.addLabel(QStringLiteral("lbl") + QLatin1String(box.name), QLatin1String(box.caption), {box.x, top + 38, box.w, 5},
                       Align::Left, bold)
                .fill = grey;
            field(QLatin1String(box.name), QLatin1String(box.name), {box.x + 1, top + 43.5, box.w - 1, 4.5}, QLatin1String(box.format),
                  Align::Left, plain);
        }
        const char* columns[] = {" Quantity", " Item no.", " Description", " Unit Price", " Tax", " Amount"};
        for (int i = 0; i < 6; ++i)
            b.addLabel(QStringLiteral("lblColumn%1").arg(i + 1), QLatin1String(columns[i]), {edge[i], top + 52, edge[i + 1] - edge[i], 5},
                       Align::Left, bold)
                .fill = grey;
        // The band ends just below the row of column captions.
        b.height = top + 57;
    };

    // The master's head on an invoice's first page; the invoice's page count
    // starts on the page it lands on.
    Band& head = band(BandType::GroupHeader);
    // Every invoice starts on a new page.
    head.forceNewPage = true;
    addHead(head, [](const BandContext& c, const QString& f) { return c.value(f); });
    // The snapshot lets continuation pages show this invoice's head after the data set has moved
    // past its first row; the line count restarts for the invoice.
    head.beforePrint = [this](BandContext& c) {
        current_ = RowSnapshot(c.row);
        linesPrinted_ = 0;
        return true;
    };
    // Page numbers count from the page the invoice starts on: starting on page 4, page 5 prints
    // "Page 2".
    head.afterPrint = [this](BandContext& c) { firstPage_ = c.page; };

    // A page that continues an invoice whose lines have begun repeats its
    // head, numbered within the invoice.
    Band& pageHead = band(BandType::PageHeader);
    addHead(pageHead, [this](const BandContext&, const QString& f) { return current_.value(f); });
    pageHead.addExpression(
        QStringLiteral("lblPage"),
        [this](const BandContext& c) { return QVariant(QStringLiteral("Page ") + QString::number(c.page - firstPage_ + 1)); },
        {at.title.left(), at.title.bottom() + 1, at.title.width(), 5}, {}, Align::Right, plain);
    // The page header prints only while linesPrinted_ is above zero, that is after at least one
    // line of the current invoice has printed since the group header reset it.
    pageHead.beforePrint = [this](BandContext&) { return linesPrinted_ > 0; };

    Band& detail = band(BandType::Detail);
    detail.height = 5;
    // Rows with a null Seq, from invoices with no lines, print no detail line.
    detail.beforePrint = [](BandContext& c) {
        return c.value(QStringLiteral("Seq")).isValid() && !c.value(QStringLiteral("Seq")).isNull();
    };
    // Feeds the count the page header tests.
    detail.afterPrint = [this](BandContext&) { ++linesPrinted_; };
    const struct {
        const char* field;
        Align align;
        QString format;
    } cells[] = {{"Quantity", Align::Right, {}},       {"ItemNo", Align::Left, {}},
                 {"LineDescription", Align::Left, {}}, {"UnitPrice", Align::Right, kPriceFormat},
                 {"TaxCodes", Align::Left, {}},        {"ExtAmount", Align::Right, DebitCreditFormat}};
    for (int i = 0; i < 6; ++i)
        detail.addField(QLatin1String(cells[i].field), QLatin1String(cells[i].field), {edge[i] + 1, 0.5, edge[i + 1] - edge[i] - 2, 4},
                        cells[i].format, cells[i].align, plain);
    // Each of the seven edges gets a vertical rule the height of the line.
    for (double x : edge) detail.addLine(QLineF(x, 0, x, 5));

    // The totals sit right of x 100; tax captions come from the Tax1Text and Tax2Text fields, so
    // they carry each tax's description and rate.
    Band& foot = band(BandType::GroupFooter);
    foot.height = 30;
    foot.addRule(0, 0, W);
    auto total = [&](const QString& name, const QString& caption, const QString& captionField, const QString& field, double y) {
        if (captionField.isEmpty()) foot.addLabel(QStringLiteral("lbl") + name, caption, {100, y, 72, 5}, Align::Right, bold);
        else foot.addField(QStringLiteral("lbl") + name, captionField, {100, y, 72, 5}, {}, Align::Right, bold);
        foot.addField(name, field, {edge[5] + 1, y, W - edge[5] - 2, 5}, DebitCreditFormat, Align::Right, bold);
    };
    total(QStringLiteral("Subtotal"), QStringLiteral("Subtotal"), {}, QStringLiteral("Subtotal"), 2);
    total(QStringLiteral("Tax1Amount"), {}, QStringLiteral("Tax1Text"), QStringLiteral("Tax1Amount"), 7);
    total(QStringLiteral("Tax2Amount"), {}, QStringLiteral("Tax2Text"), QStringLiteral("Tax2Amount"), 12);
    // A short rule over the amount column only, above the invoice amount.
    foot.addRule(17.5, edge[5], W);
    total(QStringLiteral("InvoiceAmount"), QStringLiteral("Invoice Amount"), {}, QStringLiteral("InvoiceAmount"), 18.5);
    foot.addField(QStringLiteral("CurrencyName"), QStringLiteral("CurrencyName"), {edge[4], 23.5, W - edge[4] - 1, 5}, {}, Align::Right,
                  plain);
    foot.addField(QStringLiteral("CustomerMessage"), QStringLiteral("CustomerMessage"), {0, 2, 95, 15}, {}, Align::Left, plain).wrap = true;
    foot.addField(QStringLiteral("Terms"), QStringLiteral("Terms"), {0, 23.5, 95, 5}, {}, Align::Left, bold);

    // The company's invoice message at the bottom of the page, left out when empty.
    Band& closing = foot.child();
    closing.enabled = !message.isEmpty();
    closing.alignToBottom = true;
    closing.height = 11;
    closing.addLabel(QStringLiteral("lblMessage"), message, {0, 1, W, 9}, Align::Center, plain).wrap = true;

    Band& pageFooter = band(BandType::PageFooter);
    pageFooter.height = 10;
    pageFooter.addRule(0.5, 0, W);
    // The tax number follows the company name only when there is one.
    pageFooter.addLabel(QStringLiteral("lblFooter1"), taxNo.isEmpty() ? companyName : companyName + QStringLiteral("     ") + taxNo,
                        {0, 1.5, W, 4}, Align::Center, plain);
    pageFooter.addLabel(QStringLiteral("lblFooter2"), address + QStringLiteral("   ") + phone, {0, 5.5, W, 4}, Align::Center, plain);
}

// Positions are in InvoiceLayoutUnit steps. Without a logo the company block starts at 20u from
// the top and the rule sits at 68u; with a logo it starts at 152u, 41u down, and the rule drops to
// 112u. The body always begins 3.5 below the rule.
InvoiceHeadLayout invoiceHeadLayout(bool withLogo)
{
    const double u = InvoiceLayoutUnit;
    InvoiceHeadLayout l;
    // With a logo the company block moves right of it and the title rule below it.
    const double x = (withLogo ? 152 : 20) * u;
    const double top = withLogo ? 41 * u : 0;
    const double rule = (withLogo ? 112 : 68) * u;
    l.logo = QRectF(0, 0, 105 * u, 105 * u);
    l.companyName = QRectF(x, top, 525 * u - x, 24 * u);
    l.companyAddress = QRectF(x, top + 24 * u, 525 * u - x, 20 * u);
    l.companyPhone = QRectF(x, top + 44 * u, 525 * u - x, 20 * u);
    l.title = QRectF(530 * u, 0, InvoiceLayoutWidth - 530 * u, 9);
    // With a logo the rule runs 598u from the block's left edge; without one it reaches the full
    // layout width.
    l.titleRule = QLineF(x, rule, withLogo ? x + 598 * u : InvoiceLayoutWidth, rule);
    l.bodyTop = rule + 3.5;
    return l;
}

TrptARInvoice::~TrptARInvoice() = default;

// ---------------------------------------------------------------- run

ARInvoicePrinting::ARInvoicePrinting(db::Database& db) : db_(db) {}

// One requested invoice is chosen whatever its Printed flag; otherwise every invoice whose Printed
// is not true, null included. The inner join leaves out invoices whose customer row does not
// exist, and the order is by invoice number, then id.
QList<int> ARInvoicePrinting::selection(db::Database& db, std::optional<int> oneInvoice)
{
    db::Query q(db);
    q.lines() << R"(SELECT I."ARInvoiceID" FROM "ARInv" I INNER JOIN "Customer" C ON C."CustomerID" = I."CustomerID")";
    if (oneInvoice) q.lines() << R"(WHERE I."ARInvoiceID" = :id)";
    else q.lines() << R"(WHERE I."Printed" IS NOT TRUE)";
    q.lines() << R"(ORDER BY I."InvoiceNo", I."ARInvoiceID")";
    if (oneInvoice) q.bind(QStringLiteral("id"), *oneInvoice);
    QList<int> out;
    for (q.open(); q.next();) out << q.value(0).toInt();
    return out;
}

// Example: 3 copies collated gives 3 sets of 1 copy; 3 uncollated on a printer that makes copies
// gives 1 set of 3; 0 copies becomes 1 set of 1.
report::PrintSettings ARInvoicePrinting::copyPlan(report::PrintSettings chosen, bool printerMakesCopies)
{
    const int copies = std::max(1, chosen.copies);
    chosen.sets = 1;
    chosen.copies = copies;
    if (copies > 1 && (chosen.collate || !printerMakesCopies)) {
        // The batch once per copy, one set after another.
        chosen.sets = copies;
        chosen.copies = 1;
    }
    return chosen;
}

// The printer service is asked whether it can make copies for these settings before the plan is
// made.
void ARInvoicePrinting::sendToPrinter(const report::PageModel& pages, const report::PrintSettings& chosen)
{
    report::PrinterService& printer = report::printerService();
    printer.print(pages, copyPlan(chosen, printer.makesCopies(chosen)));
}

QString ARInvoicePrinting::countText(int count) { return QString::number(count) + QStringLiteral(" invoice(s) to be printed"); }

Decision ARInvoicePrinting::mayRun(bool entryWindowOpen)
{
    if (entryWindowOpen) return Decision::refuse(QStringLiteral("A conflicting program is running...\nPlease close 'AR Invoice' form"));
    return Decision::allow();
}

ARInvoicePrintResult ARInvoicePrinting::run(std::optional<int> oneInvoice, bool reprint,
                                            const std::function<void(const report::PageModel&)>& print,
                                            const std::function<bool()>& confirm, const std::function<bool(const QString&)>& retry,
                                            const std::function<void(int)>& progress)
{
    ARInvoicePrintResult r;
    std::optional<db::TableLock> lock;
    // With no retry callback, a refused lock is not retried.
    db::retryWhileLocked(
        [&] { lock.emplace(db_, QStringLiteral("ARInv")); },
        [&](const db::DbError&) {
            return retry && retry(QStringLiteral("Unable to lock Invoices table... this table is being updated by another job."));
        });
    r.locked = true;
    // The selection is read again now that the lock is held.
    const QList<int> ids = selection(db_, oneInvoice);
    // Nothing to print: the result reports the lock but no printed or confirmed invoices.
    if (ids.isEmpty()) return r;
    TrptARInvoice report(db_, ids);
    print(report.layout());
    r.printed = int(ids.size());
    // A reprint, a missing confirm callback or a declined confirmation leaves the Printed flags
    // untouched while the printed count stands.
    if (reprint || !confirm || !confirm()) return r;
    // The printed marks are written together.
    db_.transaction([&] {
        db::Query mark(db_);
        mark.lines() << R"(UPDATE "ARInv" SET "Printed" = :t WHERE "ARInvoiceID" = :id)";
        int done = 0;
        for (int id : ids) {
            mark.bind(QStringLiteral("t"), true);
            mark.bind(QStringLiteral("id"), id);
            mark.exec();
            // Progress reports the count marked so far, from 1 up to the number of invoices.
            if (progress) progress(++done);
        }
    });
    r.confirmed = true;
    return r;
}

} // namespace kt7::receivables
