/*
 * Builds the items of the module menus and the Help menu into the main window at run time and ties
 * each item to a command from one static table. An item gets the command property and a click
 * handler only when its command name is in that table. updateMenuCommands then enables each action
 * that has the property only when a factory for its window is registered. installMainMenu runs
 * that update again, together with the toolbar update, whenever the factory registry changes. Help
 * contexts are stored in a property that one shared F1 filter reads, and Help's web items appear
 * only when the settings file holds a usable address for them.
 */
#include "shell/MainMenu.h"
#include "platform/ui/Help.h"

#include "platform/system/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/Toolbar.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace kt7::shell {
namespace {

// Dynamic property keys stored on actions; helpContextOf and updateMenuCommands read them back, so
// every writer and reader must use these same names.
const char* const kHelpContext = "helpContext";
const char* const kCommand = "command";

// Converts the table's Latin-1 literals; an empty right or label becomes an empty QString, as in
// the last four commands.
MenuCommand cmd(const char* name, const char* right, const char* label, const char* window)
{
    return {QString::fromLatin1(name), QString::fromLatin1(right), QString::fromLatin1(label), QString::fromLatin1(window)};
}

// Watches a menu for F1 and opens the help topic of the highlighted item.
class MenuHelpFilter : public QObject {
public:
    using QObject::QObject;
    // F1 is consumed whenever the watched menu has a highlighted action, even when that item's
    // context is 0 and no help opens; any other key or event, or F1 with nothing highlighted, goes
    // on to the normal handling.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            if (auto* menu = qobject_cast<QMenu*>(watched); menu && menu->activeAction()) {
                const int context = helpContextOf(menu->activeAction());
                if (context > 0) ui::showHelp(context);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Builds items into one menu, before `before` (appended when null).
class MenuBuilder {
public:
    // Because submenu() constructs a new builder, every menu and submenu built this way gets F1
    // help from the one shared filter.
    MenuBuilder(TfrmKT7* main, QMenu* menu, QAction* before = nullptr) : main_(main), menu_(menu), before_(before)
    {
        menu_->installEventFilter(filter(main));
    }
    // The command defaults to the item's own name; the AR Items entry passes "mnuItems" so that
    // both Items entries run one command. A name missing from the command table gets neither a
    // handler nor the property, and updateMenuCommands leaves such an item alone, as with the Help
    // items that callers connect themselves. A help context of 0 stores no property.
    QAction* item(const char* caption, const char* name, int help, const char* command = nullptr)
    {
        auto* a = new QAction(QString::fromLatin1(caption), menu_);
        a->setObjectName(QString::fromLatin1(name));
        if (help) a->setProperty(kHelpContext, help);
        const QString c = QString::fromLatin1(command ? command : name);
        if (findMenuCommand(c)) {
            a->setProperty(kCommand, c);
            QObject::connect(a, &QAction::triggered, main_, [c] { runMenuCommand(c); });
        }
        menu_->insertAction(before_, a);
        return a;
    }
    // The new submenu is inserted before this builder's anchor, but the returned builder appends
    // to the submenu itself (its anchor is null). The menu action gets an "Item" suffix so its
    // name differs from the menu object's.
    MenuBuilder submenu(const char* caption, const char* name, int help)
    {
        auto* m = new QMenu(QString::fromLatin1(caption), menu_);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        if (help) m->menuAction()->setProperty(kHelpContext, help);
        menu_->insertMenu(before_, m);
        return MenuBuilder(main_, m);
    }
    void separator() { menu_->insertSeparator(before_); }
    QMenu* menu() const { return menu_; }

