/*
 * Describes the toolbar's buttons in one table and derives everything else from it: which buttons
 * a system shows, where each one sits, its picture and whether it is enabled. installToolbar makes
 * the buttons once on panelToolbar. After that, showToolbarButtons and arrangeToolbar change
 * visibility and placement, finding each button again by its object name. Enabling goes through
 * the "modulesOn" property on the panel, so updateToolbarCommands can recompute every button's
 * state at any time. It works from that flag, the system shown and which menu commands have a
 * registered window.
 */
#include "shell/Toolbar.h"

#include "platform/ui/Scaling.h"
#include "shell/KT7Form.h"
#include "shell/MainMenu.h"
#include "shell/ModuleWindows.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace kt7::shell {
namespace {

// Name of the property on panelToolbar that holds the module-menus switch; enableToolbar sets it
// and updateToolbarCommands reads it.
const char* const kModulesOn = "modulesOn";

ToolbarButton button(const char* name, const char* hint, const char* command, const char* system, int width)
{
    return {QString::fromLatin1(name), QString::fromLatin1(hint), QString::fromLatin1(command), QString::fromLatin1(system), width};
}

QToolButton* find(TfrmKT7* main, const QString& name)
{
    // Only direct children are searched, which is where installToolbar makes the buttons; every
    // caller checks for a null result.
    return main->panelToolbar->findChild<QToolButton*>(name, Qt::FindDirectChildrenOnly);
}

QString reportsCommand(const QString& system)
{
    static const QHash<QString, QString> reports = {{QStringLiteral("AP"), QStringLiteral("mnuAPReports")},
                                                    {QStringLiteral("AR"), QStringLiteral("mnuARReports")},
                                                    {QStringLiteral("GL"), QStringLiteral("mnuGLReports")},
                                                    {QStringLiteral("Inventory"), QStringLiteral("mnuInvReports")},
                                                    {QStringLiteral("Sales Analysis"), QStringLiteral("mnuSalesReports")}};
    // A system text outside the five gives an empty command.
    return reports.value(system);
}

bool commandAvailable(const QString& command)
{
    const MenuCommand* c = findMenuCommand(command);
    // A command counts as usable only when its menu command exists and that command's window has a
    // registered factory.
    return c && hasWindowFactory(c->window);
}

} // namespace

const QList<ToolbarButton>& toolbarButtons()
{
    static const QList<ToolbarButton> buttons = {
        button("btnVendors", "Vendors", "mnuVendors", "AP", 80),
        button("btnAPInvoices", "Invoices", "mnuAPInvoices", "AP", 80),
        button("btnCheques", "Cheques", "mnuCheques", "AP", 80),
        button("btnCustomers", "Customers", "mnuCustomers", "AR", 84),
        button("btnARInvoices", "Invoices", "mnuARInvoices", "AR", 76),
        button("btnPayments", "Payments", "mnuPayments", "AR", 80),
        button("btnAccounts", "Accounts", "mnuAccounts", "GL", 93),
        button("btnJVs", "JVs", "mnuJVs", "GL", 64),
        button("btnBudget", "Budget", "mnuBudget", "GL", 83),
        button("btnItems", "Items", "mnuItems", "Inventory", 65),
        button("btnReceipts", "Receipts", "mnuReceipts", "Inventory", 79),
        button("btnAdjustments", "Adjustments", "mnuAdjustments", "Inventory", 96),
        button("btnSalesHistory", "Sales History", "mnuSalesHistory", "Sales Analysis", 115),
        button("btnReports", "Reports", "", "", 80),
    };
    return buttons;
}

QStringList toolbarButtonsFor(const QString& system, bool* known)
{
    QStringList shown;
    bool any = false;
    for (const ToolbarButton& b : toolbarButtons()) {
        // The Reports entry's empty system equals an empty system text, so "" also sets any; the
        // isEmpty tests below keep "" unknown. For example, "GL" gives btnAccounts, btnJVs,
        // btnBudget and btnReports with known true, while "Payroll" gives an empty list with known
        // false.
        if (b.system == system) any = true;
        if (b.system.isEmpty() || b.system == system) shown << b.name;
    }
    if (known) *known = any && !system.isEmpty();
    return any && !system.isEmpty() ? shown : QStringList();
}

int ToolbarGeometry::leftOf(const QString& name) const
{
    for (const ButtonPlace& p : buttons)
        if (p.name == name) return p.left;
    return -1;
}

int ToolbarGeometry::widthOf(const QString& name) const
{
    for (const ButtonPlace& p : buttons)
        if (p.name == name) return p.width;
    return -1;
}

