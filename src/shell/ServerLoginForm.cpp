/*
 * Reads why the database server turned a connection away from the engine's message text, and
 * builds the modal box that asks for the server password. serverLoginFailure sorts a message into
 * a missing password, a refused password or some other reason. runServerLogin shows
 * TfrmServerLogin and hands back what was typed only when the box closes with OK.
 */
#include "shell/ServerLoginForm.h"

#include "platform/ui/DialogButtons.h"

#include <QFormLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kt7::shell {

ServerLoginFailure serverLoginFailure(const QString& engineMessage, QString* serverWords)
{
    // The database client's own words when it had no password to send.
    if (engineMessage.contains(QLatin1String("no password supplied"))) return ServerLoginFailure::PasswordMissing;
    // Any message with neither phrase is another kind of failure; in that case, as with a missing
    // password, serverWords is left as it was.
    if (!engineMessage.contains(QLatin1String("password authentication failed"))) return ServerLoginFailure::None;
    if (serverWords) {
        // The reason is the rest of the line after "FATAL:", with the spaces after the colon
        // skipped. For "...FATAL:  password authentication failed for user \"kt\"\n" the words
        // are: password authentication failed for user "kt". When there is no FATAL line, the
        // whole message, trimmed, is used.
        static const QRegularExpression fatal(QStringLiteral("FATAL:\\s*([^\\n]+)"));
        const QRegularExpressionMatch m = fatal.match(engineMessage);
        *serverWords = m.hasMatch() ? m.captured(1).trimmed() : engineMessage.trimmed();
    }
    return ServerLoginFailure::PasswordRefused;
}

TfrmServerLogin::TfrmServerLogin(const QString& user, const QString& host, int port, const QString& refusal, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmServerLogin"));
    setWindowTitle(QStringLiteral("Database Server Password"));
    auto* box = new QVBoxLayout(this);
    lblServer = new QLabel(
        QStringLiteral("The database server asks for the password of user '%1' on server %2, port %3.").arg(user, host).arg(port), this);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    lblServer->setWordWrap(true);
    box->addWidget(lblServer);
    lblRefused = new QLabel(QStringLiteral("The server refused the password: ") + refusal, this);
    lblRefused->setObjectName(QStringLiteral("lblRefused"));
    lblRefused->setWordWrap(true);
    // The first ask passes an empty refusal, so the refusal line stays hidden until a password has
    // been refused.
    lblRefused->setVisible(!refusal.isEmpty());
    box->addWidget(lblRefused);
    auto* form = new QFormLayout;
    editPassword = new QLineEdit(this);
    editPassword->setObjectName(QStringLiteral("editPassword"));
    editPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&Password:"), editPassword);
    box->addLayout(form);
    box->addLayout(ui::okCancelRow(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
    editPassword->setFocus();
}

bool runServerLogin(const QString& user, const QString& host, int port, const QString& refusal, QString& password)
{
    TfrmServerLogin dialog(user, host, port, refusal);
    // On cancel the password argument is not written, so the caller keeps whatever it held.
    if (dialog.exec() != QDialog::Accepted) return false;
    password = dialog.password();
    return true;
}

} // namespace kt7::shell
