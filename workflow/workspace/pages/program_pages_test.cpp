/*
 * Checks how the program's pages are recognised, renamed and generated, and what the drafts page's
 * items give when a template is filled. The tests that touch folders use the configuration
 * fixture: its shared folder plays the program's copy and its user folder receives what is
 * generated or copied. The address tests ask the getters for real addresses, so they hold wherever
 * those folders lie. The drafts item tests need no files and fill templates written in the test
 * itself.
 */
#include "workflow/workspace/pages/program_pages.h"

#include <gtest/gtest.h>

#include "foundation/config/config_test_fixture.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "workflow/workspace/pages/drafts_page.h"
#include "workflow/workspace/pages/template_items.h"

namespace {

class ProgramPagesTest : public ConfigurationTest {};

TEST_F(ProgramPagesTest, TheProgramPagesAreTestedWithoutQueryOrLetterCase) {
  const CString drafts = GetDraftsPageURL(false);
  EXPECT_NE(drafts, GetDraftsPageURL(true)) << "the user's copy is generated apart from the program's";
  // The scheme goes back to lower case after the upper-casing, so what is tested is the letter
  // case of the path alone.
  CString shouting = drafts;
  shouting.MakeUpper();
  shouting.Replace(u"FILE:", u"file:");
  for (const CString& address : {drafts, drafts + u"?refresh=true", shouting}) {
    EXPECT_TRUE(IsDraftsPage(address)) << pl::ToUtf8(address.View());
    EXPECT_TRUE(IsInfoPage(address));
    EXPECT_TRUE(IsProgramPage(address));
    EXPECT_FALSE(IsWelcomeURL(address));
  }
  // The address goes to a local path and back; however the escaping comes out, both must count as
  // the same page.
  EXPECT_TRUE(URLsEqual(drafts, CString(pl::PathToFileURL(pl::FileURLToPath(drafts.View())))));
  EXPECT_TRUE(IsProgramPage(GetPlaceholderPageURL()));
  EXPECT_FALSE(IsInfoPage(u""));
  // A file name like drafts.htm on a web server is not enough to make a program page.
  EXPECT_FALSE(IsProgramPage(u"http://example.test/drafts.htm"));
}

TEST_F(ProgramPagesTest, WithoutAUserDataFolderEveryContentFolderIsTheProgramsOwn) {
  // Without this callback there is no user data folder, so both values of the flag must lead to
  // the same place.
  GetAppNeighbours().getUserDataFolder = nullptr;
  EXPECT_EQ(GetDraftConsoleContentFolder(false), GetDraftConsoleContentFolder(true));
  // This getter takes no flag, so it has to fall back to the program's folder by itself.
  EXPECT_EQ(GetPlaceholderPageURL(),
            CString(pl::PathToFileURL((GetPlaceholderContentFolder(true) + u"nonViewablePage.htm").View())));
}

TEST_F(ProgramPagesTest, OnlyTheLowerCaseSchemeMarksAnInternalMessage) {
  // The bare scheme counts with nothing after it; the last case lacks the final letter and the
  // colon, so a mere beginning of the scheme does not.
  EXPECT_TRUE(IsInternalMessageURL(u"qvinternal:"));
  EXPECT_TRUE(IsInternalMessageURL(u"qvinternal:x"));
  EXPECT_FALSE(IsInternalMessageURL(u"QVINTERNAL:x"));
  EXPECT_FALSE(IsInternalMessageURL(u"qvinterna"));
}

TEST_F(ProgramPagesTest, FriendlyAddressesMapToTheirPages) {
  // The order matters, since a name's place in the array decides its page: welcome, tutorial
  // welcome, credits, drafts.
  const FriendlyNames names = {u"welcome", u"tutorial", u"credits", u"drafts"};
  EXPECT_EQ(RealURLForFriendlyURL(u"about:Drafts", names, u""), GetDraftsPageURL(false));
  EXPECT_EQ(RealURLForFriendlyURL(u"about:WELCOME", names, u""), GetWelcomeFileURL(false));
  EXPECT_EQ(RealURLForFriendlyURL(u"about:credits", names, u""), GetCreditsPageURL());
  EXPECT_EQ(RealURLForFriendlyURL(u"about://elsewhere/x.htm", names, u"http://site.test/tut/"),
            u"about://elsewhere/x.htm");
  EXPECT_EQ(RealURLForFriendlyURL(u"about://tutorial/step/two.htm", names, u"http://site.test/tut/"),
            u"http://site.test/tut/step/two.htm");
  EXPECT_EQ(RealURLForFriendlyURL(u"http://site.test/drafts", names, u""), u"http://site.test/drafts");

  // And back: the pages take their names, the tutorial site's pages its base.
  EXPECT_EQ(FriendlyURLForRealURL(GetDraftsPageURL(false), names, u""), u"about:drafts");
  EXPECT_EQ(FriendlyURLForRealURL(GetWelcomeFileURL(false), names, u""), u"about:welcome");
  EXPECT_EQ(FriendlyURLForRealURL(u"http://site.test/tut/index.htm", names, u"http://site.test/tut/"),
            u"about://tutorial/index.htm");
  EXPECT_EQ(
      RealURLForFriendlyURL(FriendlyURLForRealURL(u"http://site.test/tut/a/b.htm", names, u"http://site.test/tut/"),
                            names, u"http://site.test/tut/"),
      u"http://site.test/tut/a/b.htm");
  // This page shares the tutorial's host but lies outside /tut/, so it keeps its address.
  EXPECT_EQ(FriendlyURLForRealURL(u"http://site.test/x.htm", names, u"http://site.test/tut/"),
            u"http://site.test/x.htm");
}

TEST_F(ProgramPagesTest, ATemplatePageIsGeneratedAsUtf8) {
  const std::string templatePath = WriteShared("Content/page.tlt", "<p>@@(Name)@@</p>");
  const std::string output = Native("user/out.htm");
  TemplateItemsWriter items;
  // EscapeMarkup turns <1> into &lt;1&gt; beforehand; the page must show it escaped just once, and
  // the accented letter as the two bytes C3 A9.
  items.Item(u"Name", EscapeMarkup(u"caf\u00e9 <1>"));
  GeneratePageFromTemplate(CString(pl::FromUtf8(templatePath)), CString(pl::FromUtf8(output)), items.Finish());
  // The comparison starts at the first "<", which leaves out anything written ahead of the text,
  // such as a byte order mark.
  EXPECT_EQ(Read(output).substr(Read(output).find('<')), "<p>caf\xc3\xa9 &lt;1&gt;</p>");
}

TEST_F(ProgramPagesTest, TheContentFolderIsCopiedOnceUnlessItIsTheProgramsOwn) {
  WriteShared("Content/DraftConsole/drafts.tlt", "t");
  const CString program = GetDraftConsoleContentFolder(true);
  const CString user = GetDraftConsoleContentFolder(false);
  EXPECT_TRUE(PrepareContentFolder(program, user, false));
  EXPECT_EQ(Read(Native("user/Content/DraftConsole/drafts.tlt")), "t");
  WriteShared("Content/DraftConsole/drafts.tlt", "changed");
  // With the last argument true the copy counts as done, so the changed program file must not
  // reach the user's folder.
  EXPECT_TRUE(PrepareContentFolder(program, user, true));
  EXPECT_EQ(Read(Native("user/Content/DraftConsole/drafts.tlt")), "t") << "already done: left as it is";
}

// A letter stands before each region, so the result shows which regions gave rows: E and T have
// one row each with the no-drafts text, while S is followed directly by T.
TEST(DraftsPageItems, AnEmptyPageHasOnePlaceholderInEditingAndSentAndNoSite) {
  const CString page = FillTemplate(
      u"<!-- TemplateBeginIf cond=\"HasNoDrafts\" -->none;<!-- TemplateEndIf -->"
      u"E<!-- TemplateBeginRepeat name=\"EditingRegion\" -->[@@(EditingLink)@@]<!-- TemplateEndRepeat -->"
      u"S<!-- TemplateBeginRepeat name=\"SiteRegion\" -->[@@(ConnectionName)@@]<!-- TemplateEndRepeat -->"
      u"T<!-- TemplateBeginRepeat name=\"SentRegion\" -->[@@(SentLink)@@]<!-- TemplateEndRepeat -->",
      DraftsPageItems({}, {}, {}));
  CString none;
  // The expected text comes from the string table, so a change of its wording does not break the
  // test.
  const std::string noDrafts = pl::ToUtf8(GetLocalizedString(none, u"DraftConsole/Editing/NoDrafts").View());
  EXPECT_EQ(pl::ToUtf8(page.View()), "none;E[" + noDrafts + "]ST[" + noDrafts + "]");
}

TEST(DraftsPageItems, TitlesAndAddressesFromOthersAreEscaped) {
  OwnDraft draft;
  // Left as they are, the quote and bracket would end the href and open a script element.
  draft.address = u"http://site.test/a.htm\"><script>";
  draft.title = u"<\"&";
  SentDraft sent;
  sent.kind = SentDraft::kPublished;
  sent.address = u"http://site.test/b.htm";
  // "]]>" would close a CDATA section, so this title shows that a value gets through the items'
  // XML whole; only its ">" changes on the page.
  sent.title = u"x]]>y";
  sent.person = u"<b>";
  const CString page = FillTemplate(
      u"<!-- TemplateBeginRepeat name=\"EditingRegion\" -->@@(EditingLink)@@<!-- TemplateEndRepeat -->|"
      u"<!-- TemplateBeginRepeat name=\"SentRegion\" -->@@(SentLink)@@ @@(SentStatus)@@<!-- TemplateEndRepeat -->",
      DraftsPageItems({draft}, {}, {sent}));
  const std::string text = pl::ToUtf8(page.View());
  EXPECT_NE(text.find(">&lt;&quot;&amp;</a>"), std::string::npos) << text;
  EXPECT_NE(text.find("href=\"http://site.test/a.htm&quot;&gt;&lt;script&gt;\""), std::string::npos) << text;
  EXPECT_NE(text.find(">x]]&gt;y</a>"), std::string::npos) << text;
  // Only the absence of the raw tag is tested; the wording around the person's name is left open.
  EXPECT_EQ(text.find("<b>"), std::string::npos) << text;
}

}  // namespace
