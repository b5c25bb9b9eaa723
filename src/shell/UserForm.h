#pragma once
// The User window: one user's name, password and 36 rights on six tabs, each
// tab with All and None. The password box is masked and starts blank: blank
// keeps the stored password, anything typed replaces it (stored as a hash).
// Escape undoes the typing in an edit and never closes the window.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace kt7::db {
class Table;
}

namespace kt7::shell {

class TfrmKT7;

class TfrmUser : public QDialog {
    Q_OBJECT
public:
    // A new user when `userName` is empty, else that user's row.
    TfrmUser(TfrmKT7* mainWindow, const QString& userName = {}, QWidget* parent = nullptr);
    ~TfrmUser() override;

    QTabWidget* pcUser = nullptr;
    QLineEdit* editUserName = nullptr;
    QLineEdit* editPassword = nullptr;
    QMap<QString, QCheckBox*> rightBoxes; // by right field name
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    bool isNewUser() const { return rowId_ == 0; }
    bool changed() const { return changed_; }
    // All or None on a tab ("General", "AP", ...).
    void setTabRights(const QString& tab, bool on);
    // Saves the user; raises UserError with the reason when it cannot. The window then closes.
    void btnOKClick();
    void btnCancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter moves to the next control, as in every form; on a button it presses it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateCaption();
    void save();
    TfrmKT7* main_;
    std::unique_ptr<db::Table> users_;
    qint64 rowId_ = 0;
    bool changed_ = false;
    bool done_ = false;
};

} // namespace kt7::shell
