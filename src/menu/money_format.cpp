/*
 * Formats whole amounts with a locale's thousands separator and narrows 64-bit amounts to 32 bits.
 * One function-local locale is the shared state: groupThousands reads its separator at each call,
 * so a call to setNumberLocale changes later results only.
 */
#include "menu/money_format.h"

#include <limits>

namespace lintas {
namespace {

// std::locale("") throws when the environment names a locale the system lacks; the classic locale
// then stands in.
std::locale userLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

std::locale& chosenLocale() {
    static std::locale locale = userLocale();
    return locale;
}

// Encodes one code point: U+202F takes the three-byte branch and becomes E2 80 AF.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The separator as UTF-8 text. The wide facet carries those that take more than one byte (a
// narrow no-break space).
std::string groupSeparator() {
    wchar_t sep = std::use_facet<std::numpunct<wchar_t>>(chosenLocale()).thousands_sep();
    return utf8(static_cast<char32_t>(sep));
}

}  // namespace

void setNumberLocale(const std::locale& locale) { chosenLocale() = locale; }

std::string groupThousands(std::int64_t value) {
    // Through unsigned, so the most negative value has a magnitude too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string sep = groupSeparator();
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where a multiple of three digits remains: 1234567 gets one before
        // indexes 1 and 4. The test on i keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

std::int32_t saturateToInt32(std::int64_t value) {
    // The limits are held in 64 bits so the comparison comes before the narrowing: 3000000000
    // gives 2147483647.
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : value > hi ? hi : value);
}

}  // namespace lintas
