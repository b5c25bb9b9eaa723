#include "inventory/StockPostForm.h"

#include "database/CompanyDatabase.h"
#include "inventory/StockEntryForm.h"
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

namespace kt7::inventory {

StockPostForm::StockPostForm(db::Database& db, StockDocumentKind kind, QWidget* parent) : QDialog(parent), db_(db), kind_(kind)
{
    const bool receipt = kind == StockDocumentKind::Receipt;
    ui::registerWindow(this, receipt ? QStringLiteral("frmInvReceiptsPost") : QStringLiteral("frmInvAdjustmentsPost"));
    setWindowTitle(receipt ? QStringLiteral("Post Inventory Receipts") : QStringLiteral("Post Inventory Adjustments"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblRecordCount = new QLabel(this);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    lblRecordCount->setAlignment(Qt::AlignCenter);
    // Wide enough for the caption in the title bar with its buttons.
    lblRecordCount->setMinimumWidth(std::max(lblRecordCount->fontMetrics().horizontalAdvance(QStringLiteral("0000 adjustment(s) to be posted")),
                                             QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) * 13 / 10) + 120);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblRecordCount);
    box->addWidget(ProgressBar1);
    box->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK, &QPushButton::clicked, this, &StockPostForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    count_ = InvPostingRun::countUnposted(db_, kind_);
    lblRecordCount->setText(QString::number(count_) +
                            (receipt ? QStringLiteral(" receipt(s) to be posted") : QStringLiteral(" adjustment(s) to be posted")));
}

void StockPostForm::btnOKClick()
{
    bool locked = false;
    bool waiting = false;
    try {
        // The run looks at no window: the dialog tells it whether an entry window is open.
        if (count_ > 0 && !ui::accept(InvPostingRun::mayRun(kind_, stockEntryWindowOpen(kind_)), this)) {
            done(QDialog::Rejected);
            return;
        }
        if (count_ > 0) {
            InvPostingRun run(db_, kind_);
            StockPostingHooks hooks;
            hooks.started = [&](int total) {
                locked = true;
                QApplication::setOverrideCursor(Qt::WaitCursor);
                waiting = true;
                ProgressBar1->setRange(0, std::max(total, 1));
                ProgressBar1->setValue(0);
            };
            hooks.stepped = [&](int done) { ProgressBar1->setValue(done); };
            run.setHooks(hooks);
            const StockPostingResult r = run.run([](const QString& text) { return ui::askRetry(text); });
            if (waiting) QApplication::restoreOverrideCursor();
            waiting = false;
            if (!r.notPosted.isEmpty()) ui::messageDlg(notPostedMessage(kind_, r.notPosted), ui::DlgType::Warning, ui::OK);
        }
    } catch (const std::exception& e) {
        if (waiting) QApplication::restoreOverrideCursor();
        ui::showFailure(e);
    }
    done(locked ? QDialog::Accepted : QDialog::Rejected);
}

bool postStockDocuments(QWidget* caller, StockDocumentKind kind, bool showWhenEmpty)
{
    auto dialog = std::make_unique<StockPostForm>(database::company(), kind, caller);
    if (dialog->recordCount() == 0 && !showWhenEmpty) return false;
    dialog->adjustSize();
    if (caller) ui::centreOver(dialog.get(), caller);
    return dialog->exec() == QDialog::Accepted;
}

} // namespace kt7::inventory
