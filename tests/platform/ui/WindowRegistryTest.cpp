/*
 * Tests for the window registry, returning the user to a window, and DPI scaling. Registering a
 * name already in use yields a numbered copy name, and lookups match the exact name only. A freed
 * window drops out of the registry and frees its name. putUserBackOn restores and activates a
 * window only after an open modal dialog is answered. scaled() with scaleFactorForDpi rounds exact
 * halves to the even integer.
 */
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace kt7::ui;

TEST(WindowRegistry, NamesSecondCopiesAndFindsOnlyTheExactName)
{
    auto a = std::make_unique<QWidget>();
    auto b = std::make_unique<QWidget>();
    auto c = std::make_unique<QWidget>();
    auto other = std::make_unique<QWidget>();
    EXPECT_EQ(registerWindow(a.get(), QStringLiteral("frmVendor")), QStringLiteral("frmVendor"));
    EXPECT_EQ(registerWindow(other.get(), QStringLiteral("frmVendors")), QStringLiteral("frmVendors"));
    // "frmVendors" is a different name, not a copy, so it takes no suffix; b is the second
    // "frmVendor" and gets _1, and c gets _2.
    EXPECT_EQ(registerWindow(b.get(), QStringLiteral("frmVendor")), QStringLiteral("frmVendor_1"));
    EXPECT_EQ(registerWindow(c.get(), QStringLiteral("frmVendor")), QStringLiteral("frmVendor_2"));
    EXPECT_EQ(findWindow(QStringLiteral("frmVendor")), a.get());
    EXPECT_EQ(findWindow(QStringLiteral("frmVendor_1")), b.get());
    // The lookup is case-sensitive: "frmvendor" differs only in the case of one letter and finds
    // nothing.
    EXPECT_EQ(findWindow(QStringLiteral("frmvendor")), nullptr);
    // The list keeps registration order, whatever names the windows got.
    EXPECT_EQ(windowsInCreationOrder(), (QList<QWidget*>{a.get(), other.get(), b.get(), c.get()}));

    // A freed window drops out; its name is free for the next copy.
    a.reset();
    // Resetting the unique_ptr deletes a, and the registry stops returning its pointer. The bare
    // name is then free, so d gets "frmVendor" with no suffix.
    EXPECT_EQ(findWindow(QStringLiteral("frmVendor")), nullptr);
    auto d = std::make_unique<QWidget>();
    EXPECT_EQ(registerWindow(d.get(), QStringLiteral("frmVendor")), QStringLiteral("frmVendor"));
    // a is gone from the list and d joins at the end, so order still follows registration.
    EXPECT_EQ(windowsInCreationOrder(), (QList<QWidget*>{other.get(), b.get(), c.get(), d.get()}));
}

// The window the user is put back on comes to the front, restored from the
// taskbar when minimized (a maximized one stays maximized), active with the
// box it last held; a dialog still open (the message saying why) is
// answered first.
TEST(WindowRegistry, PutsTheUserBackOnTheWindowRestoredFromMinimized)
{
    // before is the state set on the window and after is what it must return to. Minimized
    // combined with Maximized must come back maximized, not normal.
    const struct {
        const char* scenario;
        Qt::WindowStates before;
        Qt::WindowStates after;
    } cases[] = {
        {"shown", Qt::WindowNoState, Qt::WindowNoState},
        {"minimized", Qt::WindowMinimized, Qt::WindowNoState},
        {"minimized from maximized", Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMaximized},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        QWidget window;
        new QLineEdit(&window); // the first box, which a fresh activation would focus
        auto* held = new QLineEdit(&window);
        window.show();
        held->setFocus();
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        // Another window must be active first, so that activating window can be observed later.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        window.setWindowState(c.before);
        ASSERT_EQ(window.isMinimized(), c.before.testFlag(Qt::WindowMinimized));

        // A modal dialog parented to the other window stands in for a message still on screen when
        // the user is sent back.
        QDialog message(&elsewhere);
        message.setModal(true);
        message.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&message));
        putUserBackOn(&window);
        // While the modal dialog is open, putUserBackOn must not activate the window; activation
        // waits until the dialog is accepted.
        EXPECT_FALSE(window.isActiveWindow()) << "the message is answered first";
        message.accept();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // WindowActive is masked out because an active window carries that flag, and the expected
        // states leave it out.
        EXPECT_EQ(window.windowState() & ~Qt::WindowActive, c.after);
        EXPECT_EQ(QApplication::focusWidget(), held) << "not the first box";
    }
}

TEST(Scaling, ScalesDesignedSizesRoundingHalvesToEven)
{
    struct Case {
        int designed;
        double dpi;
        int expected;
    };
    // The expected values match a factor of dpi/96. At 144 dpi: 236×1.5=354 and 22×1.5=33. At 120
    // dpi: 22×1.25=27.5, which rounds to even 28. At 168 dpi: 22×1.75=38.5, which rounds to even
    // 38. At 192 dpi: 80×2=160.
    const Case cases[] = {{236, 96, 236},           {236, 144, 354},          {22, 144, 33},
                          {22, 120, 28} /* 27.5 */, {22, 168, 38} /* 38.5 */, {80, 192, 160}};
    for (const auto& c : cases) EXPECT_EQ(scaled(c.designed, scaleFactorForDpi(c.dpi)), c.expected) << c.designed << " at " << c.dpi;
}
