// Digits grouped by thousands with the locale's separator, the locale fixed by each test.
#include <gtest/gtest.h>

#include <limits>

#include "menu/money_format.h"

namespace lintas {
namespace {

// A locale whose group separator is `Sep`, whatever the machine has installed.
template <wchar_t Sep>
std::locale localeWithSeparator() {
    // A narrow facet returns a single char, so a separator outside ASCII cannot be carried here
    // and becomes a space. The wide facet below holds the real one.
    struct Narrow : std::numpunct<char> {
        char do_thousands_sep() const override { return Sep < 0x80 ? static_cast<char>(Sep) : ' '; }
    };
    struct Wide : std::numpunct<wchar_t> {
        wchar_t do_thousands_sep() const override { return Sep; }
    };
    // The locale takes ownership of both facets and deletes them with its last copy, so they are
    // not freed here.
    return std::locale(std::locale(std::locale::classic(), new Narrow), new Wide);
}

class MoneyFormat : public ::testing::Test {
protected:
    // The number locale is shared by the whole process, so each test hands back the classic one.
    void TearDown() override { setNumberLocale(std::locale::classic()); }
};

TEST_F(MoneyFormat, GroupsByThousandsWithTheLocaleSeparator) {
    setNumberLocale(std::locale::classic());
    struct Case {
        std::int64_t value;
        const char* want;
    };
    // The values stand on both sides of the first separator, 999 and 1000, with and without a
    // sign. The smallest int64 is included because negating it overflows.
    const Case cases[] = {
        {0, "0"},
        {50, "50"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {-999, "-999"},
        {std::numeric_limits<std::int32_t>::max(), "2,147,483,647"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(groupThousands(c.value), c.want) << c.value;
}

TEST_F(MoneyFormat, TakesTheSeparatorFromTheLocale) {
    setNumberLocale(localeWithSeparator<L'.'>());
    EXPECT_EQ(groupThousands(1234567), "1.234.567");
    setNumberLocale(localeWithSeparator<L'\u202F'>());  // a narrow no-break space: three bytes
    // The literal is split after \xAF because a hex escape would otherwise take the zeros that
    // follow as more of its digits.
    EXPECT_EQ(groupThousands(4000), "4\xE2\x80\xAF" "000");
}

TEST(Saturate, StopsAtTheInt32Limits) {
    // Two to the 40th is far outside 32 bits, and a plain cast would turn it into 0.
    EXPECT_EQ(saturateToInt32(std::int64_t{1} << 40), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturateToInt32(-(std::int64_t{1} << 40)), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(saturateToInt32(-5), -5);
}

}  // namespace
}  // namespace lintas
