// The editor's variables: what assigning does, and what reading gives back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "macro/command_lines.h"
#include "macro/variables.h"
#include "session.h"
#include "text/buffers.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

std::string read(Session& s, const std::string& name) { return read_variable(s.ed, find_variable(s.ed, name)); }

TEST(EnvironmentVariables, AssignAndReadBack) {
  const struct {
    const char* assignment;
    const char* name;
    const char* read_back;
  } rows[] = {
      {"set $fillcol 65", "$fillcol", "65"},
      {"set $hilight 17", "$hilight", "255"},
      {"set $mmove 5", "$mmove", "2"},
      {"set $mmove -1", "$mmove", "0"},
      {"set $hjump 0", "$hjump", "1"},
      {"set $hjump 500", "$hjump", "79"},
      {"set $searchpnt 3", "$searchpnt", "0"},
      {"set $deskcolor lgreen", "$deskcolor", "LGREEN"},
      {"set $deskcolor purple", "$deskcolor", "LGREEN"},
      {"set $seed -7", "$seed", "7"},
      {"set $seed 0", "$seed", "1"},
      {"set $hardtab 0", "$hardtab", "1"},
      {"set $cbufname renamed", "$cbufname", "renamed"},
      {"set $ssave FALSE", "$ssave", "FALSE"},
      {"set $sterm ^X", "$sterm", "^X"},
      {"set $lastmesg hello", "$lastmesg", "hello"},
      {"set $version 9", "$version", "3.12"},
      {"set $os DOS", "$os", "LINUX"},
      {"set $wchars abc", "$wchars", "abc"},
      {"set $tpause 5", "$tpause", "5"},
  };
  Session s;
  for (const auto& row : rows) {
    ignore(run_command_line(s.ed, row.assignment));
    EXPECT_EQ(read(s, row.name), row.read_back) << row.assignment;
  }
  EXPECT_EQ(read(s, "$progname"), "Brindlepen");
  EXPECT_EQ(read(s, "$nosuch"), "ERROR");
  EXPECT_EQ(read(s, "$time").size(), 24u);
}

TEST(EnvironmentVariables, ReachIntoTheBufferAndWindow) {
  Session s({"ab", "cd", "ef"});
  EXPECT_EQ(read(s, "$curchar"), "97");
  s.type("C-e");
  EXPECT_EQ(read(s, "$curchar"), "13");
  EXPECT_EQ(run_command_line(s.ed, "set $curchar 65"), TRUE);  // at a line end: joins the next line
  EXPECT_EQ(s.text(), "abAcd\nef\n");
  EXPECT_EQ(run_command_line(s.ed, "set $curline 2"), TRUE);
  EXPECT_EQ(s.point(), Pos(2, 0));
  EXPECT_EQ(read(s, "$line"), "ef");
  EXPECT_EQ(run_command_line(s.ed, "set $line \"new last\""), TRUE);
  EXPECT_EQ(s.text(), "abAcd\nnew last\n");  // no empty line after the last
  EXPECT_EQ(read(s, "$lwidth"), "8");
  EXPECT_EQ(run_command_line(s.ed, "set $curcol 4"), TRUE);
  EXPECT_EQ(s.point(), Pos(2, 4));
  EXPECT_EQ(read(s, "$cbflags"), "2");
  ignore(run_command_line(s.ed, "set $cbflags 0"));
  EXPECT_EQ(read(s, "$cbflags"), "2");  // the change notification marks it changed again
  EXPECT_EQ(read(s, "$region"), "ERROR");
  s.type("M-SPC C-a");
  EXPECT_EQ(read(s, "$region"), "new ");
  EXPECT_EQ(read(s, "$numwind"), "1");
  s.type("C-x 2");
  EXPECT_EQ(read(s, "$numwind"), "2");
  EXPECT_EQ(read(s, "$curwind"), "1");
  s.ed.restricted = true;
  EXPECT_EQ(run_command_line(s.ed, "set $cfname other"), FALSE);
  EXPECT_EQ(s.message(), "[That command is RESTRICTED]");
}

