#include "platform/ui/Placement.h"
#include "shell/KT7Form.h"
#include "shell/MainMenu.h"
#include "shell/ModuleWindows.h"
#include "shell/Toolbar.h"

#include "platform/report/PrinterService.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/system/Paths.h"
#include "platform/ui/WindowRegistry.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace kt7::shell;
using kt7::test::ScriptedPrompt;
namespace ui = kt7::ui;

namespace {

// Reports no default printer, no A4 paper and an empty printer name, so the main window can be
// built on a machine without printers.
class NoPrinter : public kt7::report::PrinterService {
public:
    bool hasDefaultPrinter() const override { return false; }
    bool defaultPaperIsA4() const override { return false; }
    QString defaultPrinterName() const override { return {}; }
};

// The users table as the rights check sees it: one user per name, rights by field.
class Users : public RightsSource {
public:
    // Maps each user name to that user's rights, keyed by right name; a missing user or missing
    // key means the right is not listed at all.
    std::map<QString, std::map<QString, bool>> rights;
    bool anyUser() override { return !rights.empty(); }
    std::optional<bool> right(const QString& user, const QString& name) override
    {
        // Returns nullopt for an unknown user or an unlisted right, and the stored flag otherwise.
        // So after securityFor("bob", {}), right("bob", "Vendors") is nullopt rather than false.
        const auto u = rights.find(user);
        if (u == rights.end()) return std::nullopt;
        const auto r = u->second.find(name);
        return r == u->second.end() ? std::nullopt : std::optional<bool>(r->second);
    }
    bool anyUserWithRight(const QString& name) override
    {
        // count is checked first because operator[] on the non-const inner map would otherwise
        // insert a false entry for every right asked about.
        for (auto& [user, r] : rights)
            if (r.count(name) && r[name]) return true;
        return false;
    }
};

// A modal dialog that answers at once instead of waiting for the user.
class AnsweringDialog : public QDialog {
public:
    // Run by exec when ok is set, in place of the user pressing OK.
    std::function<void()> onOk;
    bool ok = true;
    // Counts exec calls, so a test can tell that a dialog was run, and how many times.
    int shown = 0;
    int exec() override
    {
        // Never enters an event loop: the result is decided by ok alone, and onOk runs first when
        // accepting.
        ++shown;
        if (ok && onOk) onOk();
        return ok ? Accepted : Rejected;
    }
};

class HelpDouble : public kt7::HelpService {
public:
    // The value showContext reports back; setting it to false makes the shell show its
    // missing-help message.
    bool installed = true;
    QList<int> contexts;
    bool showContext(int context) override
    {
        // Records each requested context in call order, even when it reports help as missing.
        contexts << context;
        return installed;
    }
};

class OpenerDouble : public kt7::ShellOpener {
public:
    // Every URL passed to open, in call order; open always reports success.
    QList<QUrl> opened;
    bool open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// A main window on a temporary program folder; every factory and window it
// leaves behind is removed afterwards.
class MenuFixture : public ::testing::Test {
protected:
    // dir must stay declared before programPaths, because members are built in declaration order
    // and programPaths reads dir.path().
    QTemporaryDir dir;
    kt7::ProgramPaths programPaths{dir.path()};
    NoPrinter printer;
    Users users;
    std::unique_ptr<TfrmKT7> main;

