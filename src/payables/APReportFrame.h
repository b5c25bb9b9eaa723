#pragma once
// The frame the four payables reports share: the printer's paper, portrait,
// the title at the left with the selection at the right (and an as-of or
// period caption between), bold column captions between two heavy rules, a
// group per vendor, and the printed-at footer.
#include "platform/report/Report.h"

#include <QList>
#include <QString>

namespace kt7::payables {

struct APReportColumn {
    QString caption;
    double x = 0, width = 0;
    report::Align align = report::Align::Left;
};

inline const QString APMoneyFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
inline const QString APDateFormat = QStringLiteral("dd mmm yy");

// Sets up the frame; `middle` is the as-of or period caption ("" for none).
void addAPReportFrame(report::Report& r, const QString& title, const QString& selection, const QString& middle,
                      const QList<APReportColumn>& columns);

} // namespace kt7::payables
