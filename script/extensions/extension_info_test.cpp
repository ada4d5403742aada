/*
 * Checks how values are cut out of an information comment and which comment of a file counts as
 * one. The first test works on a plain string; the second writes HTML files to the scratch folder
 * and also shows that the cache answers while a file's time is unchanged.
 */
#include "script/extensions/extension_info.h"

#include "foundation/config/file_cache.h"
#include "script/extensions/extension_test_fixture.h"
#include "script/testing/utf8_text.h"

namespace script_test {
namespace {

using script_testing::Text;

TEST(ExtensionInfoValueTest, ValuesFollowTheFirstSeparatorBeforeTheComma) {
  const CString comment = u"menu-location: none, priority=5, keys:a=b, empty, url: http://x";
  const struct {
    const char16_t* key;
    const char* value;
  } cases[] = {{u"menu-location", "none"}, {u"priority", "5"},  {u"keys", "a=b"}, {u"empty", ""},
               {u"missing", ""},           {u"url", "http://x"}};
  for (const auto& c : cases) {
    // Starts with old text to show that a missing key empties the value.
    CString value = u"stale";
    GetExtensionInfoValue(comment, c.key, value);
    EXPECT_EQ(Text(value), c.value) << Text(CString(c.key));
  }
}

TEST_F(ExtensionTest, InfoCommentIsTheFirstCommentBeforeHtmlAndIsCached) {
  // The upper-case tag and key check that the text is lower-cased before it is searched.
  scratch_.Write("program/Objects/a.htm", "<!-- Menu-Location: None -->\n<HTML><!-- later --></html>");
  scratch_.Write("program/Objects/b.htm", "<html><!-- inside --></html>");
  // This comment opens before "<html" but closes after it, so it does not count.
  scratch_.Write("program/Objects/c.htm", "<!-- open <html> -->");
  const CString folder = Shared(u"Objects\\");
  CString comment;
  ReadExtensionInfoComment(folder, u"a.htm", nullptr, comment);
  EXPECT_EQ(Text(comment), "menu-location: none");
  ReadExtensionInfoComment(folder, u"b.htm", nullptr, comment);
  EXPECT_EQ(Text(comment), "");
  ReadExtensionInfoComment(folder, u"c.htm", nullptr, comment);
  EXPECT_EQ(Text(comment), "");
  // Same time, other content: the cached comment is the answer.
  const auto time = std::filesystem::last_write_time(Native("program/Objects/a.htm"));
  scratch_.Write("program/Objects/a.htm", "<!-- changed -->");
  // Restoring the time makes the cache key match again although the content differs.
  std::filesystem::last_write_time(Native("program/Objects/a.htm"), time);
  ReadExtensionInfoComment(folder, u"a.htm", nullptr, comment);
  EXPECT_EQ(Text(comment), "menu-location: none");
  SaveFileCache(false);
}

}  // namespace
}  // namespace script_test
