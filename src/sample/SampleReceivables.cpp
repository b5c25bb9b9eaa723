// Receivables rows of the sample company: taxes, salesmen, customer types,
// customers with their balances, and the printed, posted and unpaid AR
// invoices with their lines.
#include "sample/SampleBuild.h"
#include "sample/SampleNames.h"

namespace kt7::sample::detail {

namespace {

// Maps a null pointer to a null value and any other pointer to its text, so each nullptr in the
// customer and invoice tables ends up as a null field rather than an empty one.
SampleValue text(const char* t) { return t ? SampleValue(t) : SampleValue(); }

// Builds the three tax rows; only the names and descriptions depend on the variant, through pick.
// The codes G, P and H are the letters used by the invoices' bucket codes and the lines' TaxCodes.
// arInvoiceRows repeats tax 1's and tax 2's code and 7% rate on each invoice, so a change here
// must be made there too.
QList<SampleRow> taxRows(SampleVariant v)
{
    return {
        row({{"TaxID", 1},
             {"TaxName", pick(v, "GST", "Tax1")},
             {"Rate", 7.0},
             {"TaxCode", "G"},
             {"TaxDescription", pick(v, "GST", "Tax1 (GST)")},
             {"TaxGLAccountID", 19}}),
        row({{"TaxID", 2},
             {"TaxName", pick(v, "PST", "Tax2")},
             {"Rate", 7.0},
             {"TaxCode", "P"},
             {"TaxDescription", pick(v, "PST", "Tax2")},
             {"TaxGLAccountID", 20}}),
        row({{"TaxID", 3},
             {"TaxName", pick(v, "HST", "Tax3")},
             {"Rate", 15.0},
             {"TaxCode", "H"},
             {"TaxDescription", pick(v, "HST", "Tax3")},
             {"TaxGLAccountID", 21}}),
    };
}

// Builds the salesmen with IDs 1, 3 and 4, the only SalesmanID values kCustomerKeys uses; there is
// no ID 2. The house account leaves first name and job title null.
QList<SampleRow> salesmanRows()
{
    return {
        row({{"SalesmanID", 1}, {"LastName", "House Account"}, {"FirstName", nullptr}, {"JobTitle", nullptr}, {"Notes", ""}}),
        row({{"SalesmanID", 3},
             {"LastName", "Okafor"},
             {"FirstName", "Grace"},
             {"JobTitle", "Eastern Sales Manager"},
             {"BusinessPhone", "(555) 391-4420"},
             {"EMail", "grace.okafor@sampledata.example"},
             {"Notes", ""}}),
        row({{"SalesmanID", 4},
             {"LastName", kSalesman4Last},
             {"FirstName", kSalesman4First},
             {"JobTitle", "Western Sales Manager"},
             {"BusinessPhone", kSalesman4Phone},
             {"EMail", "martin.delacroix@sampledata.example"},
             {"Notes", ""}}),
    };
}

// The key and numeric fields of one customer; an empty {} leaves that field null in customerRows.
struct CustomerKeys {
    int id;
    const char* number;
    // Customer 10002's invoices carry currency 2 and customer 10017's carry currency 3, matching
    // this field.
    int currencyId;
    SampleValue tax1, tax2;
    SampleValue discPc, discDays, netDays;
    SampleValue creditLimit;
    SampleValue salesmanId, typeId;
    // Cash on delivery; customerRows also clears PrintStatement and AllowBackorders when it is
    // set.
    bool cod;
};

// Seven customers, in the same order as both text tables. customerRows pairs them by index, so an
// entry added or moved here must be added or moved there too. The cash customer 10005 has number
// "0", COD set and no terms, salesman or type. CustCtl's next ID 10018 and next number 1019 follow
// the last entry.
const CustomerKeys kCustomerKeys[] = {
    {10000, "1001", 1, 1, 2, {}, {}, 30, {}, 1, 1, false},
    {10001, "1002", 1, 1, {}, {}, {}, 30, kt7::Money::fromCents(500000), 3, 3, false},
    {10002, "1003", 2, {}, {}, 2.0, 10, 30, {}, 1, 1, false},
    {10003, "1004", 1, 1, 2, {}, {}, 30, {}, 4, 3, false},
    {10004, "1005", 1, 1, 2, {}, {}, 30, {}, 3, 1, false},
    {10005, "0", 1, 1, 2, {}, {}, {}, {}, {}, {}, true},
    {10017, "1018", 3, {}, {}, {}, {}, 30, {}, 1, 3, false},
};

// The texts of a customer; nullptr leaves the field null.
struct CustomerText {
    const char* name;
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
    const char* shipName;
    const char* shipAddress1;
    const char* shipAddress2;
    const char* shipCity;
    const char* shipRegion;
    const char* shipZip;
    const char* shipCountry;
};

// Entry i holds the text of kCustomerKeys[i]; only the fifth and seventh have a ship-to address,
// and the others leave those fields null.
const CustomerText kCanadianCustomers[] = {
    {"A1 Distributors Canada Ltd.", "2200 Distribution Drive", nullptr, "Surrey", "BC", "V3S 8K2", "Canada", "Hannah Cole",
     "(555) 576-1200", nullptr, "hcole@a1dist.example", "www.a1dist.example", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr},
    {"Canadian Wholesale Ltd.", "14 Market Square", nullptr, "Winnipeg", "MB", "R3C 2E6", "Canada", "Louis Tremblay", "(555) 942-3100",
     nullptr, "louis@cdnwholesale.example", "www.cdnwholesale.example", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"American Retailers Inc.", "600 Main Street", nullptr, "Seattle", "WA", "98104", "USA", kCustomer10002Contact, "(555) 622-4800",
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Canuck Consolidated Ltd.", "77 Maple Avenue", nullptr, "Kamloops", "BC", "V2C 1M3", "Canada", "Sam Whitford", "(555) 374-2900",
     "(555) 374-2901", "sam@canuckcons.example", "www.canuckcons.example", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Eskimo Widgets (1867) Ltd.", "1867 Confederation Way", nullptr, "Edmonton", "AB", "T5J 3N4", "Canada", "Nora Sinclair",
     "(555) 428-1867", nullptr, "nora@coolwidgets.example", "www.coolwidgets.example", "Widget Emporium Warehouse", "45 Storage Road",
     nullptr, "Leduc", "AB", "T9E 7C5", "Canada"},
    {"Miscellaneous Cash", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"British Widget Importers Ltd.", "Unit 4, Riverside Estate", "Canal Street", "Leeds", nullptr, "LS1 4AP", "UK", "Oliver Hughes",
     nullptr, nullptr, nullptr, nullptr, "British Widget Importers (warehouse)", "Dock 9, Portside", "Quay Road", "Hull", nullptr,
     "HU1 2BQ", "UK"},
};

// The same layout, entry for entry, for the other variant, with the same phone numbers but other
// names and places.
const CustomerText kGenericCustomers[] = {
    {"A1 Distributors Ltd.", "2200 Distribution Drive", nullptr, "Port Alder", "ZQ", "48230", nullptr, "Hannah Cole", "(555) 576-1200",
     nullptr, "hcole@a1dist.example", "www.a1dist.example", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Brightwater Wholesale Ltd.", "14 Market Square", nullptr, "Brightwater", "ZR", "48550", nullptr, "Louis Tremblay", "(555) 942-3100",
     nullptr, "louis@cdnwholesale.example", "www.cdnwholesale.example", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Znadro Electronik AG", "Marktplatz 6", nullptr, "Velden", "ZN", "40520", "Znadroland", "Klaus Weber", "(555) 622-4800", nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Lucky Consolidated Ltd.", "77 Maple Avenue", nullptr, "Millbrook", "ZQ", "48380", nullptr, "Sam Whitford", "(555) 374-2900",
     "(555) 374-2901", "sam@canuckcons.example", "www.canuckcons.example", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Cool Widgets (1867) Ltd.", "1867 Founders Way", nullptr, "Granton", "ZS", "47120", nullptr, "Nora Sinclair", "(555) 428-1867",
     nullptr, "nora@coolwidgets.example", "www.coolwidgets.example", "Widget Emporium Warehouse", "45 Storage Road", nullptr, "Granton",
     "ZS", "47125", nullptr},
    {"Miscellaneous Cash", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Foreign Widget Importers Ltd.", "Unit 4, Riverside Estate", "Canal Street", "Northport", nullptr, "FL1 4AP", "Foreignland",
     "Oliver Hughes", nullptr, nullptr, nullptr, nullptr, "Foreign Widget Importers (warehouse)", "Dock 9, Portside", "Quay Road",
     "Eastharbour", nullptr, "FL9 2BQ", "Foreignland"},
};

// Picks the text table by variant and joins each key entry with the text at the same index. For i
// = 2 that is customer 10002, number "1003", currency 2, 2% discount within 10 days and net 30,
// with the third text entry's name and address.
QList<SampleRow> customerRows(SampleVariant v)
{
    const CustomerText* texts = canadian(v) ? kCanadianCustomers : kGenericCustomers;
    QList<SampleRow> rows;
    // The loop is bounded by the key table, so each text table must hold at least as many entries.
    for (int i = 0; i < int(std::size(kCustomerKeys)); ++i) {
        const CustomerKeys& k = kCustomerKeys[i];
        const CustomerText& x = texts[i];
        // Exemption and tax numbers are null for every customer. PrintStatement and
        // AllowBackorders are the opposite of COD, so only 10005 has them off.
        rows.append(row({{"CustomerID", k.id},
                         {"CustomerNo", k.number},
                         {"CustomerName", x.name},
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
                         {"Tax1ID", k.tax1},
                         {"Tax2ID", k.tax2},
                         {"Tax1ExemptionNo", nullptr},
                         {"Tax2ExemptionNo", nullptr},
                         {"TaxNo", nullptr},
                         {"CurrencyID", k.currencyId},
                         {"CreditLimit", k.creditLimit},
                         {"DiscPC", k.discPc},
                         {"DiscDays", k.discDays},
                         {"NetDays", k.netDays},
                         {"COD", k.cod},
                         {"Suspended", false},
                         {"PrintStatement", !k.cod},
                         {"AllowBackorders", !k.cod},
                         {"SalesmanID", k.salesmanId},
                         {"CustomerTypeID", k.typeId},
                         {"CustomerMessage", ""},
                         {"Notes", ""},
                         {"ShipToName", text(x.shipName)},
                         {"ShipToAddressLine1", text(x.shipAddress1)},
                         {"ShipToAddressLine2", text(x.shipAddress2)},
                         {"ShipToCity", text(x.shipCity)},
                         {"ShipToStateProv", text(x.shipRegion)},
                         {"ShipToZipCode", text(x.shipZip)},
                         {"ShipToCountry", text(x.shipCountry)}}));
    }
    return rows;
}

// Each balance is the sum of the InvoiceAmount of that customer's invoices in kArInvoices, all of
// which are unpaid: 10000 has 3499.80 + 53950.50 = 57450.30. The cash customer 10005 has no
// invoices and no row. Changing an invoice amount means changing the balance here.
QList<SampleRow> customerBalanceRows()
{
    static const std::pair<int, const char*> balances[] = {
        {10000, "57450.30"}, {10001, "4128.22"}, {10002, "12634.35"}, {10003, "1008.17"}, {10004, "66656.56"}, {10017, "1316.20"},
    };
    QList<SampleRow> rows;
    for (const auto& [customer, balance] : balances) rows.append(row({{"CustomerID", customer}, {"Balance", money(balance)}}));
    return rows;
}

// Which taxes an invoice charges: Both is tax 1 and tax 2, FirstOnly is tax 1 alone, and None is
// neither.
enum class Taxes { Both, FirstOnly, None };

// One printed and posted invoice with its terms, total, taxable buckets and lines; its position in
// kArInvoices gives its ARInvoiceID.
struct ArInvoice {
    const char* number;
    int customerId;
    int warehouseId;
    // True puts the invoice on `day` of the current month; false puts it on that day of the
    // previous month.
    bool currentMonth;
    int day;
    const char* description;
    const char* poNumber;
    double discPc;
    int discDays, netDays;
    // The total with tax, as a decimal string. 10251's lines make 500 x 0.80 + 300 x 8.90 =
    // 3070.00, and 7% plus 7% gives 3070.00 x 1.14 = 3499.80.
    const char* amount;
    int currencyId;
    // 0 on the currency 1 invoices here; set only on the invoices in currencies 2 and 3.
    double exchangeRate;
    Taxes taxes;
    const char* bucketCodes; // the codes of the three taxable buckets
    // The taxable amount of each bucket, in the order of bucketCodes. In 10254 the P bucket,
    // 41607.50, leaves out the 12000.00 of labour, which G and H include for 53607.50. Each tax is
    // rounded on its own (2912.53 + 3752.53), giving a total of 60272.56.
    const char* buckets[3];
    // Lines: "seq qty item price [| description]" separated by ';'.
    const char* lines;
};

// Twelve invoices, numbered 10251 to 10262; ARInvCtl's next ID 12 and next number 10263 follow
// from them. In 10262 the codes run "GHP", so its third bucket, 36.75, is the part outside labour.
const ArInvoice kArInvoices[] = {
    {"10251",
     10000,
     1,
     false,
     4,
     nullptr,
     nullptr,
     0,
     0,
     30,
     "3499.80",
     1,
     0,
     Taxes::Both,
     "PGH",
     {"3070.00", "3070.00", "3070.00"},
     "2 500 5 0.80; 3 300 7 8.90"},
    {"10252",
     10002,
     1,
     false,
     7,
     "Widget A Kits",
     kCustomer10002Contact,
     2,
     10,
     30,
     "11857.50",
     2,
     1.47,
     Taxes::None,
     "PGH",
     {"11857.50", "11857.50", "11857.50"},
     "1 250 1 15.40; 2 250 4 5.08; 3 250 9 26.95"},
    {"10253",
     10017,
     2,
     false,
     12,
     "Widget C Kits",
     "7820-1",
     0,
     0,
     0,
     "1316.20",
     3,
     2.34,
     Taxes::None,
     "PGH",
     {"1316.20", "1316.20", "1316.20"},
     "1 20 3 39.29; 2 20 6 17.50; 3 20 8 9.02"},
    {"10254",
     10004,
     1,
     false,
     15,
     "Widgets (special price)",
     nullptr,
     0,
     0,
     30,
     "60272.56",
     1,
     0,
     Taxes::Both,
     "PGH",
     {"41607.50", "53607.50", "53607.50"},
     "1 150 1 19.80; 2 150 2 6.75; 3 500 3 75.25; 4 150 10 80.00 | Installation"},
    {"10255",
     10001,
     2,
     false,
     24,
     nullptr,
     nullptr,
     0,
     0,
     30,
     "2894.35",
     1,
     0,
     Taxes::FirstOnly,
     "PGH",
     {"2705.00", "2705.00", "2705.00"},
     "1 350 2 7.50; 2 100 5 0.80"},
    {"10256",
     10003,
     1,
     true,
     1,
     "Widget C (installed)",
     nullptr,
     0,
     0,
     30,
     "393.66",
     1,
     0,
     Taxes::Both,
     "PGH",
     {"82.50", "362.50", "362.50"},
     "1 1 3 82.50; 2 3.5 10 80.00 | Installation of widgets"},
    {"10257",
     10000,
     1,
     true,
     2,
     "Widget C Kits",
     nullptr,
     0,
     0,
     30,
     "53950.50",
     1,
     0,
     Taxes::Both,
     "PGH",
     {"47325.00", "47325.00", "47325.00"},
     "1 300 3 82.50; 2 300 6 36.75; 3 300 9 38.50"},
    {"10258",
     10001,
     2,
     true,
     2,
     nullptr,
     nullptr,
     0,
     0,
     30,
     "738.30",
     1,
     0,
     Taxes::FirstOnly,
     "PGH",
     {"110.00", "690.00", "690.00"},
     "1 5 1 22.00; 2 7.25 10 80.00 | Installation of widgets"},
    {"10259",
     10004,
     1,
     true,
     2,
     "Widgets (special price)",
     nullptr,
     0,
     0,
     30,
     "6384.00",
     1,
     0,
     Taxes::Both,
     "PGH",
     {"5600.00", "5600.00", "5600.00"},
     "1 50 1 22.00; 2 50 2 7.50; 3 50 3 82.50"},
    {"10260",
     10003,
     1,
     true,
     2,
     nullptr,
     nullptr,
     0,
     0,
     30,
     "614.51",
     1,
     0,
     Taxes::Both,
     "PGH",
     {"539.05", "539.05", "539.05"},
     "1 2 1 22.00; 2 2 2 7.50; 3 2 3 82.50; 4 3 4 7.25; 5 3 5 0.80; 6 3 6 36.75; 7 1 7 8.90; 8 5 8 18.95; "
     "9 2 9 38.50"},
    {"10261",
     10002,
     2,
     true,
     3,
     nullptr,
     nullptr,
     2,
     10,
     30,
     "776.85",
     2,
     1.5,
     Taxes::None,
     "PGH",
     {"776.85", "776.85", "776.85"},
     "1 4 1 22.00; 2 3 2 7.50; 3 1 3 82.50; 4 10 4 7.25; 5 10 5 0.80; 6 3 6 36.75; 7 27 7 8.90; 8 4 8 18.95; "
     "9 2 9 38.50"},
    {"10262",
     10001,
     1,
     true,
     3,
     "Repairs and scheduled maintenance",
     nullptr,
     0,
     0,
     30,
     "495.57",
     1,
     0,
     Taxes::FirstOnly,
     "GHP",
     {"463.15", "463.15", "36.75"},
     "1 2.5 10 80.00 | Repair main widget assembly; 2 1.33 10 80.00 | Install new support bracket; "
     "3 1 6 36.75; 4 0.5 10 80.00 | Clean, lubricate, and rotate sprockets; "
     "5 1 10 80.00 | Check fluid levels, switches and levers"},
};

// Builds one row per invoice, each printed, posted and unpaid: Owing equals the amount, and the
// paid, discount and write-off amounts are null. IDs count from 0 in table order, and arLineRows
// repeats that count.
QList<SampleRow> arInvoiceRows(const SampleDates& d)
{
    QList<SampleRow> rows;
    int id = 0;
    for (const ArInvoice& inv : kArInvoices) {
        // d resolves the day in the current or previous month, and the GL period and year are
        // taken from the result.
        const QDate date = inv.currentMonth ? d.current(inv.day) : d.previous(inv.day);
        const kt7::Money amount = money(inv.amount);
        // FirstOnly keeps tax 1 and drops tax 2; None drops both, leaving ID 0 and rate 0.
        const bool tax1 = inv.taxes != Taxes::None;
        const bool tax2 = inv.taxes == Taxes::Both;
        // A tax the customer does not pay is stored as ID 0 and rate 0.
        SampleRow r = row({{"ARInvoiceID", id++},
                           {"CustomerID", inv.customerId},
                           {"InvoiceNo", inv.number},
                           {"WarehouseID", inv.warehouseId},
                           {"Description", text(inv.description)},
                           {"InvoiceDate", date},
                           {"InvoiceAmount", amount},
                           {"PaidAmount", nullptr},
                           {"DiscTakenAmount", nullptr},
                           {"WriteOffAmount", nullptr},
                           {"Owing", amount},
                           {"DiscPC", inv.discPc},
                           {"DiscDays", inv.discDays},
                           {"NetDays", inv.netDays},
                           {"COD", false},
                           {"PurchaseOrderNo", text(inv.poNumber)},
                           {"GLPeriod", date.month()},
                           {"GLYear", date.year()},
                           {"Printed", true},
                           {"Posted", true},
                           {"Tax1ID", tax1 ? 1 : 0},
                           {"Tax2ID", tax2 ? 2 : 0},
                           {"Tax1Code", tax1 ? SampleValue("G") : SampleValue()},
                           {"Tax2Code", tax2 ? SampleValue("P") : SampleValue()},
                           {"Tax1Rate", tax1 ? 7.0 : 0.0},
                           {"Tax2Rate", tax2 ? 7.0 : 0.0}});
        // The bucket fields are appended after the row is built, numbered 1 to 3 from buckets[0]
        // to buckets[2].
        for (int b = 0; b < 3; ++b) r.fields.append({QStringLiteral("TaxableAmount%1").arg(b + 1), money(inv.buckets[b])});
        for (int b = 0; b < 3; ++b)
            r.fields.append({QStringLiteral("TaxableAmtCode%1").arg(b + 1), QString(QLatin1Char(inv.bucketCodes[b]))});
        r.fields.append({QStringLiteral("ExchangeRate"), inv.exchangeRate});
        r.fields.append({QStringLiteral("CurrencyID"), inv.currencyId});
        rows.append(r);
    }
    return rows;
}

// Parses each invoice's lines text into rows. "4 150 10 80.00 | Installation" splits at '|' into
// the numbers and the description, then at spaces into Seq 4, Quantity 150, ItemID 10 and
// UnitPrice 80.00, with ItemOvDesc "Installation". Without '|' the description is null.
QList<SampleRow> arLineRows()
{
    QList<SampleRow> rows;
    int id = 0;
    for (const ArInvoice& inv : kArInvoices) {
        // Splitting at ';' leaves a leading space on each line after the first, and the trim below
        // removes it. Within a line the parts must be separated by exactly one space each.
        for (const QString& line : QString::fromLatin1(inv.lines).split(QLatin1Char(';'))) {
            const QStringList halves = line.split(QLatin1Char('|'));
            const QStringList p = halves.at(0).trimmed().split(QLatin1Char(' '));
            // ItemID 10 decides the TaxCodes below; it is the item of every line that has a
            // description.
            const int item = p.at(2).toInt();
            rows.append(row({{"ARInvoiceID", id},
                             {"Seq", p.at(0).toInt()},
                             {"Quantity", p.at(1).toDouble()},
                             {"ItemID", item},
                             {"UnitPrice", money(p.at(3).toLatin1().constData())},
                             // Labour carries only the first and third tax's codes.
                             {"TaxCodes", item == 10 ? "GH" : "PGH"},
                             {"ItemOvDesc", halves.size() > 1 ? SampleValue(halves.at(1).trimmed()) : SampleValue()},
                             {"UnitCost", nullptr}}));
        }
        // Advanced once per invoice, not per line, so the lines of the nth invoice carry the ID
        // arInvoiceRows gave that invoice.
        ++id;
    }
    return rows;
}

} // namespace

// Fills each receivables table under its name. The control rows hold the next free invoice and
// customer IDs and numbers past those the rows use. The customer types 1 to 3 include type 2,
// which no customer uses.
void addReceivablesTables(TableRows& out, const SampleDates& d, SampleVariant v)
{
    out.insert(QStringLiteral("ARInv"), arInvoiceRows(d));
    out.insert(QStringLiteral("ARInvCtl"), {row({{"NextInvoiceID", 12}, {"NextInvoiceNo", 10263}})});
    out.insert(QStringLiteral("ARInvDet"), arLineRows());
    out.insert(QStringLiteral("CBalance"), customerBalanceRows());
    out.insert(QStringLiteral("CustCtl"), {row({{"NextCustomerNo", 1019}, {"NextCustomerID", 10018}})});
    out.insert(QStringLiteral("Customer"), customerRows(v));
    out.insert(QStringLiteral("CusType"),
               {row({{"CustomerTypeID", 1}, {"TypeName", "General"}}), row({{"CustomerTypeID", 2}, {"TypeName", "Government"}}),
                row({{"CustomerTypeID", 3}, {"TypeName", "Wholesaler"}})});
    out.insert(QStringLiteral("Salesman"), salesmanRows());
    out.insert(QStringLiteral("Tax"), taxRows(v));
}

} // namespace kt7::sample::detail
