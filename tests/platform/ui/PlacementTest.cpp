/*
 * Checks the window-placement helpers: keepOnScreen pulls a wanted top-left into a work area,
 * centredOn and placedBelow compute positions from rectangles and sizes, and placeAtTopLeft,
 * centreOver and centreOnScreen apply them to a dialog's frame within workArea.
 */
#include "platform/ui/Placement.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {

using namespace kt7::ui;

TEST(Placement, WindowsStayOnTheScreen)
{
    const QRect area(0, 0, 1000, 700);
    struct Case {
        QPoint wanted;
        QSize size;
        QPoint expected;
    };
    // In the second case 900+300 overruns 1000, so x becomes 700, and 600+200 overruns 700, so y
    // becomes 500.
    for (const Case& c :
         {Case{{100, 200}, {300, 200}, {100, 200}}, Case{{900, 600}, {300, 200}, {700, 500}}, Case{{-20, -5}, {300, 200}, {0, 0}},
          Case{{50, 50}, {1200, 900}, {0, 0}}}) // larger than the screen: top left wins
        EXPECT_EQ(keepOnScreen(c.wanted, c.size, area), c.expected) << c.wanted.x() << "," << c.wanted.y();
    EXPECT_EQ(keepOnScreen({10, 10}, {100, 100}, QRect(0, 30, 800, 570)), QPoint(10, 30)); // below a top panel
}

TEST(Placement, CentresWithHalvesTowardZeroAndPlacesBelowAnAnchor)
{
    // x is 10+(301-100)/2 = 110 and y is 20+(201-50)/2 = 95, with the odd halves truncated.
    EXPECT_EQ(centredOn(QRect(10, 20, 301, 201), {100, 50}), QPoint(110, 95));
    EXPECT_EQ(centredOn(QRect(0, 0, 1024, 768), QSize(301, 201)), QPoint(361, 283));
    const QRect area(0, 0, 1000, 800);
    EXPECT_EQ(placedBelow(QRect(100, 100, 80, 20), QSize(190, 170), area), QPoint(100, 120));
    // Placed below, the box would end at 890, past 800, so it is pushed back to end at the area's
    // edges: 1000-190 = 810 and 800-170 = 630.
    EXPECT_EQ(placedBelow(QRect(900, 700, 80, 20), QSize(190, 170), area), QPoint(810, 630));
}

TEST(Placement, WindowsPlaceTheirFrameOnTheWorkArea)
{
    QDialog caller;
    caller.resize(600, 400);
    placeAtTopLeft(&caller);
    EXPECT_EQ(caller.frameGeometry().topLeft(), workArea(&caller).topLeft());

    QDialog dialog;
    dialog.resize(200, 100);
    centreOver(&dialog, &caller); // caller not shown: centred on the screen
    const QRect area = workArea(&dialog);
    EXPECT_EQ(dialog.pos(), centredOn(area, frameSize(&dialog)));
    caller.show();
    centreOver(&dialog, &caller);
    dialog.show(); // framed as the caller is
    EXPECT_TRUE(area.contains(dialog.frameGeometry()));
    EXPECT_EQ(dialog.frameGeometry().center().x() / 2, caller.frameGeometry().center().x() / 2);

    dialog.resize(area.width() + 50, 100); // wider than the screen
    centreOnScreen(&dialog);
    EXPECT_EQ(dialog.pos().x(), area.left());
}

} // namespace