    void SetUp() override
    {
        // Paths and the printer service are installed before TfrmKT7 is constructed, and the users
        // table is handed over afterwards.
        kt7::setPaths(&programPaths);
        kt7::report::setPrinterService(&printer);
        main = std::make_unique<TfrmKT7>();
        main->setUsers(&users);
    }
    void TearDown() override
    {
        // Unregisters the factory of every menu command and of each extra name the tests register,
        // so a factory left from one test cannot enable an item in the next.
        for (const MenuCommand& c : menuCommands()) unregisterWindowFactory(c.window);
        for (const char* extra : {"frmTest", "frmTestFilter", "frmTestEntry", "frmInvTotals", "frmSalesHistory"})
            unregisterWindowFactory(QString::fromLatin1(extra));
        // Deletes every registered window except the main one, which unique_ptr frees next; the
        // services are cleared only after main is gone.
        for (QWidget* w : ui::windowsInCreationOrder())
            if (w != main.get()) delete w;
        main.reset();
        kt7::report::setPrinterService(nullptr);
        kt7::setPaths(nullptr);
    }
    // Looks the action up by object name anywhere below the main window; returns null when no such
    // action exists.
    QAction* item(const QString& name) const { return main->findChild<QAction*>(name); }
    void securityFor(const QString& user, std::map<QString, bool> rights)
    {
        // Replaces that user's whole rights map, turns security on and makes the user current. An
        // empty map keeps the user known but with no rights listed.
        users.rights[user] = std::move(rights);
        main->SecurityActive = true;
        main->CurrentUser = user;
    }
};

enum class Style { List, PerUseModal, ModalFilter };

// Registers a plain stand-in for a command's window in the way its kind asks for.
void registerStandIn(const QString& window, Style style, const QString& browser = {})
{
    WindowFactory f;
    switch (style) {
    // The factory's default kind with a plain widget; the test then expects this same window to be
    // visible.
    case Style::List: f.create = [] { return new QWidget; }; break;
    case Style::PerUseModal:
        f.kind = WindowKind::PerUse;
        f.modal = true;
        // Per-use and modal, so the shell runs the dialog once; its shown count proves that it
        // ran.
        f.create = [] { return new AnsweringDialog; };
        break;
    case Style::ModalFilter:
        // The browser name is the window the shell expects to see once the filter is accepted. On
        // OK the dialog finds that browser, or registers a new one under the name, and shows it.
        f.browser = browser;
        f.create = [browser] {
            auto* d = new AnsweringDialog;
            d->onOk = [browser] {
                QWidget* b = ui::findWindow(browser);
                if (!b) ui::registerWindow(b = new QWidget, browser);
                b->show();
            };
            return d;
        };
        break;
    }
    // Registering a factory is what enables the matching menu item; the test checks this before
    // and after.
    registerWindowFactory(window, f);
}

} // namespace

// Every command of the menu: its right and label, the window it opens, that it
// stays disabled until that window is registered, and the refusal a user
// without the right gets.
TEST_F(MenuFixture, EveryCommandChecksItsRightAndOpensItsWindow)
{
    struct Case {
        const char* item;
        const char* right;
        const char* label;
        const char* window;
        Style style;
        const char* shown; // the window visible afterwards
    };
    // An empty right means the command has no right check and no label. A null shown means a
    // per-use modal window that leaves nothing visible. For ModalFilter rows, window is the filter
    // dialog and shown is the browser it opens.
    const Case cases[] = {
        {"mnuVendors", "Vendors", "Vendors", "frmVendors", Style::List, "frmVendors"},
        {"mnuAPInvoices", "APInvoices", "AP Invoices", "frmAPInvoices", Style::List, "frmAPInvoices"},
        {"mnuCheques", "APCheques", "AP Cheques", "frmAPCheques", Style::List, "frmAPCheques"},
        {"mnuVendorTypes", "VendorTypes", "Vendor Types", "frmVendorTypes", Style::List, "frmVendorTypes"},
        {"mnuAPReports", "APReports", "AP Reports", "frmAPReports", Style::List, "frmAPReports"},
        {"mnuCustomers", "Customers", "Customers", "frmCustomers", Style::List, "frmCustomers"},
        {"mnuARInvoices", "ARInvoices", "AR Invoices", "frmARInvoices", Style::List, "frmARInvoices"},
        {"mnuPayments", "ARPayments", "AR Payments", "frmARPayments", Style::List, "frmARPayments"},
        {"mnuSalesmen", "Salesmen", "Salesmen", "frmSalesmen", Style::List, "frmSalesmen"},
        {"mnuCustomerTypes", "CustomerTypes", "Customer Types", "frmCusTypes", Style::List, "frmCusTypes"},
        {"mnuARItems", "Items", "Items", "frmItems", Style::List, "frmItems"},
        {"mnuTaxes", "Taxes", "Taxes", "frmTaxes", Style::List, "frmTaxes"},
        {"mnuARReports", "ARReports", "AR Reports", "frmARReports", Style::List, "frmARReports"},
        {"mnuAccounts", "GLAccounts", "GL Accounts", "frmGLAccounts", Style::List, "frmGLAccounts"},
        {"mnuJVs", "JVs", "JVs", "frmJVs", Style::List, "frmJVs"},
        {"mnuBudget", "GLBudget", "GL Budget", "frmGLBudget", Style::List, "frmGLBudget"},
        {"mnuGLTotals", "GLBalances", "GL Totals", "frmGLBalances", Style::List, "frmGLBalances"},
        {"mnuGLHistory", "GLHistory", "GL History", "frmGLHistory", Style::List, "frmGLHistory"},
        {"mnuGLReports", "GLReports", "GL Reports", "frmGLReports", Style::List, "frmGLReports"},
        {"mnuItems", "Items", "Items", "frmItems", Style::List, "frmItems"},
        {"mnuReceipts", "InvReceipts", "Inventory Receipts", "frmInvReceipts", Style::List, "frmInvReceipts"},
        {"mnuAdjustments", "InvAdjustments", "Inventory Adjustments", "frmInvAdjustments", Style::List, "frmInvAdjustments"},
        {"mnuItemTypes", "ItemTypes", "Item Types", "frmItemTypes", Style::List, "frmItemTypes"},
        {"mnuWarehouses", "Warehouses", "Warehouses", "frmWarehouses", Style::List, "frmWarehouses"},
        {"mnuInvTotals", "InvTotals", "Inventory Totals", "frmInvTotalsFilter", Style::ModalFilter, "frmInvTotals"},
        {"mnuInvHistory", "InvHistory", "Inventory History", "frmInvHistory", Style::List, "frmInvHistory"},
        {"mnuInvReports", "InvReports", "Inventory Reports", "frmInvReports", Style::List, "frmInvReports"},
        {"mnuSalesHistory", "SalesHistory", "Sales History", "frmSalesHistoryFilter", Style::ModalFilter, "frmSalesHistory"},
        {"mnuSalesReports", "SalesReports", "Sales Reports", "frmSalesReports", Style::List, "frmSalesReports"},
        {"mnuYourCompany", "YourCompany", "Your Company", "frmCompany", Style::List, "frmCompany"},
        {"mnuBanks", "Banks", "Banks", "frmBanks", Style::List, "frmBanks"},
        {"mnuBankBook", "BankBook", "Bank Book", "frmBankBook", Style::List, "frmBankBook"},
        {"mnuBankRec", "BankRec", "Bank Reconciliation", "frmBankRec", Style::List, "frmBankRec"},
        {"mnuCurrencies", "Currencies", "Currencies", "frmCurrencies", Style::List, "frmCurrencies"},
        {"mnuPackRepair", "PackRepair", "Pack/Repair", "frmPack", Style::PerUseModal, nullptr},
        {"mnuImport", "Import", "Import", "frmImport", Style::PerUseModal, nullptr},
        {"mnuSecurity", "Security", "Security", "frmUsers", Style::List, "frmUsers"},
        {"mnuBackupOptions", "", "", "frmBackupOptions", Style::PerUseModal, nullptr},
        {"mnuBackup", "", "", "frmBackup", Style::PerUseModal, nullptr},
        {"mnuNewCompany", "", "", "frmCompanyDatabase", Style::PerUseModal, nullptr},
        {"mnuOrganizeCompanies", "", "", "frmOrganizeCompanies", Style::PerUseModal, nullptr},
    };
    // Every command of the menu is in the table.
    int withCommand = 0;
    // Counts the actions that carry a command property, so a command added to the menu without a
    // row here fails the size check (41 rows).
    for (QAction* a : main->findChildren<QAction*>()) withCommand += a->property("command").isValid() ? 1 : 0;
    EXPECT_EQ(withCommand, int(std::size(cases)));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const QString window = QString::fromLatin1(c.window);
        const QString browser = QString::fromLatin1(c.shown ? c.shown : "");
        QAction* a = item(QString::fromLatin1(c.item));
        ASSERT_NE(a, nullptr);

        // Not registered yet: disabled, and running it opens nothing.
        EXPECT_FALSE(a->isEnabled());
        // The command is still unregistered here, so the test expects the trigger to create no
        // window.
        a->trigger();
        EXPECT_EQ(ui::findWindow(window), nullptr);

        registerStandIn(window, c.style, browser);
        EXPECT_TRUE(a->isEnabled());

        // A user without the right is refused with the right's label; nothing is created.
        securityFor(QStringLiteral("bob"), {});
        // Commands with an empty right skip the refusal check. For the rest the message is built
        // from the label, e.g. "bob is not allowed access to AP Invoices." with the title ending
        // in " Security".
        if (*c.right) {
            ScriptedPrompt p;
            p.expect(QStringLiteral("bob is not allowed access to ") + QString::fromLatin1(c.label) + QLatin1Char('.'),
                     ui::appTitle() + QStringLiteral(" Security"), ui::OK);
            a->trigger();
            EXPECT_EQ(ui::findWindow(window), nullptr);
            if (c.shown) {
                EXPECT_EQ(ui::findWindow(browser), nullptr);
            }
        }

        // With the right the window opens.
        securityFor(QStringLiteral("bob"), {{QString::fromLatin1(c.right), true}});
        {
            // A prompt script with no expectations, scoped so it ends right after the trigger.
            ScriptedPrompt quiet;
            a->trigger();
        }
        if (c.shown) {
            QWidget* w = ui::findWindow(browser);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible());
        } else {
            // A per-use window was created and run modally.
            auto* d = dynamic_cast<AnsweringDialog*>(ui::findWindow(window));
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->shown, 1);
        }
        // Clears the windows and the factory so the next row starts disabled. mnuItems and
        // mnuARItems both open frmItems, so a leftover factory would break the disabled check for
        // the second of them.
        for (QWidget* w : ui::windowsInCreationOrder())
            if (w != main.get()) delete w;
        unregisterWindowFactory(window);
        EXPECT_FALSE(a->isEnabled());
    }
}

