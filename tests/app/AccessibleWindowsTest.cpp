// Every window and dialog the program opens on the sample company, as
// assistive technology meets it: each input a user can reach is named (by its
// label, tied to it as the label's buddy, or by its own accessible name), and
// each table reads its cells as it paints them. The walk opens every window
// the main window's commands open, then what their own commands open (record
// forms, filters, finds, prints, posting runs, lookups), one level further.
#include "support/WindowSteps.h"
#include "support/PgSupport.h"
#include "support/LookupChoice.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "database/GettingStartedForm.h"
#include "database/YearEndForm.h"
#include "inventory/InventoryWindows.h"
#include "ledger/JVPosting.h"
#include "payables/APInvoicePosting.h"
#include "receivables/ARInvoicePosting.h"
#include "ledger/BankRecForm.h"
#include "ledger/FStmtValidationForm.h"
#include "ledger/FinancialStmtAutoForm.h"
#include "ledger/FinancialStmtForm.h"
#include "ledger/GLAccountSubForm.h"
#include "ledger/GLAccountSubSearchForm.h"
#include "ledger/GLHistoryForm.h"
#include "payables/APInvoiceChequesForm.h"
#include "payables/APInvoicesForm.h"
#include "payables/VContactForm.h"
#include "platform/db/Query.h"
#include "receivables/ARInvoicePaymentsForm.h"
#include "receivables/CContactForm.h"
#include "sales/SalesHistoryForm.h"
#include "shell/AboutForm.h"
#include "shell/CalendarForm.h"
#include "shell/DialerForm.h"
#include "shell/DialerSetupForm.h"
#include "shell/LoginForm.h"
#include "shell/SelectCompanyForm.h"
#include "shell/ServerLoginForm.h"
#include "shell/UserForm.h"
#include "shell/WelcomeForm.h"
#include "ledger/LedgerWindows.h"
#include "payables/PayablesWindows.h"
#include "platform/report/PrinterService.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ReceivablesWindows.h"
#include "sales/SalesWindows.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/StartUp.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace kt7::test {
namespace {

// A paint device that keeps the texts painted on it, in order: what a
// delegate really paints in a cell.
class TextCatcher : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    QString text() const { return engine_.texts.join(QString()); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 4000;
        case PdmHeight: return 200;
        case PdmWidthMM: return 1000;
        case PdmHeightMM: return 50;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 1 << 24;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    mutable Engine engine_;
};

// What the view's delegate paints in a cell wide enough for its whole text.
QString paintedText(QAbstractItemView* view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.locale = view->locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.rect = QRect(0, 0, 3900, 40);
    option.showDecorationSelected = true;
    option.features |= QStyleOptionViewItem::HasDisplay;
    TextCatcher device;
    QPainter painter(&device);
    view->itemDelegateForIndex(index)->paint(&painter, option, index);
    painter.end();
    return device.text();
}

QString described(const QWidget* w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

bool labelledByBuddy(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (!parent) return false;
    for (const QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == w && !l->text().remove(QLatin1Char('&')).trimmed().isEmpty()) return true;
    return false;
}

// A widget inside another input (a combo's or spin box's line edit, a cell editor).
bool partOfAnotherInput(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QAbstractItemView*>(p)
            || qobject_cast<const QLineEdit*>(p) || qobject_cast<const QCalendarWidget*>(p))
            return true;
    return false;
}

// An input a user reaches and a screen reader must name; its own caption
// names a button or box that has one.
bool needsName(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text().remove(QLatin1Char('&')).trimmed().isEmpty();
    if (auto* v = qobject_cast<const QAbstractItemView*>(w)) {
        // A list to choose from, or a grid typed into.
        return qobject_cast<const QListView*>(w) || v->editTriggers() != QAbstractItemView::NoEditTriggers;
    }
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCalendarWidget*>(w);
}

// Walks the windows, checking each visible one once it has settled; modal
// ones are checked and closed as they come up.
class Walker : public QObject {
public:
    Walker()
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { closeModal(); });
        timer_.start();
    }

    QStringList faults;
    QStringList checked;

    // Checks a shown window once (`again`: once more, with what it shows now).
    void check(QWidget* window, bool again = false)
    {
        if (again && window) seen_.remove(window->objectName());
        if (!window || !window->isVisible() || seen_.contains(window->objectName())) return;
        seen_.insert(window->objectName());
        checked << window->objectName();
        const QString where =
            window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
        checkPage(window, where);
        // Every page of its tabs, as the user turns to it.
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(window)) continue;
            const int shown = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == shown || !tabs->isTabEnabled(i)) continue;
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                checkPage(window, where + QStringLiteral(" (") + tabs->tabText(i).remove(QLatin1Char('&')) + QLatin1Char(')'));
            }
            tabs->setCurrentIndex(shown);
        }
    }

    void checkPage(QWidget* window, const QString& where)
    {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window) || (!w->isEnabled() && !qobject_cast<QAbstractItemView*>(w))) continue;
            if (!needsName(w) || partOfAnotherInput(w, window)) continue;
            if (w->accessibleName().trimmed().isEmpty() && !labelledByBuddy(w))
                faults << QStringLiteral("%1: %2 has no label or name").arg(where, described(w));
        }
        for (QTableView* view : window->findChildren<QTableView*>()) {
            if (!view->isVisibleTo(window) || !view->model()) continue;
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
            if (!table || !table->tableInterface()) {
                faults << QStringLiteral("%1: %2 is no accessible table").arg(where, described(view));
                continue;
            }
            // A view tells its accessible table of a new set of rows only while
            // a screen reader listens; here the table is told as it would be.
            QAccessibleTableModelChangeEvent reset(view, QAccessibleTableModelChangeEvent::ModelReset);
            table->tableInterface()->modelChange(&reset);
            const int rows = std::min(view->model()->rowCount(), 5);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < view->model()->columnCount(); ++c) {
                    if (view->isColumnHidden(c) || view->columnWidth(c) == 0) continue;
                    QAccessibleInterface* cell = table->tableInterface()->cellAt(r, c);
                    const QString read = cell ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
                    const QString painted = paintedText(view, view->model()->index(r, c));
                    if (read.trimmed() != painted.trimmed()) // a blank cell reads as blank
                        faults << QStringLiteral("%1: %2 cell %3,%4 reads '%5' but shows '%6'")
                                      .arg(where, described(view))
                                      .arg(r)
                                      .arg(c)
                                      .arg(read, painted);
                }
        }
    }

    // Checks every visible top-level window not checked yet.
    void checkShown()
    {
        QCoreApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w) && w->objectName() != QStringLiteral("frmKT7")) check(w);
    }

