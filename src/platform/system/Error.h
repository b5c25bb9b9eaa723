#pragma once
// A failure meant for the user: raised with the message text (after focusing the
// offending control); the top-level handler shows it in a box captioned with the
// application title.
#include <QString>
#include <QByteArray>
#include <exception>

namespace kt7 {

class UserError : public std::exception {
public:
    explicit UserError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

} // namespace kt7