TEST(EnvironmentVariables, HooksAndStatusAndWordCharacters) {
  Session s({"a", "b"});
  EXPECT_EQ(read(s, "$wraphook"), "wrap-word");
  Buffer* hook = find_buffer(s.ed, "[mark]", true, BUFFER_INVISIBLE);
  ignore(append_line(s.ed, *hook, "set %hooked yes"));
  EXPECT_EQ(run_command_line(s.ed, "set $cmdhook mark"), TRUE);
  EXPECT_EQ(read(s, "$cmdhook"), "[mark]");
  EXPECT_EQ(run_command_line(s.ed, "set $cmdhook [mark]"), TRUE);  // the text it reads binds it again
  s.type("C-n");                                                   // the command hook runs before each command key
  EXPECT_EQ(read(s, "%hooked"), "yes");
  EXPECT_EQ(run_command_line(s.ed, "set $cmdhook nosuch"), FALSE);
  EXPECT_EQ(s.message(), "[No such function]");
  EXPECT_EQ(run_command_line(s.ed, "set $cmdhook \"\""), TRUE);
  EXPECT_EQ(read(s, "$cmdhook"), "");
  // A hook that fails does not stop the keys; a hook whose procedure goes is no hook.
  Buffer* failing = find_buffer(s.ed, "[fails]", true, BUFFER_INVISIBLE);
  ignore(append_line(s.ed, *failing, "no-such-command"));
  ignore(run_command_line(s.ed, "set $bufhook fails"));
  s.type("C-x b main RET SPC x");  // the failure report pauses for a key first
  EXPECT_EQ(s.text(), "a\nxb\n");
  s.ed.pending_error_pause = false;
  EXPECT_EQ(delete_buffer_record(s.ed, *failing), TRUE);
  EXPECT_EQ(read(s, "$bufhook"), "");
  ignore(run_command_line(s.ed, "forward-character"));
  ignore(run_command_line(s.ed, "forward-character"));
  EXPECT_EQ(run_command_line(s.ed, "forward-character"), FALSE);
  EXPECT_EQ(read(s, "$status"), "FALSE");
  ignore(run_command_line(s.ed, "nosuch-command"));  // nothing ran: $status keeps its value
  EXPECT_EQ(read(s, "$status"), "FALSE");
  Session w({"foo_bar baz"});
  ignore(run_command_line(w.ed, "set $wchars abcdefghijklmnopqrstuvwxyz"));
  w.type("M-f");
  EXPECT_EQ(w.point(), Pos(1, 4));  // "_" is no word character now
}

// Every variable the help file and the manual name answers "display" with a
// value; a name the editor does not have gets the usual refusal.
TEST(EnvironmentVariables, EveryDocumentedOneIsThere) {
  std::set<std::string> names;
  for (const char* file : {"/data/brind.hlp", "/data/brindlepen-macros.5", "/data/brindlepen.1"}) {
    std::ifstream in(std::string(BRINDLEPEN_SOURCE_DIR) + file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(text.empty()) << file;
    std::regex variable(R"(\$[a-z][a-z0-9]*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), variable); it != std::sregex_iterator(); ++it)
      names.insert(it->str());
  }
  names.erase("$name");  // the help's placeholder for any of them
  EXPECT_GE(names.size(), 80u);
  Session s({"some text"});
  ignore(run_command_line(s.ed, "set-mark"));  // so $region has one
  s.type("C-e");
  for (const std::string& name : names) {
    s.type("C-x g " + name + " RET");
    EXPECT_EQ(s.message().rfind(name + " = ", 0), 0u) << s.message();
    EXPECT_NE(s.message(), name + " = ERROR");
  }
  s.type("C-x g $nosuch RET");
  EXPECT_EQ(s.message(), "%No such variable as '$nosuch'");
  EXPECT_EQ(run_command_line(s.ed, "set $nosuch 1"), FALSE);
  EXPECT_EQ(read(s, "$nosuch"), "ERROR");
}

}  // namespace
}  // namespace bp
