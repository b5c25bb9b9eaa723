// Every lookup combo in every window answers every click without ending the
// program or changing its choice: a right and a middle click, and a left
// click while greyed (the window's own greying too: the cheque run's "Single
// Cheque", a posted payment). Delete in a combo with an empty row gives
// "none", whatever row was chosen before, but where the field must hold a
// value: there it keeps its choice. Over a company whose lookup tables hold
// more rows than a combo's window, every window the program opens by name,
// and what their own commands open (record forms, finds, filters, new
// documents, the cheque run, posting runs), each such combo on each page a
// user can bring forward: the table's last row taken with End, then Delete.
// And the reports wizards' reports after Delete cover every row, as the same
// report does with none chosen from the start. On both engines.
#include "support/WindowSteps.h"
#include "support/FixtureRows.h"
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "inventory/InvFilterDialog.h"
#include "inventory/InvReportsForm.h"
#include "inventory/InventoryWindows.h"
#include "ledger/GLHistoryFilterForm.h"
#include "ledger/GLReportsForm.h"
#include "ledger/LedgerWindows.h"
#include "payables/APChequeForm.h"
#include "payables/APChequeNewForm.h"
#include "payables/APChequesFilterForm.h"
#include "payables/APInvoicesFilterForm.h"
#include "payables/APReportsForm.h"
#include "payables/PayablesWindows.h"
#include "platform/db/Query.h"
#include "platform/report/PrinterService.h"
#include "platform/ui/ChoiceFilterDialog.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARPaymentForm.h"
#include "receivables/ARPaymentPosting.h"
#include "receivables/ARReportsForm.h"
#include "receivables/ReceivablesWindows.h"
#include "sales/SalesHistoryFilterForm.h"
#include "sales/SalesReportsForm.h"
#include "sales/SalesWindows.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/PreviewForm.h"
#include "shell/StartUp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace kt7::test {
namespace {

// More rows than a lookup combo holds around its choice (100 before, 100
// after), so the table's last row lies past the window a combo first reads.
constexpr int ManyRows = 250;

// Writes ManyRows rows into `table` in one statement: keys from one past the
// highest up, `fields` holding what `row(n)` gives for row n (1 to ManyRows).
void insertMany(db::Database& db, const char* table, const char* key, const QStringList& fields,
                const std::function<QVariantList(int)>& row)
{
    const int first = nextId(db, QString::fromLatin1(table), QString::fromLatin1(key));
    QStringList names{QStringLiteral("\"%1\"").arg(QString::fromLatin1(key))};
    for (const QString& f : fields) names << QStringLiteral("\"%1\"").arg(f);
    db::Query q(db);
    QStringList rows;
    for (int n = 1; n <= ManyRows; ++n) {
        const QVariantList values = row(n);
        QStringList marks{QStringLiteral(":k%1").arg(n)};
        q.bind(QStringLiteral("k%1").arg(n), first + n - 1);
        for (int f = 0; f < fields.size(); ++f) {
            marks << QStringLiteral(":v%1x%2").arg(n).arg(f);
            q.bind(QStringLiteral("v%1x%2").arg(n).arg(f), values.at(f));
        }
        rows << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    q.lines() << QStringLiteral("INSERT INTO \"%1\" (%2) VALUES").arg(QString::fromLatin1(table), names.join(QStringLiteral(", ")))
              << rows.join(QStringLiteral(",\n"));
    q.exec();
}

QString numbered(const char* text, int n) { return QString::fromLatin1(text).arg(n, 3, 10, QLatin1Char('0')); }

// Every table a lookup combo reads gets ManyRows more rows, the required
// fields filled from the sample's own rows and every unique name and number new.
void addManyLookupRows(db::Database& db)
{
    const QVariant account = firstValue(db, R"(SELECT "GLAccountID" FROM "GLAccnt" ORDER BY "GLAccountID")");
    const QVariant salesAccount = firstValue(db, R"(SELECT "SalesGLAccountID" FROM "Item" ORDER BY "ItemID")");
    const QVariant currency = firstValue(db, R"(SELECT "CurrencyID" FROM "Currency" ORDER BY "CurrencyID")");
    const auto names = [](const char* text) { return [text](int n) { return QVariantList{numbered(text, n)}; }; };

    insertMany(db, "Vendor", "VendorID", {"VendorNo", "VendorName"}, [](int n) {
        return QVariantList{numbered("UV%1", n), numbered("Umber Vendor %1", n)};
    });
    insertMany(db, "Customer", "CustomerID", {"CustomerNo", "CustomerName"}, [](int n) {
        return QVariantList{numbered("UC%1", n), numbered("Umber Customer %1", n)};
    });
    insertMany(db, "VendType", "VendorTypeID", {"TypeName"}, names("Umber Vendor Type %1"));
    insertMany(db, "CusType", "CustomerTypeID", {"TypeName"}, names("Umber Customer Type %1"));
    insertMany(db, "ItemType", "ItemTypeID", {"TypeName"}, names("Umber Item Type %1"));
    insertMany(db, "Warehse", "WarehouseID", {"WarehouseName"}, names("Umber Whse %1"));
    insertMany(db, "Item", "ItemID", {"ItemNo", "ItemDescription", "SalesGLAccountID"}, [&](int n) {
        return QVariantList{numbered("UI-%1", n), numbered("Umber Item %1", n), salesAccount};
    });
    insertMany(db, "GLAccnt", "GLAccountID", {"GLAccount", "AccountName", "AccountType"}, [](int n) {
        return QVariantList{numbered("U%1", n), numbered("Umber Account %1", n), 1};
    });
    for (const char* table : {"GLAcSub1", "GLAcSub2", "GLAcSub3"})
        insertMany(db, table, "SubAccountID", {"SubAccount", "SubAccountName"}, [](int n) {
            return QVariantList{numbered("U%1", n), numbered("Umber S %1", n)};
        });
    insertMany(db, "Salesman", "SalesmanID", {"FirstName", "LastName"}, [](int n) {
        return QVariantList{QStringLiteral("Sam"), numbered("Umber %1", n)};
    });
    insertMany(db, "Currency", "CurrencyID",
               {"CurrencyName", "ExchangeRate", "APGLAccountID", "APDiscGLAccountID", "ARGLAccountID", "ARDiscGLAccountID"},
               [&](int n) { return QVariantList{numbered("Umber Cur %1", n), 1.0, account, account, account, account}; });
    insertMany(db, "Bank", "BankID", {"BankName", "BankGLAccountID", "CurrencyID"}, [&](int n) {
        return QVariantList{numbered("Umber Bank %1", n), account, currency};
    });
    insertMany(db, "Tax", "TaxID", {"TaxName", "Rate", "TaxCode", "TaxDescription", "TaxGLAccountID"}, [&](int n) {
        return QVariantList{numbered("Umber Tax %1", n), 0.0, QStringLiteral("U"), QStringLiteral("Umber"), account};
    });
}

void registerAllWindows()
{
    ledger::registerLedgerWindows();
    payables::registerPayablesWindows();
    inventory::registerInventoryWindows();
    receivables::registerReceivablesWindows();
    sales::registerSalesWindows();
}

// What a window itself reads from a combo: its getter, where it has one.
struct Getter {
    QString combo;
    std::function<std::optional<int>(QWidget*)> read; // nullopt: not this window
};

template <class W>
Getter getter(const char* combo, int (W::*get)() const)
{
    return {QString::fromLatin1(combo), [get](QWidget* w) -> std::optional<int> {
                if (auto* window = dynamic_cast<W*>(w)) return (window->*get)();
                return std::nullopt;
            }};
}

// The getter of `combo` in `window`: nullopt where the window has none.
std::optional<int> windowsOwnChoice(QWidget* window, const ui::LookupCombo* combo)
{
    static const QList<Getter> all = {
        getter("cboVendor", &payables::TfrmAPReports::GetVendorID),
        getter("cboCurrency", &payables::TfrmAPReports::GetCurrencyID),
        getter("cboVendor", &payables::TfrmAPInvoicesFilter::GetVendorID),
        getter("cboCurrency", &payables::TfrmAPInvoicesFilter::GetCurrencyID),
        getter("cboVendor", &payables::TfrmAPChequesFilter::GetVendorID),
        getter("cboCurrency", &payables::TfrmAPChequesFilter::GetCurrencyID),
        getter("cboVendor", &payables::TfrmAPChequeNew::GetVendorID),
        getter("cboCurrency", &payables::TfrmAPChequeNew::GetCurrencyID),
        getter("cboCustomer", &receivables::TfrmARReports::GetCustomerID),
        getter("cboCurrency", &receivables::TfrmARReports::GetCurrencyID),
        getter("cboItemType", &inventory::TfrmInvReports::GetItemTypeID),
        getter("cboWarehouse", &inventory::TfrmInvReports::GetWarehouseID),
        getter("cboItem", &inventory::InvFilterDialog::GetItemID),
        getter("cboWarehouse", &inventory::InvFilterDialog::GetWarehouseID),
        getter("cboGLAccount", &ledger::TfrmGLHistoryFilter::GetGLAccountID),
        getter("cboSubAccount1", &ledger::TfrmGLReports::GetSubAccount1ID),
        getter("cboSubAccount2", &ledger::TfrmGLReports::GetSubAccount2ID),
        getter("cboSubAccount3", &ledger::TfrmGLReports::GetSubAccount3ID),
        getter("cboSalesman", &sales::TfrmSalesReports::GetSalesmanID),
        getter("cboCustomer", &sales::TfrmSalesReports::GetCustomerID),
        getter("cboItemType", &sales::TfrmSalesReports::GetItemTypeID),
        getter("cboItem", &sales::TfrmSalesReports::GetItemID),
        getter("cboSalesman", &sales::TfrmSalesHistoryFilter::GetSalesmanID),
        getter("cboCustomer", &sales::TfrmSalesHistoryFilter::GetCustomerID),
        getter("cboItemType", &sales::TfrmSalesHistoryFilter::GetItemTypeID),
        getter("cboItem", &sales::TfrmSalesHistoryFilter::GetItemID),
    };
    // A list's filter dialog of choices (journal sources, warehouses): its first combo.
    if (auto* dialog = dynamic_cast<ui::ChoiceFilterDialog*>(window); dialog && dialog->combo == combo) return dialog->choice();
    for (const Getter& g : all)
        if (g.combo == combo->objectName())
            if (const std::optional<int> id = g.read(window)) return id;
    return std::nullopt;
}

// The key a combo holds for "none": no key, or its empty row's 0.
bool noneKey(const QVariant& key) { return !key.isValid() || key.isNull() || (key.toString() == QLatin1String("0")); }

// A window's name, a second copy of a window ("frmInvReceipt_1") under its first's.
QString windowName(const QWidget* window)
{
    static const QRegularExpression copy(QStringLiteral("_\\d+$"));
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : QString(window->objectName()).remove(copy);
}

// The combos whose field must hold a value: Delete keeps their choice,
// though "none" is a row of theirs.
const QSet<QString> KeepOnDelete = {
    QStringLiteral("frmAPChequeNew.cboCurrency"),
};

// A click as the platform gives it: to the window, at the middle of `combo`,
// reaching the widget there first. False when another widget covers it.
bool clickCombo(ui::LookupCombo* combo, Qt::MouseButton button)
{
    QWidget* window = combo->window();
    const QPoint at = combo->mapTo(window, combo->rect().center());
    QWidget* under = window->childAt(at);
    if (!under || (under != combo && !combo->isAncestorOf(under))) return false;
    QTest::mouseClick(window->windowHandle(), button, {}, at);
    return true;
}

// Gives every lookup combo a right and a middle click, and a left click while
// greyed; takes the last row of every lookup combo with an empty row, then
// gives it up with Delete, in each window it meets once; a modal dialog is
// swept once it is up, then closed.
class Sweeper : public QObject {
public:
    explicit Sweeper(const ScriptedPrompt& prompt) : prompt_(prompt)
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { sweepModal(); });
        timer_.start();
    }

