#pragma once
// The player's progress as a file that moves to another machine or back in time:
//
//   { "format": 1, "version": "0.1.0",
//     "keys": [ {"key": "Car0", "kind": "int", "value": 3},
//               {"key": "CamberFL0", "kind": "float", "value": -2.0},
//               {"key": "Kota1", "kind": "string", "value": "Satu"} ] }
//
// Keys are sorted and each appears once. A float that is not finite is written as the text "nan",
// "inf" or "-inf"; a key or a string that is not UTF-8 is written as the hex of its bytes, under
// "keyHex" or "valueHex". An import checks the whole file before it touches the store, then replaces every
// key in one transaction, after copying the old file aside ("store.db.before-import-<time>").

#include <cstddef>
#include <string>

#include "platform/store/store.h"

namespace lintas {

constexpr int kStoreTransferFormat = 1;

struct TransferResult {
    bool ok = false;
    std::size_t keys = 0;  // keys written (export) or now in the store (import)
    std::string backup;    // import: where the old store was kept
    std::string error;     // not ok: why, one line naming the file and the entry
};

// Writes the file whole or not at all (a half-written export never replaces an older one).
TransferResult exportStore(const Store& store, const std::string& file, const std::string& version);
TransferResult importStore(Store& store, const std::string& file);

}  // namespace lintas