ToolbarGeometry toolbarGeometry(int systemBoxLeft, int systemBoxWidth, double scale, bool withText)
{
    QHash<QString, int> width;
    // Without captions every button is 26 units wide before scaling; with captions each takes its
    // own widthWithText.
    for (const ToolbarButton& b : toolbarButtons()) width[b.name] = ui::scaled(withText ? b.widthWithText : 26, scale);

    QHash<QString, int> left;
    // Every group starts at the same x, 4 units right of the system box. The groups overlap
    // because only one system's buttons are shown at a time.
    const int x0 = systemBoxLeft + systemBoxWidth + ui::scaled(4, scale);
    const QList<QStringList> groups = {
        {QStringLiteral("btnAccounts"), QStringLiteral("btnJVs"), QStringLiteral("btnBudget"), QStringLiteral("btnReports")},
        {QStringLiteral("btnCustomers"), QStringLiteral("btnARInvoices"), QStringLiteral("btnPayments")},
        {QStringLiteral("btnVendors"), QStringLiteral("btnAPInvoices"), QStringLiteral("btnCheques")},
        {QStringLiteral("btnItems"), QStringLiteral("btnReceipts"), QStringLiteral("btnAdjustments")}};
    for (const QStringList& group : groups) {
        int x = x0;
        for (const QString& name : group) {
            left[name] = x;
            x += width[name];
        }
    }
    const QString sales = QStringLiteral("btnSalesHistory"), reports = QStringLiteral("btnReports");
    // Sales History is placed so that its right edge meets the left edge of Reports, which was
    // laid out after Budget. With text, in unscaled units, Reports starts at x0+93+64+83 = x0+240
    // and Sales History at x0+240-115 = x0+125. Without text, Reports starts at x0+78 and Sales
    // History at x0+52.
    left[sales] = left[reports] - width[sales];

    ToolbarGeometry g;
    for (const ToolbarButton& b : toolbarButtons()) g.buttons.append({b.name, left[b.name], width[b.name]});
    // With captions, the client area reaches 4 units past the right edge of Reports; without them,
    // it is a fixed 236 units before scaling.
    g.clientWidth = withText ? left[reports] + width[reports] + ui::scaled(4, scale) : ui::scaled(236, scale);
    return g;
}

QIcon toolbarPicture(const QString& buttonName)
{
    // Each picture: a coloured card with a sign, by the system's colour.
    struct Look {
        QColor colour;
        QString sign;
    };
    static const QHash<QString, Look> looks = {
        {QStringLiteral("btnVendors"), {QColor(0x8a, 0x4b, 0x08), QStringLiteral("V")}},
        {QStringLiteral("btnAPInvoices"), {QColor(0x8a, 0x4b, 0x08), QStringLiteral("I")}},
        {QStringLiteral("btnCheques"), {QColor(0x8a, 0x4b, 0x08), QStringLiteral("$")}},
        {QStringLiteral("btnCustomers"), {QColor(0x1f, 0x5f, 0xa8), QStringLiteral("C")}},
        {QStringLiteral("btnARInvoices"), {QColor(0x1f, 0x5f, 0xa8), QStringLiteral("I")}},
        {QStringLiteral("btnPayments"), {QColor(0x1f, 0x5f, 0xa8), QStringLiteral("$")}},
        {QStringLiteral("btnAccounts"), {QColor(0x2e, 0x7d, 0x32), QStringLiteral("A")}},
        {QStringLiteral("btnJVs"), {QColor(0x2e, 0x7d, 0x32), QStringLiteral("J")}},
        {QStringLiteral("btnBudget"), {QColor(0x2e, 0x7d, 0x32), QStringLiteral("B")}},
        {QStringLiteral("btnItems"), {QColor(0x6a, 0x1b, 0x9a), QStringLiteral("I")}},
        {QStringLiteral("btnReceipts"), {QColor(0x6a, 0x1b, 0x9a), QStringLiteral("+")}},
        {QStringLiteral("btnAdjustments"), {QColor(0x6a, 0x1b, 0x9a), QStringLiteral("\u00b1")}},
        {QStringLiteral("btnSalesHistory"), {QColor(0xc6, 0x28, 0x28), QStringLiteral("S")}},
        {QStringLiteral("btnReports"), {QColor(0x45, 0x5a, 0x64), QStringLiteral("R")}},
    };
    // A name with no entry gets a grey card with a question mark.
    const Look look = looks.value(buttonName, {Qt::gray, QStringLiteral("?")});
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The card is 26 by 28 inside the 32-pixel picture. A coloured strip 8 high runs across its
    // top, and the sign is centred in the area below the strip.
    card.addRoundedRect(QRectF(3, 2, 26, 28), 4, 4);
    p.fillPath(card, Qt::white);
    p.setPen(QPen(look.colour, 2));
    p.drawPath(card);
    p.fillRect(QRectF(3, 2, 26, 8), look.colour);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(17);
    p.setFont(f);
    p.setPen(look.colour);
    p.drawText(QRectF(3, 9, 26, 21), Qt::AlignCenter, look.sign);
    p.end();
    return QIcon(pm);
}

