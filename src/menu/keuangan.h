#pragma once
// The money ledger: one balance for the whole process, kept in the store under "Currency". Every
// change saturates at the 32-bit limits instead of wrapping.

#include <cstdint>

#include "platform/reflect/describe.h"

namespace lintas {

class Keuangan {
public:
    static void LoadCurrency();                    // the stored balance; absent: ClearData()
    static void SaveCurrency();                    // writes currency under "Currency"
    static void AddCurrency(std::int64_t amount);  // the stored balance (else currency) + amount
    static void DeductCurrency(std::int64_t amount);  // currency - amount; callers check affordability
    static void ClearData();                       // deletes every key; the balance starts again

    static constexpr std::int32_t startingCurrency = 4000;  // a new or cleared game's balance
    static std::int32_t currency;                  // the in-memory balance; 0 until the first load

    static void describe(Describe<Keuangan>& d);
};

}  // namespace lintas