    QMap<QString, QSet<QString>> covered; // window -> combos swept
    QMap<QString, QSet<QString>> clicked; // window -> combos given every click
    QSet<QString> gettersRead;            // "window.combo" whose getter gave 0
    QStringList faults;
    QStringList refused; // "window.combo: what the window said" where it takes no choice

    // Sweeps every shown top-level window not swept yet.
    void sweepShown()
    {
        QCoreApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w) && w->objectName() != QLatin1String("frmKT7")) sweep(w);
    }

    void sweep(QWidget* window)
    {
        if (!window || !window->isVisible() || swept_.contains(window)) return;
        swept_.append(window);
        window->activateWindow();
        auto* reports = window->findChild<QListWidget*>(QStringLiteral("lboReports"));
        auto* next = window->findChild<QPushButton*>(QStringLiteral("btnNext"));
        auto* back = window->findChild<QPushButton*>(QStringLiteral("btnBack"));
        QWidget* options = window->findChild<QWidget*>(QStringLiteral("PanelOptions"));
        if (!reports || !next || !back || !options) {
            sweepPage(window);
            return;
        }
        // A reports wizard: each report's options, as Next shows them (a
        // statement chosen first where the report asks for one).
        const QString preview = QStringLiteral("&Preview");
        for (int row = 0; row < reports->count() && window->isVisible(); ++row) {
            for (int step = 0; step < 3 && back->isEnabled(); ++step) back->click();
            reports->setCurrentRow(row);
            for (int step = 0; step < 3 && !options->isVisible() && next->text() != preview; ++step) next->click();
            if (options->isVisible()) sweepPage(window);
        }
        for (int step = 0; step < 3 && back->isEnabled(); ++step) back->click();
    }

