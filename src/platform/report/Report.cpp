/*
 * Builds the bands of a report and lays the report out into a page model. Each Band add function
 * builds one Element and appends it to a deque, so the references it returns stay valid as more
 * are added. Report keeps one band per type, the group key and the running sums by name. Layout
 * copies the report's title, name, paper and orientation into a fresh PageModel, then walks the
 * data set once, printing bands at a running y position and starting a new page when a band does
 * not fit above the page footer. Running sums are cleared at the start of every run, and "%2" page
 * counts are filled in only after the last page exists.
 */
#include "platform/report/Report.h"

#include "platform/report/Painting.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Clock.h"

#include <stdexcept>

namespace kt7::report {

// ---- Band ----------------------------------------------------------------

Element& Band::add(Element e)
{
    // push_back on a deque leaves earlier elements in place, so references returned by earlier add
    // calls and hooks holding them stay valid.
    elements_.push_back(std::move(e));
    return elements_.back();
}

Element& Band::addLabel(const QString& name, const QString& text, QRectF rect, Align align, Font font)
{
    Element e;
    e.kind = Element::Kind::Label;
    e.name = name;
    e.text = text;
    e.rect = rect;
    e.align = align;
    e.font = font;
    return add(std::move(e));
}

Element& Band::addField(const QString& name, const QString& field, QRectF rect, const QString& format, Align align, Font font)
{
    // Starts from an empty label so that name, rect, alignment and font are set in one place; the
    // kind is then overwritten on the element already stored in the band.
    Element& e = addLabel(name, {}, rect, align, font);
    e.kind = Element::Kind::Field;
    e.field = field;
    e.format = format;
    return e;
}

Element& Band::addExpression(const QString& name, Expression expr, QRectF rect, const QString& format, Align align, Font font)
{
    Element& e = addLabel(name, {}, rect, align, font);
    e.kind = Element::Kind::Expression;
    e.expr = std::move(expr);
    e.format = format;
    return e;
}

Element& Band::addSumField(const QString& name, const QString& sum, QRectF rect, const QString& format, Align align, Font font)
{
    // The sum's name is kept in `field`; textOf reads it back through Report::sum.
    Element& e = addField(name, sum, rect, format, align, font);
    e.kind = Element::Kind::Sum;
    return e;
}

Element& Band::addPageNumber(const QString& name, QRectF rect, const QString& text, Align align, Font font)
{
    Element& e = addLabel(name, text, rect, align, font);
    e.kind = Element::Kind::PageNumber;
    return e;
}

Element& Band::addDateTime(const QString& name, const QString& prefix, QRectF rect, const QString& format, Align align, Font font)
{
    // The prefix lives in `text`; textOf appends the formatted layout time to it.
    Element& e = addLabel(name, prefix, rect, align, font);
    e.kind = Element::Kind::DateTime;
    e.format = format;
    return e;
}

Element& Band::addReportTitle(const QString& name, QRectF rect, Align align, Font font)
{
    Element& e = addLabel(name, {}, rect, align, font);
    e.kind = Element::Kind::ReportTitle;
    return e;
}

Element& Band::addLine(QLineF line, double width)
{
    Element e;
    e.kind = Element::Kind::Line;
    // The rectangle is not normalized, so topLeft and bottomRight give back p1 and p2 as given,
    // even for a line drawn right to left or upwards.
    e.rect = QRectF(line.p1(), line.p2());
    e.lineWidth = width;
    return add(std::move(e));
}

Element& Band::addImage(const QString& name, const QImage& image, QRectF rect)
{
    Element e;
    e.kind = Element::Kind::Image;
    e.name = name;
    e.image = image;
    e.rect = rect;
    return add(std::move(e));
}

Band& Band::child()
{
    // The child takes the parent's type, and with it the same canGrow rule; a child of
    // "GroupFooter" is named "GroupFooterChild". Later calls return the same band.
    if (!child_) child_ = std::make_unique<Band>(type_, name + QStringLiteral("Child"));
    return *child_;
}

Element& Band::element(const QString& name)
{
    // When names repeat, the first element added with the name is returned.
    for (Element& e : elements_)
        if (e.name == name) return e;
    throw std::out_of_range(QString(u"no element " + name + u" in band " + this->name).toStdString());
}

// ---- Report --------------------------------------------------------------

namespace {

// The default band names, which end up in PageText::band of every text the band prints.
QString bandName(BandType t)
{
    switch (t) {
    case BandType::Title: return QStringLiteral("Title");
    case BandType::PageHeader: return QStringLiteral("PageHeader");
    case BandType::ColumnHeader: return QStringLiteral("ColumnHeader");
    case BandType::GroupHeader: return QStringLiteral("GroupHeader");
    case BandType::Detail: return QStringLiteral("Detail");
    case BandType::SubDetail: return QStringLiteral("SubDetail");
    case BandType::SubDetailFooter: return QStringLiteral("SubDetailFooter");
    case BandType::GroupFooter: return QStringLiteral("GroupFooter");
    case BandType::Summary: return QStringLiteral("Summary");
    case BandType::PageFooter: return QStringLiteral("PageFooter");
    }
    return {};
}

class EmptyRow : public RowView {
public:
    QVariant value(const QString&) const override { return {}; }
    QStringList fields() const override { return {}; }
};

} // namespace

Report::Report() = default;
Report::~Report() = default;

// Asks the printer service at call time; a later change of the default printer does not change the
// paper.
void Report::useDefaultPaper() { paper_ = printerService().defaultPaperIsA4() ? Paper::A4 : Paper::Letter; }

Band& Report::band(BandType type)
{
    // operator[] inserts an empty slot first, so hasBand is true from here on even if the band is
    // never filled.
    auto& slot = bands_[type];
    if (!slot) slot = std::make_unique<Band>(type, bandName(type));
    return *slot;
}

void Report::setGroup(const QString& field)
{
    // The field name is captured by value, so the caller's string may go away.
    groupKey_ = [field](const RowView& row) { return row.value(field); };
}

void Report::setGroup(std::function<QVariant(const RowView&)> key) { groupKey_ = std::move(key); }

void Report::addSum(const QString& name, const QString& field, Reset reset, Over over)
{
    addSum(
        name, [field](const RowView& row) { return row.value(field); }, reset, over);
}

void Report::addSum(const QString& name, std::function<QVariant(const RowView&)> value, Reset reset, Over over)
{
    Sum s;
    s.value = std::move(value);
    s.reset = reset;
    s.over = over;
    // A second sum with the same name replaces the first.
    sums_[name] = std::move(s);
}

QVariant Report::sum(const QString& name) const
{
    auto it = sums_.find(name);
    if (it == sums_.end()) throw std::out_of_range(QString(u"no running sum " + name).toStdString());
    const Sum& s = it->second;
    // Money sums report the exact total `c`; all others report the double `d`.
    return s.money ? QVariant::fromValue(s.c) : QVariant(s.d);
}

void Report::resetSums(Reset which)
{
    for (auto& [name, s] : sums_)
        if (s.reset == which) {
            // The money flag is kept, so a sum that has seen Money stays exact across groups.
            s.c = {};
            s.d = 0;
        }
}

void Report::addToSums(Over over, const RowView& row)
{
    for (auto& [name, s] : sums_) {
        if (s.over != over) continue;
        const QVariant v = s.value(row);
        // Missing and null values add nothing, so rows with an empty field do not switch the sum's
        // type.
        if (!v.isValid() || v.isNull()) continue;
        // The first Money value switches the sum to exact arithmetic; from then on every value
        // goes through toMoney into `c`, which sum() reports.
        if (v.metaType() == QMetaType::fromType<Money>()) {
            s.money = true;
            s.c += v.value<Money>();
        } else if (s.money) {
            s.c += toMoney(v);
        } else {
            s.d += v.toDouble();
        }
    }
}

// ---- Layout --------------------------------------------------------------

namespace {

bool readsRow(const Band& band)
{
    // Hooks count as reading the row because they receive it in their BandContext.
    if (band.beforePrint || band.afterPrint) return true;
    for (const Element& e : band.elements())
        if (e.kind == Element::Kind::Field || e.kind == Element::Kind::Expression) return true;
    // A child band prints with its parent's row, so the child chain is searched as well.
    return band.childIfAny() && readsRow(*band.childIfAny());
}

} // namespace

class Layout {
public:
    explicit Layout(Report& r) : r_(r)
    {
        model_.title = r.title_;
        model_.name = r.objectName_;
        model_.paper = r.paper_;
        model_.orientation = r.orientation_;
        size_ = model_.size();
        // Taken once, so every DateTime element of every page shows the same moment.
        printedAt_ = kt7::clock().now();
    }

