// A lookup combo over the vendors' name index, with names beginning with
// letters outside A-Z among ASCII ones, on both engines (the server's locale a
// UTF-8 one): a vendor chosen by key shows its name, and Down from Home
// reaches every vendor in the index's order.
#include "support/LookupChoice.h"
#include "platform/ui/LookupCombo.h"
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace kt7::test {
namespace {

class AccentedLookupComboTest : public EngineCompanyTest {};

const QStringList kAccented = {
    QStringLiteral("Ökotech GmbH"), QStringLiteral("Überseehandel AG"), QStringLiteral("Ørsted Parts"),
    QStringLiteral("àbc Trading"),  QStringLiteral("école du Nord"),    QStringLiteral("Çelik Ltd"),
};

// The name as the index orders it: A-Z folded, then its UTF-8 bytes.
QByteArray folded(const QString& name)
{
    QByteArray b = name.toUtf8();
    for (char& c : b)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return b;
}

TEST_P(AccentedLookupComboTest, AnAccentedVendorIsChosenByKeyAndDownFromHomeReachesEveryVendor)
{
    // 127 ASCII vendors and the six accented ones among them; id = written order.
    QStringList names;
    for (int i = 1; i <= 127; ++i)
        names
            << QStringLiteral("%1 Supply %2").arg(i % 2 ? QStringLiteral("acme") : QStringLiteral("ACME")).arg(i, 3, 10, QLatin1Char('0'));
    for (int k = 0; k < kAccented.size(); ++k) names.insert(10 + 20 * k, kAccented[k]);
    addVendors(db(), names);
    QStringList order = names;
    std::sort(order.begin(), order.end(), [](const QString& a, const QString& b) { return folded(a) < folded(b); });

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    auto* combo = new ui::LookupCombo;
    layout->addWidget(other);
    layout->addWidget(combo);
    ui::LookupSource vendors;
    vendors.table = "Vendor";
    vendors.key = "VendorID";
    vendors.fields = {"VendorName"};
    vendors.index = "VendorName1";
    ui::fillLookup(combo, db(), vendors);

    // Chosen by key, as a document's vendor field sets it.
    const int okotech = int(names.indexOf(QStringLiteral("Ökotech GmbH"))) + 1;
    ASSERT_TRUE(combo->chooseKey(okotech));
    const int at = chosenRow(combo);
    EXPECT_EQ(combo->currentText().toStdString(), "Ökotech GmbH");
    EXPECT_EQ(combo->chosenKey(), QVariant(okotech));
    const int o = int(order.indexOf(QStringLiteral("Ökotech GmbH")));
    EXPECT_EQ(shownRows(combo).value(at - 1), order[o - 1]);
    EXPECT_EQ(shownRows(combo).value(at + 1), order[o + 1]);

    // A visit: Home, then Down to the last vendor.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    QStringList walked{combo->currentText()};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(combo, Qt::Key_Down);
        walked << combo->currentText();
    }
    EXPECT_EQ(walked, order);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccentedLookupComboTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