private:
    void sweepPage(QWidget* window)
    {
        for (QPointer<ui::LookupCombo> combo : window->findChildren<ui::LookupCombo*>()) {
            if (!window->isVisible()) break;
            bringForward(combo);
            if (!combo->isVisible()) continue;
            clicks(window, combo);
            if (!combo || !combo->hasEmptyRow() || !combo->isEnabled() || !window->isVisible()) continue;
            sweepCombo(window, combo);
        }
    }

    // A right and a middle click (a left one while greyed) change nothing,
    // say nothing and ask nothing; a greyed combo opens no list.
    void clicks(QWidget* window, ui::LookupCombo* combo)
    {
        const QString where = windowName(window) + QLatin1Char('.') + combo->objectName();
        const bool greyed = !combo->isEnabled();
        const QVariant before = combo->chosenKey();
        const QString shown = combo->currentText();
        const qsizetype asked = prompt_.seen().size();
        QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
        const auto click = [&](Qt::MouseButton button, const char* what) {
            if (!clickCombo(combo, button)) {
                faults << where + QStringLiteral(": covered, no click reaches it");
                return false;
            }
            if (combo->popupShown()) {
                faults << where + QStringLiteral(": %1 opened the list").arg(QString::fromLatin1(what));
                combo->hidePopup();
            }
            if (combo->chosenKey() != before || combo->currentText() != shown || !said.isEmpty() || prompt_.seen().size() > asked)
                faults << where
                              + QStringLiteral(": %1 changed the choice to '%2' (said %3 times, %4 messages)")
                                    .arg(QString::fromLatin1(what), combo->currentText())
                                    .arg(said.size())
                                    .arg(prompt_.seen().size() - asked);
            return true;
        };
        if (greyed) {
            if (click(Qt::LeftButton, "a left click while greyed")) clicked[windowName(window)].insert(combo->objectName() + QStringLiteral(" (greyed)"));
            return;
        }
        if (!click(Qt::RightButton, "a right click") || !click(Qt::MiddleButton, "a middle click")) return;
        combo->setEnabled(false);
        click(Qt::LeftButton, "a left click while greyed");
        combo->setEnabled(true);
        clicked[windowName(window)].insert(combo->objectName());
    }

    // The window took no choice in `where` (a posted document): it said why.
    void refuse(const QString& where, qsizetype asked)
    {
        QStringList said;
        for (const QString& text : prompt_.seenTexts().mid(asked)) said << text.section(QLatin1Char('\n'), 0, 0);
        refused << where + QStringLiteral(": ") + said.join(QStringLiteral(" / "));
    }

    void sweepCombo(QWidget* window, ui::LookupCombo* combo)
    {
        const QString where = windowName(window) + QLatin1Char('.') + combo->objectName();
        const auto fault = [&](const QString& what) { faults << where + QStringLiteral(": ") + what; };
        const qsizetype asked = prompt_.seen().size();
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_End);
        if (prompt_.seen().size() > asked) {
            refuse(where, asked);
            return;
        }
        const QVariant far = combo->chosenKey();
        const QString farText = combo->currentText();
        if (combo->noneChosen() || noneKey(far)) {
            fault(QStringLiteral("End chose no row (key '%1', shows '%2')").arg(far.toString(), farText));
            return;
        }
        QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
        QTest::keyClick(combo, Qt::Key_Delete);
        if (prompt_.seen().size() > asked) {
            refuse(where, asked);
            return;
        }
        covered[windowName(window)].insert(combo->objectName());
        if (KeepOnDelete.contains(where)) {
            // Its field must hold a value: Delete keeps the row.
            if (combo->chosenKey() != far || !said.isEmpty())
                fault(QStringLiteral("Delete gave '%1' up for key '%2' (said %3 times)")
                          .arg(farText, combo->chosenKey().toString())
                          .arg(said.size()));
            return;
        }
        const QVariant key = combo->chosenKey();
        if (!combo->noneChosen() || !noneKey(key) || !combo->currentText().isEmpty())
            fault(
                QStringLiteral("Delete after '%1' left key '%2' chosen, showing '%3'").arg(farText, key.toString(), combo->currentText()));
        if (said.size() != 1 || !noneKey(said.last().at(0)))
            fault(QStringLiteral("Delete said keyChosen %1 times (last key '%2')")
                      .arg(said.size())
                      .arg(said.isEmpty() ? QString() : said.last().at(0).toString()));
        if (const std::optional<int> id = windowsOwnChoice(window, combo)) {
            if (*id != 0) fault(QStringLiteral("the window's getter gives %1 after Delete").arg(*id));
            else gettersRead.insert(where);
        }
    }

    void sweepModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (busy_ || !modal || !modal->isVisible()) return;
        if (modal != pending_) {
            pending_ = modal;
            turns_ = 0;
            return;
        }
        if (++turns_ < 3) return; // let it fill itself first
        busy_ = true;
        sweep(modal);
        busy_ = false;
        pending_ = nullptr;
        if (!modal->isVisible()) return;
        // A dialog that will not close fails the test rather than hang it.
        if (++closings_[modal] > 20) {
            ADD_FAILURE() << windowName(modal).toStdString() << " does not close";
            modal->hide();
            return;
        }
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        else modal->close();
    }

    const ScriptedPrompt& prompt_;
    QTimer timer_;
    QList<QPointer<QWidget>> swept_; // a window freed drops out (its pointer null)
    QPointer<QWidget> pending_;
    int turns_ = 0;
    bool busy_ = false;
    QHash<QWidget*, int> closings_;
};