    PageModel run()
    {
        Report& r = r_;
        // Zeroed, money flag included, so laying out the same report twice gives the same totals.
        for (auto& [name, s] : r.sums_) {
            s.c = {};
            s.d = 0;
            s.money = false;
        }
        RowSource* data = r.data_;
        // first() rewinds the source, so the layout starts from the first row even after an
        // earlier run.
        if (data) data->first();
        const bool empty = !data || data->eof();
        // With no rows and printIfEmpty off, the model has no pages at all.
        if (empty && !r.printIfEmpty) return std::move(model_);

        startPage();
        const EmptyRow none;
        const bool grouped = bool(r.groupKey_);
        // The summary sees the last row only when it reads one (a field, an
        // expression or a hook); copying every row for it costs a report of
        // thousands of lines dearly.
        const bool keepLast = grouped || (r.hasBand(BandType::Summary) && readsRow(*r.bands_.at(BandType::Summary)));
        RowSnapshot last;
        bool haveLast = false;
        bool inGroup = false;
        QVariant key;
        while (data && !data->eof()) {
            if (grouped && !inGroup) {
                // The key is read once at the group's start; the group header sees the group's
                // first row.
                key = r.groupKey_(*data);
                r.resetSums(Reset::Group);
                print(BandType::GroupHeader, *data);
                inGroup = true;
            }
            // The sums are updated before the detail prints, so a sum field in the detail includes
            // its own row.
            r.addToSums(Report::Over::Detail, *data);
            print(BandType::Detail, *data);
            if (r.subOpen_) subDetail(*data);
            if (keepLast) {
                // Copied before next() moves the source, because the group footer and the summary
                // need the row the source has already left.
                last = RowSnapshot(*data);
                haveLast = true;
            }
            data->next();
            // Keys A, A, B: after the second row the next key differs, so the footer prints there
            // with the second row as `last`.
            if (grouped && (data->eof() || r.groupKey_(*data) != key)) {
                print(BandType::GroupFooter, last);
                inGroup = false;
            }
        }
        // Without a kept row the summary gets an empty row whose every field is an invalid
        // QVariant.
        print(BandType::Summary, haveLast ? static_cast<const RowView&>(last) : none);
        finishPage(true);
        // Runs after the last page is finished, the only point where the page count is known.
        fillPageCounts();
        return std::move(model_);
    }

private:
    // How a band grows for the texts wrapped in it: each wrapped text adds
    // the height of its extra lines below its own first line, so whatever
    // lies below it in the band (texts, rules) moves down by that much.
    // Texts side by side share one growth: the deepest wins.
    struct Growth {
        std::map<double, double> extraBelow; // original bottom of a wrapped text -> extra height
        void add(double bottom, double extra)
        {
            // Bottoms within 0.05 mm count as one line of texts side by side: extras 3.5 and 7 at
            // bottom 4.0 give 7.
            for (auto& [b, x] : extraBelow)
                if (qAbs(b - bottom) < 0.05) {
                    x = qMax(x, extra);
                    return;
                }
            extraBelow[bottom] = extra;
        }
        double offsetAt(double y) const
        {
            double off = 0;
            // Adds the extras of every wrapped text whose original bottom lies at or above y. With
            // {4: 3.5, 9: 3.5}, offsetAt(5) is 3.5 and offsetAt(10) is 7; text starting at y = 0
            // does not move.
            for (const auto& [b, x] : extraBelow)
                if (b <= y + 0.05) off += x;
            return off;
        }
        double total() const { return offsetAt(1e9); }
    };

