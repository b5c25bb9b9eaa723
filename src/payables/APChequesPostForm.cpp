#include "payables/APChequesPostForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVsPostForm.h"
#include "payables/APChequeForm.h"
#include "payables/APChequePosting.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace kt7::payables {

TfrmAPChequesPost::TfrmAPChequesPost(db::Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    ui::registerWindow(this, QStringLiteral("frmAPChequesPost"));
    setWindowTitle(QStringLiteral("Post AP Cheques"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblRecordCount_ = new QLabel(this);
    lblRecordCount_->setObjectName(QStringLiteral("lblRecordCount"));
    lblRecordCount_->setAlignment(Qt::AlignCenter);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setTextVisible(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblRecordCount_);
    box->addWidget(progressBar_);
    box->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &TfrmAPChequesPost::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    count_ = ChequePostingRun::countToPost(db_);
    lblRecordCount_->setText(ChequePostingRun::countText(count_));
}

void TfrmAPChequesPost::btnOKClick()
{
    bool locked = false;
    bool waiting = false;
    try {
        if (count_ == 0) {
            done(QDialog::Rejected);
            return;
        }
        if (!ui::accept(ChequePostingRun::mayRun(chequeEntryWindowOpen()), this)) {
            done(QDialog::Rejected);
            return;
        }
        ChequePostingRun run(db_);
        ChqPostingHooks hooks;
        hooks.started = [&](int total) {
            locked = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            waiting = true;
            progressBar_->setRange(0, std::max(total, 1));
        };
        hooks.stepped = [&](int n) { progressBar_->setValue(n); };
        run.setHooks(hooks);
        const ChqPostingResult r = run.run([](const QString& text) { return ui::askRetry(text); });
        if (waiting) QApplication::restoreOverrideCursor();
        waiting = false;
        if (!r.notPosted.isEmpty()) ui::messageDlg(chequesNotPostedMessage(r.notPosted), ui::DlgType::Warning, ui::OK);
    } catch (const std::exception& e) {
        if (waiting) QApplication::restoreOverrideCursor();
        ui::showFailure(e);
    }
    done(locked ? QDialog::Accepted : QDialog::Rejected);
}

bool postCheques(QWidget* caller, bool showWhenEmpty)
{
    auto dialog = std::make_unique<TfrmAPChequesPost>(database::company(), caller);
    if (dialog->recordCount() == 0 && !showWhenEmpty) return false;
    dialog->adjustSize();
    if (caller) ui::centreOver(dialog.get(), caller);
    if (dialog->exec() != QDialog::Accepted) return false;
    dialog.reset();
    ledger::postJournalVouchers(caller);
    return true;
}

} // namespace kt7::payables
