#include "ledger/JVsPostForm.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVForm.h"
#include "ledger/JVPosting.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

namespace kt7::ledger {

TfrmJVsPost::TfrmJVsPost(db::Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    ui::registerWindow(this, QStringLiteral("frmJVsPost"));
    setWindowTitle(QStringLiteral("Post Journal Vouchers"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblRecordCount_ = new QLabel(this);
    lblRecordCount_->setObjectName(QStringLiteral("lblRecordCount"));
    lblRecordCount_->setAlignment(Qt::AlignCenter);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setTextVisible(false);
    progressBar_->setValue(0);
    btnOK_ = new QPushButton(QStringLiteral("OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    buttons->addStretch();
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblRecordCount_);
    box->addWidget(progressBar_);
    box->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK_, &QPushButton::clicked, this, &TfrmJVsPost::btnOKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    count_ = JVPostingRun::countUnposted(db_);
    lblRecordCount_->setText(QString::number(count_) + QStringLiteral(" JV(s) to be posted"));
}

void TfrmJVsPost::btnOKClick()
{
    bool locked = false;
    bool waiting = false;
    try {
        // The run does not look at windows: the dialog tells it whether an entry window is open.
        if (count_ > 0 && !ui::accept(JVPostingRun::mayRun(jvEntryWindowOpen()), this)) {
            done(QDialog::Rejected);
            return;
        }
        if (count_ > 0) {
            JVPostingRun run(db_);
            JVPostingHooks hooks;
            hooks.started = [&](int total) {
                locked = true;
                QApplication::setOverrideCursor(Qt::WaitCursor);
                waiting = true;
                progressBar_->setRange(0, std::max(total, 1));
                progressBar_->setValue(0);
            };
            hooks.stepped = [&](int done) { progressBar_->setValue(done); };
            run.setHooks(hooks);
            const JVPostingResult r = run.run([](const QString& text) { return ui::askRetry(text); });
            if (waiting) QApplication::restoreOverrideCursor();
            waiting = false;
            if (!r.notPosted.isEmpty())
                ui::messageDlg(notPostedMessage(r.notPosted), ui::DlgType::Warning, ui::OK);
        }
    } catch (const std::exception& e) {
        if (waiting) QApplication::restoreOverrideCursor();
        ui::showFailure(e);
    }
    done(locked ? QDialog::Accepted : QDialog::Rejected);
}

bool postJournalVouchers(QWidget* caller, bool showWhenEmpty)
{
    auto dialog = std::make_unique<TfrmJVsPost>(database::company(), caller);
    if (dialog->recordCount() == 0 && !showWhenEmpty) return false;
    dialog->adjustSize();
    if (caller) ui::centreOver(dialog.get(), caller);
    return dialog->exec() == QDialog::Accepted;
}

} // namespace kt7::ledger