    // The one rule for a text wider than its element: wrapped where the band
    // can grow, else shortened with an ellipsis.
    static void fitText(const Band& band, QString& text, QRectF& rect, const Font& font, Growth& growth)
    {
        constexpr double slack = 0.05; // mm
        // 0.05 mm of tolerance keeps a text that fits up to rounding from being wrapped or cut.
        if (textWidth(font, text) <= rect.width() + slack) return;
        if (band.canGrow) {
            const QStringList lines = wrapText(font, rect.width(), text);
            if (!lines.isEmpty()) {
                const QString wrapped = lines.join(QLatin1Char('\n'));
                // Both heights are measured at a width too large to wrap further, so the
                // difference is just the height of the line breaks added here.
                const double extra = wrappedTextHeight(font, 1e6, wrapped) - wrappedTextHeight(font, 1e6, text);
                growth.add(rect.bottom(), extra);
                rect.setHeight(rect.height() + extra);
                text = wrapped; // broken here, so that every painting breaks the lines alike
                return;
            }
        }
        // Reached for bands that cannot grow and when wrapText returns no lines.
        text = elideText(font, rect.width(), text);
    }

    void subDetail(const RowView& master)
    {
        std::shared_ptr<RowSource> sub = r_.subOpen_(master);
        // With no source nothing prints and the sub-detail sums are not reset.
        if (!sub) return;
        r_.resetSums(Reset::SubDetail);
        bool had = false;
        for (sub->first(); !sub->eof(); sub->next()) {
            had = true;
            r_.addToSums(Report::Over::SubDetail, *sub);
            print(BandType::SubDetail, *sub);
        }
        // The footer sees the master row, not the last sub-detail row.
        if (had) print(BandType::SubDetailFooter, master);
    }