TEST_F(MenuFixture, MenusCarryTheirCaptionsAndHelpContexts)
{
    struct Case {
        const char* item;
        const char* caption;
        int help;
    };
    // Captions carry the & mnemonic marker, and help 0 means no context. Some items share a
    // context: mnuAPOtherItem and mnuVendorTypes both use 140, and mnuARItems uses 710 like
    // mnuItems.
    const Case cases[] = {
        {"mnuAPItem", "A&P", 100},
        {"mnuVendors", "&Vendors", 110},
        {"mnuAPInvoices", "&Invoices", 120},
        {"mnuCheques", "&Cheques", 130},
        {"mnuAPOtherItem", "&Other", 140},
        {"mnuVendorTypes", "Vendor &Types", 140},
        {"mnuAPReports", "&Reports", 101},
        {"mnuARItem", "A&R", 200},
        {"mnuCustomers", "&Customers", 210},
        {"mnuARInvoices", "&Invoices", 220},
        {"mnuPayments", "&Payments", 230},
        {"mnuAROtherItem", "&Other", 240},
        {"mnuSalesmen", "&Salesmen", 240},
        {"mnuCustomerTypes", "Customer &Types", 250},
        {"mnuARItems", "&Items", 710},
        {"mnuTaxes", "Ta&xes", 270},
        {"mnuARReports", "&Reports", 201},
        {"mnuGLItem", "&GL", 300},
        {"mnuAccounts", "&Accounts", 310},
        {"mnuJVs", "&JVs", 320},
        {"mnuBudget", "&Budget", 330},
        {"mnuGLTotals", "&Totals", 340},
        {"mnuGLHistory", "&History", 350},
        {"mnuGLReports", "&Reports", 301},
        {"mnuInventoryItem", "&Inventory", 700},
        {"mnuItems", "&Items", 710},
        {"mnuReceipts", "Re&ceipts", 720},
        {"mnuAdjustments", "&Adjustments", 730},
        {"mnuInvOtherItem", "&Other", 760},
        {"mnuItemTypes", "Item &Types", 760},
        {"mnuWarehouses", "&Warehouses", 770},
        {"mnuInvTotals", "&Totals", 740},
        {"mnuInvHistory", "&History", 750},
        {"mnuInvReports", "&Reports", 701},
        {"mnuSalesAnalysisItem", "&Sales Analysis", 450},
        {"mnuSalesHistory", "&History", 451},
        {"mnuSalesReports", "&Reports", 452},
        {"mnuGeneralItem", "Ge&neral", 400},
        {"mnuYourCompany", "&Your Company", 410},
        {"mnuBanks", "&Banks", 420},
        {"mnuBankBook", "Ban&k Book", 440},
        {"mnuBankRec", "Bank &Reconciliation", 441},
        {"mnuCurrencies", "&Currencies", 430},
        {"mnuPackRepair", "&Pack/Repair", 0},
        {"mnuImport", "&Import", 0},
        {"mnuSecurity", "&Security", 470},
        {"mnuHelpTopics", "&Help Topics", 0},
        {"mnuTechnicalSupport", "&Technical Support", 0},
        {"mnuSourceCode", "&Source Code", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* a = item(QString::fromLatin1(c.item));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(helpContextOf(a), c.help);
    }
    // General keeps Backup last, after Security.
    const QList<QAction*> general = main->mnuGeneral->actions();
    // Backup is a submenu, so the test compares against its menuAction.
    EXPECT_EQ(general.last(), main->mnuBackupMenu->menuAction());
    EXPECT_EQ(general[general.size() - 2], item(QStringLiteral("mnuSecurity")));
    // Help: About stays last, after a separator.
    const QList<QAction*> help = main->mnuHelp->actions();
    EXPECT_EQ(help.last(), main->mnuAbout);
    // About must be last in Help, with a separator directly before it.
    EXPECT_TRUE(help[help.size() - 2]->isSeparator());
}

TEST_F(MenuFixture, HelpOpensItsContextsAndSaysWhenHelpIsMissing)
{
    HelpDouble help;
    kt7::setHelpService(&help);
    item(QStringLiteral("mnuHelpTopics"))->trigger();
    item(QStringLiteral("mnuTechnicalSupport"))->trigger();
    item(QStringLiteral("mnuSourceCode"))->trigger();
    // Contexts are recorded in trigger order: help topics ask for 0, technical support for 510 and
    // source code for 520.
    EXPECT_EQ(help.contexts, (QList<int>{0, 510, 520}));

    // F1 on a highlighted module item opens its topic.
    QMenu* ap = main->findChild<QMenu*>(QStringLiteral("mnuAP"));
    // Registered so that the Cheques item is enabled before it becomes the menu's active action.
    registerStandIn(QStringLiteral("frmAPCheques"), Style::List);
    ap->popup(QPoint(0, 0));
    ap->setActiveAction(item(QStringLiteral("mnuCheques")));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // F1 is sent straight to the open popup; the shell maps it to the active item's context, 130
    // for Cheques.
    QCoreApplication::sendEvent(ap, &f1);
    EXPECT_EQ(help.contexts.last(), 130);
    ap->hide();

    // With help reported as missing, the next request must show "Help is not installed." under the
    // plain application title.
    help.installed = false;
    {
        ScriptedPrompt p;
        p.expect(QStringLiteral("Help is not installed."), ui::appTitle(), ui::OK);
        item(QStringLiteral("mnuHelpTopics"))->trigger();
    }
    kt7::setHelpService(nullptr);
}

TEST_F(MenuFixture, WebItemsShowOnlyWithAUsableAddress)
{
    OpenerDouble opener;
    kt7::setShellOpener(&opener);
    QMenu* web = main->findChild<QMenu*>(QStringLiteral("mnuWeb"));
    ASSERT_NE(web, nullptr);
    // Empty defaults: every item and the submenu are hidden.
    EXPECT_FALSE(web->menuAction()->isVisible());

    struct Case {
        const char* key;
        const char* address;
        const char* item;
        bool shown;
        const char* opens;
    };
    // Only the https and news addresses in this table are shown. The empty, file, javascript and
    // space-containing addresses stay hidden, and their triggers are never checked.
    const Case cases[] = {
        {"CRVHome", "https://crv.example/", "mnuCRVHome", true, "https://crv.example/"},
        {"ProductHome", "", "mnuProductHome", false, nullptr},
        {"Download", "file:///etc/passwd", "mnuDownload", false, nullptr},
        {"Contact", "javascript:alert(1)", "mnuContact", false, nullptr},
        {"Newsgroup", "news:kt7.support", "mnuNewsgroup", true, "news:kt7.support"},
        {"Customization", "http://crv.example/custom?a=b c", "mnuCustomization", false, nullptr},
    };
    kt7::IniFile ini = TfrmKT7::settings();
    // Each address is written under the Web section; updateWebItems then sets the items from these
    // settings.
    for (const auto& c : cases) ini.writeString(QStringLiteral("Web"), QString::fromLatin1(c.key), QString::fromLatin1(c.address));
    updateWebItems(main.get());
    // One usable address is enough to show the submenu.
    EXPECT_TRUE(web->menuAction()->isVisible());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* a = item(QString::fromLatin1(c.item));
        EXPECT_EQ(a->isVisible(), c.shown);
        if (!c.shown) continue;
        opener.opened.clear();
        a->trigger();
        // A shown item opens exactly one URL, equal to its stored address.
        ASSERT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(opener.opened.first(), QUrl(QString::fromLatin1(c.opens)));
    }
    // A news address with text after a semicolon yields an invalid link.
    EXPECT_FALSE(webItemLink(QStringLiteral("news:kt7.support;rm -rf"), true).isValid());
    kt7::setShellOpener(nullptr);
}

