#pragma once
// The banded report engine. A report is a set of bands over a data set; each
// band holds labels, data fields, expressions, lines and images placed in
// millimetres. layout() runs through the data set and produces the pages.
//
// Page by page: the page header, then (first page only) the title, then the
// column header; the page footer sits at the bottom margin. Per row of the data
// set: the group header when a group starts, the detail, the sub-detail rows
// with their footer (only when there were rows), and the group footer when the
// group ends. After the last row, the summary. A band may start a new page
// (forceNewPage: one document per page run), carry a child band printed right
// after it, and sit at the bottom of the page body (alignToBottom).
//
// A report form is a short description plus hooks:
//
//   Report r;
//   r.setTitle("Trial Balance");
//   r.useDefaultPaper();                         // A4 when the default printer's paper is A4
//   r.setDataSet(&rows);
//   r.setGroup("GLAccountwSubs");
//   r.addSum("ActualChange", "ActualChange", Reset::Group);
//   Band& f = r.band(BandType::GroupFooter);
//   f.height = 5;
//   f.addField("GLAccountwSubs", "GLAccountwSubs", {10, 0, 25, 4});
//   f.addSumField("lblTotGActualChange", "ActualChange", {120, 0, 30, 4}, BalanceFormat, Align::Right);
//   PageModel pages = r.layout();
#include "platform/report/Format.h"
#include "platform/report/PageModel.h"
#include "platform/report/RowSource.h"

#include <QImage>
#include <QMarginsF>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace kt7::report {

class Report;
class Band;

enum class BandType {
    Title,           // first page, once
    PageHeader,      // top of every page
    ColumnHeader,    // below the page header (and the title) on every page
    GroupHeader,     // when a group starts
    Detail,          // once per row of the data set
    SubDetail,       // once per row of the sub-detail's source, after each detail
    SubDetailFooter, // after the sub-detail rows of a detail, only when there were some
    GroupFooter,     // when a group ends
    Summary,         // once, after the last row
    PageFooter,      // bottom of every page
};

// What a band's hooks and expressions see while it is being printed.
struct BandContext {
    Report& report;
    Band& band;
    const RowView& row; // the current row (the group's last row in its footer)
    int page;           // 1-based
    QVariant value(const QString& field) const { return row.value(field); }
};

using Expression = std::function<QVariant(const BandContext&)>;

struct Element {
    enum class Kind { Label, Field, Expression, Sum, PageNumber, DateTime, ReportTitle, Line, Image };
    Kind kind = Kind::Label;
    QString name;
    QRectF rect;   // mm, relative to the band's top left corner
    QString text;  // label caption; page number template ("Page %1 of %2"); date prefix
    QString field; // data field, or the running sum's name
    Expression expr;
    QString format; // number or date format
    Font font;
    Align align = Align::Left;
    bool visible = true;
    bool wrap = false;    // word wrap inside the width
    bool stretch = false; // with wrap: the band grows to fit the text
    QImage image;
    double lineWidth = 0.25; // mm, lines only
    QColor fill;             // texts: the box behind the text, as wide as the element (invalid = none)
};

class Band {
public:
    Band(BandType type, QString name)
        : name(std::move(name)), canGrow(type != BandType::PageHeader && type != BandType::PageFooter), type_(type)
    {
    }
    BandType type() const { return type_; }

    QString name;
    double height = 0;   // mm; may be 0 (nothing shows) and may be changed by hooks
    bool enabled = true; // a disabled band never prints
    // Starts a new page before the band when the current page already holds
    // body bands (so the first of a run stays on the first page).
    bool forceNewPage = false;
    // Printed at the bottom of the page body, just above the page footer; the
    // page is full afterwards.
    bool alignToBottom = false;
    // A text wider than its element is word-wrapped and the band grows to
    // hold it (what lies below the text moves down with it); in a band that
    // may not grow, or for a single word wider than the element, the text is
    // shortened with an ellipsis. Either way no text runs over its neighbour
    // or is cut silently. The page header and footer do not grow, nor should
    // a band printed on a preprinted form.
    bool canGrow = true;
    // Runs before each print; may change the band (height, elements' text,
    // positions, fonts, visibility). Returning false skips this print.
    std::function<bool(BandContext&)> beforePrint;
    std::function<void(BandContext&)> afterPrint;

