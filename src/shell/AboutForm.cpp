/*
 * Builds the About dialog and the splash window, which share one raised panel: the product lines
 * from addProductLines, a stretch, then the notice line. The About dialog adds an OK button under
 * the panel, while the splash shows only the panel. Both get a fixed size and are centred on the
 * screen once built.
 */
#include "shell/AboutForm.h"
#include "platform/ui/Placement.h"
#include "platform/system/Version.h"

#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace kt7::shell {
namespace {

const char* const kPublisher = "KT7 Software";
const char* const kNotice = "Accounting for small businesses";

// The raised panel shared by the About box and the splash.
QFrame* productPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* box = new QVBoxLayout(panel);
    addProductLines(box, panel);
    // The stretch pushes the notice to the bottom of the panel, below the product lines.
    box->addStretch();
    box->addWidget(new QLabel(QString::fromLatin1(kNotice), panel));
    return panel;
}

void centre(QWidget* w) { ui::centreOnScreen(w); }

} // namespace

void addProductLines(QBoxLayout* box, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setObjectName(QStringLiteral("imgProgramIcon"));
    // The style's standard computer icon, at 32 by 32 pixels, stands as the program icon.
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto* publisher = new QLabel(QString::fromLatin1(kPublisher), parent);
    publisher->setObjectName(QStringLiteral("lblPublisher"));
    auto* product = new QLabel(ui::appTitle(), parent);
    product->setObjectName(QStringLiteral("lblProduct"));
    // The product name is 19-pixel bold and the version below it is 11-pixel bold.
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(19);
    big.setBold(true);
    product->setFont(big);
    auto* version = new QLabel(QStringLiteral("Version ") + programVersion(), parent);
    version->setObjectName(QStringLiteral("lblVersion"));
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(11);
    small.setBold(true);
    version->setFont(small);
    box->addWidget(icon);
    box->addWidget(publisher);
    box->addWidget(product);
    box->addWidget(version);
}

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Qt deletes the dialog once it is closed, so it must be created with new and not on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About ") + ui::appTitle());
    setFixedSize(298, 213);
    auto* box = new QVBoxLayout(this);
    box->addWidget(productPanel(this));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    box->addWidget(ok, 0, Qt::AlignHCenter);
    // Centred after its fixed size is set, so the position uses the final size.
    centre(this);
}

// No parent and no frame; the window is shown as a splash screen.
TfrmSplash::TfrmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(298, 178);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(productPanel(this));
    centre(this);
}

} // namespace kt7::shell
