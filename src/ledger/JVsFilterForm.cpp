#include "ledger/JVsFilterForm.h"
#include "platform/ui/Placement.h"

#include "ledger/GLAccountSearchForm.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kt7::ledger {

TfrmJVsFilter::TfrmJVsFilter(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmJVsFilter"));
    setWindowTitle(QStringLiteral("JVs Filter"));
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Source:")));
    cboSource = new QComboBox;
    cboSource->setObjectName(QStringLiteral("cboSource"));
    cboSource->addItems({QString(), QStringLiteral("AP Invoices"), QStringLiteral("AP Cheques"), QStringLiteral("AR Invoices"),
                         QStringLiteral("AR Payments"), QStringLiteral("GL JVs")});
    cboSource->installEventFilter(this);
    row->addWidget(cboSource, 1);
    root->addLayout(row);
    auto* group = new QGroupBox(QStringLiteral("Posted"));
    auto* g = new QHBoxLayout(group);
    rbYes = new QRadioButton(QStringLiteral("Yes"));
    rbYes->setObjectName(QStringLiteral("rbYes"));
    rbNo = new QRadioButton(QStringLiteral("No"));
    rbNo->setObjectName(QStringLiteral("rbNo"));
    rbAll = new QRadioButton(QStringLiteral("All"));
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setChecked(true);
    g->addWidget(rbYes);
    g->addWidget(rbNo);
    g->addWidget(rbAll);
    root->addWidget(group);
    auto* buttons = new QHBoxLayout;
    btnReset = new QPushButton(QStringLiteral("&Reset"));
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnReset);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    connect(btnReset, &QPushButton::clicked, this, &TfrmJVsFilter::btnResetClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmJVsFilter::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmJVsFilter::btnCancelClick);
}

TfrmJVsFilter* TfrmJVsFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmJVsFilter>(QStringLiteral("frmJVsFilter"))) return w;
    return new TfrmJVsFilter;
}

JVSourceChoice TfrmJVsFilter::source() const { return JVSourceChoice(std::max(0, cboSource->currentIndex())); }

JVPostedChoice TfrmJVsFilter::posted() const
{
    return rbYes->isChecked() ? JVPostedChoice::Yes : rbNo->isChecked() ? JVPostedChoice::No : JVPostedChoice::All;
}

void TfrmJVsFilter::setChoices(JVSourceChoice source, JVPostedChoice posted)
{
    cboSource->setCurrentIndex(int(source));
    (posted == JVPostedChoice::Yes ? rbYes : posted == JVPostedChoice::No ? rbNo : rbAll)->setChecked(true);
}

void TfrmJVsFilter::prepareFor(TfrmJVs* list)
{
    list_ = list;
    savedSource_ = source();
    savedPosted_ = posted();
}

void TfrmJVsFilter::showFor(TfrmJVs* list)
{
    prepareFor(list);
    adjustSize();
    if (list) ui::centreOver(this, list);
    exec();
}

void TfrmJVsFilter::btnOKClick()
{
    if (list_) {
        const db::Filter f = jvsFilter(source(), posted());
        list_->setJVsFilter(f, !f.isEmpty());
        list_->FormShow();
    }
    cboSource->setFocus();
    accept();
}

void TfrmJVsFilter::btnCancelClick()
{
    setChoices(savedSource_, savedPosted_);
    reject();
}

void TfrmJVsFilter::btnResetClick()
{
    setChoices(JVSourceChoice::None, JVPostedChoice::All);
    if (isVisible()) cboSource->setFocus();
}

void TfrmJVsFilter::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && cboSource->hasFocus()) {
        cboSource->setCurrentIndex(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kt7::ledger
