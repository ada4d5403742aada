// Cases run on pages of their own in the running program: each page opened
// by a command file, a function of its document object "d" run on it, and
// the answers noted, then checked against what each case expects.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <sstream>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "testing/program_process.h"

namespace program_process {

struct PageCase {
  const char* name;
  const char* body;    // the page's body
  const char* script;  // a function body of the page's document object "d"
  const char* expected;
};

// The program run once over every case; helpers is script the cases share.
inline void ExpectPageCases(ProgramProcess& process, pl::ScratchFolder& scratch, std::span<const PageCase> cases,
                            const std::string& helpers = {}) {
  std::string table;
  for (const PageCase& c : cases) {
    const std::string page =
        scratch.Write(std::string("pages/") + c.name + ".htm", std::string("<html><body>") + c.body + "</body></html>");
    table += std::string("'") + c.name + "': ['" + ProgramFileAddress(page) + "', function(d) {" + c.script + "}],";
  }
  const std::string script =
      "var out = ''; " + helpers + " var cases = {" + table +
      "};"
      " for (var name in cases) { var answer;"
      "   try { answer = cases[name][1](tl.openDocument(cases[name][0])); } catch (e) { answer = 'error ' + e; }"
      "   out += name + '=' + answer + '\\n'; }"
      " tl.snapshotString('cases.txt', out); tl.quitApplication();";
  // The answers are read even when the program fails on its way out.
  EXPECT_EQ(process.Run({"-at", process.CommandFileSwitch("cases.htm", script)}), 0) << process.Printed();
  const std::string noted = process.Snapshot("cases.txt");
  std::map<std::string, std::string> answers;
  std::istringstream lines(noted);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) answers[line.substr(0, equals)] = line.substr(equals + 1);
  }
  for (const PageCase& c : cases) {
    const auto found = answers.find(c.name);
    EXPECT_TRUE(found != answers.end() && found->second == c.expected)
        << c.name << " expected " << c.expected << "\n"
        << noted << ReadFile(process.Output("messages.xml"));
  }
}

}  // namespace program_process
