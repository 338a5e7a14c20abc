/*
 * Evaluates the built-in functions of macro expressions. A name is cut to its first three letters,
 * lowered through the editor's case tables and looked up by bisection in a table kept sorted by
 * name; the entry's count of arguments is then read with next_argument and handed to its lambda.
 * All values travel as text: integers are parsed, computed in 64 bits and wrapped to 32 on the way
 * out, and several failures return the text "ERROR". next_random keeps its state in the editor's
 * macro seed, which rnd draws on.
 */
#include "macro/functions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

#include "display/message_line.h"
#include "files/file_search.h"
#include "input/binding_names.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "input/key_text.h"
#include "input/pop_up.h"
#include "macro/tokens.h"
#include "macro/values.h"
#include "search/matching.h"
#include "system/os.h"
#include "text/line_edit.h"

namespace bp {

namespace {

// 32-bit arithmetic that wraps, as the editor's integers do.
int wrap(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

std::string truth(bool value) { return value ? "TRUE" : "FALSE"; }

// No digit is required: an empty or blank text, a lone sign or a lone "." all return true; blanks
// may surround the number.
bool reads_as_number(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  bool point = false;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c >= '0' && c <= '9') continue;
    // A second point ends the scan, and the leftover text then makes the check false, so "1.2.3"
    // is not a number while " -4.5 " is.
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    break;
  }
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at == text.size();
}

// Letter case counts only in EXACT mode, as in searches.
size_t find_text(Editor& ed, std::string_view text, std::string_view part) {
  auto same = [&](char a, char b) {
    return same_char(ed, static_cast<unsigned char>(a), static_cast<unsigned char>(b));
  };
  auto found = std::search(text.begin(), text.end(), part.begin(), part.end(), same);
  // The result is a 1-based position, 0 when the part is absent: "lo" in "hello" gives 4.
  return found == text.end() ? 0 : static_cast<size_t>(found - text.begin()) + 1;
}

using Arguments = std::array<std::string, 3>;

// Shorthands that parse an argument's text as an integer or as a truth value.
int64_t i(const std::string& text) { return text_to_integer(text); }
bool b(const std::string& text) { return text_to_boolean(text); }
// Wraps to 32 bits before formatting, so 2147483647 plus 1 comes out as -2147483648.
std::string number(int64_t value) { return integer_to_text(wrap(value)); }

// Byte by byte through the editor's own case tables, not the C locale.
std::string change_case(Editor& ed, const std::string& text, bool upper) {
  std::string out = text;
  for (char& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    c = static_cast<char>(upper ? ed.case_tables.to_upper(u) : ed.case_tables.to_lower(u));
  }
  return out;
}

// An empty second argument takes the character's partner away.
std::string pair_case(Editor& ed, const Arguments& a, bool lower) {
  // With an empty first argument nothing changes; either way the function's value is empty.
  if (!a[0].empty()) {
    unsigned char from = static_cast<unsigned char>(a[0][0]);
    unsigned char to = a[1].empty() ? 0 : static_cast<unsigned char>(a[1][0]);
    if (lower) ed.case_tables.set_lower_to_upper(from, to);
    else ed.case_tables.set_upper_to_lower(from, to);
  }
  return "";
}

std::string divide(Editor& ed, const Arguments& a, bool remainder) {
  // Zero is checked before dividing, so neither / nor % ever sees it.
  if (i(a[1]) == 0) {
    message_write(ed, "%%Division by Zero is illegal");
    return "ERROR";
  }
  // 64-bit, so the most negative number over -1 wraps instead of trapping.
  return number(remainder ? i(a[0]) % i(a[1]) : i(a[0]) / i(a[1]));
}

// evaluate receives exactly `arguments` filled slots; the rest of the three stay empty.
struct Function {
  const char* name;
  int arguments;
  std::string (*evaluate)(Editor& ed, const Arguments& a);
};

// In ascending order of name, for bisection.
constexpr Function functions[] = {
    {"abs", 1, [](Editor&, const Arguments& a) { return number(i(a[0]) < 0 ? -i(a[0]) : i(a[0])); }},
    {"add", 2, [](Editor&, const Arguments& a) { return number(i(a[0]) + i(a[1])); }},
    {"and", 2, [](Editor&, const Arguments& a) { return truth(b(a[0]) && b(a[1])); }},
    {"asc", 1,
     [](Editor&, const Arguments& a) {
       // The byte is read unsigned, so characters above 127 give 128 to 255.
       return a[0].empty() ? std::string("0") : number(static_cast<unsigned char>(a[0][0]));
     }},
    {"ban", 2, [](Editor&, const Arguments& a) { return number(i(a[0]) & i(a[1])); }},
    {"bin", 1,
     [](Editor& ed, const Arguments& a) {
       // A key text that nothing is bound to gives "ERROR".
       std::string bound = binding_name_for_key_text(ed, a[0]);
       return bound.empty() ? std::string("ERROR") : bound;
     }},
    {"bno", 1, [](Editor&, const Arguments& a) { return number(~i(a[0])); }},
    {"bor", 2, [](Editor&, const Arguments& a) { return number(i(a[0]) | i(a[1])); }},
    {"bxo", 2, [](Editor&, const Arguments& a) { return number(i(a[0]) ^ i(a[1])); }},
    {"cat", 2,
     [](Editor& ed, const Arguments& a) {
       // A value doubled again and again would take all the memory there is:
       // past what the system could give, the line fails as when it runs out.
       if (!room_for_bytes(ed, static_cast<int64_t>(a[0].size() + a[1].size()))) throw std::bad_alloc();
       return a[0] + a[1];
     }},
    {"chr", 1,
     [](Editor&, const Arguments& a) {
       // Only the low 8 bits count: 321 gives "A" (65), and 256 gives 0, which yields an empty
       // string.
       char c = static_cast<char>(i(a[0]) & 0xFF);
       return c == 0 ? std::string() : std::string(1, c);
     }},
    {"div", 2, [](Editor& ed, const Arguments& a) { return divide(ed, a, false); }},
    {"env", 1, [](Editor&, const Arguments& a) { return environment(a[0]).value_or(""); }},
    {"equ", 2, [](Editor&, const Arguments& a) { return truth(i(a[0]) == i(a[1])); }},
    {"exi", 1, [](Editor&, const Arguments& a) { return truth(file_readable(a[0])); }},
    {"fin", 1, [](Editor&, const Arguments& a) { return find_on_path(a[0], true).value_or(""); }},
    {"gre", 2, [](Editor&, const Arguments& a) { return truth(i(a[0]) > i(a[1])); }},
    {"gro", 1,
     [](Editor& ed, const Arguments& a) {
       int64_t group = i(a[0]);
       // Group 0 is the whole last match, 1 to GROUP_LIMIT its subgroups; anything else is "ERROR"
       // rather than an index out of range.
       if (group < 0 || group > GROUP_LIMIT) return std::string("ERROR");
       const BufferText& text = group == 0 ? ed.search.match : ed.search.groups[static_cast<size_t>(group)];
       // The value is cut to 256 characters.
       return text.as_value().substr(0, 256);
     }},
    {"gtc", 0, [](Editor& ed, const Arguments&) { return key_to_text(read_command_key(ed)); }},
    {"gtk", 0, [](Editor& ed, const Arguments&) { return std::string(1, static_cast<char>(read_raw_key(ed))); }},
    {"ind", 1, [](Editor& ed, const Arguments& a) { return evaluate_token(ed, a[0]).value_or(""); }},
    {"isn", 1, [](Editor&, const Arguments& a) { return truth(reads_as_number(a[0])); }},
    {"lef", 2,
     [](Editor&, const Arguments& a) {
       // A count past the end gives the whole text; zero or less gives nothing.
       return i(a[1]) <= 0 ? std::string() : a[0].substr(0, static_cast<size_t>(i(a[1])));
     }},
    {"len", 1, [](Editor&, const Arguments& a) { return number(static_cast<int64_t>(a[0].size())); }},
    {"les", 2, [](Editor&, const Arguments& a) { return truth(i(a[0]) < i(a[1])); }},
    {"low", 1, [](Editor& ed, const Arguments& a) { return change_case(ed, a[0], false); }},
    {"mid", 3,
     [](Editor&, const Arguments& a) {
       int64_t count = i(a[2]);
       if (count <= 0 || a[0].empty()) return std::string();
       // The start is clamped to 1..length, so a start of 0 or below reads from the first
       // character and one past the end reads the last: mid "abcdef" 3 2 gives "cd", mid "abcdef"
       // 9 2 gives "f".
       int64_t start = std::clamp<int64_t>(i(a[1]), 1, static_cast<int64_t>(a[0].size()));
       return a[0].substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
     }},
    {"mod", 2, [](Editor& ed, const Arguments& a) { return divide(ed, a, true); }},
    {"neg", 1, [](Editor&, const Arguments& a) { return number(-i(a[0])); }},
    {"not", 1, [](Editor&, const Arguments& a) { return truth(!b(a[0])); }},
    {"or", 2, [](Editor&, const Arguments& a) { return truth(b(a[0]) || b(a[1])); }},
    {"rev", 1, [](Editor&, const Arguments& a) { return std::string(a[0].rbegin(), a[0].rend()); }},
    {"rig", 2,
     [](Editor&, const Arguments& a) {
       // Clamped to 0..length: rig "abcdef" 2 gives "ef", a count of 10 the whole text, a negative
       // count nothing.
       int64_t count = std::clamp<int64_t>(i(a[1]), 0, static_cast<int64_t>(a[0].size()));
       return a[0].substr(a[0].size() - static_cast<size_t>(count));
     }},
    {"rnd", 1,
     [](Editor& ed, const Arguments& a) {
       // The sign of the argument is dropped, so rnd 6 and rnd -6 both give 1 to 6.
       int64_t range = i(a[0]) < 0 ? -i(a[0]) : i(a[0]);
       if (range == 0) return std::string("0");  // no range to draw from
       return number(next_random(ed) % range + 1);
     }},
    {"seq", 2, [](Editor&, const Arguments& a) { return truth(a[0] == a[1]); }},
    {"sgr", 2, [](Editor&, const Arguments& a) { return truth(a[0] > a[1]); }},
    {"sin", 2,
     [](Editor& ed, const Arguments& a) {
       // An empty part counts as found at 1 in any text but an empty one, which gives 0.
       if (a[1].empty()) return number(a[0].empty() ? 0 : 1);
       return number(static_cast<int64_t>(find_text(ed, a[0], a[1])));
     }},
    {"sle", 2, [](Editor&, const Arguments& a) { return truth(a[0] < a[1]); }},
    {"slo", 2, [](Editor& ed, const Arguments& a) { return pair_case(ed, a, true); }},
    {"sub", 2, [](Editor&, const Arguments& a) { return number(i(a[0]) - i(a[1])); }},
    {"sup", 2, [](Editor& ed, const Arguments& a) { return pair_case(ed, a, false); }},
    {"tim", 2, [](Editor&, const Arguments& a) { return number(i(a[0]) * i(a[1])); }},
    {"tri", 1,
     [](Editor&, const Arguments& a) {
       // Only trailing blanks and tabs go; leading ones stay.
       size_t end = a[0].find_last_not_of(" \t");
       return end == std::string::npos ? std::string() : a[0].substr(0, end + 1);
     }},
    {"tru", 1, [](Editor&, const Arguments& a) { return truth(i(a[0]) == 42); }},
    {"upp", 1, [](Editor& ed, const Arguments& a) { return change_case(ed, a[0], true); }},
    // Each character found in the second argument becomes the one at its place in the third.
    {"xla", 3,
     [](Editor&, const Arguments& a) {
       std::string out = a[0];
       for (char& c : out) {
         // The first place of the character in the second argument decides, and one whose place
         // lies past the end of the third stays as it was: xla "abc" "ab" "x" gives "xbc".
         size_t at = a[1].find(c);
         if (at != std::string::npos && at < a[2].size()) c = a[2][at];
       }
       return out;
     }},
};

// Strictly ascending, so a duplicate name also fails the build, and lower_bound can find any name.
constexpr bool names_ascend() {
  for (size_t k = 1; k < std::size(functions); ++k)
    if (std::string_view(functions[k - 1].name) >= functions[k].name) return false;
  return true;
}
static_assert(names_ascend(), "the functions are kept in order of name, for bisection");

}  // namespace

