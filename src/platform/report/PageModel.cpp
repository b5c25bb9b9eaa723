/*
 * Lookups over a page's laid-out texts, and the paper size in millimetres. Each lookup scans texts
 * linearly in list order. paperSize builds the portrait size and transposes it for landscape.
 */
#include "platform/report/PageModel.h"

namespace kt7::report {

const PageText* Page::byName(const QString& name) const
{
    for (const PageText& t : texts)
        if (t.name == name) return &t;
    return nullptr;
}

const PageText* Page::byText(const QString& text) const
{
    for (const PageText& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

QList<const PageText*> Page::allByName(const QString& name) const
{
    QList<const PageText*> out;
    for (const PageText& t : texts)
        if (t.name == name) out << &t;
    return out;
}

QSizeF paperSize(Paper paper, Orientation orientation)
{
    // Any paper that is not A4 takes Letter's 215.9 × 279.4 mm. Landscape A4 comes out as 297 ×
    // 210.
    const QSizeF portrait = paper == Paper::A4 ? QSizeF(210.0, 297.0) : QSizeF(215.9, 279.4);
    return orientation == Orientation::Portrait ? portrait : portrait.transposed();
}

} // namespace kt7::report
