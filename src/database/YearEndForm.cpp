/*
 * A dialog with a status label, a progress bar and OK and Cancel buttons. OK calls runOK(), which
 * routes the run's status text to the label and its row steps to the bar, then runs the year end.
 * Whenever the GLActual lock is refused, the user is asked whether to retry. Success accepts the
 * dialog. A lock the user cancelled leaves it open, and any other failure rejects it after the
 * error is shown.
 */
#include "database/YearEndForm.h"

#include "platform/system/Error.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::database {

TfrmYearEnd::TfrmYearEnd(db::Database& db, int fiscalYear, QWidget* parent) : QDialog(parent), db_(db), fiscalYear_(fiscalYear)
{
    ui::registerWindow(this, QStringLiteral("frmYearEnd"));
    setWindowTitle(QStringLiteral("Year-End"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    lblProcess_ = new QLabel(QStringLiteral("GL: Carry forward balances, etc."), this);
    lblProcess_->setObjectName(QStringLiteral("lblProcess"));
    layout->addWidget(lblProcess_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    // A 0 to 100 placeholder, until the first step replaces the range with the number of rows.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    layout->addWidget(progress_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { runOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmYearEnd::runOK()
{
    YearEndProgress progress;
    progress.status = [this](const QString& s) {
        lblProcess_->setText(s);
        // repaint() paints the label at once, because the run blocks the event loop until it
        // finishes.
        lblProcess_->repaint();
    };
    progress.step = [this](int done, int total) {
        // The range is reset on every step, so with 40 rows, step 3 shows 3 of 40.
        progress_->setRange(0, total);
        progress_->setValue(done);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Each lock refusal asks the user again. A false answer lets the lock error propagate to
        // the catch below.
        result_ = runYearEnd(db_, fiscalYear_, progress, [](const db::DbError&) { return ui::askRetry(yearEndLockMessage()); });
    } catch (const db::DbError& e) {
        // The wait cursor is restored on every path before any message is shown.
        QApplication::restoreOverrideCursor();
        ui::showFailure(e);
        // The user cancelled at the lock question, so the dialog stays open and OK can be pressed
        // again.
        if (e.code() == db::ErrRecordLocked) return false; // cancelled at the lock question: the dialog stays
        reject();
        return false;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::showFailure(e);
        reject();
        return false;
    }
    QApplication::restoreOverrideCursor();
    // Accepted also when there was nothing to carry. The caller reads the details through
    // yearEndResult().
    accept();
    return true;
}

} // namespace kt7::database
