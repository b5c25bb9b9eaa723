/*
 * Builds the login box and runs it modally. The constructor lays out the database label, the two
 * length-limited fields and the OK/Cancel row, and runLoginDialog copies the typed name and
 * password back to the caller only when the box was accepted.
 */
#include "shell/LoginForm.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/FieldWidth.h"

#include "shell/UsersRights.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kt7::shell {

TfrmLogin::TfrmLogin(const QString& database, const QString& userName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Database Login"));
    auto* box = new QVBoxLayout(this);
    lblDatabase = new QLabel(QStringLiteral("Database: ") + database, this);
    lblDatabase->setObjectName(QStringLiteral("lblDatabase"));
    box->addWidget(lblDatabase);
    auto* form = new QFormLayout;
    editUserName = new QLineEdit(userName, this);
    editUserName->setObjectName(QStringLiteral("editUserName"));
    ui::limitToWidth(editUserName, MaxUserNameLength);
    editPassword = new QLineEdit(this);
    editPassword->setObjectName(QStringLiteral("editPassword"));
    ui::limitToWidth(editPassword, MaxPasswordLength);
    editPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&User Name:"), editUserName);
    form->addRow(QStringLiteral("&Password:"), editPassword);
    box->addLayout(form);
    auto* buttons = ui::okCancelRow(this, btnOK, btnCancel);
    box->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Focus goes where typing is still needed: to the name field when no name was proposed,
    // otherwise straight to the password.
    if (userName.isEmpty()) editUserName->setFocus();
    else editPassword->setFocus();
}

bool runLoginDialog(const QString& database, QString& user, QString& password)
{
    TfrmLogin dialog(database, user);
    // On Cancel or a closed box, `user` and `password` keep exactly the values passed in.
    if (dialog.exec() != QDialog::Accepted) return false;
    user = dialog.userName();
    password = dialog.password();
    return true;
}

} // namespace kt7::shell