    // Looks up the filter among the main window's children by object name and creates it on first
    // use, parented to the main window, so every menu shares one instance that lives as long as
    // the window.
    static MenuHelpFilter* filter(TfrmKT7* main)
    {
        auto* f = main->findChild<MenuHelpFilter*>(QStringLiteral("menuHelpFilter"));
        if (!f) {
            f = new MenuHelpFilter(main);
            f->setObjectName(QStringLiteral("menuHelpFilter"));
        }
        return f;
    }

private:
    TfrmKT7* main_;
    QMenu* menu_;
    QAction* before_;
};

// Null when no module menu has that name; buildModuleMenus uses the result without a check, so
// every name it asks for must be among ModuleMenus.
QMenu* moduleMenu(TfrmKT7* main, const char* name)
{
    for (QMenu* m : main->ModuleMenus)
        if (m->objectName() == QLatin1String(name)) return m;
    return nullptr;
}

// First gives the top-level module menu actions their names and help contexts, then fills each
// menu. The numbers are the context ids that F1 passes to ui::showHelp; items given 0 have none.
void buildModuleMenus(TfrmKT7* main)
{
    const QList<QPair<const char*, int>> menuHelp = {
        {"mnuAP", 100}, {"mnuAR", 200}, {"mnuGL", 300}, {"mnuInventory", 700}, {"mnuSalesAnalysis", 450}, {"mnuGeneral", 400}};
    for (const auto& [name, help] : menuHelp) {
        QAction* a = moduleMenu(main, name)->menuAction();
        a->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        a->setProperty(kHelpContext, help);
    }

    MenuBuilder ap(main, moduleMenu(main, "mnuAP"));
    ap.item("&Vendors", "mnuVendors", 110);
    ap.item("&Invoices", "mnuAPInvoices", 120);
    ap.item("&Cheques", "mnuCheques", 130);
    ap.submenu("&Other", "mnuAPOther", 140).item("Vendor &Types", "mnuVendorTypes", 140);
    ap.separator();
    ap.item("&Reports", "mnuAPReports", 101);

    MenuBuilder ar(main, moduleMenu(main, "mnuAR"));
    ar.item("&Customers", "mnuCustomers", 210);
    ar.item("&Invoices", "mnuARInvoices", 220);
    ar.item("&Payments", "mnuPayments", 230);
    MenuBuilder arOther = ar.submenu("&Other", "mnuAROther", 240);
    arOther.item("&Salesmen", "mnuSalesmen", 240);
    arOther.item("Customer &Types", "mnuCustomerTypes", 250);
    arOther.item("&Items", "mnuARItems", 710, "mnuItems");
    arOther.item("Ta&xes", "mnuTaxes", 270);
    ar.separator();
    ar.item("&Reports", "mnuARReports", 201);

    MenuBuilder gl(main, moduleMenu(main, "mnuGL"));
    gl.item("&Accounts", "mnuAccounts", 310);
    gl.item("&JVs", "mnuJVs", 320);
    gl.item("&Budget", "mnuBudget", 330);
    gl.separator();
    gl.item("&Totals", "mnuGLTotals", 340);
    gl.item("&History", "mnuGLHistory", 350);
    gl.separator();
    gl.item("&Reports", "mnuGLReports", 301);

    MenuBuilder inv(main, moduleMenu(main, "mnuInventory"));
    inv.item("&Items", "mnuItems", 710);
    inv.item("Re&ceipts", "mnuReceipts", 720);
    inv.item("&Adjustments", "mnuAdjustments", 730);
    MenuBuilder invOther = inv.submenu("&Other", "mnuInvOther", 760);
    invOther.item("Item &Types", "mnuItemTypes", 760);
    invOther.item("&Warehouses", "mnuWarehouses", 770);
    inv.separator();
    inv.item("&Totals", "mnuInvTotals", 740);
    inv.item("&History", "mnuInvHistory", 750);
    inv.separator();
    inv.item("&Reports", "mnuInvReports", 701);

    MenuBuilder sales(main, moduleMenu(main, "mnuSalesAnalysis"));
    sales.item("&History", "mnuSalesHistory", 451);
    sales.separator();
    sales.item("&Reports", "mnuSalesReports", 452);

    // General: its Backup submenu is already in place; the other items go before it.
    MenuBuilder general(main, main->mnuGeneral, main->mnuBackupMenu->menuAction());
    general.item("&Your Company", "mnuYourCompany", 410);
    general.item("&Banks", "mnuBanks", 420);
    general.item("Ban&k Book", "mnuBankBook", 440);
    general.item("Bank &Reconciliation", "mnuBankRec", 441);
    general.item("&Currencies", "mnuCurrencies", 430);
    general.separator();
    general.item("&Pack/Repair", "mnuPackRepair", 0);
    general.item("&Import", "mnuImport", 0);
    general.item("&Security", "mnuSecurity", 470);
    // File is not built by a MenuBuilder, so without this its items would get no F1 help.
    main->mnuFile->installEventFilter(MenuBuilder::filter(main));
    main->mnuGeneral->installEventFilter(MenuBuilder::filter(main));

    // Items built with the main window whose windows come from other parts of the shell.
    for (const char* name : {"mnuBackupOptions", "mnuBackup", "mnuNewCompany", "mnuOrganizeCompanies"})
        if (auto* a = main->findChild<QAction*>(QString::fromLatin1(name))) a->setProperty(kCommand, QString::fromLatin1(name));
}

// Help items go before About. Their names are not in the command table, so each one is connected
// here directly.
void buildHelpMenu(TfrmKT7* main)
{
    MenuBuilder help(main, main->mnuHelp, main->mnuAbout);
    QObject::connect(help.item("&Help Topics", "mnuHelpTopics", 0), &QAction::triggered, main, [] { ui::showHelp(0); });
    QObject::connect(help.item("&Technical Support", "mnuTechnicalSupport", 0), &QAction::triggered, main, [] { ui::showHelp(510); });
    MenuBuilder web = help.submenu("CRV on the &Web", "mnuWeb", 0);
    const QList<QPair<const char*, const char*>> captions = {{"&CRV Home", "mnuCRVHome"},
                                                             {"&KT7 Accounting Home", "mnuProductHome"},
                                                             {"D&ownload Latest Version", "mnuDownload"},
                                                             {"KT7 Support &Newsgroup", "mnuNewsgroup"},
                                                             {"&Contact CRV Ltd.", "mnuContact"},
                                                             {"C&ustomization", "mnuCustomization"}};
    for (const auto& [caption, name] : captions) {
        QAction* a = web.item(caption, name, 0);
        const QString actionName = QString::fromLatin1(name);
        // Reads the address from the settings when clicked, so an edited settings file takes
        // effect without rebuilding the menu.
        QObject::connect(a, &QAction::triggered, main, [actionName] {
            for (const WebItem& w : webItems()) {
                if (w.action != actionName) continue;
                const QUrl url = webItemLink(TfrmKT7::settings().readString(QStringLiteral("Web"), w.key), w.news);
                // A blank or unusable address yields an invalid URL and the click does nothing; a
                // valid link that the shell fails to open is reported to the user.
                if (url.isValid() && !shellOpener().open(url))
                    ui::showMessage(QStringLiteral("Unable to open ") + url.toDisplayString() + QLatin1Char('.'));
            }
        });
    }
    QObject::connect(help.item("&Source Code", "mnuSourceCode", 0), &QAction::triggered, main, [] { ui::showHelp(520); });
    help.separator();
    // Rechecks the web items each time Help is about to open; the call below sets their state when
    // the menu is built.
    QObject::connect(main->mnuHelp, &QMenu::aboutToShow, main, [main] { updateWebItems(main); });
    updateWebItems(main);
}

} // namespace

// Built once on the first call. Only names listed here become commands. The last four have no
// right or label, and their actions, made with the main window, receive the command property in
// buildModuleMenus.
const QList<MenuCommand>& menuCommands()
{
    static const QList<MenuCommand> commands = {
        cmd("mnuVendors", "Vendors", "Vendors", "frmVendors"),
        cmd("mnuAPInvoices", "APInvoices", "AP Invoices", "frmAPInvoices"),
        cmd("mnuCheques", "APCheques", "AP Cheques", "frmAPCheques"),
        cmd("mnuVendorTypes", "VendorTypes", "Vendor Types", "frmVendorTypes"),
        cmd("mnuAPReports", "APReports", "AP Reports", "frmAPReports"),
        cmd("mnuCustomers", "Customers", "Customers", "frmCustomers"),
        cmd("mnuARInvoices", "ARInvoices", "AR Invoices", "frmARInvoices"),
        cmd("mnuPayments", "ARPayments", "AR Payments", "frmARPayments"),
        cmd("mnuSalesmen", "Salesmen", "Salesmen", "frmSalesmen"),
        cmd("mnuCustomerTypes", "CustomerTypes", "Customer Types", "frmCusTypes"),
        cmd("mnuTaxes", "Taxes", "Taxes", "frmTaxes"),
        cmd("mnuARReports", "ARReports", "AR Reports", "frmARReports"),
        cmd("mnuAccounts", "GLAccounts", "GL Accounts", "frmGLAccounts"),
        cmd("mnuJVs", "JVs", "JVs", "frmJVs"),
        cmd("mnuBudget", "GLBudget", "GL Budget", "frmGLBudget"),
        cmd("mnuGLTotals", "GLBalances", "GL Totals", "frmGLBalances"),
        cmd("mnuGLHistory", "GLHistory", "GL History", "frmGLHistory"),
        cmd("mnuGLReports", "GLReports", "GL Reports", "frmGLReports"),
        cmd("mnuItems", "Items", "Items", "frmItems"),
        cmd("mnuReceipts", "InvReceipts", "Inventory Receipts", "frmInvReceipts"),
        cmd("mnuAdjustments", "InvAdjustments", "Inventory Adjustments", "frmInvAdjustments"),
        cmd("mnuItemTypes", "ItemTypes", "Item Types", "frmItemTypes"),
        cmd("mnuWarehouses", "Warehouses", "Warehouses", "frmWarehouses"),
        cmd("mnuInvTotals", "InvTotals", "Inventory Totals", "frmInvTotalsFilter"),
        cmd("mnuInvHistory", "InvHistory", "Inventory History", "frmInvHistory"),
        cmd("mnuInvReports", "InvReports", "Inventory Reports", "frmInvReports"),
        cmd("mnuSalesHistory", "SalesHistory", "Sales History", "frmSalesHistoryFilter"),
        cmd("mnuSalesReports", "SalesReports", "Sales Reports", "frmSalesReports"),
        cmd("mnuYourCompany", "YourCompany", "Your Company", "frmCompany"),
        cmd("mnuBanks", "Banks", "Banks", "frmBanks"),
        cmd("mnuBankBook", "BankBook", "Bank Book", "frmBankBook"),
        cmd("mnuBankRec", "BankRec", "Bank Reconciliation", "frmBankRec"),
        cmd("mnuCurrencies", "Currencies", "Currencies", "frmCurrencies"),
        cmd("mnuPackRepair", "PackRepair", "Pack/Repair", "frmPack"),
        cmd("mnuImport", "Import", "Import", "frmImport"),
        cmd("mnuSecurity", "Security", "Security", "frmUsers"),
        cmd("mnuBackupOptions", "", "", "frmBackupOptions"),
        cmd("mnuBackup", "", "", "frmBackup"),
        cmd("mnuNewCompany", "", "", "frmCompanyDatabase"),
        cmd("mnuOrganizeCompanies", "", "", "frmOrganizeCompanies"),
    };
    return commands;
}

// Linear search; the first entry with that name wins, and an unknown name gives null.
const MenuCommand* findMenuCommand(const QString& name)
{
    for (const MenuCommand& c : menuCommands())
        if (c.name == name) return &c;
    return nullptr;
}

// An unknown name returns false with no message. A std::exception thrown while opening the window
// is shown to the user and does not leave this function, so a menu click returns false instead of
// failing.
bool runMenuCommand(const QString& name)
{
    const MenuCommand* c = findMenuCommand(name);
    if (!c) return false;
    try {
        return openModuleWindow(c->right, c->label, c->window);
    } catch (const std::exception& e) {
        ui::showFailure(e); // a window that fails to open says why; the program goes on
        return false;
    }
}

// The system text must match exactly: "Sales Analysis" runs mnuSalesReports, and any text not in
// the list returns false.
bool runReportsCommand(const QString& system)
{
    static const QList<QPair<QString, QString>> reports = {{QStringLiteral("AP"), QStringLiteral("mnuAPReports")},
                                                           {QStringLiteral("AR"), QStringLiteral("mnuARReports")},
                                                           {QStringLiteral("GL"), QStringLiteral("mnuGLReports")},
                                                           {QStringLiteral("Inventory"), QStringLiteral("mnuInvReports")},
                                                           {QStringLiteral("Sales Analysis"), QStringLiteral("mnuSalesReports")}};
    for (const auto& [s, command] : reports)
        if (s == system) return runMenuCommand(command);
    return false;
}

// The menus must exist before updateMenuCommands looks for command actions; the registry
// connection keeps the menu and toolbar states current as windows register later.
void installMainMenu(TfrmKT7* main)
{
    buildModuleMenus(main);
    buildHelpMenu(main);
    QObject::connect(&WindowFactories::instance(), &WindowFactories::changed, main, [main] {
        updateMenuCommands(main);
        updateToolbarCommands(main);
    });
    updateMenuCommands(main);
}

// Checks every action under the main window, not only menu items. An action whose command is not
// in the table, or whose window has no factory, is disabled.
void updateMenuCommands(TfrmKT7* main)
{
    for (QAction* a : main->findChildren<QAction*>()) {
        const QString c = a->property(kCommand).toString();
        if (c.isEmpty()) continue;
        const MenuCommand* command = findMenuCommand(c);
        a->setEnabled(command && hasWindowFactory(command->window));
    }
}

const QList<WebItem>& webItems()
{
    static const QList<WebItem> items = {{QStringLiteral("mnuCRVHome"), QStringLiteral("CRVHome"), false},
                                         {QStringLiteral("mnuProductHome"), QStringLiteral("ProductHome"), false},
                                         {QStringLiteral("mnuDownload"), QStringLiteral("Download"), false},
                                         {QStringLiteral("mnuNewsgroup"), QStringLiteral("Newsgroup"), true},
                                         {QStringLiteral("mnuContact"), QStringLiteral("Contact"), false},
                                         {QStringLiteral("mnuCustomization"), QStringLiteral("Customization"), false}};
    return items;
}

QUrl webItemLink(const QString& address, bool news)
{
    const QString a = address.trimmed();
    if (a.isEmpty()) return {};
    if (const QUrl web = webLink(a); web.isValid()) return web;
    if (!news) return {};
    // A news link: "news:<group>" or "news://<server>/<group>".
    const QUrl url(a, QUrl::StrictMode);
    static const QRegularExpression group(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.+_-]*$"));
    if (!url.isValid() || url.scheme().compare(QLatin1String("news"), Qt::CaseInsensitive) != 0) return {};
    const QString path = url.path().startsWith(QLatin1Char('/')) ? url.path().mid(1) : url.path();
    if (!group.match(path).hasMatch()) return {};
    return url;
}

// Hides each web item that has no usable address, and the whole Web submenu when none is shown;
// actions not found under the main window are skipped and count as hidden.
void updateWebItems(TfrmKT7* main)
{
    const IniFile ini = TfrmKT7::settings();
    bool any = false;
    for (const WebItem& w : webItems()) {
        auto* a = main->findChild<QAction*>(w.action);
        if (!a) continue;
        const bool shown = webItemLink(ini.readString(QStringLiteral("Web"), w.key), w.news).isValid();
        a->setVisible(shown);
        any = any || shown;
    }
    if (auto* web = main->findChild<QMenu*>(QStringLiteral("mnuWeb"))) web->menuAction()->setVisible(any);
}

// A null action, or one without the property, gives 0, because an invalid QVariant converts to 0.
int helpContextOf(const QAction* item) { return item ? item->property(kHelpContext).toInt() : 0; }

} // namespace kt7::shell
