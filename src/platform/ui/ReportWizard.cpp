/*
 * Builds the frame of a two-page reports wizard. The constructor makes the report list page and
 * the options page, with its bold title and an unplaced as-of date edit. A derived wizard adds its
 * options to the grid and then calls finishPages, which stacks both panels above the button row
 * and wires the buttons. Next moves from the list to the options, calling the wizard's showRows,
 * and on the options page it calls preview. Back goes through serveBack, so typed boxes are taken
 * first. Failures thrown from Next or a double-click are shown by showFailure instead of leaving
 * the slot. The as-of date is kept in asOf_.
 */
#include "platform/ui/ReportWizard.h"
#include "platform/ui/LookupCombo.h"

#include "platform/ui/Placement.h"

#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Application.h"
#include "platform/ui/TwoDigitYear.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/WindowRegistry.h"

#include <QFontMetrics>
#include <QStyle>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::ui {

QLabel* makeReportsPicture()
{
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("Image1"));
    // The picture is two text lines tall, so it follows the label's font; a 16-pixel line height
    // gives a 32 by 32 picture.
    const int side = QFontMetrics(picture->font()).height() * 2;
    picture->setPixmap(picture->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(side, side));
    picture->setFixedSize(side, side);
    picture->setAccessibleName(QStringLiteral("Reports"));
    return picture;
}

void ReportWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base handler runs first, and the dialog is recentred every time it is shown, not only
    // the first time.
    centreOnScreen(this);
}

