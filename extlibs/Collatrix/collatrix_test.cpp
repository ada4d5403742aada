/*
 * Runs compareString from scripts in the loaded library and checks its result as text. One test
 * covers the plain order and the argument count, the other changes the locale variables and
 * compares the same letters again. The environment belongs to the whole process, so the second
 * test saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "extlibs/testing/extension_library_test.h"

namespace extlib_test {
namespace {

// Numbers are compared as texts: 10 against 9 gives -1, because "1" sorts before "9". A wrong
// count is a script error, not a result of 0.
TEST_F(ExtensionLibraryTest, CompareStringOrdersTwoTextsAndRefusesOtherCounts) {
  Install("Collatrix");
  const struct {
    const char16_t* script;
    const char* expected;
  } cases[] = {
      {u"Collatrix.compareString('a', 'a')", "0"},
      {u"Collatrix.compareString('a', 'b')", "-1"},
      {u"Collatrix.compareString('b', 'a')", "1"},
      {u"Collatrix.compareString(10, 9)", "-1"},
      {u"Collatrix.compareString('\\u4e2d', '\\u4e2d')", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.script), c.expected) << pl::ToUtf8(c.script);
  EXPECT_TRUE(Fails(u"Collatrix.compareString('a')"));
  EXPECT_TRUE(Fails(u"Collatrix.compareString('a', 'b', 'c')"));
}

// The user's locale orders texts, and without one the root locale's
// collation does, never the code points ("B" before "a").
using CollatrixPrintRoadTest = ExtensionLibraryTest;

TEST_F(CollatrixPrintRoadTest, TheUsersLocaleElseTheRootCollationOrders) {
  Install("Collatrix");
  const char* const kVariables[] = {"LC_ALL", "LC_COLLATE", "LANG"};
  // Held as string copies, since the pointers getenv returns may not outlive the changes below. A
  // variable that was unset gets no entry.
  std::vector<std::pair<const char*, std::string>> kept;
  for (const char* variable : kVariables)
    if (const char* value = std::getenv(variable)) kept.emplace_back(variable, value);
  const struct {
    const char* lang;  // null: no locale variable set
    const char16_t* script;
    const char* expected;
  } cases[] = {
      {nullptr, u"Collatrix.compareString('a', 'B')", "-1"},
      {"C", u"Collatrix.compareString('a', 'B')", "-1"},
      {"en_GB.UTF-8", u"Collatrix.compareString('a', 'B')", "-1"},
      {nullptr, u"Collatrix.compareString('a', 'A')", "-1"},
      {"en_GB.UTF-8", u"Collatrix.compareString('B', 'a')", "1"},
  };
  for (const auto& c : cases) {
    // All three are cleared because LC_ALL and LC_COLLATE outrank LANG. The library reads the
    // environment at each comparison, so it need not be installed again for each case.
    for (const char* variable : kVariables) unsetenv(variable);
    if (c.lang) setenv("LANG", c.lang, 1);
    EXPECT_EQ(Run(c.script), c.expected) << (c.lang ? c.lang : "no locale") << " " << pl::ToUtf8(c.script);
  }
  // Cleared before restoring, so a LANG that was unset at the start does not keep the last case's
  // value.
  for (const char* variable : kVariables) unsetenv(variable);
  for (const auto& [variable, value] : kept) setenv(variable, value.c_str(), 1);
}

}  // namespace
}  // namespace extlib_test