private:
    void closeModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (modal != pending_) {
            pending_ = modal;
            turns_ = 0;
            return;
        }
        if (++turns_ < 3) return; // let it fill itself first
        check(modal);
        pending_ = nullptr;
        // A dialog that will not close fails the test rather than hang it.
        if (++closings_[modal] > 20) {
            ADD_FAILURE() << modal->objectName().toStdString() << " does not close";
            modal->hide();
            return;
        }
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        else modal->close();
    }

    QTimer timer_;
    QSet<QString> seen_;
    QPointer<QWidget> pending_;
    int turns_ = 0;
    QHash<QWidget*, int> closings_;
};

// The commands of a window that open another window or dialog without
// changing the company: new and edit (left without saving), find, filter,
// print, totals, history, posting runs (left without running) and setups.
const QStringList OpeningCommands = {
    QStringLiteral("mnuNew"),          QStringLiteral("mnuEdit"),          QStringLiteral("mnuFind"),         QStringLiteral("mnuFilter"),
    QStringLiteral("mnuPrint"),        QStringLiteral("mnuTotals"),        QStringLiteral("mnuHistory"),      QStringLiteral("mnuPost"),
    QStringLiteral("mnuPrintCheques"), QStringLiteral("mnuPrintInvoices"), QStringLiteral("mnuInvoiceSetup"), QStringLiteral("mnuPayments"),
    QStringLiteral("mnuCheques"),      QStringLiteral("mnuInvoice"),       QStringLiteral("mnuPrintList"),    QStringLiteral("mnuPrintJV"),
    QStringLiteral("mnuPrintInvoice"), QStringLiteral("mnuContact"),
};
const QStringList OpeningButtons = {
    QStringLiteral("btnNewContact"), QStringLiteral("btnEditContact"), QStringLiteral("btnAccountLookup"), QStringLiteral("btnGLAccount"),
    QStringLiteral("btnSetup"),      QStringLiteral("btnNext"),        QStringLiteral("btnDial"),          QStringLiteral("btnBrowse"),
};

