#pragma once
// Printing AR invoices: the invoice layout (TrptARInvoice), one invoice per
// page run with the company block and logo, the sold-to and ship-to blocks,
// the lines, the subtotal, the two taxes, the invoice amount, the terms and
// the messages; and the print run (ARInvoicePrinting), which holds the
// invoice table locked while it prints and marks the printed invoices in one
// transaction once the user confirms they printed.
#include "platform/db/Database.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "platform/system/Decision.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

namespace kt7::receivables {

// The largest logo decoded, in bytes and in pixels per side; a larger one is left out.
inline constexpr qint64 MaxLogoBytes = 4 * 1024 * 1024;
inline constexpr int MaxLogoSide = 4000;
// The stored logo, decoded within those caps; a null image when there is none or it is too large.
QImage readInvoiceLogo(db::Database& db);

// The texts of the layout's rules.
// "Terms: C.O.D.", or "Terms: <disc>% <days>   Net <days>" / "Payable on Receipt".
QString printedTermsText(bool cod, double discPC, std::optional<int> discDays, std::optional<int> netDays);
// "<description> @ <rate>%", the description alone for a rate not above 0 or a tax named with "Quebec".
QString taxDescriptionRate(const QString& taxName, const QString& description, double rate);
// Address lines 2 to 4 from the second line, city, province, postal code and country.
QStringList addressLines(const QString& line2, const QString& city, const QString& stateProv, const QString& zipCode,
                         const QString& country);
// A line's letters that are the invoice's tax codes, in their order on the line.
QString applicableTaxCodes(const QString& lineCodes, const QString& tax1Code, const QString& tax2Code);
// "Invoice", "Credit Note" for a negative amount, "Tax Invoice" when the
// locale's country (two-letter code) is Australia, "AU".
QString invoiceTitle(qint64 amountUnits, const QString& country);

// The invoice is laid out in screen units of 1/96 inch (in mm below), 750 wide.
inline constexpr double InvoiceLayoutUnit = 25.4 / 96.0;
inline constexpr double InvoiceLayoutWidth = 750 * InvoiceLayoutUnit;
// Where the company block, the logo, the title and the title rule sit on the
// head of an invoice (mm from the head's top left corner), and where the
// sold-to block starts below the rule.
struct InvoiceHeadLayout {
    QRectF logo, companyName, companyAddress, companyPhone, title;
    QLineF titleRule;
    double bodyTop = 0;
};
InvoiceHeadLayout invoiceHeadLayout(bool withLogo);

class TrptARInvoice : public report::Report {
public:
    // The invoices `ids`, in that order.
    TrptARInvoice(db::Database& db, const QList<int>& ids);
    ~TrptARInvoice() override;

private:
    std::unique_ptr<report::ListRowSource> rows_;
    // The invoice being printed, the page it started on and its lines printed
    // so far (the page header repeats the head only once lines have begun).
    report::RowSnapshot current_;
    int firstPage_ = 1;
    int linesPrinted_ = 0;
};

struct ARInvoicePrintResult {
    bool locked = false;    // the invoice table lock was held
    int printed = 0;        // invoices sent to the printer
    bool confirmed = false; // the user said they printed and they were marked
};

class ARInvoicePrinting {
public:
    explicit ARInvoicePrinting(db::Database& db);

    // The invoices a run prints: the one given, or every unprinted invoice
    // whose customer exists, by invoice number.
    static QList<int> selection(db::Database& db, std::optional<int> oneInvoice);
    // "<n> invoice(s) to be printed".
    static QString countText(int count);
    // How a batch goes to the printer for the chosen copies: with collation,
    // or on a printer that cannot make the copies itself, the batch is printed
    // once per copy (sets of one copy each); otherwise once, the printer
    // making the copies. Fewer than one copy is one.
    static report::PrintSettings copyPlan(report::PrintSettings chosen, bool printerMakesCopies);
    // Prints the pages on the printer service by that plan.
    static void sendToPrinter(const report::PageModel& pages, const report::PrintSettings& chosen);
    // Refused while an AR invoice entry window is open.
    static Decision mayRun(bool entryWindowOpen);

    // Locks the invoice table (asking `retry` with the lock message while
    // refused), reads the selection again, lays the invoices out and hands the
    // pages to `print`; unless `reprint`, asks `confirm` ("Did invoice(s)
    // print OK?") and, on yes, marks them printed in one transaction,
    // telling `progress` how many are marked so far.
    ARInvoicePrintResult run(std::optional<int> oneInvoice, bool reprint, const std::function<void(const report::PageModel&)>& print,
                             const std::function<bool()>& confirm, const std::function<bool(const QString&)>& retry,
                             const std::function<void(int)>& progress = {});

private:
    db::Database& db_;
};

} // namespace kt7::receivables
