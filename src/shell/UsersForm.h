#pragma once
// The Security window: the users of the open company, with New, Edit and
// Delete. One instance (objectName frmUsers), hidden when closed and reused
// until the company is closed. It cannot be closed while users exist and none
// of them may use Security.
#include <QMainWindow>
#include <QTableView>
#include <QToolButton>

namespace kt7::db {
class TableModel;
}

namespace kt7::shell {

class TfrmKT7;

// The Security window's client width for a screen scale factor: one pixel per
// grid column, the scrollbar, the borders and the scaled "User" column.
int usersClientWidth(double scaleFactor);

class TfrmUsers : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmUsers(TfrmKT7* mainWindow);
    // General > Security: checks the Security right, then shows the one
    // instance (created when missing). nullptr when refused.
    static TfrmUsers* execute(TfrmKT7* mainWindow);

    QTableView* grdUsers = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnEdit = nullptr;
    QToolButton* btnDelete = nullptr;

    void mnuNewClick();
    void mnuEditClick();
    void mnuDeleteClick();
    void mnuRefreshClick();
    // The user on the grid's current row ("" when none).
    QString currentUserName() const;
    // Reloads the grid and puts it on `userName` (when present).
    void showUser(const QString& userName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadGrid();
    TfrmKT7* main_;
    db::TableModel* model_ = nullptr;
    bool sized_ = false;
    QWidget* panelToolbar_ = nullptr;
    QSize firstShowSize_; // restored by a double-click on the toolbar panel
};

} // namespace kt7::shell
