// Entry point of every test program: a QApplication on the offscreen platform,
// so that widget tests run without a display.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KT7 Accounting"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
