// Ledger rows of the sample company: the company record, currencies, banks,
// chart of accounts, budget, the two statement layouts and the unposted
// journal vouchers.
#include "sample/SampleBuild.h"
#include "platform/system/Version.h"

#include <QMap>
#include <QStringList>
#include <cstring>
#include <stdexcept>

namespace kt7::sample::detail {

namespace {

// One account of the chart. A null genericName falls back to the currency-suffix rewrite in
// accountName.
struct Account {
    int id;
    int number;
    int type;                // 1 asset, 2 liability, 3 revenue, 4 expense, 5 equity
    const char* name;        // the Canadian name
    const char* genericName; // nullptr: derived from the Canadian name
};

// IDs 6 and 25 are not used; the last three accounts come after the 9000s.
const Account kAccounts[] = {
    {1, 1005, 1, "Bank - CAD", nullptr},
    {2, 1006, 1, "Bank - USD", nullptr},
    {3, 1007, 1, "Bank - GBP", nullptr},
    {4, 1110, 1, "Accounts Receivable - CAD", nullptr},
    {5, 1111, 1, "Accounts Receivable Journal - CAD", nullptr},
    {7, 1120, 1, "Accounts Receivable - USD", nullptr},
    {8, 1121, 1, "Accounts Receivable Journal - USD", nullptr},
    {9, 1122, 1, "Exchange on Foreign Receivables - USD", nullptr},
    {10, 1130, 1, "Accounts Receivable - GBP", nullptr},
    {11, 1131, 1, "Accounts Receivable Journal - GBP", nullptr},
    {12, 1132, 1, "Exchange on Foreign Receivables - GBP", nullptr},
    {13, 1195, 1, "GST Receivable", "Tax1 (GST) Receivable"},
    {14, 1200, 1, "Inventory", nullptr},
    {15, 1721, 1, "Computer Equipment", nullptr},
    {16, 1722, 1, "Furniture and Fixtures", nullptr},
    {17, 1821, 2, "Accumulated Depreciation Computer Equipment", nullptr},
    {18, 1822, 2, "Accumulated Depreciation Furniture and Fixtures", nullptr},
    {19, 2040, 2, "GST Payable", "Tax1 (GST) Payable"},
    {20, 2041, 2, "PST Payable", "Tax2 Payable"},
    {21, 2042, 2, "HST Payable", "Tax3 Payable"},
    {22, 2050, 2, "Accrued Income Tax Payable", nullptr},
    {23, 2110, 2, "Accounts Payable - CAD", nullptr},
    {24, 2111, 2, "Accounts Payable Journal - CAD", nullptr},
    {26, 2120, 2, "Accounts Payable - USD", nullptr},
    {27, 2121, 2, "Accounts Payable Journal - USD", nullptr},
    {28, 2122, 2, "Exchange on Foreign Payables - USD", nullptr},
    {29, 2130, 2, "Accounts Payable - GBP", nullptr},
    {30, 2131, 2, "Accounts Payable Journal - GBP", nullptr},
    {31, 2132, 2, "Exchange on Foreign Payables - GBP", nullptr},
    {32, 3110, 5, "Retained Earnings", nullptr},
    {33, 3111, 4, "Salary", nullptr},
    {34, 4000, 3, "Sales", nullptr},
    {35, 4910, 3, "Cash Discounts - CAD", nullptr},
    {36, 4920, 3, "Cash Discounts - USD", nullptr},
    {37, 4930, 3, "Cash Discounts - GBP", nullptr},
    {38, 5000, 4, "Cost of Goods Sold", nullptr},
    {39, 5110, 4, "Auto Supplies", nullptr},
    {40, 5111, 4, "Office Supplies", nullptr},
    {41, 5112, 4, "Courier", nullptr},
    {42, 5113, 4, "Telephone - Line Charge", nullptr},
    {43, 5114, 4, "Postage", nullptr},
    {44, 5115, 4, "Banking Charges", nullptr},
    {45, 5116, 4, "Meals and Entertainment", nullptr},
    {46, 5117, 4, "Travelling", nullptr},
    {47, 5118, 4, "Professional Fees", nullptr},
    {48, 5119, 4, "Business Taxes and Licenses", nullptr},
    {49, 5120, 4, "Charitable Donations", nullptr},
    {50, 5121, 4, "Courses and Training", nullptr},
    {51, 5122, 4, "Dues and Memberships", nullptr},
    {52, 5123, 4, "Magazines and Books", nullptr},
    {53, 5124, 4, "Promo and Gifts", nullptr},
    {54, 5125, 4, "Telephone - Long Distance Charges", nullptr},
    {55, 5126, 4, "Advertising - Yellow Pages", nullptr},
    {56, 5127, 4, "Small Tools", nullptr},
    {57, 6000, 4, "Rent on Building", nullptr},
    {58, 6002, 4, "Electricity", nullptr},
    {59, 6003, 4, "Insurance", nullptr},
    {60, 6004, 4, "Water", nullptr},
    {61, 6005, 4, "Property Taxes", nullptr},
    {62, 7121, 4, "Depreciation Computer Equipment", nullptr},
    {63, 7122, 4, "Depreciation Furniture and Fixtures", nullptr},
    {64, 7820, 4, "Misc Income and Expense", nullptr},
    {65, 8000, 4, "Management Compensation", nullptr},
    {66, 9020, 4, "Gain/Loss Foreign Exchange - USD", nullptr},
    {67, 9021, 4, "Gain/Loss Foreign Exchange - GBP", nullptr},
    {68, 9025, 4, "Bad Debts", nullptr},
    {69, 9030, 4, "Purchase Discounts - CAD", nullptr},
    {70, 9031, 4, "Purchase Discounts - USD", nullptr},
    {71, 9032, 4, "Purchase Discounts - GBP", nullptr},
    {72, 2001, 2, "Revenue Collected in Advance", nullptr},
    {73, 5128, 4, "Freight", nullptr},
    {74, 9075, 4, "Income Tax", nullptr},
};

// The Canadian variant uses the name as listed. The generic variant uses the explicit generic name
// if there is one, else the first matching currency ending is replaced: "Accounts Payable - USD"
// becomes "Accounts Payable - Foreign 1". Names with none of the three endings stay unchanged.
QString accountName(const Account& a, SampleVariant v)
{
    QString name = QString::fromLatin1(a.name);
    if (canadian(v)) return name;
    if (a.genericName) return QString::fromLatin1(a.genericName);
    static const std::pair<const char*, const char*> endings[] = {
        {" - CAD", " - Domestic"}, {" - USD", " - Foreign 1"}, {" - GBP", " - Foreign 2"}};
    for (const auto& [from, to] : endings)
        if (name.endsWith(QLatin1String(from))) return name.chopped(int(std::strlen(from))) + QLatin1String(to);
    return name;
}

QList<SampleRow> companyRows(const SampleDates& d, SampleVariant v)
{
    // FiscalYear is the year of the month before last, the earliest month any sample voucher is
    // dated in. The address lines and the company name are the only fields that depend on the
    // variant.
    const bool ca = canadian(v);
    return {row({
        {"CompanyNo", 1},
        {"CompanyName", ca ? "Sample Data (Canadian)" : "Sample Data"},
        {"FiscalYear", d.beforeLastYear},
        {"DefaultCurrencyID", 1},
        {"Notes", ""},
        {"APInvPONumbers", true},
        {"APInvDescriptions", true},
        {"DfltSalesGLAccountID", 34},
        {"DfltCOGSGLAccountID", 38},
        {"DfltInventoryGLAccountID", 14},
        {"AddressLine1", "1450 Harbourview Road, Suite 210"},
        {"AddressLine2", ca ? "Kelowna BC" : "Port Alder ZQ 48213"},
        {"AddressLine3", ca ? "Canada V1Y 4K7" : "Mercatia"},
        {"Phone", "(555) 417-2280"},
        {"TaxNo", "BN 812345671"},
        {"ARInvoiceStyle", 0},
        {"ARInvoiceCopies", 1},
        {"ApplicationVersion", programVersion()},
        {"BackupOnExit", 2},
    })};
}

// Currency 1 is the home currency, so it has no rate and no gain/loss account. Currencies 2 and 3
// use 1.5 and 2.2, the rates in the receipt history costs and the voucher descriptions. Each
// currency points at its own accounts by ID, e.g. currency 1 uses 23, 69, 4 and 35, which are
// 2110, 9030, 1110 and 4910.
QList<SampleRow> currencyRows(SampleVariant v)
{
    return {
        row({{"CurrencyID", 1},
             {"CurrencyName", pick(v, "Canadian Dollars", "Domestic Currency")},
             {"ExchangeRate", nullptr},
             {"GainLossExchangeGLAccntID", nullptr},
             {"APGLAccountID", 23},
             {"APDiscGLAccountID", 69},
             {"ARGLAccountID", 4},
             {"ARDiscGLAccountID", 35},
             {"DfltWriteOffGLAccountID", 35}}),
        row({{"CurrencyID", 2},
             {"CurrencyName", pick(v, "US Dollars", "Foreign Currency 1")},
             {"ExchangeRate", 1.5},
             {"GainLossExchangeGLAccntID", 66},
             {"APGLAccountID", 26},
             {"APDiscGLAccountID", 70},
             {"ARGLAccountID", 7},
             {"ARDiscGLAccountID", 36},
             {"DfltWriteOffGLAccountID", 36}}),
        row({{"CurrencyID", 3},
             {"CurrencyName", pick(v, "British Pounds", "Foreign Currency 2")},
             {"ExchangeRate", 2.2},
             {"GainLossExchangeGLAccntID", 67},
             {"APGLAccountID", 29},
             {"APDiscGLAccountID", 71},
             {"ARGLAccountID", 10},
             {"ARDiscGLAccountID", 37},
             {"DfltWriteOffGLAccountID", 37}}),
    };
}

// Bank n uses account ID n (1005, 1006 and 1007 in the chart) and currency n.
QList<SampleRow> bankRows(SampleVariant v)
{
    return {
        row({{"BankID", 1}, {"BankName", pick(v, "Bank - Canadian", "Bank - Domestic")}, {"BankGLAccountID", 1}, {"CurrencyID", 1}}),
        row({{"BankID", 2}, {"BankName", pick(v, "Bank - US", "Bank - Foreign 1")}, {"BankGLAccountID", 2}, {"CurrencyID", 2}}),
        row({{"BankID", 3},
             {"BankName", pick(v, "Bank - Pounds Sterling", "Bank - Foreign 2")},
             {"BankGLAccountID", 3},
             {"CurrencyID", 3}}),
    };
}

QList<SampleRow> accountRows(SampleVariant v)
{
    QList<SampleRow> rows;
    // One row per kAccounts entry, in table order, so IDs 6 and 25 leave gaps. GLAccount is the
    // number as text, and only 3110 is flagged as retained earnings.
    for (const Account& a : kAccounts) {
        rows.append(row({{"GLAccountID", a.id},
                         {"GLAccount", QString::number(a.number)},
                         {"AccountName", accountName(a, v)},
                         {"Notes", ""},
                         {"AccountType", a.type},
                         {"RetainedEarnings", a.number == 3110},
                         {"Suspended", false}}));
    }
    return rows;
}

QList<SampleRow> budgetRows(const SampleDates& d)
{
    // Account number and the same whole amount in each month.
    static const std::pair<int, int> budget[] = {
        {3111, 20200}, {4000, -80000}, {5000, 45000}, {5110, 250},  {5111, 300}, {5112, 250}, {5113, 400}, {5114, 160},
        {5115, 100},   {5125, 300},    {5126, 150},   {6000, 1500}, {6002, 120}, {7121, 100}, {7122, 125}, {9075, 1750},
    };
    QList<SampleRow> rows;
    for (const auto& [number, amount] : budget) {
        // accountId turns the number into the chart ID and throws for a number not in kAccounts.
        SampleRow r = row({{"GLAccountID", accountId(number)},
                           {"SubAccount1ID", nullptr},
                           {"SubAccount2ID", nullptr},
                           {"SubAccount3ID", nullptr},
                           {"GLYear", d.thisYear},
                           {"ActualBudget", "B"},
                           {"OpeningBal", nullptr}});
        // Amount1 to Amount12 are appended after the fixed fields as whole units × 100 cents:
        // 4000's −80000 becomes −8000000 cents in each month.
        for (int m = 1; m <= 12; ++m) r.fields.append({QStringLiteral("Amount%1").arg(m), kt7::Money::fromCents(qint64(amount) * 100)});
        rows.append(r);
    }
    return rows;
}

// ---- Financial statement layouts ----

struct StmtLine {
    // stmt is the FStmt ID (0 income statement, 1 balance sheet), lineNo the printed position, and
    // seq the key that the range and total rows use to refer to a line.
    int stmt;
    int lineNo;
    int seq;
    const char* heading; // nullptr: a blank heading line
    const char* type;
    const char* ranges; // "4000-4999", "5115, 5118-5124, 9025"
    const char* totals; // the Seq of the total lines it adds into
};

// In printed order.
const StmtLine kStmtLines[] = {
    {0, 2, 7, "Sales", "Heading", "", ""},
    {0, 3, 4, "  Gross Sales", "Detail Revenue", "4000-4999", "6, 19, 27"},
    {0, 4, 5, "  Less: Cost of Goods Sold", "Detail Revenue", "5000", "6, 19, 27"},
    {0, 5, 6, "Net Sales", "Total Revenue", "", ""},
    {0, 6, 2, nullptr, "Heading", "", ""},
    {0, 7, 3, "Operating Expenses", "Heading", "", ""},
    {0, 8, 10, "  Advertising", "Detail", "5126", "17, 19, 27"},
    {0, 9, 20, "  Auto Supplies", "Detail", "5110", "17, 19, 27"},
    {0, 10, 13, "  Depreciation", "Detail", "7121-7122", "17, 19, 27"},
    {0, 11, 25, "  Freight", "Detail", "5128", "17, 19, 27"},
    {0, 12, 14, "  Gain/Loss Foreign Exchange", "Detail", "9020-9021", "17, 19, 27"},
    {0, 13, 9, "  Management & Administration", "Detail", "5115, 5118-5124, 9025", "17, 19, 27"},
    {0, 14, 16, "  Salary", "Detail", "3111, 8000", "17, 19, 27"},
    {0, 15, 21, "  Meals & Entertainment", "Detail", "5116", "17, 19, 27"},
    {0, 16, 15, "  Misc Income and Expense", "Detail", "7820", "17, 19, 27"},
    {0, 17, 8, "  Office Expenses", "Detail", "5111-5114, 5125", "17, 19, 27"},
    {0, 18, 24, "  Purchase Discounts", "Detail", "9030-9032", "17, 19, 27"},
    {0, 19, 11, "  Rent on Building", "Detail", "6000", "17, 19, 27"},
    {0, 20, 23, "  Small Tools", "Detail", "5127", "17, 19, 27"},
    {0, 21, 22, "  Travelling", "Detail", "5117", "17, 19, 27"},
    {0, 22, 12, "  Utilities", "Detail", "6002-6005", "17, 19, 27"},
    {0, 23, 17, "Total Operating Expenses", "Total", "", ""},
    {0, 24, 18, nullptr, "Heading", "", ""},
    {0, 25, 19, "Income Before Tax", "Total Revenue", "", ""},
    {0, 26, 26, "  Income Tax", "Detail", "9075", "27"},
    {0, 27, 27, "Net Income", "Total Revenue", "", ""},

    {1, 1, 12, "ASSETS", "Heading", "", ""},
    {1, 3, 1, "Current Assets", "Heading", "", ""},
    {1, 4, 2, "  Banks", "Detail", "1005-1007", "5, 11"},
    {1, 5, 3, "  Accounts Receivable", "Detail", "1110-1140", "5, 11"},
    {1, 6, 26, "  Sales Tax Receivable", "Detail", "1195", "5, 11"},
    {1, 7, 4, "  Inventory", "Detail", "1200-1210", "5, 11"},
    {1, 8, 5, "Total Current Assets", "Total", "", ""},
    {1, 9, 6, nullptr, "Heading", "", ""},
    {1, 10, 7, "Fixed Assets", "Detail", "1721-1722", "9, 11"},
    {1, 11, 8, "  Less: Accum Depreciation", "Detail", "1821-1822", "9, 11"},
    {1, 13, 9, "Total Fixed Assets", "Total", "", ""},
    {1, 14, 11, "Total Assets", "Total", "", ""},
    {1, 15, 14, nullptr, "Heading", "", ""},
    {1, 16, 16, nullptr, "Heading", "", ""},
    {1, 17, 15, "LIABILITIES & EQUITY", "Heading", "", ""},
    {1, 18, 17, "Liabilities", "Heading", "", ""},
    {1, 19, 18, "  Accounts Payable", "Detail", "2110-2140", "20, 24"},
    {1, 20, 27, "  Sales Tax Payable", "Detail", "2040-2042", "20, 24"},
    {1, 21, 19, "  Income Tax Payable", "Detail", "2050", "20, 24"},
    {1, 22, 25, "  Revenue Collected in Advance", "Detail", "2001", "20, 24"},
    {1, 24, 20, "Total Liabilities", "Total", "", ""},
    {1, 25, 21, nullptr, "Heading", "", ""},
    {1, 26, 22, "Total Equity", "Detail", "3110-9999", "24"},
    {1, 27, 24, "Total Liabilities & Equity", "Total", "", ""},
};

QStringList splitList(const char* text)
{
    QStringList out;
    // Splits on commas, drops empty parts and trims each one, so "" gives nothing and "6, 19, 27"
    // gives "6", "19" and "27".
    for (const QString& part : QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts)) out.append(part.trimmed());
    return out;
}

// The lines of the layouts in key order (statement, then Seq).
QList<const StmtLine*> stmtLinesByKey()
{
    // The map orders by the (stmt, seq) pair, so statement 0 comes before statement 1, each in Seq
    // order rather than the printed order of kStmtLines. A repeated key would keep only the last
    // line.
    QMap<std::pair<int, int>, const StmtLine*> byKey;
    for (const StmtLine& l : kStmtLines) byKey.insert({l.stmt, l.seq}, &l);
    return byKey.values();
}

QList<SampleRow> stmtLineRows()
{
    QList<SampleRow> rows;
    for (const StmtLine* l : stmtLinesByKey()) {
        // A nullptr heading becomes a null LineHeading, not an empty string.
        rows.append(row({{"StmtID", l->stmt},
                         {"Seq", l->seq},
                         {"LineNo", l->lineNo},
                         {"LineHeading", l->heading ? SampleValue(l->heading) : SampleValue()},
                         {"LineType", l->type}}));
    }
    return rows;
}

QList<SampleRow> stmtRangeRows()
{
    QList<SampleRow> rows;
    for (const StmtLine* l : stmtLinesByKey()) {
        // Lines with no ranges, the headings and totals, write no range rows.
        QStringList ranges = splitList(l->ranges);
        ranges.sort(); // by AccountFrom as text
        for (const QString& range : ranges) {
            // "7121-7122" gives AccountFrom 7121 and AccountTo 7122; a single number such as
            // "5000" gives a null AccountTo.
            const QStringList ends = range.split(QLatin1Char('-'));
            rows.append(row({{"StmtID", l->stmt},
                             {"Seq", l->seq},
                             {"AccountFrom", ends.at(0)},
                             {"AccountTo", ends.size() > 1 ? SampleValue(ends.at(1)) : SampleValue()}}));
        }
    }
    return rows;
}

QList<SampleRow> stmtTotalRows()
{
    QList<SampleRow> rows;
    for (const StmtLine* l : stmtLinesByKey()) {
        // Lines with no totals write nothing. "6, 19, 27" writes three rows, pointing at Seq 6, 19
        // and 27 of the same statement.
        for (const QString& total : splitList(l->totals)) {
            // SeqEntered is numbered by the table in append order.
            rows.append(row({{"StmtID", l->stmt}, {"Seq", l->seq}, {"TotalLineSeq", total.toInt()}}));
        }
    }
    return rows;
}

// ---- Journal vouchers ----

enum class Period { BeforeLast, Previous, Current };

// One journal voucher header. The period picks which of the three SampleDates months it falls in.
struct Voucher {
    int number;
    Period period;
    int day; // 0: the last day of the month
    const char* source;
    const char* type;
    const char* description;                            // %PM %PY %TM %TY stand for the months and years
    const char* genericDescription;                     // nullptr: the same in both variants
    int vendorId, apInvoiceId, customerId, arInvoiceId; // -1: none
    bool autoReverse;
    const char* amount; // nullptr: the setup voucher's computed amount
};

// Marks a voucher with no linked vendor, customer or invoice; optionalId turns it into null.
constexpr int N = -1;

// Numbers 1001 to 1034 run in order without gaps, and voucherRows and voucherLineRows rely on
// this: a voucher's JVID is its position, number − 1001. The amount is the total of the voucher's
// positive lines, e.g. 1002: 7050 + 8695 + 938 + 8040 = 24723. AP and AR vouchers carry the ID of
// their invoice.
const Voucher kVouchers[] = {
    {1001, Period::BeforeLast, 0, "GL", "JV", "To record setup of company", nullptr, N, N, N, N, false, nullptr},
    {1002, Period::BeforeLast, 0, "GL", "JV", "To record month-end currency conversion to CAD@ 1.47/2.34",
     "To record month-end currency conversion @ 1.47/2.34", N, N, N, N, true, "24723"},
    {1003, Period::Previous, 1, "AP", "Inv", "AP Invoice %PM%PYR", nullptr, 10001, 0, N, N, false, "1500"},
    {1004, Period::Previous, 4, "AR", "Inv", "AR Invoice 10251", nullptr, N, N, 10000, 0, false, "5394.80"},
    {1005, Period::Previous, 7, "AR", "Inv", "AR Invoice 10252", nullptr, N, N, 10002, 1, false, "28530.53"},
    {1006, Period::Previous, 8, "AP", "Inv", "AP Invoice 1126001", nullptr, 10006, 1, N, N, false, "1027.20"},
    {1007, Period::Previous, 10, "AP", "Inv", "AP Invoice 77203", nullptr, 10003, 2, N, N, false, "251.85"},
    {1008, Period::Previous, 10, "AP", "Inv", "AP Invoice 298220", nullptr, 10002, 3, N, N, false, "133.75"},
    {1009, Period::Previous, 12, "AR", "Inv", "AR Invoice 10253", nullptr, N, N, 10017, 2, false, "4949.91"},
    {1010, Period::Previous, 15, "AR", "Inv", "AR Invoice 10254", nullptr, N, N, 10004, 3, false, "91322.56"},
    {1011, Period::Previous, 24, "AR", "Inv", "AR Invoice 10255", nullptr, N, N, 10001, 4, false, "4509.35"},
    {1012, Period::Previous, 0, "AP", "Inv", "AP Invoice 103", nullptr, 10000, 4, N, N, false, "455.07"},
    {1013, Period::Previous, 0, "AP", "Inv", "AP Invoice %PM%PYP", nullptr, 10009, 5, N, N, false, "3127.43"},
    {1014, Period::Previous, 0, "AP", "Inv", "AP Invoice %PM%PYG", nullptr, 10008, 6, N, N, false, "4156.78"},
    {1015, Period::Previous, 0, "GL", "JV", "To record AR payments entered to old system", nullptr, N, N, N, N, false, "76000"},
    {1016, Period::Previous, 0, "GL", "JV", "To record depreciation", nullptr, N, N, N, N, false, "225"},
    {1017, Period::Previous, 0, "GL", "JV", "To accrue income tax", nullptr, N, N, N, N, false, "1750"},
    {1018, Period::Previous, 0, "GL", "JV", "To record salary", nullptr, N, N, N, N, false, "20250"},
    {1019, Period::Previous, 0, "GL", "JV", "To reconcile CAD bank to %PM/%PY", "To reconcile Domestic bank to %PM/%PY", N, N, N, N, false,
     "15"},
    {1020, Period::Previous, 0, "GL", "JV", "To reconcile USD bank to %PM/%PY @1.5", "To reconcile Foreign 1 bank to %PM/%PY @1.5", N, N, N,
     N, false, "12"},
    {1021, Period::Previous, 0, "GL", "JV", "To reconcile GBP bank to %PM/%PY @2.2", "To reconcile Foreign 2 bank to %PM/%PY @2.2", N, N, N,
     N, false, "8.80"},
    {1022, Period::Previous, 0, "GL", "JV", "To record month-end currency conversion to CAD@ 1.5/2.2",
     "To record month-end currency conversion @ 1.5/2.2", N, N, N, N, true, "32289.39"},
    {1023, Period::Current, 1, "AP", "Inv", "AP Invoice %TM%TYR", nullptr, 10001, 7, N, N, false, "1500"},
    {1024, Period::Current, 1, "AP", "Inv", "AP Invoice 88350", nullptr, 10007, 9, N, N, false, "82509.84"},
    {1025, Period::Current, 1, "AP", "Inv", "AP Invoice 300229", nullptr, 10005, 10, N, N, false, "9401.40"},
    {1026, Period::Current, 1, "AR", "Inv", "AR Invoice 10256", nullptr, N, N, 10003, 5, false, "449.91"},
    {1027, Period::Current, 2, "AP", "Inv", "AP Invoice 30205", nullptr, 10004, 8, N, N, false, "627.45"},
    {1028, Period::Current, 2, "AR", "Inv", "AR Invoice 10257", nullptr, N, N, 10000, 6, false, "85840.50"},
    {1029, Period::Current, 2, "AR", "Inv", "AR Invoice 10258", nullptr, N, N, 10001, 7, false, "813.30"},
    {1030, Period::Current, 2, "AR", "Inv", "AR Invoice 10259", nullptr, N, N, 10004, 8, false, "10171.50"},
    {1031, Period::Current, 2, "AR", "Inv", "AR Invoice 10260", nullptr, N, N, 10003, 9, false, "971.76"},
    {1032, Period::Current, 3, "AR", "Inv", "AR Invoice 10261", nullptr, N, N, 10002, 10, false, "1672.68"},
    {1033, Period::Current, 3, "AR", "Inv", "AR Invoice 10262", nullptr, N, N, 10001, 11, false, "521.07"},
    {1034, Period::Current, 8, "AP", "Inv", "AP Invoice 1207231", nullptr, 10006, 11, N, N, false, "1003.13"},
};

// One voucher's lines as text, with the line count that parseLines checks.
struct VoucherLines {
    int number;
    int count;
    const char* lines; // "account amount; ..." in Seq order
};

// The lines of every voucher but the setup voucher, whose amounts depend on
// the month.
const VoucherLines kVoucherLines[] = {
    {1002, 8, "1006 7050; 9020 -7050; 1122 8695; 9020 -8695; 1007 938; 9021 -938; 1132 8040; 9021 -8040"},
    {1003, 2, "6000 1500; 2110 -1500"},
    {1004, 9, "4000 -400; 5000 200; 1200 -200; 4000 -2670; 5000 1695; 1200 -1695; 2040 -214.90; 2041 -214.90; 1110 3499.80"},
    {1005, 11,
     "4000 -5659.50; 5000 3750; 1200 -3750; 4000 -1866.90; 5000 1212.50; 1200 -1212.50; 4000 -9904.13; 5000 6137.50; 1200 -6137.50; 1120 "
     "11857.50; 9020 5573.03"},
    {1006, 5, "5113 450; 5125 310; 5126 200; 1195 67.20; 2110 -1027.20"},
    {1007, 3, "5112 235.37; 1195 16.48; 2110 -251.85"},
    {1008, 3, "6002 125; 1195 8.75; 2110 -133.75"},
    {1009, 11,
     "4000 -1838.77; 5000 1125; 1200 -1125; 4000 -819; 5000 510; 1200 -510; 4000 -422.14; 5000 235; 1200 -235; 1130 1316.20; 9021 1763.71"},
    {1010, 13,
     "4000 -2970; 5000 2250; 1200 -2250; 4000 -1012.50; 5000 675; 1200 -675; 4000 -37625; 5000 28125; 1200 -28125; 4000 -12000; 2040 "
     "-3752.53; 2041 -2912.53; 1110 60272.56"},
    {1011, 8, "4000 -2625; 5000 1575; 1200 -1575; 4000 -80; 5000 40; 1200 -40; 2040 -189.35; 1110 2894.35"},
    {1012, 5, "5110 229; 5114 112; 5116 84.30; 1195 29.77; 2110 -455.07"},
    {1013, 2, "2041 3127.43; 2110 -3127.43"},
    {1014, 3, "1195 -122.20; 2040 4156.78; 2110 -4034.58"},
    {1015, 6, "1005 51500; 1006 18500; 1007 6000; 1111 -51500; 1121 -18500; 1131 -6000"},
    {1016, 4, "1821 -100; 1822 -125; 7121 100; 7122 125"},
    {1017, 2, "2050 -1750; 9075 1750"},
    {1018, 2, "1005 -20250; 3111 20250"},
    {1019, 2, "5115 15; 1005 -15"},
    {1020, 3, "5115 12; 1006 -8; 9020 -4"},
    {1021, 3, "5115 8.80; 1007 -4; 9021 -4.80"},
    {1022, 8, "1006 16746; 9020 -16746; 1122 5928.75; 9020 -5928.75; 1007 8035.20; 9021 -8035.20; 1132 1579.44; 9021 -1579.44"},
    {1023, 2, "6000 1500; 2110 -1500"},
    {1024, 3, "1200 77112; 1195 5397.84; 2110 -82509.84"},
    {1025, 3, "1200 9401.40; 2120 -6267.60; 9020 -3133.80"},
    {1026, 7, "4000 -82.50; 5000 56.25; 1200 -56.25; 4000 -280; 2040 -25.38; 2041 -5.78; 1110 393.66"},
    {1027, 3, "5111 586.40; 1195 41.05; 2110 -627.45"},
    {1028, 12,
     "4000 -24750; 5000 16875; 1200 -16875; 4000 -11025; 5000 7650; 1200 -7650; 4000 -11550; 5000 7365; 1200 -7365; 2040 -3312.75; 2041 "
     "-3312.75; 1110 53950.50"},
    {1029, 6, "4000 -110; 5000 75; 1200 -75; 4000 -580; 2040 -48.30; 1110 738.30"},
    {1030, 12,
     "4000 -1100; 5000 750; 1200 -750; 4000 -375; 5000 225; 1200 -225; 4000 -4125; 5000 2812.50; 1200 -2812.50; 2040 -392; 2041 -392; 1110 "
     "6384"},
    {1031, 30,
     "4000 -44; 5000 30; 1200 -30; 4000 -15; 5000 9; 1200 -9; 4000 -165; 5000 112.50; 1200 -112.50; 4000 -21.75; 5000 14.55; 1200 -14.55; "
     "4000 -2.40; 5000 1.20; 1200 -1.20; 4000 -110.25; 5000 76.50; 1200 -76.50; 4000 -8.90; 5000 5.65; 1200 -5.65; 4000 -94.75; 5000 "
     "58.75; 1200 -58.75; 4000 -77; 5000 49.10; 1200 -49.10; 2040 -37.73; 2041 -37.73; 1110 614.51"},
    {1032, 29,
     "4000 -132; 5000 60; 1200 -60; 4000 -33.75; 5000 13.50; 1200 -13.50; 4000 -123.75; 5000 56.25; 1200 -56.25; 4000 -108.75; 5000 48.50; "
     "1200 -48.50; 4000 -12; 5000 4; 1200 -4; 4000 -165.38; 5000 76.50; 1200 -76.50; 4000 -360.45; 5000 152.55; 1200 -152.55; 4000 "
     "-113.70; 5000 47; 1200 -47; 4000 -115.50; 5000 49.10; 1200 -49.10; 1120 776.85; 9020 388.43"},
    {1033, 9, "4000 -200; 4000 -106.40; 4000 -36.75; 5000 25.50; 1200 -25.50; 4000 -40; 4000 -80; 2040 -32.42; 1110 495.57"},
    {1034, 5, "5113 450; 5125 287.50; 5126 200; 1195 65.63; 2110 -1003.13"},
};

// N and any other negative ID give null.
SampleValue optionalId(int id) { return id < 0 ? SampleValue() : SampleValue(id); }

QString voucherDescription(const Voucher& jv, const SampleDates& d, SampleVariant v)
{
    // The generic text is used only in the generic variant and only when the voucher has one. Each
    // placeholder then becomes a plain month or year number with no zero padding, so %PM for a
    // previous month of March becomes "3".
    QString text = QString::fromLatin1(!canadian(v) && jv.genericDescription ? jv.genericDescription : jv.description);
    text.replace(QLatin1String("%PM"), QString::number(d.prevMonth));
    text.replace(QLatin1String("%PY"), QString::number(d.prevYear));
    text.replace(QLatin1String("%TM"), QString::number(d.thisMonth));
    text.replace(QLatin1String("%TY"), QString::number(d.thisYear));
    return text;
}

// Whole currency units to Money via cents: whole(1750) is 175000 cents.
kt7::Money whole(qint64 units) { return kt7::Money::fromCents(units * 100); }

QList<SampleRow> voucherRows(const SampleDates& d, SampleVariant v)
{
    QList<SampleRow> rows;
    // JVID counts from 0 in table order, so 1001 is JVID 0 and 1034 is 33; JVCtl's NextJVID of 34
    // follows from this.
    int id = 0;
    for (const Voucher& jv : kVouchers) {
        int year = 0, month = 0;
        QDate date;
        switch (jv.period) {
        // Only the setup and first conversion vouchers fall here. Both are dated the last day of
        // that month, and day is not read.
        case Period::BeforeLast:
            year = d.beforeLastYear;
            month = d.beforeLastMonth;
            date = d.lastOfBeforeLast();
            break;
        case Period::Previous:
            year = d.prevYear;
            month = d.prevMonth;
            // Day 0 means the last day of the previous month, taken as the day before the 1st of
            // the current month.
            date = jv.day ? d.previous(jv.day) : d.lastOfPrevious();
            break;
        case Period::Current:
            year = d.thisYear;
            month = d.thisMonth;
            // Current-month vouchers use day as given; the table gives days 1 to 8.
            date = d.current(jv.day);
            break;
        }
        // The setup voucher's amount is the total of its positive lines. Its fixed debits sum to
        // 271719 and the per-month debits to 70725 a month, so with the month before last = 3 it
        // is 70725 × 3 + 271719 = 483894.00.
        const kt7::Money amount = jv.amount ? money(jv.amount) : whole(70725LL * d.beforeLastMonth + 271719);
        // ChequeID and PaymentID are null and Posted is false on every voucher. AutoReverse is set
        // only on the two month-end conversions, 1002 and 1022.
        rows.append(row({{"JVID", id++},
                         {"GLYear", year},
                         {"GLPeriod", month},
                         {"JVNumber", jv.number},
                         {"Source", jv.source},
                         {"TransType", jv.type},
                         {"TransDate", date},
                         {"TransDescription", voucherDescription(jv, d, v)},
                         {"VendorID", optionalId(jv.vendorId)},
                         {"APInvoiceID", optionalId(jv.apInvoiceId)},
                         {"ChequeID", nullptr},
                         {"CustomerID", optionalId(jv.customerId)},
                         {"ARInvoiceID", optionalId(jv.arInvoiceId)},
                         {"PaymentID", nullptr},
                         {"JVAmount", amount},
                         {"Posted", false},
                         {"AutoReverse", jv.autoReverse}}));
    }
    return rows;
}

// The opening balances at the end of the month before last: fixed balances,
// depreciation accumulated per elapsed month and the year-to-date activity.
QList<std::pair<int, kt7::Money>> setupVoucherLines(int m)
{
    // m is beforeLastMonth, from 1 to 12. The lines balance for any such m: the credits 1821,
    // 1822, 2050, 4000 and 3110 (11125m − 262719, still negative at m = 12) total −(70725m +
    // 271719), the negative of the debits.
    return {
        {1005, whole(20000)},
        {1006, whole(15000)},
        {9020, whole(7050)},
        {1007, whole(700)},
        {9021, whole(938)},
        {1111, whole(51500)},
        {1121, whole(18500)},
        {9020, whole(8695)},
        {1131, whole(6000)},
        {9021, whole(8040)},
        {1200, whole(118296)},
        {1721, whole(8000)},
        {1722, whole(9000)},
        {1821, whole(-(100LL * m + 4000))},
        {1822, whole(-(125LL * m + 5000))},
        {2050, whole(-1750LL * m)},
        {3110, whole(11125LL * m - 262719)},
        {3111, whole(20250LL * m)},
        {4000, whole(-79875LL * m)},
        {5000, whole(45000LL * m)},
        {5110, whole(200LL * m)},
        {5111, whole(300LL * m)},
        {5112, whole(250LL * m)},
        {5113, whole(450LL * m)},
        {5114, whole(150LL * m)},
        {5115, whole(80LL * m)},
        {5125, whole(250LL * m)},
        {5126, whole(200LL * m)},
        {6000, whole(1500LL * m)},
        {6002, whole(120LL * m)},
        {7121, whole(100LL * m)},
        {7122, whole(125LL * m)},
        {9075, whole(1750LL * m)},
    };
}

// Parses "account amount; …" into pairs. Each part is trimmed and must split on one space into
// exactly two pieces, and the number of parts must equal count; otherwise it throws. "1006 7050"
// gives account number 1006 and 7050.00.
QList<std::pair<int, kt7::Money>> parseLines(const VoucherLines& vl)
{
    QList<std::pair<int, kt7::Money>> out;
    for (const QString& item : QString::fromLatin1(vl.lines).split(QLatin1Char(';'))) {
        const QStringList parts = item.trimmed().split(QLatin1Char(' '));
        if (parts.size() != 2) throw std::logic_error("bad sample voucher line");
        out.append({parts.at(0).toInt(), money(parts.at(1).toLatin1().constData())});
    }
    if (out.size() != vl.count) throw std::logic_error("sample voucher line count");
    return out;
}

QList<SampleRow> voucherLineRows(const SampleDates& d)
{
    QList<SampleRow> rows;
    // Seq restarts at 1 for each voucher. Account numbers become IDs through accountId, which
    // throws for any number outside the chart.
    auto append = [&rows](int jvId, const QList<std::pair<int, kt7::Money>>& lines) {
        int seq = 1;
        for (const auto& [number, amount] : lines) {
            rows.append(row({{"JVID", jvId},
                             {"Seq", seq++},
                             {"GLAccountID", accountId(number)},
                             {"SubAccount1ID", nullptr},
                             {"SubAccount2ID", nullptr},
                             {"SubAccount3ID", nullptr},
                             {"GLAmount", amount}}));
        }
    };
    // The setup voucher is JVID 0. Each other voucher gets number − 1001, the same ID voucherRows
    // gave it, e.g. 1002 → 1.
    append(0, setupVoucherLines(d.beforeLastMonth));
    for (const VoucherLines& vl : kVoucherLines) append(vl.number - 1001, parseLines(vl));
    return rows;
}

} // namespace

