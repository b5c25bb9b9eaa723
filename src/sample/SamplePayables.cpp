// Payables rows of the sample company: vendor types, vendors with their
// balances, and the posted, unpaid AP invoices with their distribution lines.
#include "sample/SampleBuild.h"
#include "sample/SampleNames.h"

namespace kt7::sample::detail {

namespace {

// Payment terms and ids of the ten vendors; entry i is paired by position with entry i of
// whichever VendorText table vendorRows picks, so both tables must keep the same order and length.
struct VendorTerms {
    int id;
    const char* number;
    // A {} entry is a default SampleValue, the same value text() returns for nullptr; only vendor
    // 10005 has discount terms (2.0 percent within 10 days, net 30), and it alone uses currency 2.
    SampleValue discPc, discDays, netDays, delayDays;
    int currencyId;
    int typeId;
};

// Numbers run 1001 to 1010 beside ids 10000 to 10009, which the counters in VendCtl continue.
const VendorTerms kVendorTerms[] = {
    {10000, "1001", {}, {}, {}, {}, 1, 1}, {10001, "1002", {}, {}, {}, {}, 1, 1}, {10002, "1003", {}, {}, 15, 10, 1, 1},
    {10003, "1004", {}, {}, 10, 5, 1, 1},  {10004, "1005", {}, {}, 30, 25, 1, 1}, {10005, "1006", 2.0, 10, 30, 7, 2, 2},
    {10006, "1007", {}, {}, 25, 20, 1, 1}, {10007, "1008", {}, {}, 30, 25, 1, 2}, {10008, "1009", {}, {}, 30, 21, 1, 1},
    {10009, "1010", {}, {}, 15, 5, 1, 1},
};

// The texts of a vendor; nullptr leaves the field null (a null name is the
// salesman's own).
struct VendorText {
    // Only the first entry of each table leaves this null, so vendor 10000 is named after salesman
    // 4.
    const char* name;
    const char* description;
    const char* address1;
    const char* address2;
    const char* city;
    const char* region;
    const char* zip;
    const char* country;
    const char* contact;
    const char* phone;
    const char* fax;
    const char* email;
    const char* web;
};

// The ten rows used when canadian(v) holds, in the same vendor order as kVendorTerms.
const VendorText kCanadianVendors[] = {
    {nullptr, "Expense report", "88 Lakeshore Crescent", nullptr, "Kelowna", "BC", "V1Y 2R5", "Canada", kSalesman4First, kSalesman4Phone,
     kSalesman4Phone, nullptr, nullptr},
    {"Building Management Inc.", "Rent", "1450 Harbourview Road", nullptr, "Kelowna", "BC", "V1Y 4K7", "Canada", "Leona Fairweather",
     "(555) 417-3300", nullptr, nullptr, nullptr},
    {"Hydro Electric Company", "Electricity", "20 Generator Way", nullptr, "Vernon", "BC", "V1T 6L4", "Canada", nullptr, "(555) 545-1000",
     nullptr, nullptr, nullptr},
    {"Fast Courier", "Courier", "7 Depot Lane", nullptr, "Kelowna", "BC", "V1X 3B9", "Canada", "Raj Patel", "(555) 762-8800", nullptr,
     nullptr, nullptr},
    {"Office Stuff Inc.", "Office supplies", "310 Commerce Avenue", nullptr, "Penticton", "BC", "V2A 5T1", "Canada", "Carla Mendes",
     "(555) 492-7150", nullptr, "orders@officestuff.example", "www.officestuff.example"},
    {"USA Supply Company", "Inventory", "4100 Industrial Parkway", nullptr, "Spokane", "WA", "99201", "USA", "Dale Hutchins",
     "(555) 838-2200", "(555) 838-2201", "sales@usasupply.example", "www.usasupply.example"},
    {"Okanagan Valley Telephone", "Telephone", "55 Exchange Street", nullptr, "Kelowna", "BC", "V1Y 1A1", "Canada", nullptr,
     "(555) 310-2355", nullptr, nullptr, nullptr},
    {"Canadian Supply Company", "Inventory", "9 Warehouse Road", nullptr, "Calgary", "AB", "T2E 7H3", "Canada", "Pierre Lavoie",
     "(555) 250-6600", nullptr, nullptr, nullptr},
    {"Federal Revenue Office - GST", "Sales tax (GST)", "Tax Centre", "275 Pope Road", "Summerside", "PE", "C1N 5Z7", "Canada", nullptr,
     nullptr, nullptr, nullptr, nullptr},
    {"Provincial Finance Ministry - PST", "Sales tax (PST)", "Consumer Taxation Branch", "1802 Douglas Street", "Victoria", "BC", "V8W 9V4",
     "Canada", nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The rows for every other variant; they keep the Canadian descriptions but use made-up places,
// and most leave the country null.
const VendorText kGenericVendors[] = {
    {nullptr, "Expense report", "88 Lakeshore Crescent", nullptr, "Port Alder", "ZQ", "48213", nullptr, kSalesman4First, kSalesman4Phone,
     kSalesman4Phone, nullptr, nullptr},
    {"Building Management Inc.", "Rent", "1450 Harbourview Road", nullptr, "Port Alder", "ZQ", "48213", nullptr, "Leona Fairweather",
     "(555) 417-3300", nullptr, nullptr, nullptr},
    {"Hydro Electric Company", "Electricity", "20 Generator Way", nullptr, "Millbrook", "ZQ", "48377", nullptr, nullptr, "(555) 545-1000",
     nullptr, nullptr, nullptr},
    {"Fast Courier", "Courier", "7 Depot Lane", nullptr, "Port Alder", "ZQ", "48219", nullptr, "Raj Patel", "(555) 762-8800", nullptr,
     nullptr, nullptr},
    {"Office Stuff Inc.", "Office supplies", "310 Commerce Avenue", nullptr, "Eastvale", "ZR", "48602", nullptr, "Carla Mendes",
     "(555) 492-7150", nullptr, "orders@officestuff.example", "www.officestuff.example"},
    {"Znadro Supply AG", "Inventory", "Hafenstrasse 12", nullptr, "Velden", "ZN", "40512", "Znadroland", "Ilse Bergmann", "(555) 838-2200",
     "(555) 838-2201", "sales@usasupply.example", "www.usasupply.example"},
    {"ZZ Tel", "Telephone", "55 Exchange Street", nullptr, "Port Alder", "ZQ", "48201", nullptr, nullptr, "(555) 310-2355", nullptr,
     nullptr, nullptr},
    {"Widget Supply Company", "Inventory", "9 Warehouse Road", nullptr, "Granton", "ZS", "47110", nullptr, "Pierre Lavoie",
     "(555) 250-6600", nullptr, nullptr, nullptr},
    {"Tax collector for Tax1", "Sales tax (Tax1)", "1 Treasury Plaza", nullptr, "Capital City", "ZC", "40001", nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr},
    {"Tax collector for Tax2", "Sales tax (Tax2)", "40 Revenue Row", nullptr, "Capital City", "ZC", "40002", nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr},
};

// Turns a missing text into a null value instead of an empty string.
SampleValue text(const char* t) { return t ? SampleValue(t) : SampleValue(); }

// Builds one Vendor row per kVendorTerms entry, taking the texts for the same index from the
// variant's table.
QList<SampleRow> vendorRows(SampleVariant v)
{
    const VendorText* texts = canadian(v) ? kCanadianVendors : kGenericVendors;
    QList<SampleRow> rows;
    // The loop bound comes from kVendorTerms alone, so a text table shorter than it would be read
    // past its end.
    for (int i = 0; i < int(std::size(kVendorTerms)); ++i) {
        const VendorTerms& t = kVendorTerms[i];
        const VendorText& x = texts[i];
        // A null name becomes the salesman's first and last name plus " (salesman)"; Notes is an
        // empty string rather than null, and the description is passed without text(), so every
        // description in both tables is set.
        rows.append(row({{"VendorID", t.id},
                         {"VendorNo", t.number},
                         {"VendorName", x.name ? QString::fromLatin1(x.name)
                                               : QString::fromLatin1(kSalesman4First) + QLatin1Char(' ') + QLatin1String(kSalesman4Last)
                                                     + QLatin1String(" (salesman)")},
                         {"AddressLine1", text(x.address1)},
                         {"AddressLine2", text(x.address2)},
                         {"City", text(x.city)},
                         {"StateProv", text(x.region)},
                         {"ZipCode", text(x.zip)},
                         {"Country", text(x.country)},
                         {"Contact", text(x.contact)},
                         {"Phone", text(x.phone)},
                         {"Fax", text(x.fax)},
                         {"EMail", text(x.email)},
                         {"WebPage", text(x.web)},
                         {"Notes", ""},
                         {"TaxNo", nullptr},
                         {"DefaultInvDescription", x.description},
                         {"DiscPC", t.discPc},
                         {"DiscDays", t.discDays},
                         {"NetDays", t.netDays},
                         {"DelayDays", t.delayDays},
                         {"CurrencyID", t.currencyId},
                         {"VendorTypeID", t.typeId},
                         {"Suspended", false}}));
    }
    return rows;
}

// Chooses whether an invoice or due day falls in the month before the current one or in the
// current one, as resolved by dateOf.
enum class Month { Previous, Current };

// One posted, unpaid payables invoice, with its distribution lines packed into a single string.
struct ApInvoice {
    int vendorId;
    const char* number; // nullptr: month, year and `letter`
    char letter;
    const char* description; // Canadian
    const char* genericDescription;
    Month month;
    int day; // 0: the last day of the previous month
    Month dueMonth;
    int dueDay;
    const char* amount;
    const char* poNumber;
    int currencyId;
    const char* lines; // "account amount; ..." in Seq order
};

// Twelve invoices whose array position becomes APInvoiceID 0 to 11; apInvoiceRows and apLineRows
// walk this array in the same order, so reordering it moves lines and ids together, while
// NextInvoiceID and the vendor balances must be kept in step by hand.
const ApInvoice kApInvoices[] = {
    {10001, nullptr, 'R', "Rent", nullptr, Month::Previous, 1, Month::Previous, 1, "1500.00", nullptr, 1, "6000 1500.00"},
    {10006, "1126001", 0, "Telephone", nullptr, Month::Previous, 8, Month::Previous, 28, "1027.20", nullptr, 1,
     "5113 450.00; 5125 310.00; 5126 200.00; 1195 67.20"},
    {10003, "77203", 0, "Courier", nullptr, Month::Previous, 10, Month::Previous, 15, "251.85", nullptr, 1, "5112 235.37; 1195 16.48"},
    {10002, "298220", 0, "Electricity", nullptr, Month::Previous, 10, Month::Previous, 20, "133.75", nullptr, 1, "6002 125.00; 1195 8.75"},
    {10000, "103", 0, "Expense report", nullptr, Month::Previous, 0, Month::Previous, 0, "455.07", nullptr, 1,
     "5110 229.00; 5114 112.00; 5116 84.30; 1195 29.77"},
    {10009, nullptr, 'P', "Sales tax (PST)", "Sales tax (Tax2)", Month::Previous, 0, Month::Current, 5, "3127.43", nullptr, 1,
     "2041 3127.43"},
    {10008, nullptr, 'G', "Sales tax (GST)", "Sales tax (Tax1)", Month::Previous, 0, Month::Current, 21, "4034.58", nullptr, 1,
     "1195 -122.20; 2040 4156.78"},
    {10001, nullptr, 'R', "Rent", nullptr, Month::Current, 1, Month::Current, 1, "1500.00", nullptr, 1, "6000 1500.00"},
    {10004, "30205", 0, "Office supplies", nullptr, Month::Current, 2, Month::Current, 27, "627.45", nullptr, 1, "5111 586.40; 1195 41.05"},
    {10007, "88350", 0, "Inventory", nullptr, Month::Current, 1, Month::Current, 26, "82509.84", "1507", 1, "1200 77112.00; 1195 5397.84"},
    {10005, "300229", 0, "Inventory", nullptr, Month::Current, 1, Month::Current, 8, "6267.60", "1508", 2, "1200 6267.60"},
    {10006, "1207231", 0, "Telephone", nullptr, Month::Current, 8, Month::Current, 28, "1003.13", nullptr, 1,
     "5113 450.00; 5125 287.50; 5126 200.00; 1195 65.63"},
};

// Resolves a Month and day against the sample dates; day 0 is handled only for Month::Previous,
// where it means the last day of that month.
QDate dateOf(const SampleDates& d, Month m, int day)
{
    if (m == Month::Current) return d.current(day);
    return day ? d.previous(day) : d.lastOfPrevious();
}

// Emits one APInv row per invoice, all posted and with the full amount still owing.
QList<SampleRow> apInvoiceRows(const SampleDates& d, SampleVariant v)
{
    QList<SampleRow> rows;
    // Counts in the same order as the id in apLineRows, which keeps each line pointing at its
    // invoice.
    int id = 0;
    for (const ApInvoice& inv : kApInvoices) {
        const QDate date = dateOf(d, inv.month, inv.day);
        QString number;
        // Without a fixed number, the month is written without padding, so month 3 gives "3", then
        // the four-digit year, then the letter, such as 'R' for rent.
        if (inv.number) {
            number = QString::fromLatin1(inv.number);
        } else {
            // Rent and tax remittances: month and year of the invoice, then the letter.
            number = QString::number(date.month()) + QString::number(date.year()) + QLatin1Char(inv.letter);
        }
        // The amount string must agree with the sum of the invoice's lines; for the first
        // telephone invoice 450.00 + 310.00 + 200.00 + 67.20 = 1027.20.
        const kt7::Money amount = money(inv.amount);
        // The generic variant uses genericDescription only where one is set, which is just the two
        // tax remittances; GLPeriod and GLYear follow the invoice date rather than the due date.
        rows.append(row({{"APInvoiceID", id++},
                         {"VendorID", inv.vendorId},
                         {"InvoiceNo", number},
                         {"Description", !canadian(v) && inv.genericDescription ? inv.genericDescription : inv.description},
                         {"InvoiceDate", date},
                         {"DueDate", dateOf(d, inv.dueMonth, inv.dueDay)},
                         {"DiscountDate", nullptr},
                         {"InvoiceAmount", amount},
                         {"PaidAmount", nullptr},
                         {"DiscountAmount", nullptr},
                         {"DiscPC", nullptr},
                         {"DiscountTaken", nullptr},
                         {"Owing", amount},
                         {"PurchaseOrderNo", text(inv.poNumber)},
                         {"GLPeriod", date.month()},
                         {"GLYear", date.year()},
                         {"Posted", true},
                         {"CurrencyID", inv.currencyId}}));
    }
    return rows;
}

// Expands each invoice's lines string into APInvDet rows.
QList<SampleRow> apLineRows()
{
    QList<SampleRow> rows;
    // Advanced once per invoice, after all its lines, so it matches the APInvoiceID given by
    // apInvoiceRows.
    int id = 0;
    for (const ApInvoice& inv : kApInvoices) {
        // Seq starts again at 1 for each invoice, in the order the lines are written.
        int seq = 1;
        // Items are split on ';', so a trailing ';' would leave an empty item with no amount part.
        for (const QString& item : QString::fromLatin1(inv.lines).split(QLatin1Char(';'))) {
            // Expects exactly one space between account number and amount; "1195 -122.20" gives
            // account 1195 and amount -122.20, and a second space would leave parts.at(1) empty.
            const QStringList parts = item.trimmed().split(QLatin1Char(' '));
            rows.append(row({{"APInvoiceID", id},
                             {"Seq", seq++},
                             {"GLAccountID", accountId(parts.at(0).toInt())},
                             {"SubAccount1ID", nullptr},
                             {"SubAccount2ID", nullptr},
                             {"SubAccount3ID", nullptr},
                             {"GLAmount", money(parts.at(1).toLatin1().constData())}}));
        }
        ++id;
    }
    return rows;
}

// Vendor balances are kept separately and must equal the sum of each vendor's owing amounts in
// kApInvoices.
QList<SampleRow> vendorBalanceRows()
{
    // Vendor 10001 has two rents, 1500.00 + 1500.00 = 3000.00, and vendor 10006 two telephone
    // bills, 1027.20 + 1003.13 = 2030.33; every other vendor has one invoice.
    static const std::pair<int, const char*> balances[] = {
        {10000, "455.07"},  {10001, "3000.00"}, {10002, "133.75"},   {10003, "251.85"},  {10004, "627.45"},
        {10005, "6267.60"}, {10006, "2030.33"}, {10007, "82509.84"}, {10008, "4034.58"}, {10009, "3127.43"},
    };
    QList<SampleRow> rows;
    for (const auto& [vendor, balance] : balances) rows.append(row({{"VendorID", vendor}, {"Balance", money(balance)}}));
    return rows;
}

} // namespace

// Adds the seven payables tables under their names; the invoice rows depend on the dates and
// variant, the vendor rows only on the variant.
void addPayablesTables(TableRows& out, const SampleDates& d, SampleVariant v)
{
    out.insert(QStringLiteral("APInv"), apInvoiceRows(d, v));
    // 12 is the next id after the twelve invoices numbered 0 to 11.
    out.insert(QStringLiteral("APInvCtl"), {row({{"NextInvoiceID", 12}})});
    out.insert(QStringLiteral("APInvDet"), apLineRows());
    out.insert(QStringLiteral("VBalance"), vendorBalanceRows());
    // Both counters continue one past the last vendor, number 1010 and id 10009.
    out.insert(QStringLiteral("VendCtl"), {row({{"NextVendorNo", 1011}, {"NextVendorID", 10010}})});
    out.insert(QStringLiteral("Vendor"), vendorRows(v));
    // Type 3 is defined but given to no vendor in kVendorTerms, which uses only types 1 and 2.
    out.insert(QStringLiteral("VendType"),
               {row({{"VendorTypeID", 1}, {"TypeName", "Admin"}}), row({{"VendorTypeID", 2}, {"TypeName", "Inventory"}}),
                row({{"VendorTypeID", 3}, {"TypeName", "Shipping"}})});
}

} // namespace kt7::sample::detail
