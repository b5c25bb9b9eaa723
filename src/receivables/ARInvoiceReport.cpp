#include "receivables/ARInvoiceReport.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Environment.h"
#include "receivables/ARInvoice.h"
#include "shell/ReportSetup.h"

#include <QBuffer>
#include <QImageReader>

namespace kt7::receivables {

using namespace report;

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

QString printedTermsText(bool cod, double discPC, std::optional<int> discDays, std::optional<int> netDays)
{
    QString s = QStringLiteral("Terms: ");
    if (cod) return s + QStringLiteral("C.O.D.");
    if (discPC > 0) s += QString::number(discPC, 'g', 15) + QStringLiteral("% ") + QString::number(discDays.value_or(0)) + QStringLiteral("   ");
    if (netDays.value_or(0) != 0) return s + QStringLiteral("Net ") + QString::number(*netDays);
    return s + QStringLiteral("Payable on Receipt");
}

QString taxDescriptionRate(const QString& taxName, const QString& description, double rate)
{
    if (taxName.contains(QLatin1String("Quebec")) || !(rate > 0)) return description;
    return description + QStringLiteral(" @ ") + QString::number(rate, 'g', 15) + QStringLiteral("%");
}

QStringList addressLines(const QString& line2, const QString& city, const QString& stateProv, const QString& zipCode,
                         const QString& country)
{
    QString cityLine = city;
    if (!stateProv.isEmpty()) cityLine += QStringLiteral(", ") + stateProv;
    if (!zipCode.isEmpty()) cityLine += QStringLiteral("     ") + zipCode;
    if (!line2.isEmpty()) return {line2, cityLine, country};
    return {cityLine, country, QString()};
}

QString applicableTaxCodes(const QString& lineCodes, const QString& tax1Code, const QString& tax2Code)
{
    QString out;
    for (QChar c : lineCodes.left(3))
        if ((!tax1Code.isEmpty() && QString(c) == tax1Code) || (!tax2Code.isEmpty() && QString(c) == tax2Code)) out += c;
    return out;
}

QString invoiceTitle(qint64 amountUnits, const QString& country)
{
    if (country == QLatin1String("Australia")) return QStringLiteral("Tax Invoice");
    return amountUnits < 0 ? QStringLiteral("Credit Note") : QStringLiteral("Invoice");
}

namespace {

const QStringList kFields = {
    QStringLiteral("ARInvoiceID"), QStringLiteral("Title"), QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceDate"),
    QStringLiteral("WarehouseName"), QStringLiteral("PurchaseOrderNo"), QStringLiteral("Description"), QStringLiteral("SoldTo"),
    QStringLiteral("ShipTo"), QStringLiteral("CustomerNo"), QStringLiteral("Subtotal"), QStringLiteral("Tax1Text"),
    QStringLiteral("Tax1Amount"), QStringLiteral("Tax2Text"), QStringLiteral("Tax2Amount"), QStringLiteral("InvoiceAmount"),
    QStringLiteral("CurrencyName"), QStringLiteral("CustomerMessage"), QStringLiteral("Terms"), QStringLiteral("Seq"),
    QStringLiteral("Quantity"), QStringLiteral("ItemNo"), QStringLiteral("LineDescription"), QStringLiteral("UnitPrice"),
    QStringLiteral("TaxCodes"), QStringLiteral("ExtAmount")};

const QString kPriceFormat = QStringLiteral("#,###,##0.00###;(#,###,##0.00###)");

} // namespace

TrptARInvoice::TrptARInvoice(db::Database& db, const QList<int>& ids) : rows_(std::make_unique<ListRowSource>(kFields))
{
    const QString country = kt7::localeInfo().country() == QLatin1String("AU") ? QStringLiteral("Australia") : QString();
    // The company block.
    QString companyName, address, phone, taxNo, message;
    {
        db::Query c(db);
        c.lines() << R"(SELECT "CompanyName", "AddressLine1", "AddressLine2", "AddressLine3", "Phone", "TaxNo", "ARInvoiceMessage" FROM "Company")";
        c.open();
        if (c.next()) {
            companyName = c.asString(QStringLiteral("CompanyName"));
            address = c.asString(QStringLiteral("AddressLine1"));
            for (const char* f : {"AddressLine2", "AddressLine3"})
                if (!c.asString(QLatin1String(f)).isEmpty()) address += QStringLiteral(", ") + c.asString(QLatin1String(f));
            if (!c.asString(QStringLiteral("Phone")).isEmpty()) phone = QStringLiteral("Tel: ") + c.asString(QStringLiteral("Phone"));
            taxNo = c.asString(QStringLiteral("TaxNo"));
            message = c.asString(QStringLiteral("ARInvoiceMessage"));
        }
    }

    for (int id : ids) {
        const std::optional<ARInvoice> inv = readARInvoice(db, id);
        if (!inv || !inv->header.customerId) continue;
        const ARInvHeader& h = inv->header;
        db::Query q(db);
        q.lines() << R"(SELECT C."CustomerNo", C."CustomerName", C."AddressLine1", C."AddressLine2", C."City", C."StateProv", C."ZipCode",)"
                  << R"(C."Country", C."CustomerMessage", C."ShipToName", C."ShipToAddressLine1", C."ShipToAddressLine2", C."ShipToCity",)"
                  << R"(C."ShipToStateProv", C."ShipToZipCode", C."ShipToCountry", W."WarehouseName", Cu."CurrencyName",)"
                  << R"(T1."TaxName" AS "Tax1Name", T2."TaxName" AS "Tax2Name" FROM "Customer" C)"
                  << R"(LEFT JOIN "Warehse" W ON W."WarehouseID" = :wh LEFT JOIN "Currency" Cu ON Cu."CurrencyID" = :cur)"
                  << R"(LEFT JOIN "Tax" T1 ON T1."TaxID" = :t1 LEFT JOIN "Tax" T2 ON T2."TaxID" = :t2 WHERE C."CustomerID" = :c)";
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
        if (s("ShipToName").isEmpty() && s("ShipToAddressLine1").isEmpty()) ship = {QStringLiteral("Same")};
        else {
            ship = {s("ShipToName"), s("ShipToAddressLine1")};
            ship += addressLines(s("ShipToAddressLine2"), s("ShipToCity"), s("ShipToStateProv"), s("ShipToZipCode"), s("ShipToCountry"));
        }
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
        if (inv->lines.isEmpty()) rows_->append(head + QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        for (const ARInvLine& l : inv->lines) {
            db::Query item(db);
            item.lines() << R"(SELECT "ItemNo", "ItemDescription" FROM "Item" WHERE "ItemID" = :id)";
            item.bind(QStringLiteral("id"), l.itemId.value_or(-1));
            item.open();
            const bool found = item.next();
            rows_->append(head + QVariantList{l.seq, l.quantity ? QVariant(*l.quantity) : QVariant(),
                                              found ? item.asString(QStringLiteral("ItemNo")) : QString(),
                                              l.itemOvDesc.isEmpty() && found ? item.asString(QStringLiteral("ItemDescription")) : l.itemOvDesc,
                                              l.unitPrice ? QVariant::fromValue(*l.unitPrice) : QVariant(),
                                              applicableTaxCodes(l.taxCodes, h.tax1.code, h.tax2.code),
                                              QVariant::fromValue(l.extAmount())});
        }
    }

    setTitle(QStringLiteral("AR Invoice(s)"));
    shell::usePrinterPaper(*this);
    setOrientation(Orientation::Portrait);
    printIfEmpty = false;
    setDataSet(rows_.get());
    setGroup(QStringLiteral("ARInvoiceID"));

    const Font bold{QStringLiteral("Arial"), 9, true};
    const Font plain{QStringLiteral("Arial"), 9, false};
    const QImage logo = readInvoiceLogo(db);
    const double left = logo.isNull() ? 0 : 32;

    Band& head = band(BandType::GroupHeader);
    head.forceNewPage = true;
    head.height = 92;
    if (!logo.isNull()) head.addImage(QStringLiteral("imgLogo"), logo, {0, 0, 28, 28});
    head.addLabel(QStringLiteral("lblCompanyName"), companyName, {left, 2, 120, 7}, Align::Left, Font{QStringLiteral("Arial"), 14, true});
    head.addLabel(QStringLiteral("lblCompanyAddress"), address, {left, 10, 120, 5}, Align::Left, plain);
    head.addLabel(QStringLiteral("lblCompanyPhone"), phone, {left, 15, 120, 5}, Align::Left, plain);
    head.addField(QStringLiteral("Title"), QStringLiteral("Title"), {130, 2, 60, 9}, {}, Align::Right, Font{QStringLiteral("Arial"), 18, true});
    head.addRule(logo.isNull() ? 22 : 30, left, 190, 0.5);
    head.addLabel(QStringLiteral("lblSoldTo"), QStringLiteral(" Sold to"), {0, 33, 90, 5}, Align::Left, bold);
    Element& soldTo = head.addField(QStringLiteral("SoldTo"), QStringLiteral("SoldTo"), {2, 39, 88, 25}, {}, Align::Left, plain);
    soldTo.wrap = true;
    head.addField(QStringLiteral("CustomerNo"), QStringLiteral("CustomerNo"), {2, 64, 88, 5}, {}, Align::Left, plain);
    head.addLabel(QStringLiteral("lblShipTo"), QStringLiteral(" Ship to"), {100, 33, 90, 5}, Align::Left, bold);
    Element& shipTo = head.addField(QStringLiteral("ShipTo"), QStringLiteral("ShipTo"), {102, 39, 88, 25}, {}, Align::Left, plain);
    shipTo.wrap = true;
    const struct { const char* name; const char* caption; const char* field; double x, w; const char* format; } boxes[] = {
        {"InvoiceDate", " Invoice Date", "InvoiceDate", 0, 30, "dd mmm yyyy"},
        {"InvoiceNo", " Invoice no.", "InvoiceNo", 31, 25, ""},
        {"WarehouseName", " Warehouse", "WarehouseName", 57, 35, ""},
        {"PurchaseOrderNo", " Purchase Order", "PurchaseOrderNo", 93, 30, ""},
        {"Description", " Invoice Description", "Description", 124, 66, ""}};
    for (const auto& b : boxes) {
        head.addLabel(QStringLiteral("lbl") + QLatin1String(b.name), QLatin1String(b.caption), {b.x, 71, b.w, 5}, Align::Left, bold);
        head.addField(QLatin1String(b.name), QLatin1String(b.field), {b.x + 1, 76, b.w - 1, 5}, QLatin1String(b.format), Align::Left, plain);
    }
    head.addRule(82, 0, 190);
    const struct { const char* caption; double x, w; Align align; } columns[] = {
        {" Quantity", 0, 20, Align::Right}, {" Item no.", 22, 28, Align::Left}, {" Description", 52, 78, Align::Left},
        {" Unit Price", 130, 24, Align::Right}, {" Tax", 155, 8, Align::Left}, {" Amount", 164, 26, Align::Right}};
    int n = 0;
    for (const auto& c : columns)
        head.addLabel(QStringLiteral("lblColumn%1").arg(++n), QLatin1String(c.caption), {c.x, 85, c.w, 5}, c.align, bold);
    head.addRule(91, 0, 190);

    Band& detail = band(BandType::Detail);
    detail.height = 5;
    detail.beforePrint = [](BandContext& c) { return c.value(QStringLiteral("Seq")).isValid() && !c.value(QStringLiteral("Seq")).isNull(); };
    detail.addField(QStringLiteral("Quantity"), QStringLiteral("Quantity"), {0, 0.5, 20, 4}, {}, Align::Right, plain);
    detail.addField(QStringLiteral("ItemNo"), QStringLiteral("ItemNo"), {22, 0.5, 28, 4}, {}, Align::Left, plain);
    detail.addField(QStringLiteral("LineDescription"), QStringLiteral("LineDescription"), {52, 0.5, 78, 4}, {}, Align::Left, plain);
    detail.addField(QStringLiteral("UnitPrice"), QStringLiteral("UnitPrice"), {130, 0.5, 24, 4}, kPriceFormat, Align::Right, plain);
    detail.addField(QStringLiteral("TaxCodes"), QStringLiteral("TaxCodes"), {156, 0.5, 7, 4}, {}, Align::Left, plain);
    detail.addField(QStringLiteral("ExtAmount"), QStringLiteral("ExtAmount"), {164, 0.5, 26, 4}, DebitCreditFormat, Align::Right, plain);

    Band& foot = band(BandType::GroupFooter);
    foot.height = 48;
    foot.addRule(1, 0, 190);
    auto total = [&](const QString& name, const QString& caption, const QString& captionField, const QString& field, double y) {
        if (captionField.isEmpty()) foot.addLabel(QStringLiteral("lbl") + name, caption, {110, y, 50, 5}, Align::Right, bold);
        else foot.addField(QStringLiteral("lbl") + name, captionField, {110, y, 50, 5}, {}, Align::Right, bold);
        foot.addField(name, field, {164, y, 26, 5}, DebitCreditFormat, Align::Right, bold);
    };
    total(QStringLiteral("Subtotal"), QStringLiteral("Subtotal"), {}, QStringLiteral("Subtotal"), 3);
    total(QStringLiteral("Tax1Amount"), {}, QStringLiteral("Tax1Text"), QStringLiteral("Tax1Amount"), 8);
    total(QStringLiteral("Tax2Amount"), {}, QStringLiteral("Tax2Text"), QStringLiteral("Tax2Amount"), 13);
    total(QStringLiteral("InvoiceAmount"), QStringLiteral("Invoice Amount"), {}, QStringLiteral("InvoiceAmount"), 19);
    foot.addField(QStringLiteral("CurrencyName"), QStringLiteral("CurrencyName"), {164, 24, 26, 5}, {}, Align::Right, plain);
    Element& customerMessage = foot.addField(QStringLiteral("CustomerMessage"), QStringLiteral("CustomerMessage"), {0, 3, 105, 15}, {},
                                             Align::Left, plain);
    customerMessage.wrap = true;
    foot.addField(QStringLiteral("Terms"), QStringLiteral("Terms"), {0, 24, 105, 5}, {}, Align::Left, bold);
    if (!message.isEmpty()) {
        Element& m = foot.addLabel(QStringLiteral("lblMessage"), message, {0, 32, 190, 10}, Align::Center, plain);
        m.wrap = true;
    }

    Band& pageFooter = band(BandType::PageFooter);
    pageFooter.height = 10;
    pageFooter.addRule(0.5, 0, 190);
    pageFooter.addLabel(QStringLiteral("lblFooter1"), taxNo.isEmpty() ? companyName : companyName + QStringLiteral("     ") + taxNo,
                        {0, 1.5, 190, 4}, Align::Center, plain);
    pageFooter.addLabel(QStringLiteral("lblFooter2"), address + QStringLiteral("   ") + phone, {0, 5.5, 190, 4}, Align::Center, plain);
}

TrptARInvoice::~TrptARInvoice() = default;

// ---------------------------------------------------------------- run

ARInvoicePrinting::ARInvoicePrinting(db::Database& db) : db_(db) {}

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

QString ARInvoicePrinting::countText(int count) { return QString::number(count) + QStringLiteral(" invoice(s) to be printed"); }

Decision ARInvoicePrinting::mayRun(bool entryWindowOpen)
{
    if (entryWindowOpen) return Decision::refuse(QStringLiteral("A conflicting program is running...\nPlease close 'AR Invoice' form"));
    return Decision::allow();
}

ARInvoicePrintResult ARInvoicePrinting::run(std::optional<int> oneInvoice, bool reprint,
                                            const std::function<void(const report::PageModel&)>& print,
                                            const std::function<bool()>& confirm, const std::function<bool(const QString&)>& retry)
{
    ARInvoicePrintResult r;
    std::optional<db::TableLock> lock;
    db::retryWhileLocked([&] { lock.emplace(db_, QStringLiteral("ARInv")); },
                         [&](const db::DbError&) {
                             return retry && retry(QStringLiteral("Unable to lock Invoices table... this table is being updated by another job."));
                         });
    r.locked = true;
    // The selection is read again now that the lock is held.
    const QList<int> ids = selection(db_, oneInvoice);
    if (ids.isEmpty()) return r;
    TrptARInvoice report(db_, ids);
    print(report.layout());
    r.printed = int(ids.size());
    if (reprint || !confirm || !confirm()) return r;
    // The printed marks are written together.
    db_.transaction([&] {
        db::Query mark(db_);
        mark.lines() << R"(UPDATE "ARInv" SET "Printed" = :t WHERE "ARInvoiceID" = :id)";
        for (int id : ids) {
            mark.bind(QStringLiteral("t"), true);
            mark.bind(QStringLiteral("id"), id);
            mark.exec();
        }
    });
    r.confirmed = true;
    return r;
}

} // namespace kt7::receivables