ReportWizard::ReportWizard(const QString& windowName, const QString& caption, const QStringList& reports, int titleColumns, QWidget* parent)
    : QDialog(parent)
{
    registerWindow(this, windowName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PanelReports = new QWidget;
    PanelReports->setObjectName(QStringLiteral("PanelReports"));
    auto* p1 = new QHBoxLayout(PanelReports);
    p1->addWidget(makeReportsPicture(), 0, Qt::AlignTop);
    auto* choose = new QLabel(QStringLiteral("Choose a report."));
    p1->addWidget(choose, 0, Qt::AlignTop);
    lboReports = new QListWidget;
    lboReports->setObjectName(QStringLiteral("lboReports"));
    choose->setBuddy(lboReports);
    lboReports->addItems(reports);
    lboReports->setFixedHeight(110);
    p1->addWidget(lboReports, 1);
    // A double-click acts as Next. The catch keeps an exception from escaping the slot into the
    // event loop.
    connect(lboReports, &QListWidget::itemDoubleClicked, this, [this] {
        try {
            btnNextClick();
        } catch (const std::exception& e) {
            showFailure(e);
        }
    });

    PanelOptions = new QWidget;
    PanelOptions->setObjectName(QStringLiteral("PanelOptions"));
    optionsGrid_ = new QGridLayout(PanelOptions);
    lblReportTitle = new QLabel;
    lblReportTitle->setObjectName(QStringLiteral("lblReportTitle"));
    lblReportTitle->setStyleSheet(QStringLiteral("font-weight: bold"));
    // The title takes row 0 across titleColumns, so a wizard's own options start at row 1.
    optionsGrid_->addWidget(lblReportTitle, 0, 0, 1, titleColumns);
    // The edit is made here but placed by the wizard; readAsOf only reads it while it is enabled.
    editAsOfDate = new DateEdit;
    editAsOfDate->setObjectName(QStringLiteral("editAsOfDate"));
    editAsOfDate->setDisplayFormat(QStringLiteral("dd MMM yy"));
    editAsOfDate->setCalendarCaption(QStringLiteral("Report As Of Date"));
    editAsOfDate->setRequired(true);
    // Only a date the user edits reaches asOf_ through this signal; resetAsOfDate sets asOf_
    // itself.
    connect(editAsOfDate, &DateEdit::dateEdited, this, [this](QDate d) { asOf_ = d; });
}

QHBoxLayout* ReportWizard::createPeriodEdits()
{
    editGLPeriod = new QLineEdit;
    editGLPeriod->setObjectName(QStringLiteral("editGLPeriod"));
    editGLPeriod->setMaxLength(2);
    editGLPeriod->setFixedWidth(32);
    editGLYear = new QLineEdit;
    editGLYear->setObjectName(QStringLiteral("editGLYear"));
    // Four characters let a program-set year such as 2024 show in full; the filter installed next
    // cuts it to two digits while it is edited.
    editGLYear->setMaxLength(4);
    editGLYear->setFixedWidth(48);
    showTwoDigitsWhileEdited(editGLYear);
    auto* row = new QHBoxLayout;
    row->addWidget(editGLPeriod);
    row->addWidget(editGLYear);
    row->addStretch();
    return row;
}

void ReportWizard::resetAsOfDate()
{
    // asOf_ is set directly rather than left to the edit's signal.
    asOf_ = kt7::clock().today();
    editAsOfDate->setDate(asOf_);
}

// asOf_ is invalid until a date is set, and then the clock's today is used.
QDate ReportWizard::asOfOrToday() const { return asOf_.isValid() ? asOf_ : kt7::clock().today(); }

QDate ReportWizard::readAsOf()
{
    // The report shows the date as typed, even while the edit still has the focus.
    if (editAsOfDate->isEnabled()) asOf_ = editAsOfDate->typedDate();
    // With the edit disabled, the stored date stands, or today when none was set.
    return asOfOrToday();
}

void ReportWizard::finishPages()
{
    const WizardButtons buttons = makeWizardButtons();
    btnBack = buttons.back;
    btnNext = buttons.next;
    btnCancel = buttons.cancel;
    auto* root = new QVBoxLayout(this);
    root->addWidget(PanelReports);
    root->addWidget(PanelOptions);
    root->addLayout(buttons.row);
    // With a fixed-size constraint the dialog takes the layout's size hint, so it resizes to
    // whichever panel is showing.
    root->setSizeConstraint(QLayout::SetFixedSize);
    PanelReports->setMinimumWidth(400);
    PanelOptions->setMinimumWidth(400);
    // Back is routed through serveBack so that typed option boxes are read, and may be refused,
    // before page 1 returns.
    serveBack(btnBack, this, [this] { btnBackClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] {
        try {
            btnNextClick();
        } catch (const std::exception& e) {
            showFailure(e);
        }
    });
    // Cancel rejects without reading typed boxes; leavingBy in TypedBoxes also ignores a focus
    // move towards btnCancel.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ReportWizard::showFirstPage()
{
    PanelReports->show();
    PanelOptions->hide();
    btnBack->setEnabled(false);
    btnNext->setText(QStringLiteral("&Next >"));
    // Row 0 is preselected, so Next always has a report unless the list is empty.
    lboReports->setCurrentRow(0);
    lboReports->setFocus();
}

// currentRow is -1 when nothing is selected, and max turns that into 0.
int ReportWizard::reportRow() const { return std::max(0, lboReports->currentRow()); }

void ReportWizard::btnBackClick()
{
    // The page shown is known only from which panel is hidden; on page 1 this returns at once.
    if (PanelOptions->isHidden()) return;
    PanelOptions->hide();
    PanelReports->show();
    btnNext->setText(QStringLiteral("&Next >"));
    lboReports->setFocus();
    btnBack->setEnabled(false);
}

void ReportWizard::btnNextClick()
{
    if (!PanelReports->isHidden()) {
        PanelReports->hide();
        btnBack->setEnabled(true);
        PanelOptions->show();
        btnNext->setText(QStringLiteral("&Preview"));
        // currentItem is null for an empty list, and the title is then left empty.
        lblReportTitle->setText(lboReports->currentItem() ? lboReports->currentItem()->text() : QString());
        // showRows runs after PanelOptions is shown, so the focus it sets lands on a visible
        // control.
        showRows();
        return;
    }
    // preview may throw; both Next connections catch the exception and show it.
    preview();
}

int parseReportPeriod(const QString& text)
{
    bool ok = false;
    int p = text.trimmed().toInt(&ok);
    // Text that is no number counts as 0 and is refused below; " 7 " trims to 7, while "ab" and
    // "13" both throw.
    if (!ok) p = 0;
    if (p < 1 || p > 12) throw UserError(QStringLiteral("Period must be between 1 and 12"));
    return p;
}

WizardButtons makeWizardButtons()
{
    WizardButtons b;
    b.back = new QPushButton(QStringLiteral("< &Back"));
    b.back->setObjectName(QStringLiteral("btnBack"));
    b.next = new QPushButton(QStringLiteral("&Next >"));
    b.next->setObjectName(QStringLiteral("btnNext"));
    // As the default button, Next is pressed by Enter.
    b.next->setDefault(true);
    b.cancel = new QPushButton(QStringLiteral("Cancel"));
    b.cancel->setObjectName(QStringLiteral("btnCancel"));
    b.row = new QHBoxLayout;
    b.row->addStretch();
    b.row->addWidget(b.back);
    b.row->addWidget(b.next);
    b.row->addWidget(b.cancel);
    return b;
}

void serveBack(QPushButton* back, QWidget* wizard, std::function<void()> goBack)
{
    // With the wizard as context, the connection ends when the wizard is destroyed; goBack is
    // moved into the lambda.
    QObject::connect(back, &QPushButton::clicked, wizard, [wizard, goBack = std::move(goBack)] {
        try {
            // takeTypedBoxes throws at the first refused box, after that box has taken the focus.
            takeTypedBoxes(wizard);
        } catch (const std::exception& e) {
            showFailure(e);
            // The return skips goBack, so the user stays on the page with the buttons unchanged.
            return;
        }
        goBack();
    });
}


} // namespace kt7::ui
