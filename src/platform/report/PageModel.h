#pragma once
// The laid-out pages of a report: positioned texts, lines and images, all
// measured in millimetres from the top left corner of the paper. Painting it
// serves the preview, the printer and PDF alike; tests read it directly.
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kt7::report {

enum class Paper { Letter, A4 };
enum class Orientation { Portrait, Landscape };
enum class Align { Left, Center, Right };

// A font as the layouts name it ("Arial", "Times New Roman", "Courier New");
// painting maps the face to an installed one.
struct Font {
    QString family = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

struct PageText {
    QRectF rect; // mm
    QString text;
    Font font;
    Align align = Align::Left;
    bool wrap = false; // word-wrapped inside rect
    QString name;      // the element's name ("lblTotGDebit"), may be empty
    QString band;      // the band's name
    QColor fill;       // the box painted behind the text (invalid = none)
};

struct PageLine {
    QLineF line;         // mm
    double width = 0.25; // mm
};

struct PageImage {
    QRectF rect; // mm
    QImage image;
};

struct Page {
    QList<PageText> texts;
    QList<PageLine> lines;
    QList<PageImage> images;

    // The first text with this element name, or nullptr.
    const PageText* byName(const QString& name) const;
    // The first text equal to `text`, or nullptr.
    const PageText* byText(const QString& text) const;
    // The texts of one element name, top to bottom as laid out.
    QList<const PageText*> allByName(const QString& name) const;
};

// Paper size in millimetres for an orientation.
QSizeF paperSize(Paper paper, Orientation orientation);

struct PageModel {
    QString title;
    QString name; // the name the document goes by ("rptAPCheque"), its report's object name
    Paper paper = Paper::Letter;
    Orientation orientation = Orientation::Portrait;
    QList<Page> pages;

    QSizeF size() const { return paperSize(paper, orientation); }
    int pageCount() const { return int(pages.size()); }
};

} // namespace kt7::report