// The commands of a window that open another window or dialog without
// changing the company: new and edit (left without saving), find, filter,
// totals, history, posting runs (left without running), the cheque run,
// printing and setups.
const QStringList OpeningCommands = {
    QStringLiteral("mnuNew"),          QStringLiteral("mnuEdit"),          QStringLiteral("mnuFind"),         QStringLiteral("mnuFilter"),
    QStringLiteral("mnuPrint"),        QStringLiteral("mnuTotals"),        QStringLiteral("mnuHistory"),      QStringLiteral("mnuPost"),
    QStringLiteral("mnuPrintCheques"), QStringLiteral("mnuPrintInvoices"), QStringLiteral("mnuInvoiceSetup"), QStringLiteral("mnuPayments"),
    QStringLiteral("mnuCheques"),      QStringLiteral("mnuInvoice"),       QStringLiteral("mnuPrintList"),
};

class DeleteGivesNoneTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        sample_.emplace(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
        addManyLookupRows(sample_->db());
        report::setPrinterService(&printer_);
        main_ = std::make_unique<shell::TfrmKT7>();
        objects_ = std::make_unique<shell::ProgramObjects>(*main_);
        registerAllWindows();
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : ui::windowsInCreationOrder())
            if (w != main_.get()) windows << w;
        for (const QPointer<QWidget>& w : windows) delete w.data();
        objects_.reset();
        main_.reset();
        report::setPrinterService(nullptr);
        sample_.reset();
    }

    std::optional<SampleCompanyFixture> sample_;
    report::RecordingPrinter printer_;
    std::unique_ptr<shell::TfrmKT7> main_;
    std::unique_ptr<shell::ProgramObjects> objects_;
};