    double footerTop() const
    {
        double h = 0;
        if (r_.hasBand(BandType::PageFooter)) {
            const Band& f = *r_.bands_.at(BandType::PageFooter);
            // A disabled page footer takes no room, so the body runs to the bottom margin.
            if (f.enabled) h = f.height;
        }
        return size_.height() - r_.margins_.bottom() - h;
    }

    void startPage()
    {
        model_.pages.append(Page());
        y_ = r_.margins_.top();
        const int n = model_.pageCount();
        inHeader_ = true;
        const EmptyRow none;
        // Headers see the current row; after the last row the source is at its end, so the final
        // page's headers get the empty row.
        const RowView& row = r_.data_ && !r_.data_->eof() ? static_cast<const RowView&>(*r_.data_) : none;
        // The title follows the page header on page one, and the column header comes on every
        // page.
        if (n > 1 || r_.pageHeaderOnFirstPage) print(BandType::PageHeader, row);
        if (n == 1) print(BandType::Title, row);
        print(BandType::ColumnHeader, row);
        inHeader_ = false;
        pageBodyTop_ = y_;
    }

    void finishPage(bool lastPage)
    {
        if (!r_.hasBand(BandType::PageFooter) || (lastPage && !r_.pageFooterOnLastPage)) return;
        const EmptyRow none;
        inHeader_ = true;
        // The footer sits at footerTop however far the body reached.
        y_ = footerTop();
        print(BandType::PageFooter, none);
        inHeader_ = false;
    }

    void print(BandType type, const RowView& row)
    {
        if (r_.hasBand(type)) print(*r_.bands_.at(type), row);
    }

