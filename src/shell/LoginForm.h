#pragma once
// The login box shown after a company is opened while it has users: caption
// "Database Login", the company's folder or database name, a user name and a
// masked password, each taking 30 characters.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kt7::shell {

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    TfrmLogin(const QString& database, const QString& userName, QWidget* parent = nullptr);
    QString userName() const { return editUserName->text(); }
    QString password() const { return editPassword->text(); }

    QLabel* lblDatabase = nullptr;
    QLineEdit* editUserName = nullptr;
    QLineEdit* editPassword = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

// Shows the login box modally; false when cancelled. `user` is proposed and
// receives the typed name.
bool runLoginDialog(const QString& database, QString& user, QString& password);

} // namespace kt7::shell