int32_t next_random(Editor& ed) {
  int32_t seed = ed.macro.random_seed;
  // Computes seed times 16807 modulo 2147483647 without overflowing 32 bits, by splitting the seed
  // on 127773 into quotient and remainder.
  int32_t hi = seed / 127773;
  int32_t lo = seed % 127773;
  int32_t t = 16807 * lo - 2836 * hi;
  // A negative intermediate has the modulus added back, keeping the seed positive.
  seed = t > 0 ? t : t + 2147483647;
  ed.macro.random_seed = seed;
  return seed;
}

std::string evaluate_function(Editor& ed, const std::string& name) {
  // Only three letters count: "length" and "lenient" both run len, while a two-letter name such as
  // "or" matches as it is.
  std::string key = name.substr(0, 3);
  for (char& c : key) c = static_cast<char>(ed.case_tables.to_lower(static_cast<unsigned char>(c)));
  auto entry = std::lower_bound(std::begin(functions), std::end(functions), key,
                                [](const Function& f, const std::string& k) { return std::string_view(f.name) < k; });
  // lower_bound lands on the first name not below the key, which may be another function, so an
  // exact match is checked.
  if (entry == std::end(functions) || key != entry->name) {
    message_write(ed, "%%No such function as '%s'", key);
    return "ERROR";
  }
  Arguments a;
  // Arguments are read left to right from the running line; a failed read stops before the
  // function runs.
  for (int k = 0; k < entry->arguments; ++k)
    if (next_argument(ed, a[static_cast<size_t>(k)]) != TRUE) return "ERROR";
  return entry->evaluate(ed, a);
}

Status describe_functions(Editor& ed, bool, int) {
  // Each name is listed with the "&" that calls it, and the list ends with an empty line.
  return show_listing(ed, "Function list", "Can not display function list", "[Building function list]", [] {
    std::vector<std::string> lines;
    for (const Function& function : functions) lines.push_back(std::string("&") + function.name);
    lines.emplace_back();
    return lines;
  });
}

}  // namespace bp