class AccessibleWindowsTest : public ::testing::TestWithParam<db::Engine> {};

TEST_P(AccessibleWindowsTest, EveryInputIsNamedAndEveryTableReadsAsShown)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    {
        // The sample's invoices and vouchers posted, so that the ledger's
        // history holds lines from every source.
        auto noRetry = [](const QString&) { return false; };
        payables::APInvoicePostingRun(sample.db()).run(noRetry);
        receivables::ARInvoicePostingRun(sample.db()).run(noRetry);
        ledger::JVPostingRun(sample.db()).run(noRetry);
    }
    report::RecordingPrinter printer;
    report::setPrinterService(&printer);
    ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::No);
    auto main = std::make_unique<shell::TfrmKT7>();
    shell::ProgramObjects objects(*main);
    ledger::registerLedgerWindows();
    payables::registerPayablesWindows();
    inventory::registerInventoryWindows();
    receivables::registerReceivablesWindows();
    sales::registerSalesWindows();

    Walker walker;
    const QSet<QWidget*> keep = {main.get()};
    for (const QString& name : shell::windowFactoryNames()) {
        SCOPED_TRACE(name.toStdString());
        QPointer<QWidget> w = shell::openModuleWindow({}, {}, name);
        walker.checkShown();
        if (!w || !w->isVisible()) continue;
        for (const QString& command : OpeningCommands + OpeningButtons) {
            QAction* a = w->findChild<QAction*>(command);
            auto* b = w->findChild<QAbstractButton*>(command);
            if (a && a->isEnabled()) a->trigger();
            else if (b && b->isEnabled() && b->isVisible()) b->click();
            else continue;
            walker.checkShown();
            if (!w) break;
            // What the command opened: its own commands, one level further.
            for (QWidget* opened : QApplication::topLevelWidgets()) {
                if (opened == w || keep.contains(opened) || !opened->isVisible() || qobject_cast<QMenu*>(opened)) continue;
                for (const QString& inner : OpeningButtons)
                    if (auto* ib = opened->findChild<QAbstractButton*>(inner); ib && ib->isEnabled() && ib->isVisible()) {
                        ib->click();
                        walker.checkShown();
                    }
            }
            QSet<QWidget*> stay = keep;
            stay.insert(w);
            closeShownWindowsBut(stay);
        }
        closeShownWindowsBut(keep);
    }
    // Windows whose rows come after a choice (the history of every account,
    // a bank's reconciliation, the sales history of everything), checked
    // again with their rows.
    {
        auto* history = qobject_cast<ledger::TfrmGLHistory*>(shell::openModuleWindow({}, {}, QStringLiteral("frmGLHistory")));
        ASSERT_NE(history, nullptr);
        history->applyChoice({});
        walker.check(history, true);
        auto* rec = qobject_cast<ledger::TfrmBankRec*>(shell::openModuleWindow({}, {}, QStringLiteral("frmBankRec")));
        ASSERT_NE(rec, nullptr);
        ASSERT_FALSE(rec->cboBank->offersNothing());
        rec->cboBank->setFocus();
        QTest::keyClick(rec->cboBank, Qt::Key_End); // the last bank, taken
        ASSERT_FALSE(rec->cboBank->noneChosen());
        walker.check(rec, true);
        auto* sales = sales::TfrmSalesHistory::instance();
        sales->applyChoice({});
        sales->show();
        walker.check(sales);
        EXPECT_GT(history->grid->model()->rowCount(), 0);
        EXPECT_GT(rec->grid->model()->rowCount(), 0);
        EXPECT_GT(sales->DBGrid1->model()->rowCount(), 0);
        closeShownWindowsBut(keep);
    }

    // The dialogs reached from inside other dialogs or from start-up, each
    // shown as the program shows it and checked.
    auto firstId = [&](const char* sql) {
        db::Query q(sample.db());
        q.lines() << QString::fromLatin1(sql);
        q.open();
        return q.next() ? q.value(0).toInt() : 0;
    };
    db::Database& db = sample.db();
    const std::function<QWidget*()> dialogs[] = {
        [] { return new shell::TfrmAbout; },
        [] { return new shell::TfrmCalendar; },
        [] { return new shell::TfrmDialer(shell::DialerSettings{}); },
        [] { return new shell::TfrmDialerSetup(shell::DialerSettings{}); },
        [] { return new shell::TfrmLogin(QStringLiteral("Sample Data"), QStringLiteral("ADMIN")); },
        [&] { return new shell::TfrmSelectCompany(main.get()); },
        [&] { return new shell::TfrmWelcome(main.get()); },
        [] { return new shell::TfrmServerLogin(QStringLiteral("kt7"), QStringLiteral("books.example"), 12005, QString()); },
        [&] { return new shell::TfrmUser(main.get()); },
        [&] { return new database::TfrmYearEnd(db, 2027); },
        [&] { return new database::TfrmGettingStarted(&main->companyHost()); },
        [] { return new payables::TfrmVContact; },
        [] { return new receivables::TfrmCContact; },
        [] { return new ledger::TfrmGLAccountSub(1); },
        [] {
            auto* w = ledger::TfrmGLAccountSubSearch::instance();
            w->setDimension(1);
            return w;
        },
        [&] { return new ledger::TfrmFinancialStmt(db, firstId(R"(SELECT "StmtID" FROM "FStmt" ORDER BY "StmtID")")); },
        [] { return new ledger::TfrmFinancialStmtAuto(QString()); },
        [&] { return new ledger::TfrmFStmtValidation(db); },
        [&] {
            return new receivables::TfrmARInvoicePayments(db, firstId(R"(SELECT "ARInvoiceID" FROM "ARInv" ORDER BY "ARInvoiceID")"),
                                                          QStringLiteral("1001"));
        },
        [&] {
            return new payables::TfrmAPInvoiceCheques(db, firstId(R"(SELECT "APInvoiceID" FROM "APInv" ORDER BY "APInvoiceID")"),
                                                      QStringLiteral("1001"));
        },
    };
    for (const auto& open : dialogs) {
        QPointer<QWidget> w = open();
        w->show();
        QCoreApplication::processEvents();
        walker.check(w);
        if (w) w->hide();
        delete w.data();
    }
    QCoreApplication::processEvents();

    // The main window with its module combo and company name.
    main->setAttribute(Qt::WA_DontShowOnScreen);
    main->show();
    walker.check(main.get());

    for (const char* name :
         {"frmVendors", "frmVendor", "frmVendorSearch", "frmAPInvoice", "frmAPCheque", "frmARPayment", "frmCompany", "frmPreview",
          "frmGLHistory", "frmBankRec", "frmSalesHistory", "frmSalesHistoryFilter", "frmVContact", "frmFinancialStmt", "frmKT7"})
        EXPECT_TRUE(walker.checked.contains(QString::fromLatin1(name))) << name << " was never checked";
    for (const QString& fault : walker.faults) ADD_FAILURE() << fault.toStdString();
    if (!walker.faults.isEmpty()) std::fprintf(stderr, "windows checked: %s\n", qPrintable(walker.checked.join(QLatin1Char(' '))));

    QList<QPointer<QWidget>> windows;
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w != main.get()) windows << w;
    for (const QPointer<QWidget>& w : windows) delete w.data();
    report::setPrinterService(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccessibleWindowsTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
} // namespace kt7::test
