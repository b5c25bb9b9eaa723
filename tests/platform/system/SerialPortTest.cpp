// The serial port against a pseudo-terminal standing in for the modem: the test
// holds the master side, the port opens the terminal side by its path.
#include "platform/system/SerialPort.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

#include "support/FakeModem.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using kt7::test::FakeModem;

TEST(SerialPort, WritesTheBytesUnchanged)
{
    FakeModem modem;
    ASSERT_FALSE(modem.path().isEmpty());
    auto port = kt7::makeSystemSerialPort();
    ASSERT_TRUE(port->open(modem.path()));
    // "\n" stays one byte: no line-ending translation on the way out.
    const QByteArray dial("ATDT555-1234, 9\r\n");
    EXPECT_TRUE(port->write(dial, 1000));
    EXPECT_TRUE(port->write("ATH\r\n", 1000));
    port->close();
    EXPECT_EQ(modem.received(), dial + QByteArray("ATH\r\n"));
}

TEST(SerialPort, WriteFailsWhenNothingTakesTheBytes)
{
    FakeModem modem;
    ASSERT_FALSE(modem.path().isEmpty());
    modem.stall();
    auto port = kt7::makeSystemSerialPort();
    ASSERT_TRUE(port->open(modem.path()));
    EXPECT_FALSE(port->write("ATDT1\r\n", 100));
}

TEST(SerialPort, OpensOnlyAnExistingUnusedSerialDevice)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("notaport");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FakeModem modem;
    auto first = kt7::makeSystemSerialPort();
    auto second = kt7::makeSystemSerialPort();

    EXPECT_FALSE(first->open(dir.filePath("missing")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing"))); // never created
    EXPECT_FALSE(first->open(plain));                     // a plain file is no port
    EXPECT_FALSE(first->open(QString()));
    EXPECT_FALSE(first->isOpen());
    EXPECT_FALSE(first->write("ATH\r\n", 100));

    ASSERT_TRUE(first->open(modem.path()));
    EXPECT_FALSE(second->open(modem.path())); // not shared
    first->close();
    EXPECT_TRUE(second->open(modem.path()));
}

} // namespace
