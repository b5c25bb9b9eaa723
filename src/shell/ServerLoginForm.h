#pragma once
// The database server's password, asked when the server wants one that the
// PostgreSQL password file did not give, or refused the one given. The box
// says whose password it is (the server user, the server and its port) and,
// after a refusal, the server's own words. The password is kept for the run
// only: never written to the settings file, never logged.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kt7::shell {

// Why the server would not let a connection in, read from the engine's message.
enum class ServerLoginFailure {
    None,            // another reason: not a matter of the password
    PasswordMissing, // the server wants a password and none was given
    PasswordRefused, // the server refused the password given
};
// `serverWords` receives the server's own reason when it refused.
ServerLoginFailure serverLoginFailure(const QString& engineMessage, QString* serverWords = nullptr);

class TfrmServerLogin : public QDialog {
    Q_OBJECT
public:
    // `refusal`: the server's words about the password tried last ("" the first time).
    TfrmServerLogin(const QString& user, const QString& host, int port, const QString& refusal, QWidget* parent = nullptr);
    QString password() const { return editPassword->text(); }

    QLabel* lblServer = nullptr;
    QLabel* lblRefused = nullptr;
    QLineEdit* editPassword = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

// Shows the box modally; false when cancelled.
bool runServerLogin(const QString& user, const QString& host, int port, const QString& refusal, QString& password);

} // namespace kt7::shell
