// The running program fills every service slot its libraries ask for, but
// the seams a later subsystem fills: the program itself is started as a
// user starts it, and says in its debug log what it left empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/fs/test_files.h"
#include "shell/program/seams.h"
#include "shell/program/service_tables.h"
#include "testing/program_process.h"

namespace {

namespace fs = std::filesystem;
using program_process::ProgramProcess;

std::set<std::string> SlotsSaidEmpty(const std::string& log) {
  std::set<std::string> slots;
  const std::regex line("no service installed for (\\w+\\.[\\w\\[\\]]+)");
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) slots.insert((*it)[1]);
  return slots;
}

// The slots still waiting, each group named by the work that fills it; an
// entry goes when its slot is filled. Beyond these only what the program
// never makes stays empty.
const std::set<std::string> kWaitingSlots = {
    // Templates.
    "DocumentSaveServices.offerSiteSetup",
    "LinkFixServices.updateLibraryItem",
    // Still to fill in the program's own parts.
    "RectTransformServices.adjustEdgeMovements",
    "RectTransformServices.collectObjectEdges",
    "RectTransformServices.objectSnappingOn",
    "RectTransformServices.snapPointToTableCells",
    "RectTransformServices.viewMode",
};

TEST(ProgramWiringTest, TheStartedProgramLeavesOnlyTheSeamsEmpty) {
  pl::ScratchFolder scratch("program-wiring");
  ProgramProcess program(pl::BuiltProgramFile(), scratch);
  const std::string log = scratch / "debug.log";
  program.AddEnvironment("QUILLORY_DEBUG_LOG=" + log);
  ASSERT_EQ(program.Run({"-at", program.CommandFileSwitch("quit.htm", "tl.quitApplication();")}), 0)
      << program.Printed();
  const std::string said = program_process::ReadFile(log);

  std::set<std::string> seams;
  for (const Seam& seam : WaitingSeams()) {
    EXPECT_TRUE(seam.subsystem >= 18 || !seam.piece.empty() || !seam.neverMade.empty())
        << seam.slot
        << ": subsystems up to 17 are built: their slots are filled, or the seam names the piece to come or what the "
           "program never makes";
    EXPECT_LE(seam.subsystem, 34) << seam.slot;
    EXPECT_TRUE(seams.insert(std::string(seam.slot)).second) << seam.slot << " listed twice";
  }
  // A slot is said once: at start-up, or first by a call that found it empty.
  const std::set<std::string> empty = SlotsSaidEmpty(said);
  std::set<std::string> faults;
  for (const std::string& slot : empty)
    if (!seams.count(slot)) faults.insert(slot);
  EXPECT_THAT(faults, ::testing::IsEmpty()) << "slots the program leaves empty, on no seam";
  // Said with why: what the program never makes, or the work still to come.
  for (const Seam& seam : WaitingSeams()) {
    const std::string slot(seam.slot);
    EXPECT_TRUE(!seam.neverMade.empty() || kWaitingSlots.count(slot))
        << slot << " is empty for no reason the program gives: fill it";
    if (!seam.neverMade.empty())
      EXPECT_NE(said.find(slot + " (stays empty: " + std::string(seam.neverMade) + ")"), std::string::npos) << slot;
  }
  for (const std::string& seam : seams)
    EXPECT_TRUE(empty.count(seam)) << seam << " is filled now: take it off the seams";
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text holds a function pointer ("(*name)(") or a std::function.
bool HoldsFunctionSlot(std::string_view text) {
  if (text.find("std::function<") != std::string_view::npos) return true;
  for (size_t at = text.find("(*"); at != std::string_view::npos; at = text.find("(*", at + 1)) {
    size_t end = at + 2;
    while (end < text.size() && IsWordChar(text[end])) ++end;
    if (end > at + 2 && text.substr(end, 2) == ")(") return true;
  }
  return false;
}

// The tables a header declares with a global accessor ("Table& GetTable();")
// whose members include function slots. Searched without regular
// expressions but for the accessor: unoptimised, they took half a minute
// over the tree's headers.
std::set<std::string> ServiceTablesOf(const std::string& text) {
  std::set<std::string> tables;
  constexpr std::string_view kOpening = "\nstruct ";
  for (size_t start = text.find(kOpening); start != std::string::npos; start = text.find(kOpening, start + 1)) {
    size_t at = start + kOpening.size();
    while (at < text.size() && IsWordChar(text[at])) ++at;
    if (at == start + kOpening.size() || text.compare(at, 2, " {") != 0) continue;
    const std::string name = text.substr(start + kOpening.size(), at - start - kOpening.size());
    at += 2;
    for (int depth = 1; at < text.size() && depth > 0; ++at) depth += text[at] == '{' ? 1 : text[at] == '}' ? -1 : 0;
    if (!HoldsFunctionSlot(std::string_view(text).substr(start, at - start))) continue;
    const std::regex accessor("\n(?:static |const )?" + name + "& \\w+\\(\\);|\n\\s*static " + name + "& Get\\(\\);");
    if (std::regex_search(text, accessor)) tables.insert(name);
  }
  return tables;
}

// A table added to a library, with its global accessor, is read by the
// check: the check cannot miss it.
// The folders of the site window, which the program never makes (their
// READMEs say so): their tables have no answer in the program to check.
bool MadeOnlyInASiteWindow(const fs::path& header) {
  const std::string path = fs::relative(header, pl::SourceDir()).generic_string();
  for (const char* folder : {"siteviews/window/", "siteviews/remote/", "siteviews/sitelist/"})
    if (path.rfind(folder, 0) == 0) return true;
  return false;
}

TEST(ProgramWiringTest, EveryServiceTableOfTheSourcesIsRead) {
  std::set<std::string> read;
  for (const ServiceSlot& slot : ListServiceSlots()) read.insert(std::string(slot.table));
  std::set<std::string> found;
  for (const char* library : {"platform", "foundation", "engine", "images", "SiteFTP", "SiteManager", "script",
                              "extensions-ui", "media", "siteviews", "server", "shell"}) {
    if (!fs::exists(pl::SourceDir() + "/" + library)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(pl::SourceDir() + "/" + library)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".h" || name.find("test") != std::string::npos ||
          name.find("double") != std::string::npos || MadeOnlyInASiteWindow(entry.path()))
        continue;
      for (const std::string& table : ServiceTablesOf(program_process::ReadFile(entry.path()))) found.insert(table);
    }
  }
  EXPECT_GT(found.size(), 80u);
  for (const std::string& name : found) EXPECT_TRUE(read.count(name)) << name << " is not read by the check";
}

}  // namespace
