#pragma once
// Money for people: whole numbers with their digits grouped by thousands, using the group separator
// of the user's locale.

#include <cstdint>
#include <locale>
#include <string>

namespace lintas {

std::string groupThousands(std::int64_t value);   // 1234 -> "1,234" (with a comma separator)
// The locale whose group separator is used: the user's (from the environment) unless set here.
void setNumberLocale(const std::locale& locale);   // tests fix it

// A 64-bit amount brought into the 32-bit range the store holds, stopping at its limits.
std::int32_t saturateToInt32(std::int64_t value);

}  // namespace lintas
