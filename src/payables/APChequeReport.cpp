/*
 * Builds the printable page model for a list of cheques without touching the database. Each cheque
 * gets a face page holding its number, date, amount in words and figures, and the vendor address.
 * Every text is placed by put() in millimetres from the form's left margin and its band top. The
 * cheque's stub lines follow below the face. Once a form holds stubLinesPerForm lines, the rest go
 * on a continuation page printed VOID, which uses up a number. Numbers are given out one after
 * another from firstNumber, and the layout returns them with the next unused number.
 */
#include "payables/APChequeReport.h"

#include "payables/AmountInWords.h"
#include "platform/report/Format.h"

#include <QLocale>

namespace kt7::payables {

namespace {

using report::Align;
using report::PageText;

// The form, in millimetres: Letter, margins top 12.7, bottom 15.24, left and right 3.05.
constexpr double Top = 12.7;
constexpr double Bottom = 15.24;
constexpr double Left = 3.05;
constexpr double FaceHeight = 97.1;
constexpr double LineHeight = 4.5;
constexpr double PageHeight = 279.4;

const QString FaceBand = QStringLiteral("Master");
const QString VoidBand = QStringLiteral("Header");
const QString StubBand = QStringLiteral("SubDetail");

void put(report::Page& page, const QString& band, double bandTop, const QString& name, const QString& text, double left, double top,
         double width, Align align = Align::Left)
{
    PageText t;
    // Every text box is one LineHeight tall and is shifted right by the left margin.
    t.rect = QRectF(Left + left, bandTop + top, width, LineHeight);
    t.text = text;
    t.font = report::Font{};
    t.align = align;
    t.name = name;
    t.band = band;
    page.texts << t;
}

// A text's width when the layout says "fits text": generous enough for 10 point Arial.
double fits(const QString& text) { return 2.2 * double(text.size()) + 2.0; }

QString amountFigure(kt7::Money amount, bool canada)
{
    // The figure names the amount the words name: rounded to cents once, halves away from zero.
    if (canada) {
        const kt7::Money cents = kt7::Money::roundedToCents(amount.toDouble());
        // Formatted with Canadian English grouping, no currency symbol and two decimals.
        return QLocale(QLocale::English, QLocale::Canada).toCurrencyString(cents.toDouble(), QString(), 2);
    }
    return report::formatFloat(report::DebitCreditFormat, amount);
}

} // namespace

QString cityStateZip(const QString& city, const QString& stateProv, const QString& zipCode)
{
    // Example: "Ottawa", "ON", "K1A" gives "Ottawa, ON     K1A". An empty city with a province
    // still starts with ", ".
    QString s = city;
    if (!stateProv.isEmpty()) s += QStringLiteral(", ") + stateProv;
    if (!zipCode.isEmpty()) s += QStringLiteral("     ") + zipCode;
    return s;
}

// (279.4 − 15.24 − 12.7 − 97.1) / 4.5 = 154.36 / 4.5 ≈ 34.3, so 34 lines. The tiny epsilon keeps a
// quotient that falls just below a whole number from truncating down.
int stubLinesPerForm() { return int((PageHeight - Bottom - Top - FaceHeight) / LineHeight + 1e-9); }

ChequeLayout layoutCheques(const QList<ChequeToPrint>& cheques, int firstNumber, bool canada)
{
    ChequeLayout out;
    out.pages.title = QStringLiteral("AP Cheque");
    out.pages.name = QStringLiteral("rptAPCheque");
    out.pages.paper = report::Paper::Letter;
    out.pages.orientation = report::Orientation::Portrait;
    int next = firstNumber;
    const int perForm = stubLinesPerForm();
    for (const ChequeToPrint& c : cheques) {
        const int number = next++;
        out.numbers << std::make_pair(c.chequeId, number);
        const QString numberText = QString::number(number);

        report::Page face;
        put(face, FaceBand, Top, QStringLiteral("lblChequeNo"), numberText, 179.9, 13.2, 19.3, Align::Right);
        if (canada) {
            put(face, FaceBand, Top, QStringLiteral("lblDate"), QStringLiteral("DATE"), 137.6, 23.5, fits(QStringLiteral("DATE")));
            static const double xs[8] = {156.1, 161.4, 166.7, 172.0, 177.3, 182.6, 187.9, 193.1};
            static const char* letters[8] = {"D", "D", "M", "M", "Y", "Y", "Y", "Y"};
            // ddMMyyyy gives two day, two month and four year digits, one per box, matching the
            // letters row below them. An invalid date leaves all eight boxes blank.
            const QString digits =
                c.chequeDate.isValid() ? c.chequeDate.toString(QStringLiteral("ddMMyyyy")) : QString(8, QLatin1Char(' '));
            for (int i = 0; i < 8; ++i) {
                put(face, FaceBand, Top, QStringLiteral("lblDate%1").arg(i + 1), digits.mid(i, 1), xs[i], 23.5, 4.0);
                put(face, FaceBand, Top, QStringLiteral("lblDateFormat%1").arg(i + 1), QString::fromLatin1(letters[i]), xs[i], 28.0, 4.0);
            }
        } else {
            put(face, FaceBand, Top, QStringLiteral("txtChequeDate"), report::formatDate(QStringLiteral("dd mmm yy"), c.chequeDate), 132.3,
                42.3, 18.5);
        }
        // The vendor's currency name follows the words. With no currency it is empty, leaving a
        // trailing space.
        const QString words = amountToWords(100, c.amount) + QLatin1Char(' ') + c.currencyName;
        put(face, FaceBand, Top, QStringLiteral("lblChequeAmount"), words, 27.5, 31.0, fits(words));
        put(face, FaceBand, Top, QStringLiteral("txtChequeAmount"), amountFigure(c.amount, canada), 164.0, 42.3, 26.5, Align::Right);
        put(face, FaceBand, Top, QStringLiteral("txtVendorName"), c.vendorName, 15.9, 47.4, 79.4);
        put(face, FaceBand, Top, QStringLiteral("txtAddressLine1"), c.addressLine1, 15.9, 51.9, 79.4);
        const bool second = !c.addressLine2.isEmpty();
        if (second) put(face, FaceBand, Top, QStringLiteral("txtAddressLine2"), c.addressLine2, 15.9, 56.4, fits(c.addressLine2));
        // A second address line pushes the city and country down one LineHeight (56.4 to 60.9).
        put(face, FaceBand, Top, QStringLiteral("txtCityStateZip"), cityStateZip(c.city, c.stateProv, c.zipCode), 15.9,
            second ? 60.9 : 56.4, 79.4);
        put(face, FaceBand, Top, QStringLiteral("txtCountry"), c.country, 15.9, second ? 65.4 : 60.9, 79.4);

        QList<report::Page> forms{face};
        int onForm = 0;
        for (const ChequeStubLine& l : c.stub) {
            // The check runs before a line is placed, so a continuation form appears only when
            // another line exists. Exactly 34 lines fit without any VOID form.
            if (onForm == perForm) {
                // The stub goes on to the next form, printed VOID: it uses up a number.
                report::Page cont;
                put(cont, VoidBand, Top, QStringLiteral("lblHChequeNo"), numberText, 179.9, 13.2, 19.3, Align::Right);
                put(cont, VoidBand, Top, QStringLiteral("lblHChequeAmount1"), QStringLiteral("***** VOID *****"), 16.9, 31.0, 26.5,
                    Align::Right);
                put(cont, VoidBand, Top, QStringLiteral("lblHChequeDate"), QStringLiteral("*** VOID ***"), 132.3, 42.3, 18.5);
                put(cont, VoidBand, Top, QStringLiteral("lblHChequeAmount"), QStringLiteral("***** VOID *****"), 164.0, 42.3, 26.5,
                    Align::Right);
                put(cont, VoidBand, Top, QStringLiteral("lblHVendorName"), QStringLiteral("********** VOID **********"), 18.0, 47.4, 79.4);
                // The VOID form shows the cheque's own number, yet the next cheque's number skips
                // one for it.
                ++next;
                forms << cont;
                onForm = 0;
            }
            report::Page& page = forms.last();
            // Example: the third line on a form (onForm 2) sits at 12.7 + 97.1 + 9 = 118.8 mm.
            const double y = Top + FaceHeight + LineHeight * onForm;
            put(page, StubBand, y, QStringLiteral("txtInvoiceNo"), l.invoiceNo, 7.9, 0, 23.5);
            put(page, StubBand, y, QStringLiteral("txtInvoiceDate"), report::formatDate(QStringLiteral("dd mmm yy"), l.invoiceDate), 31.8,
                0, 18.3);
            put(page, StubBand, y, QStringLiteral("txtPaymentAmount"), report::formatFloat(report::DebitCreditFormat, l.payment), 50.3, 0,
                26.2, Align::Right);
            ++onForm;
        }
        // The face and its continuations are appended together, keeping each cheque's forms
        // contiguous.
        out.pages.pages << forms;
    }
    out.nextNumber = next;
    return out;
}

} // namespace kt7::payables