// ---------------------------------------------------------------- window management

TEST_F(MenuFixture, AListWindowIsFoundAgainResetAndShownOnce)
{
    QStringList calls;
    WindowFactory filter;
    filter.create = [] { return new QWidget; };
    // The filter is reset only when it already exists as a window; its factory's create is never
    // called in this test.
    filter.reset = [&](QWidget*) { calls << QStringLiteral("reset filter"); };
    registerWindowFactory(QStringLiteral("frmTestFilter"), filter);

    WindowFactory list;
    list.create = [&] {
        calls << QStringLiteral("create");
        return new QWidget;
    };
    list.refresh = [&](QWidget*) {
        calls << QStringLiteral("refresh");
        // Throws to show that a failing refresh does not stop the reopen.
        throw std::runtime_error("table gone");
    };
    list.prepare = [&](QWidget*, bool created) { calls << (created ? QStringLiteral("prepare new") : QStringLiteral("prepare")); };
    list.formShow = [&](QWidget*) { calls << QStringLiteral("formShow"); };
    list.filterDialog = QStringLiteral("frmTestFilter");
    registerWindowFactory(QStringLiteral("frmTest"), list);

    QWidget* first = openModuleWindow({}, {}, QStringLiteral("frmTest"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("frmTest"));
    EXPECT_TRUE(first->isVisible());
    // First open: the window is created and prepared with created true; refresh, formShow and the
    // filter reset are skipped.
    EXPECT_EQ(calls, (QStringList{"create", "prepare new"})); // the filter dialog is never created here

    // The filter dialog now exists (the list made it); the window is minimised.
    ui::registerWindow(new QWidget, QStringLiteral("frmTestFilter"));
    first->showMinimized();
    calls.clear();
    QWidget* second = openModuleWindow({}, {}, QStringLiteral("frmTest"));
    EXPECT_EQ(second, first);
    EXPECT_FALSE(second->isMinimized());
    // Reopening order: refresh (its exception ignored), filter reset, prepare with created false,
    // then formShow; the minimised window is also restored.
    EXPECT_EQ(calls, (QStringList{"refresh", "reset filter", "prepare", "formShow"})); // the refresh error is ignored

    // Closing hides it; the next command shows the same window again.
    first->close();
    EXPECT_EQ(ui::findWindow(QStringLiteral("frmTest")), first);
    EXPECT_EQ(openModuleWindow({}, {}, QStringLiteral("frmTest")), first);
    int copies = 0;
    for (QWidget* w : ui::windowsInCreationOrder()) copies += w->objectName().startsWith(QLatin1String("frmTest_")) ? 1 : 0;
    EXPECT_EQ(copies, 0);
}

TEST_F(MenuFixture, AWindowThatFailsToOpenSaysWhy)
{
    WindowFactory broken;
    // A UserError thrown while creating the window is shown to the user with its own message and
    // the application title.
    broken.create = []() -> QWidget* { throw kt7::UserError(QStringLiteral("Vendor table is missing")); };
    registerWindowFactory(QStringLiteral("frmVendors"), broken);
    ScriptedPrompt p;
    p.expect(QStringLiteral("Vendor table is missing"), ui::appTitle(), ui::OK);
    // runMenuCommand reports failure, leaves nothing registered and removes the busy cursor it
    // set.
    EXPECT_FALSE(runMenuCommand(QStringLiteral("mnuVendors")));
    EXPECT_EQ(ui::findWindow(QStringLiteral("frmVendors")), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass is gone
}

TEST_F(MenuFixture, PerUseWindowsGetNumberedCopiesAndFreeThemselves)
{
    WindowFactory entry;
    entry.kind = WindowKind::PerUse;
    entry.create = [] { return new QWidget; };
    registerWindowFactory(QStringLiteral("frmTestEntry"), entry);

    QPointer<QWidget> a = openModuleWindow({}, {}, QStringLiteral("frmTestEntry"));
    QPointer<QWidget> b = openModuleWindow({}, {}, QStringLiteral("frmTestEntry"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->objectName(), QStringLiteral("frmTestEntry"));
    // A second per-use copy gets the base name plus "_1" while the first copy keeps the bare name.
    EXPECT_EQ(b->objectName(), QStringLiteral("frmTestEntry_1"));
    a->close();
    // Closing a per-use window schedules its deletion, so the deferred deletes are processed
    // before checking that the QPointer is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    // findWindow matches the exact name only, so frmTestEntry_1 is not found as frmTestEntry.
    EXPECT_EQ(ui::findWindow(QStringLiteral("frmTestEntry")), nullptr); // only the exact name is searched
    EXPECT_EQ(ui::findWindow(QStringLiteral("frmTestEntry_1")), b.data());
}

TEST_F(MenuFixture, ModalFilterHidesTheBrowserResetsAndCentresTheDialog)
{
    QStringList calls;
    // One dialog is returned by the factory each time create runs; the test expects create to run
    // only once.
    auto* dialog = new AnsweringDialog;
    dialog->resize(300, 200);
    WindowFactory f;
    f.browser = QStringLiteral("frmInvTotals");
    f.create = [&] {
        calls << QStringLiteral("create");
        return dialog;
    };
    f.reset = [&](QWidget*) { calls << QStringLiteral("reset"); };
    registerWindowFactory(QStringLiteral("frmInvTotalsFilter"), f);
    auto* browser = new QWidget;
    ui::registerWindow(browser, QStringLiteral("frmInvTotals"));
    browser->show();
    bool browserOpenDuringFilter = true;
    // Records whether the browser was still visible while the filter ran, then shows it as an
    // accepted filter would.
    dialog->onOk = [&] {
        browserOpenDuringFilter = browser->isVisible();
        browser->show();
    };

    // On OK the browser, not the dialog, is returned, and it was hidden before the dialog ran.
    EXPECT_EQ(openModuleWindow({}, {}, QStringLiteral("frmInvTotalsFilter")), browser);
    EXPECT_FALSE(browserOpenDuringFilter);
    const QRect screen = ui::workArea(dialog);
    // The dialog's frame must be centred on its screen's work area within 4 pixels on each axis.
    EXPECT_LE(std::abs(dialog->frameGeometry().center().x() - screen.center().x()), 4);
    EXPECT_LE(std::abs(dialog->frameGeometry().center().y() - screen.center().y()), 4);

    // Second time: the existing dialog is reset, not created; Cancel leaves the browser closed.
    dialog->ok = false;
    // A cancelled filter returns nullptr and leaves the browser hidden, since it was hidden before
    // the dialog ran. The existing dialog is reset instead of created again.
    EXPECT_EQ(openModuleWindow({}, {}, QStringLiteral("frmInvTotalsFilter")), nullptr);
    EXPECT_FALSE(browser->isVisible());
    EXPECT_EQ(calls, (QStringList{"create", "reset"}));
    EXPECT_EQ(dialog->shown, 2);
}

TEST(ModuleWindows, InventoryTotalsConditionBindsItsIds)
{
    struct Case {
        std::optional<int> item, warehouse;
        const char* text;
        int bindings;
    };
    // No ids give an empty condition; each given id adds one bracketed clause and one binding, and
    // two clauses are joined with AND. E.g. item 17 and warehouse 3 bind :ItemID to 17 and then
    // :WarehouseID to 3.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "", 0},
        {17, std::nullopt, "WHERE (B.ItemID = :ItemID)", 1},
        {std::nullopt, 3, "WHERE (B.WarehouseID = :WarehouseID)", 1},
        {17, 3, "WHERE (B.ItemID = :ItemID) AND (B.WarehouseID = :WarehouseID)", 2},
    };
    for (const auto& c : cases) {
        const SqlCondition s = inventoryTotalsCondition(c.item, c.warehouse);
        EXPECT_EQ(s.text, QString::fromLatin1(c.text));
        ASSERT_EQ(s.bindings.size(), c.bindings);
        // With one id, bindings has a single entry, so first and last are the same pair; item is
        // checked against first and warehouse against last.
        if (c.item) {
            EXPECT_EQ(s.bindings.first(), (QPair<QString, QVariant>{":ItemID", *c.item}));
        }
        if (c.warehouse) {
            EXPECT_EQ(s.bindings.last(), (QPair<QString, QVariant>{":WarehouseID", *c.warehouse}));
        }
    }
}