TEST_P(DeleteGivesNoneTest, EveryComboAnswersEveryClickAndDeleteGivesNoneWhereTheFieldMayBeEmpty)
{
    ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::No); // "save changes?" and the like: nothing written
    Sweeper sweeper(prompt);
    const QSet<QWidget*> keep = {main_.get()};
    QStringList documentWindows;
    for (const QString& name : shell::windowFactoryNames()) {
        SCOPED_TRACE(name.toStdString());
        // A document's entry window opens by name only on a document (a
        // drill-down); its list's New and Edit open it here.
        if (shell::openDocumentWindow(name, 0) != shell::DocumentOpen::NoWindow) {
            documentWindows << name;
            continue;
        }
        QPointer<QWidget> w = shell::openModuleWindow({}, {}, name);
        sweeper.sweepShown();
        if (!w || !w->isVisible()) continue;
        for (const QString& command : OpeningCommands) {
            QAction* a = w->findChild<QAction*>(command);
            if (!a || !a->isEnabled()) continue;
            a->trigger();
            sweeper.sweepShown();
            if (!w) break;
            QSet<QWidget*> stay = keep;
            stay.insert(w);
            closeShownWindowsBut(stay);
        }
        closeShownWindowsBut(keep);
    }
    // The cheque run's "single cheque": a new cheque of its own.
    {
        auto* cheque = new payables::TfrmAPCheque;
        cheque->startNew();
        cheque->show();
        sweeper.sweepShown();
        closeShownWindowsBut(keep);
    }

    int combos = 0;
    for (auto it = sweeper.covered.constBegin(); it != sweeper.covered.constEnd(); ++it) {
        QStringList names = it.value().values();
        names.sort();
        combos += int(names.size());
        std::printf("  %s: %d (%s)\n", qPrintable(it.key()), int(names.size()), qPrintable(names.join(QStringLiteral(", "))));
    }
    std::printf("Delete gave none in %d combos with an empty row, over %d windows; %d window getters read 0\n", combos,
                int(sweeper.covered.size()), int(sweeper.gettersRead.size()));
    std::printf("Document windows, reached through their lists: %s\n", qPrintable(documentWindows.join(QStringLiteral(", "))));
    for (const QString& r : sweeper.refused) std::printf("  took no choice (as the window says): %s\n", qPrintable(r));
    int clicked = 0;
    for (auto it = sweeper.clicked.constBegin(); it != sweeper.clicked.constEnd(); ++it) {
        QStringList names = it.value().values();
        names.sort();
        clicked += int(names.size());
        std::printf("  clicked %s: %s\n", qPrintable(it.key()), qPrintable(names.join(QStringLiteral(", "))));
    }
    std::printf("Every click answered in %d combos, over %d windows\n", clicked, int(sweeper.clicked.size()));
    for (const QString& fault : sweeper.faults) ADD_FAILURE() << fault.toStdString();

    // The sweep reached at least the combos whose Delete once kept a row.
    const QStringList named = {
        "frmAPReports.cboVendor",     "frmARReports.cboCustomer",        "frmInvReports.cboItemType",       "frmInvReports.cboWarehouse",
        "frmInvTotalsFilter.cboItem", "frmInvTotalsFilter.cboWarehouse", "frmGLHistoryFilter.cboGLAccount",
    };
    for (const QString& where : named) {
        const QString window = where.section(QLatin1Char('.'), 0, 0);
        const QString combo = where.section(QLatin1Char('.'), 1);
        EXPECT_TRUE(sweeper.covered.value(window).contains(combo)) << where.toStdString() << " was never swept";
        EXPECT_TRUE(sweeper.gettersRead.contains(where)) << where.toStdString() << ": its window's getter was never read";
    }
}

