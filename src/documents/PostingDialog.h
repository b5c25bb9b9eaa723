#pragma once
// The frame every posting dialog shares (journal vouchers, AP invoices, AP
// cheques, inventory receipts and adjustments, AR invoices, AR payments): the
// centred count label over the progress bar and OK/Cancel, the run with its
// wait cursor, progress and the message naming what was left unposted, and
// the way the lists open it. Each dialog says only what is its own: its name and
// caption, what it counts, whether it may run now and how it posts.
#include "documents/PostingFrame.h"
#include "platform/db/Database.h"
#include "platform/system/Decision.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kt7::documents {

// Runs a posting run whole with `progress` as its started and stepped hooks;
// the run's result.
template <class Hooks, class Run>
auto runWithProgress(Run& run, const PostingProgress& progress, const RetryQuestion& retry)
{
    Hooks hooks;
    hooks.started = progress.started;
    hooks.stepped = progress.stepped;
    run.setHooks(std::move(hooks));
    return run.run(retry);
}

class PostingDialog : public QDialog {
    Q_OBJECT
public:
    int recordCount() const { return count_; }

    // The OK button: when documents wait and the dialog may run now, posts
    // them, then closes. Accepted once the run held its table locks (also
    // when it then failed), else Rejected.
    void btnOKClick();

    QLabel* lblRecordCount = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // Registers the dialog as `name`, with its caption, controls and layout.
    PostingDialog(db::Database& db, const QString& name, const QString& caption, QWidget* parent);
    // The number of documents waiting and the label's text (from the constructor).
    void setRecordCount(int count, const QString& text);
    // May the run start now? (The run looks at no window: the dialog tells it
    // whether an entry window of its kind is open.)
    virtual Decision mayRun() = 0;
    // Posts through the dialog's run, telling `progress` and asking `retry`
    // while a table lock is refused; the message naming the documents left
    // unposted, empty when none.
    virtual QString post(const PostingProgress& progress, const RetryQuestion& retry) = 0;

    db::Database& db_;

private:
    int count_ = 0;
};

// How the lists open a posting dialog: closed unseen when nothing waits
// unless `showWhenEmpty`; else centred on `caller`, kept on the screen and
// shown modally. The dialog is freed before this returns. True when it
// returned OK.
bool execPostingDialog(std::unique_ptr<PostingDialog> dialog, QWidget* caller, bool showWhenEmpty);

} // namespace kt7::documents
