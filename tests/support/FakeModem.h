#pragma once
// A pseudo-terminal standing in for a modem: the test holds the master side,
// the program opens the terminal side by its path and writes to it.
#include <QByteArray>
#include <QString>

namespace kt7::test {

class FakeModem {
public:
    FakeModem();
    ~FakeModem();
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    // The terminal side's path ("" when no pseudo-terminal could be had).
    const QString& path() const { return path_; }
    // Everything the port has sent so far.
    QByteArray received();
    // The modem sends XOFF; once the terminal has taken it, its output stays
    // stopped and nothing more goes out. Bytes written while waiting for that
    // are never read.
    void stall();

private:
    int master_ = -1;
    QString path_;
};

} // namespace kt7::test
