#pragma once
// AR invoice entry: one invoice (ARInvoice) being entered or changed. Its
// header and lines are kept in memory and written together, in one
// transaction, when the invoice is saved; cancelling discards them and the
// stored invoice stays as it was. The entry window (TfrmARInvoice) and the
// list's Copy work through it.
//
// Its rules decide and never ask: the edit gate, the customer and item
// choices, a line change and the save return a Decision; the window shows it
// and asks.
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"
#include "receivables/ARInvoice.h"

#include <QString>
#include <memory>
#include <optional>

namespace kt7::receivables {

// The columns of the lines grid.
enum class ARInvColumn { Quantity = 0, Item = 1, Description = 2, UnitPrice = 3, Amount = 4, OvDesc = 5 };

// The controls a refusal puts the focus on (objectNames of the entry window).
inline const QString ARInvCustomerField = QStringLiteral("editCustomerNo");
inline const QString ARInvNumberField = QStringLiteral("editInvoiceNo");
inline const QString ARInvPeriodField = QStringLiteral("editGLPeriod");
inline const QString ARInvWarehouseField = QStringLiteral("cboWarehouse");
inline const QString ARInvDateField = QStringLiteral("editInvoiceDate");
inline const QString ARInvLinesField = QStringLiteral("DBGrid1");

extern const QString PostedInvoiceMessage;

// The terms text: "Terms: C.O.D.", or "Terms: <disc>% <days>   Net <days>"
// (the discount and net days worded as a vendor's); cut to 60 characters.
QString termsText(bool cod, double discPC, std::optional<int> discDays, std::optional<int> netDays);
// The ship-to box: the customer's ship-to name; "" with a ship-to address but
// no name; "Same" with neither.
QString shipToText(db::Database& db, std::optional<int> customerId);

class ARInvoiceEntry {
public:
    explicit ARInvoiceEntry(db::Database& db);
    ~ARInvoiceEntry();
    ARInvoiceEntry(const ARInvoiceEntry&) = delete;
    ARInvoiceEntry& operator=(const ARInvoiceEntry&) = delete;

    db::Database& database() const { return db_; }

    // A new invoice: takes its ID and number, today's date, the company's
    // default period and the first warehouse by name. Nothing else is written
    // until save().
    void startNew();
    // An existing invoice as stored, its tax descriptions read; false when gone.
    bool open(int arInvoiceId);
    // A new invoice copied from an existing one: customer (with its current
    // defaults and taxes), warehouse, description, purchase order and lines
    // (quantity, item with its current price and tax codes, override
    // description); unposted, unprinted, new number, date and period. `ask`
    // answers the questions of each line (Yes: true): the price conversion
    // of a foreign currency, and "'<desc>' default price is not same as
    // original invoice price.\nUse default price?" where the item's price has
    // changed (No keeps the original price). Without `ask` the original
    // prices stay. Nothing is written until save(). Refused, before a
    // number is taken, when the customer or a line's item fails the check
    // choosing it makes (missing or suspended, or the customer's currency
    // has a rate below 0).
    Decision startCopy(int sourceId, const std::function<bool(const QString& question)>& ask = {});

    const ARInvoice& invoice() const { return inv_; }
    const ARInvHeader& header() const { return inv_.header; }
    const QList<ARInvLine>& lines() const { return inv_.lines; }

    bool isNew() const { return new_; }
    bool copied() const { return copied_; }
    bool changing() const { return new_ || changing_; }
    bool modified() const { return modified_; }
    void markModified() { modified_ = true; }

    // "New Invoice" until a new invoice has a number and a customer ("New
    // (copied) Invoice" for a copy), else "Invoice <no>".
    QString caption() const;

    // The edit gate, run before every change. An existing invoice takes its
    // record lock and is read again; a posted invoice is refused (information).
    Decision beginChange();

    // Header changes (each runs the edit gate).
    // The customer: refused when gone or suspended; copies its taxes (none
    // where it has an exemption number), terms and currency; the taxes and
    // the amount move by the difference of the taxes. nullopt clears it.
    Decision setCustomer(std::optional<int> customerId);
    Decision setWarehouse(std::optional<int> warehouseId);
    Decision setInvoiceNo(const QString& no);
    Decision setInvoiceDate(const QDate& date);
    Decision setPeriod(std::optional<int> year, std::optional<int> period);
    Decision setDescription(const QString& text);
    Decision setPurchaseOrderNo(const QString& text);
    Decision setPrinted(bool printed);

    // Lines.
    Decision appendLine();
    Decision deleteLine(int row);
    // Puts line `row` back as `line` (the window's undo of a line), the
    // amounts and taxes following; nothing happens when the row holds it
    // already.
    Decision restoreLine(int row, const ARInvLine& line);
    // The checks the save makes of line `row`, run when the user leaves the
    // line for another: a refusal names the row and column to focus. A line
    // appended and never filled passes (the save drops it).
    Decision checkLine(int row) const;
    Decision setQuantity(int row, std::optional<double> quantity);
    Decision setUnitPrice(int row, std::optional<kt7::Money> price);
    Decision setTaxCodes(int row, const QString& codes);
    Decision setOvDesc(int row, const QString& text);
    // The item chosen for a line: refused when missing ("Item not found..."),
    // suspended, or when the invoice's currency has a rate below 0 (the
    // posting runs' refusal, naming the currency). Its price (converted at the currency's rate when
    // `convertPrice`) and tax codes go on the line.
    Decision setItem(int row, std::optional<int> itemId, bool convertPrice = false);
    // The question to ask before setItem when the invoice's currency has a
    // rate above 0 other than 1: "Convert '<desc>' default unit price to
    // customer currency?..."; "" when none.
    QString priceConversionQuestion(int itemId) const;

    // The current rate of the invoice's currency (0 without one).
    double currencyRate() const;
    QString itemNo(int row) const;
    QString itemDescription(int row) const;

    // Saves header and lines in one transaction. Refused (with the control to
    // focus) when a check fails (a new invoice's customer suspended since it
    // was chosen among them); a period outside the expected range needs
    // confirmation, after which the window saves again with
    // `periodWarningAccepted`.
    Decision save(bool periodWarningAccepted = false);
    // Discards every change and releases the invoice's lock.
    void cancel();

private:
    Decision changeLine(int row, const std::function<void(ARInvLine&)>& change);
    void newDefaults();

    db::Database& db_;
    std::unique_ptr<db::Table> row_; // holds the record lock while an existing invoice changes
    ARInvoice inv_;
    bool new_ = false;
    bool copied_ = false;
    bool changing_ = false;
    bool modified_ = false;
};

} // namespace kt7::receivables
