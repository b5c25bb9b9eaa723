/*
 * Tests the main window's toolbar. `toolbarGeometry` computes button places for a scale and a text
 * setting, and `toolbarButtonsFor` maps a system name to its buttons. A live `TfrmKT7` shows and
 * enables those buttons. The fixture installs temporary program paths and a printer service with
 * no printer before the window is built, and removes them after it is gone. A button is expected
 * to be enabled only while its window has a registered factory and the module menus are enabled.
 * The system box decides which buttons are visible.
 */
#include "shell/KT7Form.h"
#include "shell/MainMenu.h"
#include "shell/ModuleWindows.h"
#include "shell/Toolbar.h"

#include "platform/report/PrinterService.h"
#include "platform/system/Paths.h"
#include "platform/ui/WindowRegistry.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace kt7::shell;
namespace ui = kt7::ui;

namespace {

// Each system's buttons start at the same left and follow one another, so each left is the
// previous left plus its width: 128+93 = 221, 221+64 = 285. Sales History is placed to end where
// Reports starts: 253+115 = 368.
TEST(ToolbarGeometry, FollowsTheDesignedWidthsAtEachScale)
{
    // The system box as designed: left 4, width 120.
    struct Case {
        double scale;
        bool text;
        int clientWidth;
        QList<std::tuple<const char*, int, int>> places; // button, left, width
    };
    const Case cases[] = {
        {1.0,
         true,
         452,
         {{"btnAccounts", 128, 93},
          {"btnJVs", 221, 64},
          {"btnBudget", 285, 83},
          {"btnReports", 368, 80},
          {"btnCustomers", 128, 84},
          {"btnARInvoices", 212, 76},
          {"btnPayments", 288, 80},
          {"btnVendors", 128, 80},
          {"btnAPInvoices", 208, 80},
          {"btnCheques", 288, 80},
          {"btnItems", 128, 65},
          {"btnReceipts", 193, 79},
          {"btnAdjustments", 272, 96},
          {"btnSalesHistory", 253, 115}}},
        {1.0,
         false,
         236,
         {{"btnAccounts", 128, 26},
          {"btnJVs", 154, 26},
          {"btnBudget", 180, 26},
          {"btnReports", 206, 26},
          {"btnVendors", 128, 26},
          {"btnSalesHistory", 180, 26}}},
        // 1.5: products round to the nearest integer, halves to even (139.5 -> 140, 124.5 -> 124).
        {1.5,
         true,
         616,
         {{"btnAccounts", 130, 140},
          {"btnJVs", 270, 96},
          {"btnBudget", 366, 124},
          {"btnReports", 490, 120},
          {"btnCustomers", 130, 126},
          {"btnARInvoices", 256, 114},
          {"btnPayments", 370, 120},
          {"btnAdjustments", 130 + 98 + 118, 144},
          {"btnSalesHistory", 490 - 172, 172}}},
        {1.5, false, 354, {{"btnAccounts", 130, 39}, {"btnJVs", 169, 39}, {"btnReports", 247, 39}, {"btnSalesHistory", 208, 39}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.text ? " with text" : " without text"));
        const ToolbarGeometry g = toolbarGeometry(4, 120, c.scale, c.text);
        EXPECT_EQ(g.clientWidth, c.clientWidth);
        // Places are looked up by button name, so buttons of systems that are not shown still have
        // a place.
        for (const auto& [name, left, width] : c.places) {
            EXPECT_EQ(g.leftOf(QString::fromLatin1(name)), left) << name;
            EXPECT_EQ(g.widthOf(QString::fromLatin1(name)), width) << name;
        }
    }
}

TEST(ToolbarSystems, EachSystemShowsItsButtonsAndReports)
{
    struct Case {
        const char* system;
        QStringList shown;
    };
    const Case cases[] = {
        {"AP", {"btnVendors", "btnAPInvoices", "btnCheques", "btnReports"}},
        {"AR", {"btnCustomers", "btnARInvoices", "btnPayments", "btnReports"}},
        {"GL", {"btnAccounts", "btnJVs", "btnBudget", "btnReports"}},
        {"Inventory", {"btnItems", "btnReceipts", "btnAdjustments", "btnReports"}},
        {"Sales Analysis", {"btnSalesHistory", "btnReports"}},
    };
    for (const auto& c : cases) {
        bool known = false;
        // The name must match exactly. "ap" in lower case is reported unknown and gives an empty
        // list.
        EXPECT_EQ(toolbarButtonsFor(QString::fromLatin1(c.system), &known), c.shown) << c.system;
        EXPECT_TRUE(known);
    }
    for (const char* unknown : {"", "Payroll", "ap"}) {
        bool known = true;
        EXPECT_TRUE(toolbarButtonsFor(QString::fromLatin1(unknown), &known).isEmpty());
        EXPECT_FALSE(known) << unknown;
    }
}

class NoPrinter : public kt7::report::PrinterService {
public:
    // Installed as the printer service for every test, so the main window finds no default
    // printer.
    bool hasDefaultPrinter() const override { return false; }
    bool defaultPaperIsA4() const override { return false; }
    QString defaultPrinterName() const override { return {}; }
};

class ToolbarFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    kt7::ProgramPaths programPaths{dir.path()};
    NoPrinter printer;
    std::unique_ptr<TfrmKT7> main;

