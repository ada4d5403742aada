/*
 * Runs ApplyTemplateReplacement over one table of edits to a text of 13 characters, checking the
 * answer and the text left behind.
 */
#include "templates/files/template_replacement.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/strings/utf.h"

// Named: the tests of the folder share unity batches.
namespace template_replacement_test {

TEST(TemplateReplacementTest, StretchesAreReplacedOrTheTextIsLeftAlone) {
  // The words lie at 0-3, 4-7 and 8-13, so 10-14 is refused for passing the length 13, and 0-5
  // with 4-7 for overlapping.
  const struct {
    TemplateReplacement replacement;
    const char* result;  // null: refused
  } cases[] = {
      {{0, 3, u"ONE", 8, 13, u"THREE"}, "ONE two THREE"},
      {{8, 13, u"THREE", 0, 3, u"ONE"}, "ONE two THREE"},
      {{4, 4, u"and ", 4, 4, u"then "}, "one and then two three"},
      {{0, 0, CString(), 0, 0, CString()}, "one two three"},
      {{0, 13, u"all", 13, 13, u"!"}, "all!"},
      {{0, 5, u"x", 4, 7, u"y"}, nullptr},
      {{5, 2, u"x", 0, 0, CString()}, nullptr},
      {{0, 0, CString(), 10, 14, u"y"}, nullptr},
      {{-1, 2, u"x", 0, 0, CString()}, nullptr},
  };
  for (const auto& c : cases) {
    CString text(u"one two three");
    const bool applied = ApplyTemplateReplacement(c.replacement, text);
    EXPECT_EQ(applied, c.result != nullptr) << c.replacement.first << " " << c.replacement.third;
    // A refused edit is compared with the starting text, which proves nothing was half replaced.
    EXPECT_EQ(pl::ToUtf8(text.View()), c.result ? c.result : "one two three");
  }
}

}  // namespace template_replacement_test
