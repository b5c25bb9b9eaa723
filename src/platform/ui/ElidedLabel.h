#pragma once
// A label that shows stored text (a party's address, its terms): the text
// fits the width the window's layout gives the label, cut with "…" when it is
// wider, and the whole text is its tool tip. It asks for its text's width, at
// most a share of the screen's, and needs no more than one line of no text:
// a layout that gives it room shows more of the text, and no text it is given
// ever widens its window.
#include <QLabel>

namespace kt7::ui {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The whole text (text() gives it back as it is); shown as plain text,
    // in the label and in its tool tip.
    void setText(const QString& text);
    // The text as the label shows it at its present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
};

} // namespace kt7::ui
