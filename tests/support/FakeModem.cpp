/*
 * Opens a non-blocking pseudo-terminal master and publishes the terminal side's path for the
 * program under test. received drains whatever the program wrote. stall sends the stop byte, then
 * writes to the terminal side until a write fails.
 */
#include "support/FakeModem.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace kt7::test {

FakeModem::FakeModem()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) path_ = QString::fromLocal8Bit(::ptsname(master_));
}

FakeModem::~FakeModem()
{
    if (master_ >= 0) ::close(master_);
}

QByteArray FakeModem::received()
{
    QByteArray all;
    char buf[4096];
    // The master is non-blocking, so the loop ends once no bytes are waiting instead of blocking.
    for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) all.append(buf, n);
    return all;
}

void FakeModem::stall()
{
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(master_, "\x13", 1), 1);
    for (int tries = 0; tries < 5000 && ::write(fd, "x", 1) == 1; ++tries) ::usleep(1000);
    ASSERT_EQ(::write(fd, "x", 1), -1) << "the line never stopped";
    ::close(fd);
}

} // namespace kt7::test
