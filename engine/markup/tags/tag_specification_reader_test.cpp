/*
 * Follows tag specifications from XML files to the lookups that use them. The first tests work on
 * entries and the table directly: defaults, chaining and freeing. The fixture tests write files to
 * a scratch folder, read them with a reader of their own or through LoadThirdPartyTags, and check
 * the specifications, the reported problems and the registered tags, directives and delimiters.
 * Later ones check how lookups depend on the active server model and load the shipped
 * configuration. Loading changes tables shared by the whole program, so the fixture empties them
 * after each test.
 */
#include "engine/markup/tags/tag_specification_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/markup/tags/markup_test_tree.h"
#include "engine/markup/tags/third_party_directive_list.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"

namespace {

using text_testing::Wide;

// The entry belongs to the caller until a table takes it. Only the tag id, server model, empty
// flag and render flag vary between tests; the rest is filler.
ThirdPartyTagEntry* MakeEntry(int tagId, const char16_t* serverModel, BOOL emptyTag = FALSE, BOOL render = TRUE) {
  return new ThirdPartyTagEntry(0, tagId, kSpecBlockModel, render, FALSE, FALSE, FALSE, emptyTag, u"file:///c|/t/",
                                u"file:///c|/t/", u"icon.gif", 18, 20, INVALID_TAG_ID, serverModel);
}

TEST(ThirdPartyTagRecordsTest, AFreshSpecHasTheDefaults) {
  const ThirdPartyTagSpec spec;
  EXPECT_TRUE(spec.tagName.IsEmpty());
  EXPECT_TRUE(spec.iconPath.IsEmpty());
  EXPECT_TRUE(spec.emptyTag);
  EXPECT_FALSE(spec.renderContents);
  EXPECT_EQ(spec.contentModel, 0);
  EXPECT_EQ(spec.endTagRule, 0);
  EXPECT_EQ(spec.iconWidth, 16);
  EXPECT_EQ(spec.iconHeight, 16);
}

TEST(ThirdPartyTagRecordsTest, AnEmptyTagNeverRendersItsContents) {
  // Asks for rendering and for an empty tag at once: the constructor must drop the render flag.
  // The second entry, not empty, keeps it.
  const std::unique_ptr<ThirdPartyTagEntry> empty(MakeEntry(kFirstRunTimeTagId, u"", TRUE, TRUE));
  EXPECT_FALSE(empty->renderContents);
  const std::unique_ptr<ThirdPartyTagEntry> full(MakeEntry(kFirstRunTimeTagId, u"", FALSE, TRUE));
  EXPECT_TRUE(full->renderContents);
  EXPECT_EQ(full->older, nullptr);
  EXPECT_EQ(full->newer, nullptr);
}

TEST(ThirdPartyTagRecordsTest, TwoSpecsOfOneTagChainNewestFirst) {
  const int tag = TagNameToId(u"x-chained", false);
  auto table = std::make_unique<ThirdPartyTagTable>();
  // Held by plain pointers because the table owns the entries once they are entered.
  ThirdPartyTagEntry* earlier = MakeEntry(tag, u"ASP");
  ThirdPartyTagEntry* later = MakeEntry(tag, u"JSP");
  table->Enter(earlier);
  table->Enter(later);
  // The count is of tag ids, not entries, so two entries chained under one tag count as 1.
  EXPECT_EQ(table->GetCount(), 1);
  EXPECT_EQ(table->Newest(tag), later);
  EXPECT_EQ(later->older, earlier);
  EXPECT_EQ(earlier->newer, later);
  // The lookup goes down the chain from the newest entry and compares server models without regard
  // to case. "ASP" has to pass the newer JSP entry to reach the older one, and "PHP" runs off the
  // end.
  EXPECT_EQ(FindThirdPartyTagSpec(*table, tag, u"jsp"), later);
  EXPECT_EQ(FindThirdPartyTagSpec(*table, tag, u"ASP"), earlier);
  EXPECT_EQ(FindThirdPartyTagSpec(*table, tag, u"PHP"), nullptr);
  // Emptying destroys the newest entry, which frees the whole chain (the
  // leak checker sees any entry left behind).
  table->RemoveAll();
  EXPECT_EQ(table->GetCount(), 0);
  EXPECT_EQ(table->Newest(tag), nullptr);
}

TEST(ThirdPartyTagRecordsTest, ShownOnlyWithTheDirectiveBit) {
  // 0x7fffefff sets each lower bit except 0x1000, so no other flag in that range can make the
  // answer nonzero. The run may be null here.
  for (int flags : {0, 8, 0x400000, 0x7fffefff}) EXPECT_EQ(ThirdPartyTagTable::IsThirdPartyTagShown(nullptr, flags), 0);
  EXPECT_NE(ThirdPartyTagTable::IsThirdPartyTagShown(nullptr, 0x1000), 0);
}

class TagSpecificationReaderTest : public ::testing::Test {
 protected:
  // The table, the custom tags and the server model function outlive a test. Without this, names
  // and entries from one test would show up in the lookups of the next.
  ~TagSpecificationReaderTest() override {
    UnloadThirdPartyTags();
    ClearCustomTags();
    SetActiveServerModelFunction(nullptr);
  }

