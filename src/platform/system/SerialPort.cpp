#include "platform/system/SerialPort.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kt7 {
namespace {

class PosixSerialPort : public SerialPort {
public:
    ~PosixSerialPort() override { close(); }

    bool open(const QString& devicePath) override
    {
        close();
        if (devicePath.isEmpty()) return false;
        const QByteArray path = QFile::encodeName(devicePath);
        // Only a character device can be a serial port; nothing else is even opened.
        struct stat st {};
        if (::stat(path.constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
        // No O_CREAT: only an existing device. O_NONBLOCK: do not wait for carrier.
        const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        // Only a terminal device is a serial port; a plain file or anything else is refused.
        if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        termios tio{};
        if (::tcgetattr(fd, &tio) == 0) {
            saved_ = tio;
            haveSaved_ = true;
            tio.c_oflag &= ~tcflag_t(OPOST); // send "\n" as "\n", not "\r\n"
            ::tcsetattr(fd, TCSANOW, &tio);
        }
        fd_ = fd;
        return true;
    }

    bool write(const QByteArray& bytes, int timeoutMs) override
    {
        if (fd_ < 0) return false;
        QDeadlineTimer deadline(timeoutMs < 0 ? 0 : timeoutMs);
        qsizetype done = 0;
        bool waited = false;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
            const qint64 left = deadline.remainingTime();
            if (left <= 0) return false;
            // A line held by flow control may report room it will not take:
            // after the first wait, pause briefly between tries rather than spin.
            if (waited) ::poll(nullptr, 0, int(std::min<qint64>(5, left)));
            waited = true;
            pollfd p{fd_, POLLOUT, 0};
            const int r = ::poll(&p, 1, int(deadline.remainingTime()));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
        }
        return true;
    }

    void close() override
    {
        if (fd_ < 0) return;
        if (haveSaved_) ::tcsetattr(fd_, TCSANOW, &saved_);
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
        haveSaved_ = false;
    }

    bool isOpen() const override { return fd_ >= 0; }

private:
    int fd_ = -1;
    termios saved_{};
    bool haveSaved_ = false;
};

} // namespace

std::unique_ptr<SerialPort> makeSystemSerialPort() { return std::make_unique<PosixSerialPort>(); }

} // namespace kt7
