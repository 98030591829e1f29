/*
 * Damages the text of a JSON file and says in words what it did. mutate draws a number from 0 to
 * 3: 0 flips bytes, 1 cuts the text short, and the other two parse it, change or nest one value
 * found by collect, and write the document out again. The choices come from the caller's generator
 * alone, so adding, dropping or reordering a draw changes which mutant a given seed and number
 * make. The size, seed and first number of a run are read from the environment.
 */
#include "mutants.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

namespace lintas::fuzz {
namespace {

using nlohmann::json;

int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    // Unset and empty both give the fallback, but text that does not begin with a number reads as
    // 0.
    return text && *text ? std::atoi(text) : fallback;
}

std::size_t pick(std::mt19937& random, std::size_t count) {
    // With nothing to choose from, count - 1 would wrap round to the largest size_t, so 0 comes
    // back and nothing is drawn.
    return count == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

// Every value of the document, parents before children.
void collect(json& j, std::vector<json*>& out) {
    // These point into the document itself: writing through one changes the document, and
    // replacing a container leaves the pointers to its children dangling.
    out.push_back(&j);
    if (j.is_structured())
        for (json& child : j) collect(child, out);
}

json extreme(std::mt19937& random) {
    static const char* const values[] = {
        "1e308", "-1e308", "0", "-1", "4294967297", "2147483648", "-2147483649", "9223372036854775807",
        "18446744073709551615", "-9223372036854775808", "1e-320", "0.5", "null", "true", "\"\"", "[]", "{}",
        "[[[[]]]]", "{\"ref\": \"Nowhere/At/All\"}", "{\"ref\": \"..\"}", "{\"template\": \"vehicles/bus\"}",
        "{\"template\": \"../scenes/Play\"}", "\"#zzzzzz\"", "[1e38, -1e38, 1e38]", "{\"object\": \"x\", \"call\": 5}"};
    return json::parse(values[pick(random, std::size(values))]);
}

Mutant flipBytes(const std::string& original, std::mt19937& random) {
    Mutant m{original, "flipped bytes at"};
    int flips = 1 + static_cast<int>(pick(random, 8));
    for (int i = 0; i < flips && !m.text.empty(); ++i) {
        std::size_t at = pick(random, m.text.size());
        // The mask is 1 to 255, never 0, so each flip changes its byte; only a second flip at the
        // same place can undo it.
        m.text[at] = static_cast<char>(m.text[at] ^ (1 + pick(random, 255)));
        m.how += " " + std::to_string(at);
    }
    return m;
}

Mutant truncate(const std::string& original, std::mt19937& random) {
    // The cut falls before the last byte at the latest, so a text that is not empty loses at least
    // one byte.
    std::size_t at = pick(random, original.size());
    return {original.substr(0, at), "cut at " + std::to_string(at)};
}

Mutant changeValues(json doc, std::mt19937& random) {
    std::vector<json*> values;
    collect(doc, values);
    // The list holds at least the document itself, so there is a value to take even in an empty
    // object, and the whole document may be the one replaced.
    json* a = values[pick(random, values.size())];
    if (pick(random, 2) == 0) {
        json* b = values[pick(random, values.size())];
        // Swapping a value with one inside it would lose both; swap only unrelated scalars then.
        if (!a->is_structured() && !b->is_structured()) std::swap(*a, *b);
        return {doc.dump(), "swapped two values"};
    }
    *a = extreme(random);
    return {doc.dump(), "set a value to " + a->dump()};
}

Mutant nest(json doc, std::mt19937& random) {
    std::vector<json*> values;
    collect(doc, values);
    json* at = values[pick(random, values.size())];
    int depth = 1 + static_cast<int>(pick(random, 120));
    bool asChildren = pick(random, 2) == 0;
    // The wrapping is built round a copy and put in place at the end, so the old value ends up
    // innermost: 5 nested two lists deep becomes [[5]].
    json inner = *at;
    for (int i = 0; i < depth; ++i)
        inner = asChildren ? json{{"name", "n"}, {"children", json::array({inner})}} : json::array({inner});
    *at = inner;
    return {doc.dump(), std::string("nested a value ") + std::to_string(depth) + (asChildren ? " objects deep" : " lists deep")};
}

}  // namespace

Mutant mutate(const std::string& original, std::mt19937& random) {
    switch (pick(random, 4)) {
        case 0: return flipBytes(original, random);
        case 1: return truncate(original, random);
        default: break;
    }
    // Comments in the file are accepted, and text that does not parse gives a discarded value in
    // place of an exception. Such a text has no values to change, so its bytes are flipped.
    json doc = json::parse(original, nullptr, false, true);
    if (doc.is_discarded()) return flipBytes(original, random);
    return pick(random, 2) == 0 ? changeValues(std::move(doc), random) : nest(std::move(doc), random);
}

int mutantCount(int slice) { return envInt("LINTAS_FUZZ_MUTANTS", slice); }
std::uint32_t seed() { return static_cast<std::uint32_t>(envInt("LINTAS_FUZZ_SEED", 1)); }
int firstMutant() { return envInt("LINTAS_FUZZ_FIRST", 0); }

}  // namespace lintas::fuzz
