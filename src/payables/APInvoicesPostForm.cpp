#include "payables/APInvoicesPostForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVsPostForm.h"
#include "payables/APInvoicePosting.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

namespace kt7::payables {

bool apInvoiceEntryWindowOpen()
{
    static const QRegularExpression name(QStringLiteral("^frmAPInvoice(_\\d+)?$"));
    for (QWidget* w : ui::windowsInCreationOrder())
        if (name.match(w->objectName()).hasMatch()) return true;
    return false;
}

TfrmAPInvoicesPost::TfrmAPInvoicesPost(db::Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    ui::registerWindow(this, QStringLiteral("frmAPInvoicesPost"));
    setWindowTitle(QStringLiteral("Post AP Invoices"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblRecordCount_ = new QLabel(this);
    lblRecordCount_->setObjectName(QStringLiteral("lblRecordCount"));
    lblRecordCount_->setAlignment(Qt::AlignCenter);
    lblRecordCount_->setMinimumWidth(240);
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

    connect(btnOK_, &QPushButton::clicked, this, &TfrmAPInvoicesPost::btnOKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    count_ = APInvoicePostingRun::countUnposted(db_);
    lblRecordCount_->setText(APInvoicePostingRun::countText(count_));
}

void TfrmAPInvoicesPost::btnOKClick()
{
    bool locked = false;
    bool waiting = false;
    try {
        if (count_ > 0 && !ui::accept(APInvoicePostingRun::mayRun(apInvoiceEntryWindowOpen()), this)) {
            done(QDialog::Rejected);
            return;
        }
        if (count_ > 0) {
            APInvoicePostingRun run(db_);
            APInvPostingHooks hooks;
            hooks.started = [&](int total) {
                locked = true;
                QApplication::setOverrideCursor(Qt::WaitCursor);
                waiting = true;
                progressBar_->setRange(0, std::max(total, 1));
                progressBar_->setValue(0);
            };
            hooks.stepped = [&](int done) { progressBar_->setValue(done); };
            run.setHooks(hooks);
            const APInvPostingResult r = run.run([](const QString& text) { return ui::askRetry(text); });
            if (waiting) QApplication::restoreOverrideCursor();
            waiting = false;
            if (!r.notPosted.isEmpty()) ui::messageDlg(notPostedMessage(r.notPosted), ui::DlgType::Warning, ui::OK);
        }
    } catch (const std::exception& e) {
        if (waiting) QApplication::restoreOverrideCursor();
        ui::showFailure(e);
    }
    done(locked ? QDialog::Accepted : QDialog::Rejected);
}

bool postAPInvoices(QWidget* caller, bool showWhenEmpty)
{
    auto dialog = std::make_unique<TfrmAPInvoicesPost>(database::company(), caller);
    if (dialog->recordCount() == 0 && !showWhenEmpty) return false;
    dialog->adjustSize();
    if (caller) ui::centreOver(dialog.get(), caller);
    const bool ok = dialog->exec() == QDialog::Accepted;
    dialog.reset();
    if (ok) ledger::postJournalVouchers(caller, false);
    return ok;
}

} // namespace kt7::payables
