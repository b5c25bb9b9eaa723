#pragma once
// Pack and repair: checks, compacts and re-indexes every table of the open
// company, with the company in exclusive use for the whole run.
#include "platform/db/Database.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

namespace kt7::shell {

// The 54 tables in the order they are processed.
const QStringList& packTableOrder();

// The folder that receives the copy taken before a pack ("<company>/backup/BeforePack").
QString packCopyFolder(const QString& databaseDir);

// The run itself; the caller holds the company in exclusive use. First the
// engine's integrity check: damage is reported (UserError naming the backups
// folder) and nothing is changed. Then a snapshot copy of a local company into
// packCopyFolder(), each table re-indexed in packTableOrder(), and the file
// compacted. `step` is called once when the copy is made and once after each
// table (55 calls in all). An engine failure stops the run at that
// table and is reported with the way back (the copy taken first).
void packCompany(db::Database& company, const std::function<void(const QString& table)>& step = {});

// The Pack/Repair dialog (frmPack), created per use and shown modally.
class TfrmPack : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPack(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Proves exclusive use, releases the other windows and packs; the dialog
    // closes afterwards whether the run finished or stopped with a message.
    void btnOKClick();
};

} // namespace kt7::shell
