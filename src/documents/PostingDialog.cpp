/*
 * Holds the posting dialogs' shared window and run. The constructor builds the count label,
 * progress bar and OK/Cancel. btnOKClick checks the count and mayRun, then calls the subclass's
 * post with progress hooks and a retry question, and shows any unposted message or failure.
 * execPostingDialog decides whether the dialog shows at all.
 */
#include "documents/PostingDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::documents {

PostingDialog::PostingDialog(db::Database& db, const QString& name, const QString& caption, QWidget* parent) : QDialog(parent), db_(db)
{
    ui::registerWindow(this, name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* box = new QVBoxLayout(this);
    const ui::RunRows rows = ui::addRunRows(this, box, true);
    lblRecordCount = rows.count;
    ProgressBar1 = rows.progress;
    btnOK = rows.ok;
    btnCancel = rows.cancel;
    // Wide enough for the caption in the title bar with its buttons.
    lblRecordCount->setMinimumWidth(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) * 13 / 10 + 120);
    ProgressBar1->setValue(0);
    // A fixed-size layout keeps the dialog at the size its controls and the label's minimum width
    // give.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &PostingDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PostingDialog::setRecordCount(int count, const QString& text)
{
    count_ = count;
    lblRecordCount->setText(text);
}

void PostingDialog::btnOKClick()
{
    bool locked = false;
    bool waiting = false;
    try {
        // With nothing counted, mayRun is never asked and the dialog closes Rejected.
        if (count_ == 0 || !ui::accept(mayRun(), this)) {
            done(QDialog::Rejected);
            return;
        }
        PostingProgress progress;
        // The run calls this hook once it starts; `locked` then makes the dialog close Accepted,
        // even when an error follows.
        progress.started = [&](int total) {
            locked = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            waiting = true;
            // A total of 0 would give the range 0..0, which QProgressBar shows as a busy
            // indicator; the floor of 1 keeps a plain bar.
            ProgressBar1->setRange(0, std::max(total, 1));
            ProgressBar1->setValue(0);
        };
        progress.stepped = [&](int done) { ProgressBar1->setValue(done); };
        const QString notPosted = post(progress, [](const QString& text) { return ui::askRetry(text); });
        if (waiting) QApplication::restoreOverrideCursor();
        waiting = false;
        if (!notPosted.isEmpty()) ui::messageDlg(notPosted, ui::DlgType::Warning, ui::OK);
    } catch (const std::exception& e) {
        // The cursor is restored only when the started hook set it, so each override is undone
        // once.
        if (waiting) QApplication::restoreOverrideCursor();
        ui::showFailure(e);
    }
    done(locked ? QDialog::Accepted : QDialog::Rejected);
}

bool execPostingDialog(std::unique_ptr<PostingDialog> dialog, QWidget* caller, bool showWhenEmpty)
{
    // The unique_ptr frees the dialog on each return path, including this early one.
    if (dialog->recordCount() == 0 && !showWhenEmpty) return false;
    dialog->adjustSize();
    if (caller) ui::centreOver(dialog.get(), caller);
    return dialog->exec() == QDialog::Accepted;
}

} // namespace kt7::documents