// The combos a window greys itself take no click: the cheque run's
// selection with "Single Cheque" ticked, and a posted payment's customer and
// bank. The program goes on, nothing is chosen, said or asked.
TEST_P(DeleteGivesNoneTest, TheCombosAWindowGreysTakeNoClick)
{
    ScriptedPrompt prompt; // no question expected
    const auto leftClickEach = [](QWidget* window, const QStringList& names) {
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            auto* combo = window->findChild<ui::LookupCombo*>(name);
            ASSERT_NE(combo, nullptr);
            ASSERT_FALSE(combo->isEnabled());
            const QVariant before = combo->chosenKey();
            const QString shown = combo->currentText();
            QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
            for (int click = 0; click < 2; ++click) ASSERT_TRUE(clickCombo(combo, Qt::LeftButton));
            EXPECT_FALSE(combo->popupShown());
            EXPECT_EQ(combo->chosenKey(), before);
            EXPECT_EQ(combo->currentText(), shown);
            EXPECT_TRUE(said.isEmpty());
        }
    };
    {
        payables::TfrmAPChequeNew run;
        activate(&run);
        run.findChild<QRadioButton*>(QStringLiteral("optSingleCheque"))->click();
        leftClickEach(&run, {QStringLiteral("cboVendor"), QStringLiteral("cboCurrency")});
        EXPECT_TRUE(run.isVisible());
    }
    {
        // A payment posted, as AR > Payments > Post does.
        const int posted = writeARPayment(sample_->db());
        receivables::ARPaymentPostingRun(sample_->db()).run([](const QString&) { return false; });
        ASSERT_EQ(firstValue(sample_->db(), R"(SELECT COUNT(*) FROM "ARPmt" WHERE "Posted" IS TRUE)").toInt(), 1);
        auto* payment = new receivables::TfrmARPayment;
        ASSERT_TRUE(payment->locatePayment(posted));
        activate(payment);
        leftClickEach(payment, {QStringLiteral("cboCustomer"), QStringLiteral("cboBank")});
        EXPECT_TRUE(payment->isVisible());
        payment->close();
    }
}