// Linear search of kAccounts by account number. The sample builders use it to turn numbers into
// IDs, and an unknown number throws.
int accountId(int accountNumber)
{
    for (const Account& a : kAccounts)
        if (a.number == accountNumber) return a.id;
    throw std::logic_error("account number not in the sample chart");
}

// The variant reaches only the company, currency, bank, account-name and voucher-description rows.
// The budget, statement layouts and voucher lines are the same in both variants.
void addLedgerTables(TableRows& out, const SampleDates& d, SampleVariant v)
{
    out.insert(QStringLiteral("Company"), companyRows(d, v));
    out.insert(QStringLiteral("Currency"), currencyRows(v));
    out.insert(QStringLiteral("Bank"), bankRows(v));
    out.insert(QStringLiteral("GLAccnt"), accountRows(v));
    out.insert(QStringLiteral("GLBudget"), budgetRows(d));

    // IDs 0 and 1 are the stmt values used in kStmtLines.
    out.insert(QStringLiteral("FStmt"),
               {row({{"StmtID", 0}, {"StmtTitle", "Income Statement"}, {"ColumnFormat", "Net Change: Compare budget"}}),
                row({{"StmtID", 1}, {"StmtTitle", "Balance Sheet"}, {"ColumnFormat", "Balance: Compare year"}})});
    out.insert(QStringLiteral("FStmtCtl"), {row({{"NextStmtID", 3}})});
    out.insert(QStringLiteral("FStmtLAc"), stmtRangeRows());
    out.insert(QStringLiteral("FStmtLin"), stmtLineRows());
    out.insert(QStringLiteral("FStmtLTo"), stmtTotalRows());

    out.insert(QStringLiteral("JV"), voucherRows(d, v));
    // One past the last JVID (33) and voucher number (1034).
    out.insert(QStringLiteral("JVCtl"), {row({{"NextJVID", 34}, {"NextJVNumber", 1035}})});
    out.insert(QStringLiteral("JVDet"), voucherLineRows(d));
}

} // namespace kt7::sample::detail
