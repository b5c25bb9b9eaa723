#include "platform/ui/ElidedLabel.h"

#include "platform/ui/Placement.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

namespace kt7::ui {

namespace {

// The widest a label asks to be: two thirds of its screen's work area.
constexpr int kScreenParts = 3, kScreenShare = 2;

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void ElidedLabel::setText(const QString& text)
{
    QLabel::setText(text);
    // A tool tip is read as markup when it looks like markup: given as a
    // paragraph of escaped text, it shows the text's own characters and spaces.
    setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpacePre));
}

QRect ElidedLabel::textRect() const { return contentsRect().adjusted(margin(), margin(), -margin(), -margin()); }

QString ElidedLabel::shownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width()); }

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {m.left() + m.right() + 2 * margin(), fontMetrics().height() + m.top() + m.bottom() + 2 * margin()};
}

QSize ElidedLabel::sizeHint() const
{
    const QSize line = minimumSizeHint();
    const int widest = workArea(this).width() * kScreenShare / kScreenParts;
    // Whole pixels enough for the text as it is laid out, fractions included.
    const int textWidth = qCeil(QFontMetricsF(font()).horizontalAdvance(text()));
    return {line.width() + std::min(textWidth, widest), line.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

} // namespace kt7::ui
