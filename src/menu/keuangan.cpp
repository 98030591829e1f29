/*
 * Keeps the in-memory balance and its stored value in step: each operation that changes the
 * balance also saves it. LoadCurrency should run before the balance is used, as it chooses between
 * the stored amount, a full reset and a fresh starting balance.
 */
#include "menu/keuangan.h"

#include "menu/money_format.h"
#include "platform/log/log.h"
#include "shared/stored_keys.h"

namespace lintas {

std::int32_t Keuangan::currency = 0;

void Keuangan::LoadCurrency() {
    Store& store = Store::instance();
    const std::string& key = keys::Currency.name();
    if (store.kind(key) == StoreKind::Int) {
        currency = keys::Currency.read();
        return;
    }
    // Both tests are needed: ClearData wipes the whole store, so a value that is present but
    // unreadable must not get here.
    if (!store.hasKey(key) && !store.unreadable(key)) {  // a fresh or cleared game
        ClearData();
        return;
    }
    // A balance that cannot be read is no reason to forget what the player owns.
    log::warning("The stored \"Currency\" cannot be read; the balance starts at " + std::to_string(startingCurrency) +
                 " and every other stored value is kept");
    currency = startingCurrency;
    // Replaces the unreadable value, so the next load finds an integer.
    SaveCurrency();
}

void Keuangan::SaveCurrency() { keys::Currency.write(currency); }

void Keuangan::AddCurrency(std::int64_t amount) {
    // Starts from the stored balance, with the in-memory one as the fallback. The sum is made in
    // 64 bits so that it can be limited: 2147483000 + 1000 becomes 2147483647.
    currency = saturateToInt32(std::int64_t{keys::Currency.read(currency)} + amount);
    SaveCurrency();
}

void Keuangan::DeductCurrency(std::int64_t amount) {
    // Unlike AddCurrency, this starts from the in-memory balance, so that must be loaded first.
    currency = saturateToInt32(std::int64_t{currency} - amount);
    SaveCurrency();
}

void Keuangan::ClearData() {
    // Deleting comes first, as it would otherwise remove the balance just saved.
    Store::instance().deleteAll();
    currency = startingCurrency;
    SaveCurrency();
}

void Keuangan::describe(Describe<Keuangan>& d) {
    d.staticField("currency", &Keuangan::currency)
        .staticOp("LoadCurrency", &Keuangan::LoadCurrency)
        .staticOp("SaveCurrency", &Keuangan::SaveCurrency)
        .staticOp("AddCurrency", +[](int amount) { AddCurrency(amount); })
        .staticOp("DeductCurrency", +[](int amount) { DeductCurrency(amount); })
        .staticOp("ClearData", &Keuangan::ClearData);
}

}  // namespace lintas
