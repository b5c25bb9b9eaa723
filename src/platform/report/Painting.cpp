/*
 * Maps the layouts' font names to installed faces, paints a Page onto any QPainter device, and
 * measures text for layout. Painting draws fill boxes, then images, then lines, then texts, all
 * scaled from millimetres to device pixels. renderPage and writePdf drive paintPage for an image
 * and for a PDF. Measurement lays text out on one shared 1×1 image at 600 dpi, so widths and wraps
 * in millimetres are the same on every screen. Two function-local statics are shared by all calls:
 * the family cache and the measuring image.
 */
#include "platform/report/Painting.h"

#include "platform/system/Error.h"

#include <QFontDatabase>
#include <QHash>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextLayout>

namespace kt7::report {
namespace {

// Tries the candidates in the order given and matches them case-insensitively, but returns the
// name as spelled in the list. When none is installed it returns `fallback` unchanged.
QString firstInstalled(std::initializer_list<const char*> faces, const QString& fallback)
{
    const QStringList installed = QFontDatabase::families();
    for (const char* f : faces)
        if (installed.contains(QLatin1String(f), Qt::CaseInsensitive)) return QLatin1String(f);
    return fallback;
}

// Builds Qt drawText flags: always top-aligned, plus the horizontal alignment, plus word wrap when
// the text wraps.
int flagsFor(const PageText& t)
{
    // Layout fits every text to its box (wrapped or shortened), so a glyph
    // that a screen's rounding puts a hair outside it is still drawn whole.
    int f = Qt::AlignTop | Qt::TextDontClip;
    switch (t.align) {
    case Align::Left: f |= Qt::AlignLeft; break;
    case Align::Center: f |= Qt::AlignHCenter; break;
    case Align::Right: f |= Qt::AlignRight; break;
    }
    if (t.wrap) f |= Qt::TextWordWrap;
    return f;
}

// Text is laid out at this resolution when measuring, so that sizes do not depend on the screen.
constexpr double MeasureDpi = 600.0;

} // namespace

QString resolveFamily(const QString& family)
{
    // Keyed on the lower-cased family, so "ARIAL" and "Arial" share one entry. The first lookup
    // decides the result for later calls, including the fallback's spelling.
    static QHash<QString, QString> cache;
    const QString key = family.toLower();
    auto it = cache.constFind(key);
    if (it != cache.cend()) return *it;
    QString face;
    // Only these aliases are substituted. Any other family is passed through as written.
    if (key == u"arial" || key == u"ms sans serif" || key == u"helvetica")
        face = firstInstalled({"Liberation Sans", "DejaVu Sans"}, family);
    else if (key == u"times new roman" || key == u"times") face = firstInstalled({"Liberation Serif", "DejaVu Serif"}, family);
    else if (key == u"courier new" || key == u"courier") face = firstInstalled({"Liberation Mono", "DejaVu Sans Mono"}, family);
    else face = family;
    cache.insert(key, face);
    return face;
}

QFont resolveFont(const Font& font)
{
    QFont f(resolveFamily(font.family));
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting); // same metrics at every zoom
    return f;
}

void paintPage(QPainter& painter, const Page& page, double pixelsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Falls back to 96 dpi when the painter has no device.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // Points are 1/72 inch of paper, whatever the device: scale them to the page's pixels.
    const double fontScale = pixelsPerMm * 25.4 / deviceDpi;
    auto px = [&](const QRectF& r) {
        return QRectF(r.x() * pixelsPerMm, r.y() * pixelsPerMm, r.width() * pixelsPerMm, r.height() * pixelsPerMm);
    };
    // Boxes behind texts go first, so rules and images stay on top of them.
    for (const PageText& t : page.texts)
        if (t.fill.isValid()) painter.fillRect(px(t.rect), t.fill);
    for (const PageImage& img : page.images) painter.drawImage(px(img.rect), img.image);
    for (const PageLine& l : page.lines) {
        QPen pen(Qt::black);
        // Never thinner than one pixel. For example, 0.25 mm at 150 dpi is about 1.48 px, and at 2
        // px/mm it would be 0.5 px, which is raised to 1.
        pen.setWidthF(qMax(1.0, l.width * pixelsPerMm));
        painter.setPen(pen);
        painter.drawLine(QLineF(l.line.p1() * pixelsPerMm, l.line.p2() * pixelsPerMm));
    }
    painter.setPen(Qt::black);
    for (const PageText& t : page.texts) {
        QFont f = resolveFont(t.font);
        f.setPointSizeF(t.font.size * fontScale);
        painter.setFont(f);
        QRectF r = px(t.rect);
        if (!t.wrap) // a single line may run past its box, as on paper
            r.setHeight(qMax(r.height(), QFontMetricsF(f, painter.device()).height()));
        painter.drawText(r, flagsFor(t), t.text);
    }
    painter.restore();
}

