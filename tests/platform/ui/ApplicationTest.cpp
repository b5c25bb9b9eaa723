#include "platform/db/DbError.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "support/ScriptedPrompt.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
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

// Showing a window's data again after a refusal or a failure that was said:
// only that same failure is kept quiet; any other is said, once.
TEST(ShowAgainQuietly, SaysEveryFailureButTheOneAlreadySaid)
{
    using kt7::db::DbError;
    using kt7::db::ErrConnectionLost;
    const QString lost = QStringLiteral("The connection to the database server was lost:\nserver closed the connection unexpectedly");
    const QString refused = QStringLiteral("The connection to the database server was lost:\nConnection refused");
    const auto fails = [](auto failure) { return [failure]() { throw failure; }; };
    const struct {
        const char* what;
        std::exception_ptr said;    // the failure said before the showing (none: a refusal)
        std::function<void()> show; // the showing
        QStringList shown;          // the boxes it shows
    } cases[] = {
        {"after a refusal, a failing showing", nullptr, fails(kt7::UserError("Vendor not found")), {"Vendor not found"}},
        {"after a refusal, a lost connection", nullptr, fails(DbError(ErrConnectionLost, lost)), {lost}},
        {"after a refusal, a failure of any kind", nullptr, fails(std::runtime_error("disk full")), {"disk full"}},
        {"the failure said, met again", std::make_exception_ptr(kt7::UserError("disk full")), fails(kt7::UserError("disk full")), {}},
        {"the failure said, met again as another kind", std::make_exception_ptr(kt7::UserError("disk full")),
         fails(std::runtime_error("disk full")), {}},
        {"the connection lost, lost again in other words", std::make_exception_ptr(DbError(ErrConnectionLost, lost)),
         fails(DbError(ErrConnectionLost, refused)), {}},
        {"a failure other than the one said", std::make_exception_ptr(std::runtime_error("disk full")),
         fails(DbError(ErrConnectionLost, lost)), {lost}},
        {"another failure after the connection lost", std::make_exception_ptr(DbError(ErrConnectionLost, lost)),
         fails(kt7::UserError("disk full")), {"disk full"}},
        {"after a refusal, a showing that works", nullptr, [] {}, {}},
        {"after a failure, a showing that works", std::make_exception_ptr(std::runtime_error("disk full")), [] {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompt p; // a message not expected here, or expected and not shown, fails the case
        for (const QString& text : c.shown) p.expect(text, QStringLiteral("KT7 Accounting"), kt7::ui::OK);
        bool shown = false;
        kt7::ui::showAgainQuietly(
            [&] {
                shown = true;
                c.show();
            },
            c.said);
        EXPECT_TRUE(shown) << "the showing ran";
        EXPECT_EQ(p.seenTexts(), c.shown);
    }
}

// A watch knows the failure said while it lived, the one being handled
// then, and none said before it or none at all.
TEST(FailureWatch, KnowsTheFailureSaidWhileItLived)
{
    ScriptedPrompt p;
    p.answerAnyWith(kt7::ui::OK);
    const auto sayFailure = [](const char* what) {
        try {
            throw std::runtime_error(what);
        } catch (const std::exception& e) {
            kt7::ui::showFailure(e);
        }
    };
    const auto message = [](const std::exception_ptr& said) -> std::string {
        try {
            if (said) std::rethrow_exception(said);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    };
    sayFailure("before the watch");
    const kt7::ui::FailureWatch watch;
    EXPECT_EQ(watch.said(), nullptr) << "nothing said since it was made";
    sayFailure("disk full");
    sayFailure("server gone");
    EXPECT_EQ(message(watch.said()), "server gone") << "the last one said";
    const kt7::ui::FailureWatch later;
    EXPECT_EQ(later.said(), nullptr);
}