// The report's grand total as the preview shows it: the last text of that
// name, or the text right of the last label of that text on its line.
struct TotalOf {
    QString name;
    QString label;
};

QString reportTotal(const report::PageModel& pages, const TotalOf& total)
{
    for (qsizetype p = pages.pages.size() - 1; p >= 0; --p) {
        const report::Page& page = pages.pages[p];
        if (!total.name.isEmpty()) {
            const QList<const report::PageText*> all = page.allByName(total.name);
            if (!all.isEmpty()) return all.last()->text;
            continue;
        }
        const report::PageText* label = nullptr;
        for (const report::PageText& t : page.texts)
            if (t.text == total.label) label = &t;
        if (!label) continue;
        const report::PageText* value = nullptr;
        for (const report::PageText& t : page.texts)
            if (std::abs(t.rect.top() - label->rect.top()) < 0.5 && t.rect.left() > label->rect.left() && !t.text.isEmpty()
                && (!value || t.rect.left() > value->rect.left()))
                value = &t;
        return value ? value->text : QString();
    }
    return {};
}

struct WizardCase {
    const char* window;
    int report; // its row in the wizard's list
    QStringList combos;
    TotalOf total;
};

TEST_P(DeleteGivesNoneTest, ReportsAfterDeleteCoverEveryRow)
{
    const WizardCase cases[] = {
        {"frmAPReports", 0, {"cboVendor"}, {QStringLiteral("ReportTotal"), {}}},      // Open Payables
        {"frmARReports", 0, {"cboCustomer"}, {QStringLiteral("lblTotR0"), {}}},       // Aged Receivables
        {"frmInvReports", 0, {"cboItemType", "cboWarehouse"}, {{}, "Report Total:"}}, // Value by Item
    };
    ScriptedPrompt prompt; // no question expected
    for (const WizardCase& c : cases) {
        SCOPED_TRACE(c.window);
        // The report as run with `choose` done on its options.
        const auto run = [&](const std::function<void(ui::LookupCombo*)>& choose) -> QString {
            QWidget* w = shell::openModuleWindow({}, {}, QString::fromLatin1(c.window));
            EXPECT_NE(w, nullptr);
            if (!w) return {};
            w->activateWindow();
            w->findChild<QListWidget*>(QStringLiteral("lboReports"))->setCurrentRow(c.report);
            auto* next = w->findChild<QPushButton*>(QStringLiteral("btnNext"));
            next->click();
            for (const QString& name : c.combos) {
                auto* combo = w->findChild<ui::LookupCombo*>(name);
                EXPECT_NE(combo, nullptr) << name.toStdString();
                if (!combo) return {};
                EXPECT_TRUE(combo->isVisible()) << name.toStdString();
                choose(combo);
            }
            next->click(); // Preview
            auto* preview = ui::findWindow<shell::TfrmPreview>(QStringLiteral("frmPreview"));
            EXPECT_NE(preview, nullptr) << "no preview";
            if (!preview) return {};
            const QString total = reportTotal(preview->pages(), c.total);
            delete preview;
            w->close();
            return total;
        };
        const QString everyRow = run([](ui::LookupCombo* combo) { EXPECT_TRUE(combo->noneChosen()); });
        const QString afterDelete = run([](ui::LookupCombo* combo) {
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_End);
            EXPECT_FALSE(combo->noneChosen()) << "End took the last row";
            QTest::keyClick(combo, Qt::Key_Delete);
            EXPECT_TRUE(combo->noneChosen()) << combo->currentText().toStdString();
        });
        EXPECT_FALSE(everyRow.isEmpty()) << "the report shows a total";
        EXPECT_NE(everyRow.toStdString(), "0.00");
        EXPECT_EQ(afterDelete.toStdString(), everyRow.toStdString());
        std::printf("  %s report total: %s with none chosen, %s after a far row and Delete\n", c.window, qPrintable(everyRow),
                    qPrintable(afterDelete));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DeleteGivesNoneTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
