/*
 * Pins down how a rule reads its extension text and answers for files, folders and placement
 * keywords, with no site or settings file involved. Each test builds its own lists and rules, so
 * neither depends on the other.
 */
#include "server/admin/records/dep_file_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "server/admin/testing/admin_test_support.h"

namespace {

TEST(DepFileRule, ExtensionListsAreParsedPieceByPiece) {
  // Blank pieces vanish, so " .jpg, .png ,,gif" gives three entries, while "a b,a" splits at the
  // blank and reports the second "a" as ".a ". A duplicate leaves the result true; a bad piece
  // makes it false, yet the good "ok" still reaches the list.
  const struct {
    const char16_t* text;
    bool ok;
    const char* list;
    const char* bad;
    const char* duplicate;
  } cases[] = {
      {u" .jpg, .png ,,gif", true, ".jpg, .png, .gif", "", ""},
      {u"a b,a", true, ".a, .b", "", ".a "},
      {u"ok, #x", false, ".ok", ".#x ", ""},
      {u"\u0101, ok", false, ".ok", ".\u0101 ", ""},
      // The last piece passes the same tests as every other.
      {u"ok, caf\u00e9", false, ".ok", ".caf\u00e9 ", ""},
      {u"ok \u00e9", false, ".ok", ".\u00e9 ", ""},
  };
  for (const auto& each : cases) {
    std::vector<CString> list;
    CString bad, duplicate;
    EXPECT_EQ(DepFileRule::ParseExtensions(each.text, list, bad, duplicate), each.ok) << AdminUtf8(each.text);
    EXPECT_EQ(AdminUtf8(DepFileRule::JoinExtensions(list)), each.list) << AdminUtf8(each.text);
    EXPECT_EQ(AdminUtf8(bad), each.bad) << AdminUtf8(each.text);
    EXPECT_EQ(AdminUtf8(duplicate), each.duplicate) << AdminUtf8(each.text);
  }
  // Holds one entry beforehand to show that a text of blanks alone fails without clearing the
  // caller's list.
  std::vector<CString> kept{CString(u".x")};
  CString bad, duplicate;
  EXPECT_FALSE(DepFileRule::ParseExtensions(u"  ", kept, bad, duplicate));
  EXPECT_EQ(kept.size(), 1u);
}

TEST(DepFileRule, MatchingFoldersAndKeywords) {
  const DepFileRule custom(u".PDF, .doc", u"my docs", kPlaceInSpecificFolder, true, kDepFileCustom);
  EXPECT_FALSE(custom.isDefault);
  EXPECT_TRUE(custom.Matches(u".doc"));
  EXPECT_FALSE(custom.Matches(u".pdf"));  // the rule keeps the case it was given
  EXPECT_EQ(AdminUtf8(custom.GetEscapedFolder()), "my%20docs");
  EXPECT_EQ(AdminUtf8(custom.GetFolder()), "my docs");
  const DepFileRule all(u"", u".", kPlaceByDraft, false, kDepFileAllOther);
  EXPECT_TRUE(all.Matches(u".anything"));

  DepFileRule placed(u".css", u"/css/", kPlaceInSpecificFolder, false, kDepFileCustom);
  EXPECT_TRUE(placed.IsFolderWithin(u"/"));
  EXPECT_TRUE(placed.IsFolderWithin(u"/css/"));
  EXPECT_FALSE(placed.IsFolderWithin(u"/images/"));
  // The same "/css/" now counts as relative to the page, so even the whole site does not contain
  // it.
  placed.placement = kPlaceInFolderByWebPage;
  EXPECT_FALSE(placed.IsFolderWithin(u"/"));

  for (int placement : {0, 1, 2})
    EXPECT_EQ(DepFileRule::PlacementFromKeyword(DepFileRule::KeywordForPlacement(placement)), placement);
  EXPECT_EQ(DepFileRule::PlacementFromKeyword(u"placebydraft"), kPlaceByDraft);
  // An unknown word and an unknown number both fall back to the placement by web page, value 0.
  EXPECT_EQ(DepFileRule::PlacementFromKeyword(u"elsewhere"), kPlaceInFolderByWebPage);
  EXPECT_EQ(AdminUtf8(DepFileRule::KeywordForPlacement(9)), "PlaceInFolderByWebPage");
}

}  // namespace