    void print(Band& band, const RowView& row)
    {
        if (!band.enabled) return;
        BandContext ctx{r_, band, row, int(model_.pageCount())};
        // A skipped print moves y by nothing and prints neither afterPrint nor the child.
        if (band.beforePrint && !band.beforePrint(ctx)) return;

        // The texts first: fitting them to their elements and the stretching
        // ones decide the height.
        struct Placed {
            const Element* e;
            QString text;
            QRectF rect; // relative to the band
        };
        QList<Placed> placed;
        Growth growth;
        for (const Element& e : band.elements()) {
            // Word-wrapped texts are not fitted here; lines and images are placed after the texts,
            // and an empty text produces no PageText.
            if (!e.visible || e.kind == Element::Kind::Line || e.kind == Element::Kind::Image) continue;
            QString text = textOf(e, ctx);
            if (text.isEmpty()) continue;
            Placed p{&e, text, e.rect};
            if (!e.wrap) fitText(band, p.text, p.rect, e.font, growth);
            placed.append(p);
        }
        double height = band.height + growth.total();
        for (Placed& p : placed) {
            const double top = p.rect.top();
            p.rect.moveTop(top + growth.offsetAt(top));
            // A stretching text may make the band taller than its base height plus growth; the
            // next loop stretches all such texts to the final height.
            if (p.e->wrap && p.e->stretch) {
                height = qMax(height, p.rect.top() + wrappedTextHeight(p.e->font, p.rect.width(), p.text));
            }
        }
        for (Placed& p : placed)
            if (p.e->wrap && p.e->stretch) p.rect.setHeight(height - p.rect.top());
        // Breaking only when the body already holds a band means a band taller than the page still
        // prints on a fresh page instead of breaking again and again; headers and footers never
        // break.
        const bool bodyUsed = y_ > pageBodyTop_ + 1e-9;
        if (!inHeader_ && bodyUsed && (band.forceNewPage || y_ + height > footerTop() + 1e-9)) {
            finishPage(false);
            startPage();
            // Updated so that afterPrint and the child band see the page the band actually prints
            // on.
            ctx.page = model_.pageCount();
            for (Placed& p : placed) // the page number may have changed
                if (p.e->kind == Element::Kind::PageNumber) p.text = textOf(*p.e, ctx);
        }
        // Only moves the band down; if y is already below footerTop minus the height, it stays.
        if (band.alignToBottom && !inHeader_) y_ = qMax(y_, footerTop() - height);
        Page& page = model_.pages.last();
        const QPointF at(r_.margins_.left(), y_);
        for (const Placed& p : placed) {
            const Element& e = *p.e;
            PageText t;
            t.rect = p.rect.translated(at);
            t.text = p.text;
            t.font = e.font;
            t.align = e.align;
            t.wrap = e.wrap;
            t.name = e.name;
            t.band = band.name;
            t.fill = e.fill;
            if (e.kind == Element::Kind::PageNumber && e.text.contains(QLatin1String("%2")))
                pendingCounts_.append({int(model_.pageCount()) - 1, int(page.texts.size()), e.text, ctx.page});
            page.texts.append(t);
        }
        for (const Element& e : band.elements()) {
            if (!e.visible) continue;
            if (e.kind == Element::Kind::Line) {
                QPointF a = e.rect.topLeft(), b = e.rect.bottomRight();
                // Each end moves by the growth above it, so a rule below a wrapped text moves down
                // with it.
                a.ry() += growth.offsetAt(a.y());
                b.ry() += growth.offsetAt(b.y());
                page.lines.append({QLineF(a + at, b + at), e.lineWidth});
            } else if (e.kind == Element::Kind::Image && !e.image.isNull()) {
                page.images.append({e.rect.translated(QPointF(0, growth.offsetAt(e.rect.top()))).translated(at), e.image});
            }
        }
        y_ += height;
        if (band.afterPrint) band.afterPrint(ctx);
        // The child prints after afterPrint has run, with the same row.
        if (Band* child = band.childIfAny()) print(*child, row);
    }

    QString textOf(const Element& e, const BandContext& ctx) const
    {
        switch (e.kind) {
        case Element::Kind::Label: return e.text;
        case Element::Kind::Field: return formatValue(ctx.row.value(e.field), e.format);
        case Element::Kind::Expression: return e.expr ? formatValue(e.expr(ctx), e.format) : QString();
        case Element::Kind::Sum: return formatValue(r_.sum(e.field), e.format);
        case Element::Kind::PageNumber: {
            QString s = e.text;
            // "%2" stays in the text here; fillPageCounts replaces it once the page count is
            // known.
            s.replace(QLatin1String("%1"), QString::number(ctx.page));
            return s;
        }
        case Element::Kind::DateTime: return e.text + formatDateTime(e.format, printedAt_);
        case Element::Kind::ReportTitle: return r_.title_;
        case Element::Kind::Line:
        case Element::Kind::Image: return {};
        }
        return {};
    }

    void fillPageCounts()
    {
        const QString count = QString::number(model_.pageCount());
        for (const Pending& p : pendingCounts_) {
            QString s = p.text;
            s.replace(QLatin1String("%1"), QString::number(p.pageNumber));
            s.replace(QLatin1String("%2"), count);
            PageText& t = model_.pages[p.page].texts[p.index];
            // The count can make the text wider than when it was first fitted, so the final text
            // is shortened again if needed.
            t.text = textWidth(t.font, s) <= t.rect.width() + 0.05 ? s : elideText(t.font, t.rect.width(), s);
        }
    }

    struct Pending {
        int page;
        int index;
        QString text;
        int pageNumber;
    };
    Report& r_;
    PageModel model_;
    QSizeF size_;
    QDateTime printedAt_;
    double y_ = 0;
    double pageBodyTop_ = 0; // where the bands of the body start on the current page
    bool inHeader_ = false;
    QList<Pending> pendingCounts_;
};

PageModel Report::layout() { return Layout(*this).run(); }

} // namespace kt7::report
