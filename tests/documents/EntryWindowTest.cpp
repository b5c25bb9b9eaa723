// The entry windows' header year: two digits typed, four stored.
#include "documents/EntryWindow.h"
#include "platform/system/Error.h"

#include <gtest/gtest.h>

namespace kt7::test {
namespace {

// Two digits from 0 to 49 become 20xx and from 50 to 99 become 19xx, so "49" gives 2049 and "50"
// gives 1950. Empty input gives no year and no refusal.
TEST(EntryYear, TwoDigitsBecomeAFourDigitYear)
{
    const struct {
        QString typed;
        std::optional<int> year;
        QString refusal;
    } cases[] = {
        {"49", 2049, {}},
        {"50", 1950, {}},
        {"0", 2000, {}},
        {"99", 1999, {}},
        {"08", 2008, {}},
        {"", std::nullopt, {}},
        {"100", std::nullopt, "Period invalid...\nEnter year as 2 digits"},
        {"-1", std::nullopt, "Period invalid...\nEnter year as 2 digits"},
        {"ab", std::nullopt, "Year must be a whole number"},
        {"1,5", std::nullopt, "Year must be a whole number"},
    };
    for (const auto& c : cases) {
        // An empty refusal means the call must return a value; otherwise it must throw UserError.
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(documents::yearFromTwoDigits(c.typed), c.year) << c.typed.toStdString();
            continue;
        }
        try {
            documents::yearFromTwoDigits(c.typed);
            // Reached only when the call returned instead of throwing.
            ADD_FAILURE() << "accepted " << c.typed.toStdString();
        } catch (const UserError& err) {
            EXPECT_EQ(err.message(), c.refusal);
        }
    }
}

} // namespace
} // namespace kt7::test