  int Read(TagSpecificationReader& reader) { return reader.ReadFolder(Wide(scratch_.path())); }

  pl::ScratchFolder scratch_;
  ConfigProblemLog log_;
};

TEST_F(TagSpecificationReaderTest, ReadsEveryFileAndEntersTheSpecs) {
  // Having start_string and end_string is what makes x-block a directive, with kind 1. The escaped
  // "&lt;x%" must arrive as "<x%".
  scratch_.Write(
      "a.xml",
      "<?xml version=\"1.0\"?>\n<tagspecs>\n"
      "  <tagspec tag_name=\"x-include\" server_model=\"XSP\" tag_type=\"empty\" content_model=\"marker_model\""
      " icon=\"inc.gif\" icon_width=\"18\" icon_height=\"20\" is_visual=\"true\"/>\n"
      "  <tagspec tag_name=\"x-block\" start_string=\"&lt;x%\" end_string=\"%x&gt;\" tag_type=\"nonempty\"/>\n"
      "</tagspecs>\n");
  // The upper-case extension must still match "*.xml", and a lone tagspec may be the root without
  // a tagspecs element around it.
  scratch_.Write("b.XML",
                 "<tagspec tag_name=\"x-panel\" tag_type=\"nonempty\" render_contents=\"true\""
                 " equivalent_tag=\"div\" end_tag=\"true\"></tagspec>");
  // Does not match the pattern, so the total stays at three specifications.
  scratch_.Write("notes.txt", "<tagspec tag_name=\"x-ignored\"/>");
  TagSpecificationReader reader(&log_);
  ASSERT_EQ(Read(reader), TagSpecificationReader::kReadAll);
  EXPECT_TRUE(log_.Problems().empty());
  ASSERT_EQ(reader.Specs().size(), 3u);

  // The indexes rely on file order, then element order: two from a.xml, then one from b.XML.
  const ThirdPartyTagSpec& include = reader.Specs()[0];
  EXPECT_EQ(include.kind, 0);
  EXPECT_EQ(include.tagName, u"x-include");
  // Tag names are looked up without regard to case, so both spellings give one id.
  EXPECT_EQ(include.tagId, TagNameToId(u"X-INCLUDE", false));
  EXPECT_EQ(include.contentModel, kSpecMarkerModel);
  EXPECT_EQ(include.iconWidth, 18);
  EXPECT_EQ(include.iconHeight, 20);
  EXPECT_TRUE(include.isVisual);
  const ThirdPartyTagSpec& block = reader.Specs()[1];
  EXPECT_EQ(block.kind, 1);
  EXPECT_EQ(block.startString, u"<x%");
  EXPECT_EQ(block.endString, u"%x>");
  EXPECT_FALSE(block.emptyTag);
  const ThirdPartyTagSpec& panel = reader.Specs()[2];
  EXPECT_EQ(panel.equivalentTagId, TAG_DIV);
  EXPECT_EQ(panel.endTagRule, 1);

  // The table, directives and delimiters are local, but custom tags go to the program's own list,
  // which the fixture clears.
  ThirdPartyTagTable table;
  ThirdPartyDirectiveList directives;
  ServerMarkupDelimiterTrie delimiters;
  reader.Register(table, directives, delimiters);
  EXPECT_EQ(table.GetCount(), 3);
  const ThirdPartyTagEntry* entry = table.Newest(include.tagId);
  ASSERT_NE(entry, nullptr);
  // The folder URL must end in a slash, so that a relative icon path can be resolved against it.
  EXPECT_TRUE(std::u16string_view(entry->folderURL.View()).starts_with(u"file:///"));
  EXPECT_TRUE(std::u16string_view(entry->folderURL.View()).ends_with(u"/"));
  EXPECT_EQ(entry->folderURL, entry->folderURL2);
  EXPECT_EQ(entry->serverModel, u"XSP");

  ASSERT_EQ(directives.Directives().size(), 1u);
  // The directive starts at offset 2, after "ab". The page has "<X%" where the specification has
  // "<x%", so the match must ignore case.
  const std::u16string page = u"ab<X%code%x>";
  EXPECT_EQ(directives.MatchAt(page, 2), &directives.Directives()[0]);
  EXPECT_EQ(directives.MatchAt(page, 0), nullptr);
  EXPECT_TRUE(directives.IsScanChar(u'<'));
  EXPECT_EQ(directives.FindByTag(block.tagId), &directives.Directives()[0]);
  // The same start string must also be found through the delimiters, and there the directive type
  // is the tag id of the specification.
  const ServerMarkupDelimiter* delimiter = delimiters.Match(page, 2, 1);
  ASSERT_NE(delimiter, nullptr);
  EXPECT_EQ(delimiter->directiveType, block.tagId);
  // Starts as false so that the true below can only come from the lookup; Register passes true for
  // each tag that is not a directive.
  bool parsed = false;
  EXPECT_TRUE(IsKnownCustomTag(u"X-Panel", parsed));
  EXPECT_TRUE(parsed);
}

// A line of 0 means that the reported line is not compared.
struct MalformedSpecCase {
  const char* what;
  const char* content;
  int line;
};

TEST_F(TagSpecificationReaderTest, MalformedFilesAreReportedAndSkipped) {
  const MalformedSpecCase cases[] = {
      {"unclosed element", "<tagspecs>\n<tagspec tag_name=\"a\"/>\n", 0},
      {"unclosed quote", "<tagspec tag_name=\"a/>", 0},
      {"crossed elements", "<a><b></a></b>", 1},
      {"no tag name", "<tagspecs>\n\n<tagspec tag_type=\"empty\"/></tagspecs>", 3},
      {"tag name with a blank", "<tagspec tag_name=\"a b\"/>", 1},
      {"unknown tag type", "<tagspec tag_name=\"a\" tag_type=\"sometimes\"/>", 1},
      {"not a boolean", "<tagspec tag_name=\"a\" render_contents=\"yes\"/>", 1},
      {"unknown content model", "<tagspec tag_name=\"a\" content_model=\"inline\"/>", 1},
      {"icon size not a number", "<tagspec tag_name=\"a\" icon_width=\"16px\"/>", 1},
      {"icon size out of range", "<tagspec tag_name=\"a\" icon_height=\"0\"/>", 1},
      {"start without end", "<tagspec tag_name=\"a\" start_string=\"&lt;?x\"/>", 1},
      {"delimiter not ASCII", "<tagspec tag_name=\"a\" start_string=\"&lt;\xc3\xa9\" end_string=\"&gt;\"/>", 1},
      {"no specification", "<tagspecs></tagspecs>", 0},
      {"empty file", "", 0},
  };
  for (const MalformedSpecCase& c : cases) {
    pl::ScratchFolder folder;
    folder.Write("bad.xml", c.content);
    // Sorts after bad.xml, so finding its specification shows that the reader went on past the
    // fault.
    folder.Write("good.xml", "<tagspec tag_name=\"x-good\"/>");
    TagSpecificationReader reader(&log_);
    // The log is shared by all cases; clearing it lets each one expect exactly one problem.
    log_.Clear();
    EXPECT_EQ(reader.ReadFolder(Wide(folder.path())), TagSpecificationReader::kFilesSkipped) << c.what;
    ASSERT_EQ(log_.Problems().size(), 1u) << c.what;
    const ConfigProblem& problem = log_.Problems()[0];
    EXPECT_EQ(problem.key, u"2167") << c.what;
    ASSERT_EQ(problem.args.size(), 2u);
    EXPECT_TRUE(std::u16string_view(problem.args[0].View()).ends_with(u"bad.xml")) << c.what;
    if (c.line) {
      EXPECT_EQ(problem.args[1], CString(pl::FromUtf8(std::to_string(c.line)))) << c.what;
    }
    // Nothing from the bad file may be left among the specifications.
    ASSERT_EQ(reader.Specs().size(), 1u) << c.what;
    EXPECT_EQ(reader.Specs()[0].tagName, u"x-good");
  }
}

TEST_F(TagSpecificationReaderTest, AMissingFolderIsReported) {
  TagSpecificationReader reader(&log_);
  const CString missing = Wide(scratch_ / "none");
  // The folder does not exist, which must be told apart from a folder where no file matches.
  EXPECT_EQ(reader.ReadFolder(missing), TagSpecificationReader::kFolderUnreadable);
  ASSERT_EQ(log_.Problems().size(), 1u);
  EXPECT_EQ(log_.Problems()[0].key, u"2166");
  // The report names the folder as the caller gave it, not the full path worked out from it.
  EXPECT_EQ(log_.Problems()[0].args, std::vector<CString>{missing});
  // A null report is allowed: the result still tells of the failure, and the log keeps its single
  // problem.
  EXPECT_EQ(LoadThirdPartyTags(missing, nullptr), TagSpecificationReader::kFolderUnreadable);
  // A folder without specification files is not a fault.
  TagSpecificationReader empty(&log_);
  // The scratch folder exists but holds no files. The count of 1 is the problem from the missing
  // folder, so nothing was added.
  EXPECT_EQ(Read(empty), TagSpecificationReader::kReadAll);
  EXPECT_EQ(log_.Problems().size(), 1u);
}

TEST_F(TagSpecificationReaderTest, NothingInAFileIsRunOrFetched) {
  scratch_.Write("secret.txt", "top secret");
  const std::string secretURL = "file://" + (scratch_ / "secret.txt");
  // The entity points to a file that does exist, so its absence from the icon path shows that it
  // was not followed. The script element is passed over, and the file still counts as read
  // although it has several elements at the top level.
  scratch_.Write("a.xml", "<!DOCTYPE t [<!ENTITY s SYSTEM \"" + secretURL +
                              "\">]>\n<script>document.write('x')</script>\n"
                              "<tagspec tag_name=\"x-safe\" icon=\"&s;\" server_model=\"javascript:alert(1)\"/>");
  TagSpecificationReader reader(&log_);
  ASSERT_EQ(Read(reader), TagSpecificationReader::kReadAll);
  ASSERT_EQ(reader.Specs().size(), 1u);
  // Find answers -1 when the text does not occur.
  EXPECT_EQ(reader.Specs()[0].iconPath.Find(u"secret"), -1);
  // The value is kept as plain text, character for character.
  EXPECT_EQ(reader.Specs()[0].serverModel, u"javascript:alert(1)");
}

TEST_F(TagSpecificationReaderTest, AnUnknownEquivalentTagLeavesTheTagAsItIs) {
  // Three equivalents that do not resolve: an unknown name, a name in lower case and a pseudo tag.
  // None of them is a fault, so the file is not skipped.
  scratch_.Write("a.xml",
                 "<tagspec tag_name=\"x-odd\" equivalent_tag=\"NOSUCHTAG\"/>"
                 "<tagspec tag_name=\"x-lower\" equivalent_tag=\"qvtemplate:if\"/>"
                 "<tagspec tag_name=\"x-pseudo\" equivalent_tag=\"{ANY}\"/>");
  ASSERT_EQ(LoadThirdPartyTags(Wide(scratch_.path()), &log_), TagSpecificationReader::kReadAll);
  for (const char16_t* name : {u"x-odd", u"x-lower", u"x-pseudo"}) {
    const int tag = TagNameToId(name, false);
    ASSERT_NE(FindThirdPartyTagSpec(tag), nullptr);
    EXPECT_EQ(FindThirdPartyTagSpec(tag)->equivalentTagId, INVALID_TAG_ID);
    // Without an equivalent the mapping gives back the tag it was given, so callers can use the
    // result directly.
    EXPECT_EQ(MapThirdPartyTag(tag), tag);
  }
  // Looking for the equivalent must not register the unknown name as a tag.
  EXPECT_FALSE(IsKnownTagName(u"NOSUCHTAG"));
}

TEST_F(TagSpecificationReaderTest, LookupsFollowTheActiveServerModel) {
  // Only x-show names a server model; x-mark and x-dir name none. The three also differ in sort: a
  // container, an empty marker and a directive.
  scratch_.Write("a.xml",
                 "<tagspec tag_name=\"x-show\" server_model=\"XSP\" tag_type=\"nonempty\" render_contents=\"true\""
                 " equivalent_tag=\"SELECT\" icon=\"show.gif\" is_visual=\"true\"/>"
                 "<tagspec tag_name=\"x-mark\" tag_type=\"empty\" content_model=\"marker_model\"/>"
                 "<tagspec tag_name=\"x-dir\" start_string=\"&lt;$\" end_string=\"$&gt;\"/>");
  ASSERT_EQ(LoadThirdPartyTags(Wide(scratch_.path()), &log_), TagSpecificationReader::kReadAll);
  const int show = TagNameToId(u"x-show", false);
  const int mark = TagNameToId(u"x-mark", false);
  const int dir = TagNameToId(u"x-dir", false);

  EXPECT_EQ(FindThirdPartyTagSpec(show), nullptr);  // no document of that server model
  // A specification without a server model is found even while no model is active, and the lookup
  // by name ignores case.
  EXPECT_NE(FindThirdPartyTagSpec(u"X-MARK"), nullptr);
  // The active model is in lower case while the file has "XSP"; they must still match.
  SetActiveServerModelFunction([] { return CString(u"xsp"); });
  ASSERT_NE(FindThirdPartyTagSpec(show), nullptr);
  EXPECT_EQ(MapCustomTagToStandard(show), TAG_SELECT);
  // x-mark names no equivalent tag, so it stands for itself.
  EXPECT_EQ(GetEquivalentTag(mark), mark);
  EXPECT_TRUE(IsThirdPartyTag(show));
  // A directive has a specification too, but it does not count as a third-party tag.
  EXPECT_FALSE(IsThirdPartyTag(dir));
  EXPECT_TRUE(IsThirdPartyContainerTag(show));
  EXPECT_FALSE(IsThirdPartyContainerTag(mark));
  // x-show renders its contents and is visual, while x-mark is an empty marker. A tag without a
  // specification, such as P, is not hidden.
  EXPECT_FALSE(IsSpecHidden(show));
  EXPECT_TRUE(IsSpecHidden(mark));
  EXPECT_FALSE(IsSpecHidden(TAG_P));
  EXPECT_TRUE(SpecPassesThrough(*FindThirdPartyTagSpec(show)));

  CString url, url2, icon;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(GetTagIconSpec(show, url, url2, icon, width, height));
  EXPECT_EQ(icon, u"show.gif");
  // The file gives no icon_width, so the default of 16 comes through.
  EXPECT_EQ(width, 16);
  EXPECT_FALSE(GetTagIconSpec(TAG_P, url, url2, icon, width, height));

  MarkupTestTree tree;
  ::Run* top = tree.Top();
  ::Run* showRun = tree.Element(top, show);
  ::Run* markRun = tree.EmptyTag(top, mark);
  ::Run* dirRun = tree.Directive(top, u"<$ x $>");
  // Ties the directive run to the x-dir specification by hand, since no parser is involved here.
  dirRun->tag = dir;
  // Elements and directives have separate show flags, and one does not stand in for the other. The
  // specification must also fit the run: that of x-dir is not shown for the x-show element, even
  // with the directive flag.
  EXPECT_TRUE(SpecShown(FindThirdPartyTagSpec(show), showRun, kShowThirdPartyTags));
  EXPECT_FALSE(SpecShown(FindThirdPartyTagSpec(show), showRun, kShowThirdPartyDirectives));
  EXPECT_TRUE(SpecShown(FindThirdPartyTagSpec(dir), dirRun, kShowThirdPartyDirectives));
  EXPECT_FALSE(SpecShown(FindThirdPartyTagSpec(dir), showRun, kShowThirdPartyDirectives));
  EXPECT_TRUE(IsThirdPartyTagHidden(showRun, kShowThirdPartyDirectives));
  EXPECT_FALSE(IsThirdPartyTagHidden(showRun, kShowThirdPartyTags));
  // An ordinary element is not hidden even with no flag set.
  EXPECT_FALSE(IsThirdPartyTagHidden(tree.Element(top, TAG_P), 0));
  // Only the shown third-party container gets role 2. Without its flag it falls back to 4, the
  // role that the marker and P have even with the flag set.
  EXPECT_EQ(DefaultLayoutRole(showRun, kShowThirdPartyTags), 2);
  EXPECT_EQ(DefaultLayoutRole(showRun, 0), 4);
  EXPECT_EQ(DefaultLayoutRole(markRun, kShowThirdPartyTags), 4);
  EXPECT_EQ(DefaultLayoutRole(tree.Element(top, TAG_P), kShowThirdPartyTags), 4);
}

// Reads the real configuration folder, so a faulty file added there makes this test fail.
TEST_F(TagSpecificationReaderTest, TheShippedSpecificationsLoad) {
  const CString folder = Wide(pl::SourceDir() + "/config/ThirdPartyTags");
  ASSERT_EQ(LoadThirdPartyTags(folder, &log_), TagSpecificationReader::kReadAll);
  EXPECT_TRUE(log_.Problems().empty());
  const int directive = TagNameToId(u"page_directive", false);
  ASSERT_NE(GetThirdPartyTagTable().Newest(directive), nullptr);
  // The directive of one start string, once per server model.
  EXPECT_NE(FindThirdPartyTagSpec(GetThirdPartyTagTable(), directive, u"ASP"),
            FindThirdPartyTagSpec(GetThirdPartyTagTable(), directive, u"JSP"));
  // With this model active, bqinput must map to a standard tag, which shows that the shipped
  // equivalents resolve.
  SetActiveServerModelFunction([] { return CString(u"BQML"); });
  EXPECT_EQ(MapThirdPartyTag(TagNameToId(u"bqinput", false)), TAG_INPUT);
  // The directive starts at offset 0, and the entry found must be the one for includes, not just
  // some directive that begins with the same characters.
  const std::u16string include = u"<!--#include virtual=\"/a.inc\" -->";
  const ThirdPartyDirective* found = GetThirdPartyDirectiveList().MatchAt(include, 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->tagId, TagNameToId(u"ssi_include", false));
}

}  // namespace
