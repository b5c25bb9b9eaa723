// Opening cost of the vendors list on a generated company: the time from
// creating the list window to its first screen of rows shown (balance column
// included), and of a name search in the vendor lookup, for N vendors each
// (default 1,000 and 100,000), median of seven rounds, on a local company and on the server when the
// KT7_TEST_PG_* variables name one. Prints the times and the ratio of each size
// to the first size.
//   bench_vendor_list [N ...]
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "payables/VendorSearchForm.h"
#include "payables/VendorsForm.h"
#include "platform/db/Query.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kt7;
using db::CompanyLocation;
using db::Engine;
using namespace kt7::bench;

namespace {

// N vendors with names in no particular order, a balance row for every third.
void generate(db::Database& db, int vendors)
{
    db.transaction([&] {
        db::Query c(db);
        c.lines()
            << R"(INSERT INTO "Currency" ("CurrencyID", "CurrencyName", "APGLAccountID", "APDiscGLAccountID", "ARGLAccountID", "ARDiscGLAccountID"))"
            << "VALUES (1, 'Home', 1, 1, 1, 1)";
        c.exec();
        db::Query v(db);
        v.lines() << R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName", "Phone", "Contact", "CurrencyID", "Suspended"))"
                  << "VALUES (:id, :no, :name, :phone, :contact, 1, :suspended)";
        db::Query b(db);
        b.lines() << R"(INSERT INTO "VBalance" ("VendorID", "Balance") VALUES (:id, :balance))";
        for (int i = 0; i < vendors; ++i) {
            const int id = 10000 + i;
            v.bind("id", id);
            v.bind("no", QString::number(1001 + i));
            v.bind("name", QStringLiteral("Vendor %1 %2").arg(QChar('A' + (i * 7919) % 26)).arg((i * 104729) % vendors, 6, 10, QChar('0')));
            v.bind("phone", QStringLiteral("(555) %1").arg(i % 10000, 4, 10, QChar('0')));
            v.bind("contact", QStringLiteral("Contact %1").arg(i));
            v.bind("suspended", i % 50 == 0);
            v.exec();
            if (i % 3 == 0) {
                b.bind("id", id);
                b.bind("balance", QVariant::fromValue(Money::fromUnits(qint64(i) * 1234)));
                b.exec();
            }
        }
    });
}

struct Times {
    double open = 0, find = 0;
};

// The median of `rounds` rounds, after one round that warms the caches up.
Times measure(int rounds)
{
    QList<double> opens, finds;
    for (int r = 0; r <= rounds; ++r) {
        // Open: the window made, shown and its first rows painted.
        double t = seconds([] {
            auto* list = new payables::TfrmVendors;
            list->show();
            QApplication::processEvents();
            list->grid->viewport()->repaint();
        });
        if (r > 0) opens << t;
        // Find: the lookup shown over the list and "Vendor M" typed into its name search.
        auto* list = ui::findWindow<payables::TfrmVendors>("frmVendors");
        t = seconds([&] {
            QTimer::singleShot(0, [] {
                auto* dlg = payables::TfrmVendorSearch::instance();
                for (QChar ch : QStringLiteral("Vendor M")) {
                    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(dlg->editVendorName, &key);
                }
                dlg->accept();
            });
            list->btnFindClick();
        });
        if (r > 0) finds << t;
        const QList<QWidget*> windows = ui::windowsInCreationOrder();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) delete *it;
    }
    return {median(opens), median(finds)};
}

void run(const char* label, const std::function<CompanyLocation(int)>& location, const QList<int>& sizes)
{
    Times first;
    for (int n : sizes) {
        const CompanyLocation loc = location(n);
        database::setCurrentCompany(database::createCompanyTables(loc));
        generate(database::company(), n);
        const Times t = measure(7);
        if (first.open == 0) first = t;
        std::printf("%-10s vendors %7d | open %7.1f ms (x%.2f) | find \"Vendor M\" %7.1f ms (x%.2f)\n", label, n, t.open * 1000,
                    t.open / first.open, t.find * 1000, t.find / first.find);
        std::fflush(stdout);
        database::setCurrentCompany(nullptr);
        if (loc.engine == Engine::PostgreSQL) db::Database::dropCompany(loc);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << std::atoi(argv[i]);
    if (sizes.isEmpty()) sizes = {1000, 100000};
    QTemporaryDir dir;
    run(
        "SQLite", [&](int n) { return CompanyLocation::local(dir.filePath(QStringLiteral("vendors%1").arg(n))); }, sizes);
    if (serverNamed())
        run(
            "PostgreSQL",
            [&](int n) { return serverCompany(QStringLiteral("kt7vendorbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid())); },
            sizes);
    return 0;
}