void installToolbar(TfrmKT7* main)
{
    for (const ToolbarButton& b : toolbarButtons()) {
        auto* button = new QToolButton(main->panelToolbar);
        button->setObjectName(b.name);
        button->setAutoRaise(true); // flat
        button->setIcon(toolbarPicture(b.name));
        // The 32-pixel picture is shown at 16 pixels.
        button->setIconSize(QSize(16, 16));
        // The widths come from the toolbar's formula, made for a small desktop
        // font: the caption gets the button's whole width.
        button->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 1px; }"));
        QFont small = button->font();
        // The caption font is capped at 8 points and is never enlarged.
        if (small.pointSizeF() > 8) small.setPointSizeF(8);
        button->setFont(small);
        button->setToolTip(b.hint);
        button->setFocusPolicy(Qt::NoFocus);
        // The Reports button reads the system box at click time, so it opens the Reports of
        // whichever system is shown then.
        if (b.command.isEmpty())
            QObject::connect(button, &QToolButton::clicked, main, [main] { runReportsCommand(main->cboSystem->currentText()); });
        else QObject::connect(button, &QToolButton::clicked, main, [c = b.command] { runMenuCommand(c); });
    }
    // New buttons start with module menus on; updateToolbarCommands then disables any button whose
    // command has no registered window.
    main->panelToolbar->setProperty(kModulesOn, true);
    updateToolbarCommands(main);
}

void showToolbarButtons(TfrmKT7* main)
{
    bool known = false;
    const QStringList shown = toolbarButtonsFor(main->cboSystem->currentText(), &known);
    // A system text that is none of the five leaves every button's visibility as it was; only the
    // enabled states are recomputed.
    if (known)
        for (const ToolbarButton& b : toolbarButtons())
            if (QToolButton* button = find(main, b.name)) button->setVisible(shown.contains(b.name));
    updateToolbarCommands(main);
}

void arrangeToolbar(TfrmKT7* main)
{
    const bool withText = main->mnuToolbarText->isChecked();
    const double scale = ScaleFactor();
    // Repainting is held off while every button moves and resizes, and turned back on once all are
    // placed.
    main->setUpdatesEnabled(false);
    const QRect box = main->cboSystem->geometry();
    const ToolbarGeometry g = toolbarGeometry(box.left(), box.width(), scale, withText);
    const int height = main->panelToolbar->height();
    for (const ToolbarButton& b : toolbarButtons()) {
        QToolButton* button = find(main, b.name);
        if (!button) continue;
        button->setText(withText ? b.hint : QString());
        button->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        // The tooltip is shown only without a caption, since the caption already shows the hint
        // text.
        button->setToolTip(withText ? QString() : b.hint);
        button->setGeometry(g.leftOf(b.name), 0, g.widthOf(b.name), height);
    }
    // The central widget is fixed at the width the geometry computed, which changes with the
    // caption setting and the scale.
    main->centralWidget()->setFixedWidth(g.clientWidth);
    main->setUpdatesEnabled(true);
}

void enableToolbar(TfrmKT7* main, bool on)
{
    // The flag is stored on the panel rather than applied once, so every later call to
    // updateToolbarCommands, such as the one after a system change, still honours it.
    main->panelToolbar->setProperty(kModulesOn, on);
    updateToolbarCommands(main);
}

void updateToolbarCommands(TfrmKT7* main)
{
    const bool on = main->panelToolbar->property(kModulesOn).toBool();
    for (const ToolbarButton& b : toolbarButtons()) {
        QToolButton* button = find(main, b.name);
        if (!button) continue;
        // The Reports button's command follows the system shown, so its enabled state can change
        // whenever the system box does.
        const QString command = b.command.isEmpty() ? reportsCommand(main->cboSystem->currentText()) : b.command;
        button->setEnabled(on && commandAvailable(command));
    }
}

} // namespace kt7::shell