    Element& addLabel(const QString& name, const QString& text, QRectF rect, Align align = Align::Left, Font font = {});
    Element& addField(const QString& name, const QString& field, QRectF rect, const QString& format = {}, Align align = Align::Left,
                      Font font = {});
    Element& addExpression(const QString& name, Expression expr, QRectF rect, const QString& format = {}, Align align = Align::Left,
                           Font font = {});
    // The current value of a running sum (Report::addSum).
    Element& addSumField(const QString& name, const QString& sum, QRectF rect, const QString& format = {}, Align align = Align::Left,
                         Font font = {});
    // "%1" is the page number, "%2" the page count: "Page %1 of %2", "Page %1".
    Element& addPageNumber(const QString& name, QRectF rect, const QString& text = QStringLiteral("Page %1 of %2"),
                           Align align = Align::Right, Font font = {});
    // `prefix` followed by the moment the layout ran, in `format` (locale's short date and time when empty).
    Element& addDateTime(const QString& name, const QString& prefix, QRectF rect, const QString& format = {}, Align align = Align::Left,
                         Font font = {});
    Element& addReportTitle(const QString& name, QRectF rect, Align align = Align::Left, Font font = {});
    Element& addLine(QLineF line, double width = 0.25);
    // A rule across the band at height y, from x1 to x2 (mm).
    Element& addRule(double y, double x1, double x2, double width = 0.25) { return addLine(QLineF(x1, y, x2, y), width); }
    Element& addImage(const QString& name, const QImage& image, QRectF rect);

    // The named element; throws std::out_of_range when there is none.
    Element& element(const QString& name);
    const std::deque<Element>& elements() const { return elements_; }
    // For hooks that restyle a band per row (fonts, visibility, positions).
    std::deque<Element>& elements() { return elements_; }

    // A band printed right after this one each time this one prints (created on first use).
    Band& child();
    Band* childIfAny() const { return child_.get(); }

private:
    Element& add(Element e);
    BandType type_;
    std::deque<Element> elements_; // stable addresses
    std::unique_ptr<Band> child_;
};

// When a running sum starts again from zero.
enum class Reset {
    Never,     // over the whole report
    Group,     // when a group starts (so the group footer shows the group's sum)
    SubDetail, // when the sub-detail rows of a detail start
};

// The printer settings a report carries into printing.
struct PrintSettings {
    QString printerName; // "" = the default printer
    int fromPage = 1;
    int toPage = 0; // 0 = the last page
    int copies = 1; // made by the printer
    bool collate = false;
    // The page range printed this many times one after another in the job:
    // collated sets made by the program, each printed `copies` times.
    int sets = 1;
    QString outputFile{}; // a PDF file written instead of printing ("" = print)
};

class Report {
public:
    Report();
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The name the report goes by ("rptValueByItem"); one class serving
    // several reports gives each its own.
    QString objectName() const { return objectName_; }
    void setObjectName(const QString& name) { objectName_ = name; }
    QString title() const { return title_; }
    void setTitle(const QString& t) { title_ = t; }
    Paper paper() const { return paper_; }
    void setPaper(Paper p) { paper_ = p; }
    // A4 when the default printer's paper is A4, else Letter.
    void useDefaultPaper();
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation o) { orientation_ = o; }
    QMarginsF margins() const { return margins_; }
    void setMargins(QMarginsF m) { margins_ = m; }

    bool printIfEmpty = true; // with no rows: still title, headers, summary, footers
    bool pageHeaderOnFirstPage = true;
    bool pageFooterOnLastPage = true;
    PrintSettings printSettings;

    // The data set (not owned); without one only the title, headers, summary and footers print.
    void setDataSet(RowSource* rows) { data_ = rows; }
    RowSource* dataSet() const { return data_; }

    // The band of a type, created on first use.
    Band& band(BandType type);
    bool hasBand(BandType type) const { return bands_.count(type) != 0; }

    // One level of grouping: a group ends when the key changes between rows.
    void setGroup(const QString& field);
    void setGroup(std::function<QVariant(const RowView&)> key);
    bool hasGroup() const { return bool(groupKey_); }

    // The sub-detail's rows for the current detail row (after the detail printed).
    using SubDetailOpen = std::function<std::shared_ptr<RowSource>(const RowView& master)>;
    void setSubDetail(SubDetailOpen open) { subOpen_ = std::move(open); }

    // Running sums. Over: the detail rows, or the sub-detail rows. Money
    // (Money) is summed exactly; other numbers as doubles.
    enum class Over { Detail, SubDetail };
    void addSum(const QString& name, const QString& field, Reset reset, Over over = Over::Detail);
    void addSum(const QString& name, std::function<QVariant(const RowView&)> value, Reset reset, Over over = Over::Detail);
    QVariant sum(const QString& name) const; // Money or double; throws std::out_of_range when unknown
    Money sumMoney(const QString& name) const { return toMoney(sum(name)); }

    // Lays the report out. Throws what the data set throws.
    PageModel layout();

private:
    friend class Layout;
    struct Sum {
        std::function<QVariant(const RowView&)> value;
        Reset reset;
        Over over;
        bool money = false;
        Money c;
        double d = 0;
    };
    void resetSums(Reset which);
    void addToSums(Over over, const RowView& row);

    QString objectName_;
    QString title_;
    Paper paper_ = Paper::Letter;
    Orientation orientation_ = Orientation::Portrait;
    QMarginsF margins_{10, 10, 10, 10};
    RowSource* data_ = nullptr;
    std::map<BandType, std::unique_ptr<Band>> bands_;
    std::function<QVariant(const RowView&)> groupKey_;
    SubDetailOpen subOpen_;
    std::map<QString, Sum> sums_;
};

} // namespace kt7::report
