/*
 * Reads script text in stages: unprintableText screens a whole script for bad bytes,
 * splitScriptLine cuts one line into words, and literal, wholeNumber and finiteNumber turn a word
 * into a value. Nothing is kept between calls. The quoted flag set while splitting decides the
 * outcome in literal, while the two number readers look at the text alone.
 */
#include "platform/script/script_words.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace lintas {
namespace {

// Succeeds only when the number takes up the whole word, so "12x" fails. ec is handed out too,
// because callers tell a number too large for T from a word that is no number.
template <typename T>
bool parseWhole(std::string_view s, T& out, std::errc& ec) {
    auto [end, e] = std::from_chars(s.data(), s.data() + s.size(), out);
    ec = e;
    return e == std::errc() && end == s.data() + s.size();
}

// The length of the UTF-8 sequence at s[i] of a printable character, or 0.
std::size_t printableAt(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c == '\t' || c == '\r') return 1;
    if (c < 0x20 || c == 0x7f) return 0;
    if (c < 0x80) return 1;
    std::size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (length == 0 || c > 0xf4 || i + length > s.size()) return 0;
    // The mask keeps the lead byte's payload bits. For e2 82 ac it leaves 2, and the loop then
    // makes 0x82 and 0x20ac.
    char32_t code = c & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    // The smallest code for each length; anything lower was written with more bytes than it needs,
    // as e0 80 80 is for 0.
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    if (code < 0xa0) return 0;  // the second row of control characters
    return length;
}

}  // namespace

ScriptWords splitScriptLine(std::string_view line) {
    ScriptWords words;
    ScriptWord word;
    bool inWord = false, inQuote = false;
    auto endWord = [&] {
        // inWord is tracked apart from the text so that "" still yields an empty word.
        if (inWord) words.push_back(std::move(word));
        word = ScriptWord{};
        inWord = false;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuote) {
            if (c == '\\' && i + 1 < line.size()) word.text += line[++i];
            else if (c == '"') inQuote = false;
            else word.text += c;
            continue;
        }
        if (c == '"') {
            // A quote may open in mid-word and its close does not end the word, so name:"A B"
            // becomes the single word name:A B.
            inQuote = inWord = word.quoted = true;
            continue;
        }
        if (c == '#' && !inWord) break;
        if (c == ' ' || c == '\t' || c == '\r') {
            endWord();
            continue;
        }
        word.text += c;
        inWord = true;
    }
    if (inQuote) throw ScriptError{"a quote is not closed"};
    endWord();
    return words;
}

std::string unprintableText(std::string_view text) {
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);  // a byte order mark
    int line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
            ++i;
            continue;
        }
        std::size_t n = printableAt(text, i);
        if (n == 0)
            return "line " + std::to_string(line) + " holds bytes that are not printable text (at column " +
                   std::to_string(column) + ")";
        i += n;
        ++column;
    }
    return "";
}

Value literal(const ScriptWord& word) {
    if (word.quoted) return Value(word.text);
    const std::string& w = word.text;
    if (w == "true") return Value(true);
    if (w == "false") return Value(false);
    std::errc ec;
    int i = 0;
    // int is tried first because 12 would parse as a float as well. 3000000000 overflows int and
    // becomes a float; 1e39 fits neither and stays text.
    if (parseWhole(w, i, ec)) return Value(i);
    float f = 0;
    if (parseWhole(w, f, ec)) return Value(f);
    return Value(w);
}

long long wholeNumber(const ScriptWord& word, long long min, long long max) {
    const std::string& w = word.text;
    std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    std::errc ec;
    long long n = 0;
    if (parseWhole(w, n, ec)) {
        if (n < min || n > max) throw ScriptError{"'" + w + "' is out of range: " + range};
        return n;
    }
    double d = 0;
    // The double pass accepts whole values written like 1e3, and sorts the rest into out of range,
    // fractional or no number at all, so the message fits.
    bool number = parseWhole(w, d, ec) || ec == std::errc::result_out_of_range;
    if (!number) throw ScriptError{"'" + w + "' is not " + range};
    if (std::isnan(d)) throw ScriptError{"'" + w + "' is not a number; expected " + range};
    // The upper test is strict and against max + 1 because the largest long long rounds up to 2^63
    // as a double, a value the cast below could not hold. With max 10, 10.5 passes here and fails
    // the floor test.
    if (ec == std::errc::result_out_of_range || std::isinf(d) || d < static_cast<double>(min) ||
        !(d < static_cast<double>(max) + 1.0))
        throw ScriptError{"'" + w + "' is out of range: " + range};
    if (d != std::floor(d)) throw ScriptError{"'" + w + "' is not " + range};
    return static_cast<long long>(d);
}

double finiteNumber(const ScriptWord& word) {
    const std::string& w = word.text;
    std::errc ec;
    double d = 0;
    bool parsed = parseWhole(w, d, ec);
    if ((!parsed && ec != std::errc::result_out_of_range) || std::isnan(d))
        throw ScriptError{"'" + w + "' is not a finite number"};
    if (!parsed || std::abs(d) > std::numeric_limits<float>::max()) throw ScriptError{"'" + w + "' is out of range"};
    return d;
}

}  // namespace lintas
