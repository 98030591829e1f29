/*
 * Writes every entry of a store to a JSON file, and reads such a file back as the store's whole
 * content. Exporting asks the store for each key's kind and value, builds one ordered document and
 * puts it in place through a temporary file. Importing has two halves: the first parses the file
 * and turns each item into an Entry, giving up at the first fault; the second commits pending
 * writes, copies the old store aside, clears it and sets the new entries. That order must hold,
 * because the copy has to show the store as it was before the clear.
 */
#include "platform/store/store_transfer.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <variant>
#include <vector>

namespace lintas {
namespace {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;  // written in the order a reader expects: format first

// A store holds a few thousand keys at most; a file far beyond that is not an export.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

const char* kindWord(StoreKind kind) {
    switch (kind) {
        case StoreKind::Int: return "int";
        case StoreKind::Float: return "float";
        default: return "string";
    }
}

// JSON has no notation for NaN or infinity, so these become text that readEntry turns back.
// Widening to double loses nothing: 0.1f may be written as 0.10000000149011612, and narrowing that
// gives the same float again.
ordered floatValue(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);
}

// A key as an error message shows it: quoted, control bytes as '?', long ones cut.
std::string shownKey(const std::string& key) {
    // Counts bytes: a key of 80 is shown whole, one of 81 as its first 80 and three dots. The cast
    // keeps bytes from 0x80 up from comparing as negative and turning into '?'.
    std::string out = "'";
    for (std::size_t i = 0; i < key.size() && i < 80; ++i) out += static_cast<unsigned char>(key[i]) < 0x20 ? '?' : key[i];
    return out + (key.size() > 80 ? "...'" : "'");
}

// Leaves the check to the JSON library: dump() throws type_error on a string that is not valid
// UTF-8. exportStore asks first, so that its own dump() does not throw over a key or a text.
bool isUtf8(const std::string& text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

// Text that is not UTF-8 (a file name in another encoding) cannot be a JSON string; it travels as
// the hex of its bytes so that nothing is lost.
std::string toHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        // High half first: the byte 0x4B gives "4b". The loop variable is unsigned so that the
        // shift of a byte above 0x7F stays within the 16 digits.
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// The reverse of toHex, taking capital digits too. An empty text is valid and gives no bytes. On
// false, bytes may hold the part decoded so far, so callers must not use it.
bool fromHex(const std::string& hex, std::string& bytes) {
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    if (hex.size() % 2) return false;
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// One checked item of the import. The variant's type stands for the kind, so it decides which
// setter importStore calls.
struct Entry {
    std::string key;
    std::variant<int, float, std::string> value;
};

// Reads one entry of "keys"; empty when it is sound, else why not.
std::string readEntry(const json& item, Entry& entry) {
    if (!item.is_object()) return "is not an object";
    // Unknown names are refused rather than skipped, so a misspelt field is reported instead of
    // silently losing data.
    for (const auto& [name, unused] : item.items())
        if (name != "key" && name != "keyHex" && name != "kind" && name != "value" && name != "valueHex")
            return "has an unknown field '" + name + "'";
    auto key = item.find("key"), keyHex = item.find("keyHex");
    // The two tests are equal when both fields are missing or both are present; either case is
    // refused.
    if ((key == item.end()) == (keyHex == item.end())) return "needs one of \"key\" and \"keyHex\"";
    if (key != item.end()) {
        if (!key->is_string()) return "has no text \"key\"";
        entry.key = key->get<std::string>();
    } else if (!keyHex->is_string() || !fromHex(keyHex->get<std::string>(), entry.key)) {
        return "has a \"keyHex\" that is not hex digits";
    }
    // From here the key is known, so messages can name it; the earlier ones have only the index
    // that importStore puts in front.
    std::string where = "(" + shownKey(entry.key) + ") ";
    auto kind = item.find("kind");
    if (kind == item.end() || !kind->is_string()) return where + "has no text \"kind\"";
    const std::string& k = kind->get_ref<const std::string&>();
    auto value = item.find("value"), valueHex = item.find("valueHex");
    // Handled before "value", because an entry with "valueHex" must not have the other field and
    // would fail the test for it below.
    if (valueHex != item.end()) {
        std::string bytes;
        if (k != "string" || value != item.end()) return where + "may have \"valueHex\" only as a string's one value";
        if (!valueHex->is_string() || !fromHex(valueHex->get<std::string>(), bytes)) return where + "has a \"valueHex\" that is not hex digits";
        entry.value = std::move(bytes);
        return {};
    }
    if (value == item.end()) return where + "has no \"value\"";
    if (k == "int") {
        if (!value->is_number_integer()) return where + "is an int but its value is not a whole number";
        // The library keeps a number without a minus sign as unsigned, so each form is compared in
        // its own type before narrowing. 2147483647 fits, 2147483648 does not; -2147483648 fits,
        // -2147483649 does not.
        bool fits = value->is_number_unsigned() ? value->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                                                : value->get<std::int64_t>() >= INT_MIN && value->get<std::int64_t>() <= INT_MAX;
        if (!fits) return where + "holds " + value->dump() + ", beyond a 32-bit int";
        entry.value = value->get<int>();
    } else if (k == "float") {
        if (value->is_string()) {
            const std::string& s = value->get_ref<const std::string&>();
            if (s == "nan") entry.value = std::nanf("");
            else if (s == "inf") entry.value = HUGE_VALF;
            else if (s == "-inf") entry.value = -HUGE_VALF;
            else return where + "is a float but its value is the text " + value->dump();
        } else if (value->is_number()) {
            double d = value->get<double>();
            // The range is tested on the double, since converting one beyond a float's range is
            // undefined. 1e39 is refused here. Written as a negated <=, the test would turn away a
            // NaN as well.
            if (!(std::abs(d) <= FLT_MAX)) return where + "holds " + value->dump() + ", beyond a float";
            entry.value = static_cast<float>(d);
        } else {
            return where + "is a float but its value is not a number";
        }
    } else if (k == "string") {
        if (!value->is_string()) return where + "is a string but its value is not text";
        entry.value = value->get<std::string>();
    } else {
        return where + "has the unknown kind " + json(k).dump();
    }
    return {};
}

}  // namespace

TransferResult exportStore(const Store& store, const std::string& file, const std::string& version) {
    TransferResult r;
    ordered keys = ordered::array();
    for (const std::string& key : store.keys()) {
        // The dereference relies on each key that keys() lists having a kind.
        StoreKind kind = *store.kind(key);
        ordered entry = ordered::object();
        // Exactly one of "key" and "keyHex" is written, as readEntry demands; the value below
        // follows the same rule.
        if (isUtf8(key)) entry["key"] = key;
        else entry["keyHex"] = toHex(key);
        entry["kind"] = kindWord(kind);
        if (kind == StoreKind::Int) entry["value"] = store.getInt(key);
        else if (kind == StoreKind::Float) entry["value"] = floatValue(store.getFloat(key));
        else if (std::string text = store.getString(key); isUtf8(text)) entry["value"] = text;
        else entry["valueHex"] = toHex(text);
        keys.push_back(std::move(entry));
    }
    ordered doc = {{"format", kStoreTransferFormat}, {"version", version}, {"keys", std::move(keys)}};

    namespace fs = std::filesystem;
    // The temporary file lies beside the target, so the rename stays within one file system. The
    // process id keeps two running games from writing to the same one.
    std::string part = file + ".part-" + std::to_string(::getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << doc.dump(1) << '\n';
        // Closing flushes what is still buffered, so a full disk may show only now. The test must
        // come after it, and before the rename that replaces an older export.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(part, ec);
            r.error = "cannot write " + file;
            return r;
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        r.error = "cannot write " + file + ": " + ec.message();
        return r;
    }
    r.ok = true;
    r.keys = store.keys().size();
    return r;
}

TransferResult importStore(Store& store, const std::string& file) {
    namespace fs = std::filesystem;
    TransferResult r;
    // For exits before deleteAll() only, as its message says that the store was not changed. It
    // captures r by reference and returns a copy.
    auto fail = [&](const std::string& why) {
        r.error = file + ": " + why + "; the store was not changed";
        return r;
    };
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return fail("not a file");
    // Checked before reading, because the whole file is loaded into memory.
    if (fs::file_size(file, ec) > kMaxFileBytes) return fail("larger than any export (64 MiB)");
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed without reaching its end, and is
    // caught here.
    if (!in.good() && !in.eof()) return fail("cannot be read");

    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return fail("not JSON (at byte " + std::to_string(e.byte) + ")");
    }
    if (!doc.is_object()) return fail("not an export: the file is not a JSON object");
    for (const auto& [name, unused] : doc.items())
        if (name != "format" && name != "version" && name != "keys") return fail("unknown field '" + name + "'");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer()) return fail("no \"format\" number");
    // Compared for equality, so older and newer formats are both refused.
    if (*format != kStoreTransferFormat)
        return fail("format " + format->dump() + ", and this game reads format " + std::to_string(kStoreTransferFormat));
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_string()) return fail("no \"version\" text");
    auto keys = doc.find("keys");
    if (keys == doc.end() || !keys->is_array()) return fail("no \"keys\" list");

    std::vector<Entry> entries;
    // Holds decoded keys, so one key spelt two ways is still a repeat: "key": "Car0" and "keyHex":
    // "43617230" are the same four bytes.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        Entry entry;
        std::string why = readEntry((*keys)[i], entry);
        if (!why.empty()) return fail("keys[" + std::to_string(i) + "] " + why);
        if (!seen.insert(entry.key).second) return fail("keys[" + std::to_string(i) + "] repeats the key " + shownKey(entry.key));
        entries.push_back(std::move(entry));
    }

    // Writes still pending belong to the old state and must reach the file before it is copied. If
    // some remain afterwards, the commit failed and the import stops while the old entries are all
    // in place.
    store.commit();
    if (store.pendingWrites() > 0) return fail("the store file cannot be written now");
    std::string why;
    r.backup = store.copyAside("before-import", why);
    if (r.backup.empty()) return fail("the old store could not be kept: " + why);

    // Keys missing from the file must not survive, so the import replaces the store and does not
    // merge into it. Every entry has passed its checks by now.
    store.deleteAll();
    for (Entry& e : entries) {
        // The lambda takes v by reference, so decay_t has to strip that reference before the type
        // can match int or float.
        std::visit(
            [&](auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int>) store.setInt(e.key, v);
                else if constexpr (std::is_same_v<V, float>) store.setFloat(e.key, v);
                else store.setString(e.key, v);
            },
            e.value);
    }
    store.commit();  // the clear and every key in one transaction
    if (store.pendingWrites() > 0) {
        // Read back what the file holds, so no later commit lands the import half-reported.
        std::string path = store.path();
        store.open(path);
        r.error = file + ": the store file could not be written; it is as it was (a copy is in " + r.backup + ")";
        return r;
    }
    r.ok = true;
    r.keys = entries.size();
    return r;
}

}  // namespace lintas