QImage renderPage(const PageModel& model, int pageIndex, double dpi)
{
    const QSizeF mm = model.size();
    const double ppm = dpi / 25.4;
    // Letter portrait at 150 dpi gives 215.9 × 5.906 ≈ 1275 by 279.4 × 5.906 ≈ 1650 pixels.
    QImage img(qRound(mm.width() * ppm), qRound(mm.height() * ppm), QImage::Format_RGB32);
    // Stores the dpi in the image, so paintPage reads it back as logicalDpiY and the font scale
    // comes out as 1.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    // An index out of range yields a blank white page instead of failing.
    if (pageIndex >= 0 && pageIndex < model.pageCount()) {
        QPainter p(&img);
        paintPage(p, model.pages[pageIndex], ppm);
    }
    return img;
}

void writePdf(const PageModel& model, const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setTitle(model.title);
    pdf.setCreator(QStringLiteral("KT7 Accounting"));
    pdf.setResolution(600);
    // The size is given in portrait and QPageLayout applies the orientation, as
    // PrinterService::print also does.
    const QSizeF mm = paperSize(model.paper, Orientation::Portrait);
    pdf.setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter),
                                  model.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF()));
    QPainter p;
    // Throws if the file cannot be opened for painting. The painter must begin before
    // pdf.resolution() is used for the scale.
    if (!p.begin(&pdf)) throw UserError(QStringLiteral("Unable to write \"%1\"").arg(path));
    // At 600 dpi this is about 23.62 px/mm.
    const double ppm = pdf.resolution() / 25.4;
    for (int i = 0; i < model.pageCount(); ++i) {
        // begin() already opened the first page, so a new page is started only before the second
        // and later ones. A model with no pages still yields a file.
        if (i > 0) pdf.newPage();
        paintPage(p, model.pages[i], ppm);
    }
    if (!p.end()) throw UserError(QStringLiteral("Unable to write \"%1\"").arg(path));
}

namespace {

QPaintDevice* measureDevice()
{
    // Built once, on first use. Its dots-per-metre set the 600 dpi that QFontMetricsF and
    // QTextLayout measure at.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(MeasureDpi / 0.0254));
        img.setDotsPerMeterY(qRound(MeasureDpi / 0.0254));
        return img;
    }();
    return &device;
}

constexpr double MeasurePpm = MeasureDpi / 25.4;

} // namespace

double textWidth(const Font& font, const QString& text)
{
    QFontMetricsF fm(resolveFont(font), measureDevice());
    double w = 0;
    // Measures each '\n'-separated line and keeps the widest. Empty text gives 0.
    for (const QString& line : text.split(QLatin1Char('\n'))) w = qMax(w, fm.horizontalAdvance(line));
    // Converts pixels at 600 dpi back to mm. For example, 2362 px becomes 100 mm.
    return w / MeasurePpm;
}

QStringList wrapText(const Font& font, double widthMm, const QString& text)
{
    const QFont f = resolveFont(font);
    const double width = widthMm * MeasurePpm;
    QStringList out;
    // Each '\n' paragraph is wrapped on its own, and its lines are appended in order.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, f, measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // One word too wide for the field discards the whole result, lines already collected
            // included, and the caller receives an empty list.
            if (line.naturalTextWidth() > width + 1e-6) return {}; // a word wider than the field
            // Trimming drops the spaces left at each break.
            out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return out;
}

QString elideText(const Font& font, double widthMm, const QString& text)
{
    QFontMetricsF fm(resolveFont(font), measureDevice());
    QStringList lines = text.split(QLatin1Char('\n'));
    // Shortens each line on its own, so a multi-line text keeps its line count.
    for (QString& line : lines) line = fm.elidedText(line, Qt::ElideRight, widthMm * MeasurePpm);
    return lines.join(QLatin1Char('\n'));
}

double wrappedTextHeight(const Font& font, double widthMm, const QString& text)
{
    const double ppm = MeasurePpm;
    QFontMetricsF fm(resolveFont(font), measureDevice());
    // The 1e7-pixel height leaves the box unbounded downward, so only the width limits the layout
    // and the height reflects every wrapped line.
    QRectF r = fm.boundingRect(QRectF(0, 0, widthMm * ppm, 1e7), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return r.height() / ppm;
}

} // namespace kt7::report
