// The serial port against a pseudo-terminal standing in for the modem: the test
// holds the master side, the port opens the terminal side by its path.
#include "platform/system/SerialPort.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

class FakeModem {
public:
    FakeModem()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            path_ = QString::fromLocal8Bit(::ptsname(master_));
    }
    ~FakeModem()
    {
        if (master_ >= 0) ::close(master_);
    }
    const QString& path() const { return path_; }
    // Everything the port has sent so far.
    QByteArray received()
    {
        QByteArray all;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            all.append(buf, n);
        }
        return all;
    }

    // The modem sends XOFF; once the terminal has taken it, its output stays
    // stopped and nothing more goes out. Bytes written while waiting for that
    // are never read.
    void stall()
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(master_, "\x13", 1), 1);
        for (int tries = 0; tries < 5000 && ::write(fd, "x", 1) == 1; ++tries) ::usleep(1000);
        ASSERT_EQ(::write(fd, "x", 1), -1) << "the line never stopped";
        ::close(fd);
    }

private:
    int master_ = -1;
    QString path_;
};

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
    EXPECT_FALSE(first->open(plain));                      // a plain file is no port
    EXPECT_FALSE(first->open(QString()));
    EXPECT_FALSE(first->isOpen());
    EXPECT_FALSE(first->write("ATH\r\n", 100));

    ASSERT_TRUE(first->open(modem.path()));
    EXPECT_FALSE(second->open(modem.path())); // not shared
    first->close();
    EXPECT_TRUE(second->open(modem.path()));
}

} // namespace
