#include "macro/functions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "display/message_line.h"
#include "files/file_search.h"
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

struct Function {
  const char* name;
  int arguments;
};

// In ascending order of name, for bisection.
constexpr std::array<Function, 46> functions = {{
    {"abs", 1}, {"add", 2}, {"and", 2}, {"asc", 1}, {"ban", 2}, {"bin", 1}, {"bno", 1}, {"bor", 2},
    {"bxo", 2}, {"cat", 2}, {"chr", 1}, {"div", 2}, {"env", 1}, {"equ", 2}, {"exi", 1}, {"fin", 1},
    {"gre", 2}, {"gro", 1}, {"gtc", 0}, {"gtk", 0}, {"ind", 1}, {"isn", 1}, {"lef", 2}, {"len", 1},
    {"les", 2}, {"low", 1}, {"mid", 3}, {"mod", 2}, {"neg", 1}, {"not", 1}, {"or", 2},  {"rev", 1},
    {"rig", 2}, {"rnd", 1}, {"seq", 2}, {"sgr", 2}, {"sin", 2}, {"sle", 2}, {"slo", 2}, {"sub", 2},
    {"sup", 2}, {"tim", 2}, {"tri", 1}, {"tru", 1}, {"upp", 1}, {"xla", 3},
}};

// 32-bit arithmetic that wraps, as the editor's integers do.
int wrap(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

std::string truth(bool value) { return value ? "TRUE" : "FALSE"; }

bool reads_as_number(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  bool point = false;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c >= '0' && c <= '9') continue;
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
  auto same = [&](char a, char b) { return same_char(ed, static_cast<unsigned char>(a), static_cast<unsigned char>(b)); };
  auto found = std::search(text.begin(), text.end(), part.begin(), part.end(), same);
  return found == text.end() ? 0 : static_cast<size_t>(found - text.begin()) + 1;
}

}  // namespace

int32_t next_random(Editor& ed) {
  int32_t seed = ed.macro.random_seed;
  int32_t hi = seed / 127773;
  int32_t lo = seed % 127773;
  int32_t t = 16807 * lo - 2836 * hi;
  seed = t > 0 ? t : t + 2147483647;
  ed.macro.random_seed = seed;
  return seed;
}

