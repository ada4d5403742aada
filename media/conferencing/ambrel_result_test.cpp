// Replies of the conferencing server read into results: reformatted dates,
// the shortcuts the list leaves out, the server version, names whole over
// entity boundaries, the sort, the accounts of a login, and replies that
// name files outside themselves or are no XML at all.
#include "media/conferencing/ambrel_result.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

// Named: the tests share unity batches.
namespace ambrel_result_test {

std::string Utf8(const CString& text) { return pl::ToUtf8(std::u16string_view(text.GetString())); }

// A refused body is recorded as a failure, but the result still comes back, so callers can
// dereference it without a check.
std::unique_ptr<AmbrelResult> Parsed(const std::string& body) {
  auto result = std::make_unique<AmbrelResult>();
  EXPECT_TRUE(result->Parse(body)) << body;
  return result;
}

// Hours above twelve lose twelve, so 13:05 shows as 1:05 PM, while 12:30 stays 12:30 PM and 00:10
// becomes 0:10 AM, not 12:10. The zone drops its leading zero (+05:30 becomes GMT+5:30) and is
// merely shown: the clock time is not shifted by it.
TEST(AmbrelResult, DatesReadAsMonthDayYearWithTheHourOfTwelveAndTheZone) {
  const struct {
    const char* given;
    const char* shown;
  } kCases[] = {
      {"2004-03-15T12:30:00.000-08:00", "03/15/2004 12:30 PM (GMT-8:00)"},
      {"2004-03-15T13:05:00.000+01:00", "03/15/2004 1:05 PM (GMT+1:00)"},
      {"2004-03-15T00:10:00.000+00:00", "03/15/2004 0:10 AM (GMT+0:00)"},
      {"2010-11-02T23:59:00.000+05:30", "11/02/2010 11:59 PM (GMT+5:30)"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Utf8(AmbrelResult::FormatDate(c.given)), c.shown) << c.given;
    // The same date goes through a whole reply too, which ties startText and endText to the format
    // checked above.
    const auto result = Parsed(std::string("<results><status code=\"ok\"/><scos><sco sco-id=\"7\" "
                                           "type=\"meeting\"><name>M</name><date-begin>") +
                               c.given + "</date-begin><date-end>" + c.given + "</date-end></sco></scos></results>");
    ASSERT_EQ(result->items.size(), 1u);
    EXPECT_EQ(Utf8(result->items[0].startText), c.shown);
    EXPECT_EQ(Utf8(result->items[0].endText), c.shown);
  }
}

// Four shortcuts give two items: account-custom and my-meeting-templates are dropped, my-meetings
// gets a readable name, and odd-kind shows its raw type.
TEST(AmbrelResult, ShortcutsAreFoldersNamedByTypeAndTemplatesLeaveNothingBehind) {
  const auto result = Parsed(
      "<results><status code=\"ok\" subcode=\"fine\"/><shortcuts>"
      "<sco sco-id=\"11\" type=\"my-meetings\"><domain-name>http://rooms.test</domain-name></sco>"
      "<sco sco-id=\"12\" type=\"account-custom\"><name>Hidden</name><url-path>/secret/</url-path>"
      "<description>kept out</description><domain-name>http://wrong.test</domain-name></sco>"
      "<sco sco-id=\"13\" type=\"odd-kind\"><url-path>/odd/</url-path></sco>"
      "<sco sco-id=\"14\" type=\"my-meeting-templates\"><name>T</name></sco>"
      "</shortcuts></results>");
  EXPECT_EQ(result->statusCode, "ok");
  EXPECT_EQ(result->subcode, "fine");
  ASSERT_EQ(result->items.size(), 2u);
  EXPECT_EQ(Utf8(result->items[0].name), "My Meetings");
  EXPECT_EQ(result->items[0].scoId, 11);
  EXPECT_EQ(Utf8(result->items[0].domainName), "http://rooms.test");
  EXPECT_EQ(Utf8(result->items[1].name), "odd-kind");
  EXPECT_EQ(Utf8(result->items[1].urlPath), "/odd/");
  // The dropped shortcut 12 stands between the two kept ones with a description and a domain of
  // its own, so a field leaking into either neighbour would show here.
  for (const AmbrelItem& item : result->items) {
    EXPECT_TRUE(item.isFolder);
    EXPECT_TRUE(item.description.IsEmpty()) << "no stray field from the skipped shortcut";
    EXPECT_NE(Utf8(item.domainName), "http://wrong.test");
  }
  // The last shortcut is a dropped one with no sco after it, so the flag has to be cleared by the
  // time the reply ends.
  EXPECT_FALSE(result->skipping);
}

// The digits after the first underscore split into the major and a two-digit minor, 410 into 4 and
// 10; the release is the number behind the r, here 115.
TEST(AmbrelResult, TheVersionOfCommonInfoSplitsIntoMajorMinorAndRelease) {
  const auto result =
      Parsed("<results><status code=\"ok\"/><common><version>ambrel_410_r115</version></common></results>");
  EXPECT_EQ(result->serverMajor, 4);
  EXPECT_EQ(result->serverMinor, 10);
  EXPECT_EQ(result->serverRelease, 115);
  const auto elsewhere = Parsed("<results><version>ambrel_512_r1</version></results>");
  EXPECT_EQ(elsewhere->serverMajor, 0) << "a version outside common-info is not the server's";
}

// Zeta leads because folders come before the rest. Among the others case is ignored, giving able,
// Alpha, beta; by raw character codes the capital A would put Alpha ahead of able.
TEST(AmbrelResult, NamesWithEntitiesArriveWholeAndItemsSortFoldersFirstWithoutCase) {
  const auto result = Parsed(
      "<results><status code=\"ok\"/><scos>"
      "<sco sco-id=\"1\" type=\"meeting\"><name>beta</name></sco>"
      "<sco sco-id=\"2\" type=\"folder\"><name>Zeta &amp; Co</name></sco>"
      "<sco sco-id=\"3\" type=\"content\"><name>Alpha &lt;1&gt; &#233;t&#233;</name><url-path>/a/</url-path>"
      "<description>one &amp; two</description></sco>"
      "<sco sco-id=\"4\" type=\"Folder\"><name>able</name></sco>"
      "</scos></results>");
  ASSERT_EQ(result->items.size(), 4u);
  EXPECT_EQ(Utf8(result->items[0].name), "Zeta & Co");
  EXPECT_TRUE(result->items[0].isFolder);
  EXPECT_EQ(Utf8(result->items[1].name), "able") << "only the exact type \"folder\" is a folder";
  // Character 233 is U+00E9, in UTF-8 the bytes C3 A9. The t that follows is no hex digit, so it
  // ends the escape in the literal.
  EXPECT_EQ(Utf8(result->items[2].name), "Alpha <1> \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Utf8(result->items[2].description), "one & two");
  EXPECT_EQ(Utf8(result->items[3].name), "beta");
  EXPECT_EQ(result->items[3].accessible, 1);
}

// Users are sorted by name as well, so Other comes first although the reply lists it second; its
// empty account-id reads as 0.
TEST(AmbrelResult, UsersCarryTheirAccountIds) {
  const auto result = Parsed(
      "<results><status code=\"ok\"/><users><user account-id=\"501\"><name>Sales</name></user>"
      "<user account-id=\"\"><name>Other</name></user></users></results>");
  ASSERT_EQ(result->items.size(), 2u);
  EXPECT_EQ(Utf8(result->items[0].name), "Other");
  EXPECT_EQ(result->items[0].accountId, 0);
  EXPECT_EQ(Utf8(result->items[1].name), "Sales");
  EXPECT_EQ(result->items[1].accountId, 501);
}

TEST(AmbrelResult, OutsideEntitiesReadNothingAndExpansionIsBounded) {
  pl::ScratchFolder scratch("ql-ambrel-xxe");
  const std::filesystem::path secret = std::filesystem::path(scratch.path()) / "secret.txt";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before a reply points to it.
  std::ofstream(secret) << "TOPSECRET";
  const std::string uri = "file://" + secret.string();
  AmbrelResult general;
  // Whether Parse accepts this is left open: a refusal, an empty list or an empty name all pass,
  // as long as the file's text does not turn up.
  general.Parse("<?xml version=\"1.0\"?><!DOCTYPE results [<!ENTITY x SYSTEM \"" + uri +
                "\">]><results><status code=\"ok\"/><scos><sco sco-id=\"1\"><name>&x;</name></sco></scos>"
                "</results>");
  for (const AmbrelItem& item : general.items) EXPECT_EQ(Utf8(item.name).find("TOPSECRET"), std::string::npos);
  AmbrelResult dtd;
  dtd.Parse("<?xml version=\"1.0\"?><!DOCTYPE results SYSTEM \"" + uri + "\"><results><status code=\"ok\"/></results>");
  for (const AmbrelItem& item : dtd.items) EXPECT_EQ(Utf8(item.name).find("TOPSECRET"), std::string::npos);

  // Entity a holds ten letters and each of b to h refers ten times to the one before it, so seven
  // steps turn 10 letters into 10^8, from a reply of under a thousand characters.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE results [<!ENTITY a \"aaaaaaaaaa\">";
  for (char name = 'b'; name <= 'h'; ++name) {
    laughs += std::string("<!ENTITY ") + name + " \"";
    for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(name - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><results><scos><sco sco-id=\"1\"><name>&h;</name></sco></scos></results>";
  AmbrelResult bomb;
  EXPECT_FALSE(bomb.Parse(laughs)) << "a hundred million letters are refused";
}

TEST(AmbrelResult, APageThatIsNoXmlFailsAndAReplyWithoutStatusLeavesItEmpty) {
  AmbrelResult page;
  // The br and html elements are left open, which browsers accept but XML does not.
  EXPECT_FALSE(page.Parse("<html><body>Bad gateway<br></body>"));
  // A well-formed reply parses even without a status, so callers must look at statusCode besides
  // the return value.
  const auto bare = Parsed("<results><scos/></results>");
  EXPECT_TRUE(bare->statusCode.empty());
}

}  // namespace ambrel_result_test
