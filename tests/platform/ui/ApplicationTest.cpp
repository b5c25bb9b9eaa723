#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "support/ScriptedPrompt.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using kt7::test::ScriptedPrompt;

TEST(DefaultHandler, ShowsAFailureInABoxCaptionedWithTheTitle)
{
    ScriptedPrompt p;
    p.expect(QStringLiteral("No company selected"), QStringLiteral("KT7 Accounting"), kt7::ui::OK)
        .expect(QStringLiteral("disk full"), QStringLiteral("KT7 Accounting"), kt7::ui::OK);
    kt7::ui::showFailure(kt7::UserError(QStringLiteral("No company selected")));
    kt7::ui::showFailure(std::runtime_error("disk full"));
}

TEST(DefaultHandler, AnExceptionThrownInASlotReachesTheFailureBoxAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<kt7::ui::Application*>(QCoreApplication::instance()), nullptr)
        << "tests run under the program's own application object";
    ScriptedPrompt p;
    p.expect(QStringLiteral("Account no. and Name must be unique"), QStringLiteral("KT7 Accounting"), kt7::ui::OK)
        .expect(QStringLiteral("disk full"), QStringLiteral("KT7 Accounting"), kt7::ui::OK)
        .expect(QStringLiteral("Account no. and Name must be unique"), QStringLiteral("KT7 Accounting"), kt7::ui::OK);

    // A click whose slot fails with a message for the user.
    QPushButton button(QStringLiteral("OK"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        throw kt7::UserError(QStringLiteral("Account no. and Name must be unique"));
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    // A queued call that fails with any other exception.
    bool after = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("disk full"); });
    QTimer::singleShot(0, [&] { after = true; });
    QTRY_VERIFY_WITH_TIMEOUT(after, 2000);

    // The event loop still runs: the next click is handled as usual.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2) << "the program goes on";
    EXPECT_EQ(p.seenTexts().size(), 3);
}