std::string evaluate_function(Editor& ed, const std::string& name) {
  std::string key = name.substr(0, 3);
  for (char& c : key) c = static_cast<char>(ed.case_tables.to_lower(static_cast<unsigned char>(c)));
  auto entry = std::lower_bound(functions.begin(), functions.end(), key,
                                [](const Function& f, const std::string& k) { return std::string_view(f.name) < k; });
  if (entry == functions.end() || key != entry->name) {
    message_write(ed, "%%No such function as '%s'", key);
    return "ERROR";
  }
  std::string a[3];
  for (int i = 0; i < entry->arguments; ++i)
    if (next_argument(ed, a[i]) != TRUE) return "ERROR";
  auto i = [](const std::string& text) { return static_cast<int64_t>(text_to_integer(text)); };
  auto b = [](const std::string& text) { return text_to_boolean(text); };
  auto number = [](int64_t value) { return integer_to_text(wrap(value)); };
  std::string_view f = entry->name;
  if (f == "abs") return number(i(a[0]) < 0 ? -i(a[0]) : i(a[0]));
  if (f == "add") return number(i(a[0]) + i(a[1]));
  if (f == "and") return truth(b(a[0]) && b(a[1]));
  if (f == "asc") return a[0].empty() ? "0" : number(static_cast<unsigned char>(a[0][0]));
  if (f == "ban") return number(i(a[0]) & i(a[1]));
  if (f == "bin") {
    std::string bound = binding_name_for_key_text(ed, a[0]);
    return bound.empty() ? "ERROR" : bound;
  }
  if (f == "bno") return number(~i(a[0]));
  if (f == "bor") return number(i(a[0]) | i(a[1]));
  if (f == "bxo") return number(i(a[0]) ^ i(a[1]));
  if (f == "cat") {
    // A value doubled again and again would take all the memory there is:
    // past what the system could give, the line fails as when it runs out.
    if (!room_for_bytes(ed, static_cast<int64_t>(a[0].size() + a[1].size()))) throw std::bad_alloc();
    return a[0] + a[1];
  }
  if (f == "chr") {
    char c = static_cast<char>(i(a[0]) & 0xFF);
    return c == 0 ? std::string() : std::string(1, c);
  }
  if (f == "div" || f == "mod") {
    if (i(a[1]) == 0) {
      message_write(ed, "%%Division by Zero is illegal");
      return "ERROR";
    }
    // 64-bit, so the most negative number over -1 wraps instead of trapping.
    return number(f == "div" ? i(a[0]) / i(a[1]) : i(a[0]) % i(a[1]));
  }
  if (f == "env") return environment(a[0]).value_or("");
  if (f == "equ") return truth(i(a[0]) == i(a[1]));
  if (f == "exi") return truth(file_readable(a[0]));
  if (f == "fin") return find_on_path(a[0], true).value_or("");
  if (f == "gre") return truth(i(a[0]) > i(a[1]));
  if (f == "gro") {
    int64_t group = i(a[0]);
    if (group < 0 || group > GROUP_LIMIT) return "ERROR";
    const BufferText& text = group == 0 ? ed.search.match : ed.search.groups[static_cast<size_t>(group)];
    return text.as_value().substr(0, 256);
  }
  if (f == "gtc") return key_to_text(read_command_key(ed));
  if (f == "gtk") return std::string(1, static_cast<char>(read_raw_key(ed)));
  if (f == "ind") return evaluate_token(ed, a[0]).value_or("");
  if (f == "isn") return truth(reads_as_number(a[0]));
  if (f == "lef") return i(a[1]) <= 0 ? std::string() : a[0].substr(0, static_cast<size_t>(i(a[1])));
  if (f == "len") return number(static_cast<int64_t>(a[0].size()));
  if (f == "les") return truth(i(a[0]) < i(a[1]));
  if (f == "low" || f == "upp") {
    std::string out = a[0];
    for (char& c : out) {
      unsigned char u = static_cast<unsigned char>(c);
      c = static_cast<char>(f == "low" ? ed.case_tables.to_lower(u) : ed.case_tables.to_upper(u));
    }
    return out;
  }
  if (f == "mid") {
    int64_t count = i(a[2]);
    if (count <= 0 || a[0].empty()) return "";
    int64_t start = std::clamp<int64_t>(i(a[1]), 1, static_cast<int64_t>(a[0].size()));
    return a[0].substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
  }
  if (f == "neg") return number(-i(a[0]));
  if (f == "not") return truth(!b(a[0]));
  if (f == "or") return truth(b(a[0]) || b(a[1]));
  if (f == "rev") return std::string(a[0].rbegin(), a[0].rend());
  if (f == "rig") {
    int64_t count = std::clamp<int64_t>(i(a[1]), 0, static_cast<int64_t>(a[0].size()));
    return a[0].substr(a[0].size() - static_cast<size_t>(count));
  }
  if (f == "rnd") {
    int64_t range = i(a[0]) < 0 ? -i(a[0]) : i(a[0]);
    if (range == 0) return "0";  // no range to draw from
    return number(next_random(ed) % range + 1);
  }
  if (f == "seq") return truth(a[0] == a[1]);
  if (f == "sgr") return truth(a[0] > a[1]);
  if (f == "sin") return number(a[1].empty() ? (a[0].empty() ? 0 : 1) : static_cast<int64_t>(find_text(ed, a[0], a[1])));
  if (f == "sle") return truth(a[0] < a[1]);
  if (f == "slo" || f == "sup") {
    // An empty second argument takes the character's partner away.
    if (!a[0].empty()) {
      unsigned char from = static_cast<unsigned char>(a[0][0]);
      unsigned char to = a[1].empty() ? 0 : static_cast<unsigned char>(a[1][0]);
      if (f == "slo") ed.case_tables.set_lower_to_upper(from, to);
      else ed.case_tables.set_upper_to_lower(from, to);
    }
    return "";
  }
  if (f == "sub") return number(i(a[0]) - i(a[1]));
  if (f == "tim") return number(i(a[0]) * i(a[1]));
  if (f == "tri") {
    size_t end = a[0].find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : a[0].substr(0, end + 1);
  }
  if (f == "tru") return truth(i(a[0]) == 42);
  // xla: each character found in a2 becomes the one at its place in a3.
  std::string out = a[0];
  for (char& c : out) {
    size_t at = a[1].find(c);
    if (at != std::string::npos && at < a[2].size()) c = a[2][at];
  }
  return out;
}

int describe_functions(Editor& ed, bool, int) {
  return show_listing(ed, "Function list", "Can not display function list", "[Building function list]", [] {
    std::vector<std::string> lines;
    for (const Function& function : functions) lines.push_back(std::string("&") + function.name);
    lines.emplace_back();
    return lines;
  });
}

}  // namespace bp
