#pragma once
// Painting the page model: on screen, on a printer, into a PDF or an image.
#include "platform/report/PageModel.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace kt7::report {

// The installed face for a layout's font: Arial, Times New Roman and Courier
// New map to metric-compatible faces where installed (Liberation), else DejaVu.
QFont resolveFont(const Font& font);
QString resolveFamily(const QString& family);

// Paints one page with its top left corner at the painter's origin, at the
// given scale (device pixels per millimetre). Font sizes follow the scale.
void paintPage(QPainter& painter, const Page& page, double pixelsPerMm);

// One page as an image at `dpi`, on white.
QImage renderPage(const PageModel& model, int pageIndex, double dpi = 150);

// Writes all pages to a PDF file; throws kt7::UserError when it cannot be written.
void writePdf(const PageModel& model, const QString& path);

// The height in mm that `text` needs when word-wrapped to `widthMm`.
double wrappedTextHeight(const Font& font, double widthMm, const QString& text);

// Text measures on paper, the same at every resolution (layout and tests use
// them; painting draws with the same faces).
// The width in mm of the widest line of `text`.
double textWidth(const Font& font, const QString& text);
// `text` broken at word boundaries into lines no wider than `widthMm`; empty
// when a single word is wider than that.
QStringList wrapText(const Font& font, double widthMm, const QString& text);
// `text` shortened at its end with an ellipsis to fit `widthMm`.
QString elideText(const Font& font, double widthMm, const QString& text);

} // namespace kt7::report
