#include "ledger/GLAccountsFilterForm.h"
#include "platform/ui/DialogButtons.h"

#include "ledger/GLAccountsForm.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::ledger {

TfrmGLAccountsFilter::TfrmGLAccountsFilter(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmGLAccountsFilter"));
    setWindowTitle(QStringLiteral("GL Accounts Filter"));
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->addItems(accountTypeNames());
    cboType->setCurrentIndex(-1);
    cboType->installEventFilter(this);
    auto* group = new QGroupBox(QStringLiteral("Suspended"), this);
    group->setObjectName(QStringLiteral("rgSuspended"));
    rbYes = new QRadioButton(QStringLiteral("Yes"), group);
    rbYes->setObjectName(QStringLiteral("rbYes"));
    rbNo = new QRadioButton(QStringLiteral("No"), group);
    rbNo->setObjectName(QStringLiteral("rbNo"));
    rbAll = new QRadioButton(QStringLiteral("All"), group);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setChecked(true);
    auto* g = new QHBoxLayout(group);
    g->addWidget(rbYes);
    g->addWidget(rbNo);
    g->addWidget(rbAll);

    btnReset = new QPushButton(QStringLiteral("&Reset"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    ui::createOkCancel(this, btnOK, btnCancel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Type:"), cboType);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnReset, &QPushButton::clicked, this, &TfrmGLAccountsFilter::btnResetClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmGLAccountsFilter::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmGLAccountsFilter::btnCancelClick);
}

TfrmGLAccountsFilter* TfrmGLAccountsFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmGLAccountsFilter>(QStringLiteral("frmGLAccountsFilter"))) return w;
    return new TfrmGLAccountsFilter;
}

int TfrmGLAccountsFilter::accountType() const { return cboType->currentIndex() + 1; }

SuspendedChoice TfrmGLAccountsFilter::suspended() const
{
    return rbYes->isChecked() ? SuspendedChoice::Yes : rbNo->isChecked() ? SuspendedChoice::No : SuspendedChoice::All;
}

void TfrmGLAccountsFilter::btnResetClick()
{
    cboType->setCurrentIndex(-1);
    rbAll->setChecked(true);
    if (isVisible()) cboType->setFocus();
}

void TfrmGLAccountsFilter::btnOKClick()
{
    if (auto* list = ui::findWindow<TfrmGLAccounts>(QStringLiteral("frmGLAccounts"))) {
        const db::Filter f = ledger::accountsFilter(accountType(), suspended());
        list->setAccountsFilter(f, !f.isEmpty());
        list->FormShow();
    }
    savedType_ = accountType();
    savedSuspended_ = suspended();
    cboType->setFocus();
    accept();
}

void TfrmGLAccountsFilter::btnCancelClick()
{
    cboType->setCurrentIndex(savedType_ - 1);
    rbYes->setChecked(savedSuspended_ == SuspendedChoice::Yes);
    rbNo->setChecked(savedSuspended_ == SuspendedChoice::No);
    rbAll->setChecked(savedSuspended_ == SuspendedChoice::All);
    QDialog::reject();
}

void TfrmGLAccountsFilter::reject() { btnCancelClick(); }

void TfrmGLAccountsFilter::showEvent(QShowEvent* event)
{
    savedType_ = accountType();
    savedSuspended_ = suspended();
    QDialog::showEvent(event);
}

bool TfrmGLAccountsFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboType && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cboType->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kt7::ledger
