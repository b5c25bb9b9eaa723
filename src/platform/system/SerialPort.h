#pragma once
// A serial port opened for writing only: the phone dialer sends its modem
// commands through it. Writes never wait longer than their timeout, so a modem
// that takes nothing cannot hang the window.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace kt7 {

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens an existing serial device (a terminal device such as /dev/ttyS0) for
    // writing, not shared with other programs. False when it is missing, is not a
    // serial device, or is in use.
    virtual bool open(const QString& devicePath) = 0;
    // Writes all of `bytes` exactly as given; false when they could not all be
    // handed to the device within `timeoutMs` milliseconds or the write failed.
    virtual bool write(const QByteArray& bytes, int timeoutMs) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

// The port over the system's terminal devices (POSIX termios). Opening leaves
// the line settings (speed, parity) as the system has them and only turns off
// output translation, so the bytes reach the line unchanged.
std::unique_ptr<SerialPort> makeSystemSerialPort();

using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

} // namespace kt7