    // Paths and printer service are installed before `start` builds the main window.
    void SetUp() override
    {
        kt7::setPaths(&programPaths);
        kt7::report::setPrinterService(&printer);
    }
    // Kept apart from `SetUp` so a test can write settings before the window reads them.
    void start() { main = std::make_unique<TfrmKT7>(); }
    void TearDown() override
    {
        // Removing the factories keeps one test's registrations from enabling buttons in the next.
        for (const MenuCommand& c : menuCommands()) unregisterWindowFactory(c.window);
        // Windows other than the main one are deleted here; the main window is owned by `main` and
        // reset next, before the services it used are removed.
        for (QWidget* w : ui::windowsInCreationOrder())
            if (w != main.get()) delete w;
        main.reset();
        kt7::report::setPrinterService(nullptr);
        kt7::setPaths(nullptr);
    }
    QToolButton* button(const char* name) const { return main->panelToolbar->findChild<QToolButton*>(QString::fromLatin1(name)); }
    QStringList visibleButtons() const
    {
        QStringList out;
        for (const ToolbarButton& b : toolbarButtons())
            if (!main->panelToolbar->findChild<QToolButton*>(b.name)->isHidden()) out << b.name;
        return out;
    }
    static void registerPlain(const QString& window)
    {
        WindowFactory f;
        f.create = [] { return new QWidget; };
        registerWindowFactory(window, f);
    }
};

TEST_F(ToolbarFixture, ToolbarTextSetsCaptionsHintsAndTheWindowWidth)
{
    start();
    // At scale 1.0 the expected widths are those of the 1.0 rows in the geometry test.
    ASSERT_DOUBLE_EQ(ScaleFactor(), 1.0) << "the offscreen screen is expected at 96 pixels per inch";
    // Default: toolbar text on.
    EXPECT_EQ(main->centralWidget()->width(), 452);
    EXPECT_EQ(button("btnCustomers")->text(), QStringLiteral("Customers"));
    EXPECT_TRUE(button("btnCustomers")->toolTip().isEmpty());
    // Matches the geometry table: Reports at 368, 80 wide with text.
    EXPECT_EQ(button("btnReports")->geometry(), QRect(368, 0, 80, 26));

    main->mnuToolbarText->trigger(); // off
    EXPECT_EQ(main->centralWidget()->width(), 236);
    EXPECT_TRUE(button("btnCustomers")->text().isEmpty());
    EXPECT_EQ(button("btnCustomers")->toolTip(), QStringLiteral("Customers"));
    EXPECT_EQ(button("btnReports")->geometry(), QRect(206, 0, 26, 26));
    // Turning text off is also saved to the settings, under `General`/`ToolbarText`.
    EXPECT_FALSE(TfrmKT7::settings().readBool(QStringLiteral("General"), QStringLiteral("ToolbarText"), true));

    // Hiding the company name keeps the toolbar's width.
    main->mnuToolbarText->trigger(); // on
    main->mnuCompanyName->trigger();
    EXPECT_EQ(main->centralWidget()->width(), 452);
}

TEST_F(ToolbarFixture, TheSystemBoxChoosesTheButtonsAndReportsFollowsIt)
{
    {
        // The block ends the `IniFile`'s life before `start`, so the window is built with the
        // system already written.
        kt7::IniFile ini = TfrmKT7::settings();
        ini.writeString(QStringLiteral("General"), QStringLiteral("System"), QStringLiteral("Sales Analysis"));
    }
    start();
    EXPECT_EQ(visibleButtons(), (QStringList{"btnSalesHistory", "btnReports"}));

    // A system that is none of the five changes nothing.
    main->cboSystem->setCurrentIndex(-1);
    main->ShowToolbarButtons();
    EXPECT_EQ(visibleButtons(), (QStringList{"btnSalesHistory", "btnReports"}));

    main->cboSystem->setCurrentText(QStringLiteral("GL"));
    main->ShowToolbarButtons();
    EXPECT_EQ(visibleButtons(), (QStringList{"btnAccounts", "btnJVs", "btnBudget", "btnReports"}));

    // Reports opens the reports of the shown system, and is enabled only when that window exists.
    EXPECT_FALSE(button("btnReports")->isEnabled());
    registerPlain(QStringLiteral("frmGLReports"));
    EXPECT_TRUE(button("btnReports")->isEnabled());
    button("btnReports")->click();
    ASSERT_NE(ui::findWindow(QStringLiteral("frmGLReports")), nullptr);
    EXPECT_TRUE(ui::findWindow(QStringLiteral("frmGLReports"))->isVisible());
    main->cboSystem->setCurrentText(QStringLiteral("AP"));
    main->ShowToolbarButtons();
    EXPECT_FALSE(button("btnReports")->isEnabled());
}

TEST_F(ToolbarFixture, ButtonsComeAliveWhenTheirWindowRegistersAndFollowTheModuleMenus)
{
    start();
    EXPECT_FALSE(button("btnVendors")->isEnabled());
    registerPlain(QStringLiteral("frmVendors"));
    EXPECT_TRUE(button("btnVendors")->isEnabled());
    EXPECT_FALSE(button("btnCheques")->isEnabled());

    // With menus disabled, a registered window does not enable its button, and a registration made
    // meanwhile shows only once menus are enabled again.
    main->EnableMenus(false); // no company open
    EXPECT_FALSE(button("btnVendors")->isEnabled());
    registerPlain(QStringLiteral("frmAPCheques"));
    EXPECT_FALSE(button("btnCheques")->isEnabled());
    main->EnableMenus(true);
    EXPECT_TRUE(button("btnVendors")->isEnabled());
    EXPECT_TRUE(button("btnCheques")->isEnabled());

    // A button runs its menu command: one list window however often it is clicked.
    button("btnVendors")->click();
    button("btnVendors")->click();
    int vendors = 0;
    for (QWidget* w : ui::windowsInCreationOrder()) vendors += w->objectName().startsWith(QLatin1String("frmVendors")) ? 1 : 0;
    EXPECT_EQ(vendors, 1);
}

} // namespace
