#pragma once
// The words of a script line and what they read as. A line splits at spaces and tabs; "double
// quotes" keep spaces together (\" and \\ inside them); a `#` that does not start inside a word
// begins a comment.

#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/value.h"

namespace lintas {

struct ScriptWord {
    std::string text;      // without its quotes
    bool quoted = false;   // some of it was quoted: "12" is a text, 12 a number
    bool is(std::string_view word) const { return !quoted && text == word; }  // the bare word
};
using ScriptWords = std::vector<ScriptWord>;

// What went wrong on a line, for people; the console reports it with the line's number.
struct ScriptError {
    std::string message;
    bool missing = false;  // names something not there yet, which a wait may see appear
};

// Throws ScriptError when a quote is left open.
ScriptWords splitScriptLine(std::string_view line);
// Empty when every line is printable text (UTF-8, tabs, line ends); otherwise which line is not,
// without echoing its bytes.
std::string unprintableText(std::string_view text);

// 12 and -3 as an int, 1.5 and 1e-3 as a float, true and false, "text"; any other word is text.
Value literal(const ScriptWord& word);
// A whole number from min to max; throws ScriptError for 2.5, 1e30, nan or a word that is no number.
long long wholeNumber(const ScriptWord& word, long long min, long long max);
// A number a float can hold; throws ScriptError for nan, inf, 1e39 or a word that is no number.
double finiteNumber(const ScriptWord& word);

}  // namespace lintas
