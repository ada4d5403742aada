#include <gtest/gtest.h>

#include "extlibs/testing/extension_library_test.h"

namespace extlib_test {
namespace {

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

}  // namespace
}  // namespace extlib_test
