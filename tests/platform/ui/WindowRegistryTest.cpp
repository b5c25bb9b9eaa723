#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"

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
    EXPECT_EQ(registerWindow(b.get(), QStringLiteral("frmVendor")), QStringLiteral("frmVendor_1"));
    EXPECT_EQ(registerWindow(c.get(), QStringLiteral("frmVendor")), QStringLiteral("frmVendor_2"));
    EXPECT_EQ(findWindow(QStringLiteral("frmVendor")), a.get());
    EXPECT_EQ(findWindow(QStringLiteral("frmVendor_1")), b.get());
    EXPECT_EQ(findWindow(QStringLiteral("frmvendor")), nullptr);
    EXPECT_EQ(windowsInCreationOrder(), (QList<QWidget*>{a.get(), other.get(), b.get(), c.get()}));

    // A freed window drops out; its name is free for the next copy.
    a.reset();
    EXPECT_EQ(findWindow(QStringLiteral("frmVendor")), nullptr);
    auto d = std::make_unique<QWidget>();
    EXPECT_EQ(registerWindow(d.get(), QStringLiteral("frmVendor")), QStringLiteral("frmVendor"));
    EXPECT_EQ(windowsInCreationOrder(), (QList<QWidget*>{other.get(), b.get(), c.get(), d.get()}));
}

TEST(Scaling, ScalesDesignedSizesRoundingHalvesToEven)
{
    struct Case {
        int designed;
        double dpi;
        int expected;
    };
    const Case cases[] = {{236, 96, 236},           {236, 144, 354},          {22, 144, 33},
                          {22, 120, 28} /* 27.5 */, {22, 168, 38} /* 38.5 */, {80, 192, 160}};
    for (const auto& c : cases) EXPECT_EQ(scaled(c.designed, scaleFactorForDpi(c.dpi)), c.expected) << c.designed << " at " << c.dpi;
}
