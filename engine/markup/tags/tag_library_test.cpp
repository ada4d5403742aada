/*
 * Tests reading, lookup, scoping, case rules and fault reporting of the tag library registry. The
 * fixture writes an HTML library and a server library that both define td, so a result shows which
 * library answered. Most tests use a registry of their own; those that go through the tag format
 * or model services must use the global one and restore its folder. The last tests read the
 * libraries that ship with the program.
 */
#include "engine/markup/tags/tag_library_list.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/markup/tags/markup_model_services.h"
#include "engine/markup/tags/tag_format_in_scope.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"

namespace {

using text_testing::Wide;

// Shares td with the HTML library but spells its values differently, and the spaces around
// "Middle" test trimming. "alpha" and "ALPHA" differ only in case, which tests how sorting treats
// equal names.
constexpr char kServerLibrary[] = R"(<?xml version="1.0"?>
<taglibrary name="TLTagLibrary_xsp" servermodel="XSP">
  <tag name="x-loop" endtag="yes" nlbeforetag="2" scriptmodel="loopModel">
    <attrib name="Zeta"/>
    <attrib name="alpha" type="text"/>
    <attrib name="Beta"/>
    <attrib name="ALPHA"/>
    <attrib name="gamma" hidden="yes"/>
  </tag>
  <tag name="x-break" endtag="no"/>
  <tag name="td" endtag="sometimes">
    <attrib name="valign" type="enumerated" values="TOP, Middle ,bottom"/>
  </tag>
  <tag name="qvtemplate:if"/>
</taglibrary>
)";

// Defines br twice with opposite end-tag values, so the surviving definition can be told apart.
// The capital in "Enumerated" tests that the type is recognised without regard to case.
constexpr char kHtmlLibrary[] = R"(<taglibrary name="TLTagLibrary_html">
  <tag name="td" endtag="sometimes" nlbeforetag="3">
    <attrib name="valign" type="Enumerated" values="top,middle,bottom"/>
    <attrib name="align"/>
  </tag>
  <tag name="br" endtag="yes"/>
  <tag name="span" hidden="yes"/>
  <tag name="BR" endtag="no"/>
</taglibrary>
)";

std::vector<CString> Names(const TagInfo& tag, bool hidden, bool sort) {
  std::vector<CString> names;
  tag.CollectChildNames(names, hidden, sort);
  return names;
}

class TagLibraryTest : public ::testing::Test {
 protected:
  TagLibraryTest() {
    scratch_.Write("libs/html.vtm", kHtmlLibrary);
    // The upper-case extension must be accepted, while readme.txt must be passed over although it
    // holds library markup.
    scratch_.Write("libs/xsp.VTML", kServerLibrary);
    scratch_.Write("libs/readme.txt", "<taglibrary name=\"ignored\"/>");
    registry_.SetFolder(Wide(scratch_ / "libs"));
    // Setting the report after the folder is early enough, because nothing is read before the
    // first query.
    registry_.SetProblemReport(&log_);
  }

  pl::ScratchFolder scratch_;
  // Declared before registry_, which keeps a plain pointer to it, so the log is destroyed after
  // the registry.
  ConfigProblemLog log_;
  TagLibraryList registry_;
  TagLibraryScope html_;
  // Lower case on purpose: the library says "XSP", and server models match without case.
  TagLibraryScope xsp_{0, u"xsp"};
};

TEST_F(TagLibraryTest, ReadsTheLibrariesOfItsFolder) {
  ASSERT_EQ(registry_.Libraries().size(), 2u);
  EXPECT_TRUE(log_.Problems().empty());
  TagLibrary* html = registry_.GetHTMLLibrary();
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(html->GetName(), u"TLTagLibrary_html");
  EXPECT_TRUE(html->GetText().IsEmpty());
  TagLibrary* xsp = registry_.FindLibrary(u"tltaglibrary_XSP");
  ASSERT_NE(xsp, nullptr);
  EXPECT_EQ(xsp->GetText(), u"XSP");
  EXPECT_NE(xsp->GetIdentity(), html->GetIdentity());

  const TagInfo* td = html->Find(TAG_TD);
  ASSERT_NE(td, nullptr);
  EXPECT_EQ(td->endTag, u"sometimes");
  EXPECT_TRUE(td->HasEndTag());
  // The file holds four definitions, but the second br takes the place of the first, which leaves
  // td, BR and span.
  EXPECT_EQ(td->Attributes().size(), 2u);
  // A later definition of a tag replaces the earlier one.
  EXPECT_EQ(html->Tags().size(), 3u);
  EXPECT_EQ(html->Find(TAG_BR)->name, u"BR");
  EXPECT_FALSE(html->Find(TAG_BR)->HasEndTag());
  EXPECT_TRUE(html->Find(TAG_BR)->flags & 0x40);

  const TagInfo* loop = xsp->Find(TagNameToId(u"X-LOOP", false));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->library, xsp);
  EXPECT_EQ(loop->newlinesBeforeTag, 2);
  // The library gives no nlaftertag, and -1 keeps that apart from an explicit 0.
  EXPECT_EQ(loop->newlinesAfterTag, -1);
  EXPECT_EQ(Names(*loop, true, false), (std::vector<CString>{u"Zeta", u"alpha", u"Beta", u"ALPHA", u"gamma"}));
  EXPECT_EQ(Names(*loop, false, false), (std::vector<CString>{u"Zeta", u"alpha", u"Beta", u"ALPHA"}));
  // Names equal but for case keep their declaration order, so "alpha" stays ahead of "ALPHA".
  EXPECT_EQ(Names(*loop, true, true), (std::vector<CString>{u"alpha", u"ALPHA", u"Beta", u"gamma", u"Zeta"}));

  AttrInfo* attr = nullptr;
  ASSERT_TRUE(xsp->Find(TAG_TD)->FindAttribute(attr, u"VALIGN"));
  EXPECT_EQ(attr->permittedValues, (std::vector<CString>{u"TOP", u"Middle", u"bottom"}));
  EXPECT_TRUE(attr->IsEnumerated());
  // One reference is the library's and the other the caller's, which the Release below returns.
  EXPECT_EQ(attr->RefCount(), 2);
  attr->Release();
  EXPECT_FALSE(loop->FindAttribute(attr, u"delta"));
  // attr still held the pointer from the earlier lookup, so this shows that a failed lookup resets
  // it to null.
  EXPECT_EQ(attr, nullptr);
}

TEST_F(TagLibraryTest, TemplateTagsInTheWrongCaseDefineNoTemplateTag) {
  TagLibrary* xsp = registry_.FindLibrary(u"TLTagLibrary_xsp");
  ASSERT_NE(xsp, nullptr);
  // The library spells the name in lower case. That does not yield the built-in template id, even
  // in a lookup that ignores case, but the tag is still defined under the id its own spelling
  // gets.
  EXPECT_EQ(xsp->Find(TAG_QVTEMPLATE_IF), nullptr);
  EXPECT_NE(xsp->Find(TagNameToId(u"qvtemplate:if", false)), nullptr);
}

TEST_F(TagLibraryTest, ScopesAskTheirServerModelFirst) {
  EXPECT_EQ(registry_.GetTagInfo(html_, TAG_TD)->library, registry_.GetHTMLLibrary());
  EXPECT_EQ(registry_.GetTagInfo(xsp_, TAG_TD)->library, registry_.FindLibrary(u"TLTagLibrary_xsp"));
  const int loop = TagNameToId(u"x-loop", false);
  EXPECT_EQ(registry_.GetTagInfo(html_, loop), nullptr);
  EXPECT_NE(registry_.GetTagInfo(xsp_, loop), nullptr);
  // Without a scope the HTML library answers first for td, while x-loop is still found because the
  // other libraries are asked after it.
  EXPECT_EQ(registry_.GetTagInfo(TAG_TD)->library, registry_.GetHTMLLibrary());
  EXPECT_NE(registry_.GetTagInfo(loop), nullptr);
  EXPECT_TRUE(registry_.TagHasLibraryText(xsp_, loop));
  // The server library's td comes first in this scope, so its text counts. For br the scope falls
  // through to the HTML library, whose text is empty.
  EXPECT_TRUE(registry_.TagHasLibraryText(xsp_, TAG_TD));
  EXPECT_FALSE(registry_.TagHasLibraryText(html_, TAG_TD));
  EXPECT_FALSE(registry_.TagHasLibraryText(xsp_, TAG_BR));
  EXPECT_TRUE(registry_.IsDefinedByNonHTMLLibrary(TAG_TD));
  // br is defined in the HTML library alone.
  EXPECT_FALSE(registry_.IsDefinedByNonHTMLLibrary(TAG_BR));
  CStringList scripted;
  registry_.ListTagsDefinedTagLibraries(scripted);
  ASSERT_EQ(scripted.GetCount(), 1);
  EXPECT_EQ(scripted.GetHead(), u"x-loop");
}

TEST_F(TagLibraryTest, ValuesTakeTheSpellingOfTheLibrary) {
  struct Case {
    const TagLibraryScope* scope;
    int tag;
    int attr;
    const char16_t* in;
    const char16_t* out;
  };
  // The same td value goes to "top" or "TOP" depending on which library the scope asks first. The
  // other rows are values that must come back unchanged.
  const Case cases[] = {
      {&html_, TAG_TD, ATTR_VALIGN, u"TOP", u"top"},       {&xsp_, TAG_TD, ATTR_VALIGN, u"top", u"TOP"},
      {&html_, TAG_TD, ATTR_VALIGN, u"Centre", u"Centre"},  // not listed
      {&html_, TAG_TD, ATTR_ALIGN, u"LEFT", u"LEFT"},       // not enumerated
      {&html_, TAG_P, ATTR_ALIGN, u"LEFT", u"LEFT"},        // no definition
  };
  for (const Case& c : cases) {
    CString value = c.in;
    registry_.ApplyValueCase(*c.scope, c.tag, c.attr, value);
    EXPECT_EQ(value, c.out) << pl::ToUtf8(c.in);
  }
  // The libraries are already loaded here, so this tests that a rule change reaches them without a
  // new read.
  registry_.SetCaseRules(true, true);
  CString value = u"Middle";
  registry_.ApplyValueCase(html_, TAG_TD, ATTR_VALIGN, value);
  // "Middle" matches the listed "middle", which the attribute rule then turns to upper case.
  EXPECT_EQ(value, u"MIDDLE");
  const TagInfo* td = registry_.GetTagInfo(html_, TAG_TD);
  EXPECT_EQ(td->displayName, u"TD");
  AttrInfo* attr = nullptr;
  ASSERT_TRUE(registry_.GetTagInfo(xsp_, TAG_TD)->FindAttribute(attr, u"valign"));
  EXPECT_EQ(attr->displayName, u"VALIGN");
  attr->Release();
  registry_.SetCaseRules(false, false);
  // td was fetched before the rules were switched back, so its display name is updated in place on
  // the same object.
  EXPECT_EQ(td->displayName, u"td");
}

TEST_F(TagLibraryTest, FormatRecordsTakeTheLibrarysSourceFormat) {
  const TagLibraryScope scope = xsp_;
  const CString saved = GetTagLibraryRegistry().GetFolder();
  // TagFormatInScope takes no registry, so the folder is set on the global one. A failing ASSERT
  // would leave the test before the folder is restored, so the checks here should stay EXPECTs.
  GetTagLibraryRegistry().SetFolder(Wide(scratch_ / "libs"));
  const HTMLTagRules& rules = WritingTagRules();
  EXPECT_EQ(TagFormatInScope(rules, TAG_TD, &html_).newlinesBeforeTag, 3);
  // The library's 3 applies only to the scoped format; the rules' own record for td keeps its 1.
  EXPECT_EQ(rules.GetTagFormat(TAG_TD).newlinesBeforeTag, 1);
  const int loop = TagNameToId(u"x-loop", false);
  EXPECT_EQ(TagFormatInScope(rules, loop, &scope).newlinesBeforeTag, 2);
  // x-loop has an end tag and x-break has none, and the empty flag follows that.
  EXPECT_FALSE(TagFormatInScope(rules, loop, &scope).flags & kTagFormatEmpty);
  const int brk = TagNameToId(u"x-break", false);
  EXPECT_TRUE(TagFormatInScope(rules, brk, &scope).flags & kTagFormatEmpty);
  EXPECT_FALSE(rules.GetTagFormat(brk).flags & kTagFormatEmpty);
  // The HTML scope does not know x-break, so the library's missing end tag has no effect there.
  EXPECT_FALSE(TagFormatInScope(rules, brk, &html_).flags & kTagFormatEmpty);
  GetTagLibraryRegistry().SetFolder(saved);
}

TEST_F(TagLibraryTest, TheModelAsksTheRegistryThroughItsServices) {
  // The services, the neighbours and the registry folder are shared by the whole process, so all
  // three are saved here and put back at the end.
  const RunModelServices savedServices = GetRunModelServices();
  const ModelNeighbours savedNeighbours = GetModelNeighbours();
  const CString saved = GetTagLibraryRegistry().GetFolder();
  GetTagLibraryRegistry().SetFolder(Wide(scratch_ / "libs"));
  InstallMarkupModelServices();
  // With no server model active, td resolves to the HTML library, which has no text.
  EXPECT_FALSE(TagHasLibraryText(TAG_TD, false));
  SetActiveServerModelFunction([] { return CString(u"XSP"); });
  EXPECT_TRUE(TagHasLibraryText(TagNameToId(u"x-loop", false), false));
  EXPECT_TRUE(TagHasLibraryText(TAG_TD, false));
  // Even with XSP active, br is found only in the HTML library.
  EXPECT_FALSE(TagHasLibraryText(TAG_BR, false));
  SetActiveServerModelFunction(nullptr);
  EXPECT_TRUE(NeighbourTagDefinedByNonHTMLLibrary(TAG_TD));
  std::vector<CString> names;
  ServiceCollectTagAttrNames(GetTagLibraryRegistry().GetTagInfo(xsp_, TagNameToId(u"x-loop", false)), names);
  // The service returns hidden attributes as well and keeps declaration order.
  EXPECT_EQ(names, (std::vector<CString>{u"Zeta", u"alpha", u"Beta", u"ALPHA", u"gamma"}));
  // Both getters return references, so these assignments write the saved values back in place.
  GetRunModelServices() = savedServices;
  GetModelNeighbours() = savedNeighbours;
  GetTagLibraryRegistry().SetFolder(saved);
}

// A line of 0 means the test does not check the reported line.
struct MalformedCase {
  const char* what;
  const char* content;
  int line;
};

TEST_F(TagLibraryTest, MalformedLibrariesAreReportedAndSkipped) {
  // Line numbers count from 1, so the attribute case, with two line breaks before its element,
  // expects 3.
  const MalformedCase cases[] = {
      {"unclosed element", "<taglibrary name=\"x\">\n<tag name=\"a\">\n</taglibrary>", 0},
      {"no library element", "<tags><tag name=\"a\"/></tags>", 0},
      {"library without name", "<taglibrary><tag name=\"a\"/></taglibrary>", 1},
      {"tag without name", "<taglibrary name=\"x\">\n<tag endtag=\"no\"/></taglibrary>", 2},
      {"unknown end tag value", "<taglibrary name=\"x\"><tag name=\"a\" endtag=\"never\"/></taglibrary>", 1},
      {"line breaks not a digit", "<taglibrary name=\"x\"><tag name=\"a\" nlbeforetag=\"12\"/></taglibrary>", 1},
      {"head not yes or no", "<taglibrary name=\"x\"><tag name=\"a\" head=\"true\"/></taglibrary>", 1},
      {"attribute without name", "<taglibrary name=\"x\"><tag name=\"a\">\n\n<attrib/></tag></taglibrary>", 3},
      {"attribute outside a tag", "<taglibrary name=\"x\">\n<attrib name=\"b\"/></taglibrary>", 2},
  };
  for (const MalformedCase& c : cases) {
    scratch_.Write("bad/bad.vtm", c.content);
    // A valid library next to the broken one shows that a fault costs only its own file.
    scratch_.Write("bad/html.vtm", kHtmlLibrary);
    // A registry reads its folder once, so each case needs a new one to see the rewritten file.
    TagLibraryList registry;
    ConfigProblemLog log;
    registry.SetProblemReport(&log);
    registry.SetFolder(Wide(scratch_ / "bad"));
    ASSERT_EQ(registry.Libraries().size(), 1u) << c.what;
    EXPECT_NE(registry.GetHTMLLibrary(), nullptr) << c.what;
    ASSERT_EQ(log.Problems().size(), 1u) << c.what;
    EXPECT_EQ(log.Problems()[0].key, TagLibraryList::kFileSkippedKey) << c.what;
    EXPECT_TRUE(std::u16string_view(log.Problems()[0].args[0].View()).ends_with(u"bad.vtm")) << c.what;
    if (c.line) {
      EXPECT_EQ(log.Problems()[0].args[1], CString(pl::FromUtf8(std::to_string(c.line)))) << c.what;
    }
  }
  TagLibraryList missing;
  ConfigProblemLog log;
  missing.SetProblemReport(&log);
  missing.SetFolder(Wide(scratch_ / "none"));
  // This query triggers the read. A missing folder gives one report and no library.
  EXPECT_EQ(missing.GetHTMLLibrary(), nullptr);
  ASSERT_EQ(log.Problems().size(), 1u);
  EXPECT_EQ(log.Problems()[0].key, TagLibraryList::kFolderUnreadableKey);
}

TEST(TagLibraryFileTest, RecognisedByExtension) {
  EXPECT_TRUE(IsTagLibraryFile(u"C:\\Config\\html.vtm"));
  EXPECT_TRUE(IsTagLibraryFile(u"a.VTML"));
  // Only the end of the name counts, the dot is part of the extension, and null is accepted and
  // refused as a library.
  EXPECT_FALSE(IsTagLibraryFile(u"a.vtm.bak"));
  EXPECT_FALSE(IsTagLibraryFile(u"vtm"));
  EXPECT_FALSE(IsTagLibraryFile(nullptr));
}

// Uses the folder the constructor picks, so it needs the program's configuration to be in place.
TEST(ShippedTagLibrariesTest, TheRegistryReadsTheConfigurationByDefault) {
  TagLibraryList registry;
  ASSERT_NE(registry.GetHTMLLibrary(), nullptr);
  EXPECT_NE(registry.FindLibrary(u"TLTagLibrary_bqml"), nullptr);
}

TEST(ShippedTagLibrariesTest, TheHtmlLibraryLoads) {
  TagLibraryList registry;
  ConfigProblemLog log;
  registry.SetProblemReport(&log);
  // Reads from the source tree, independent of the default configuration folder.
  registry.SetFolder(Wide(pl::SourceDir() + "/config/TagLibraries"));
  TagLibrary* html = registry.GetHTMLLibrary();
  ASSERT_NE(html, nullptr);
  EXPECT_TRUE(log.Problems().empty());
  // A lower bound, so tags can be added to the library without changing this test.
  EXPECT_GE(html->Tags().size(), 90u);
  EXPECT_FALSE(html->Find(TAG_IMG)->HasEndTag());
  EXPECT_TRUE(html->Find(TAG_A)->HasEndTag());
  CString value = u"TOP";
  registry.ApplyValueCase(TagLibraryScope{}, TAG_TD, ATTR_VALIGN, value);
  EXPECT_EQ(value, u"top");
  value = u"RECT";
  registry.ApplyValueCase(TagLibraryScope{}, TAG_AREA, ATTR_SHAPE, value);
  EXPECT_EQ(value, u"rect");
  AttrInfo* href = nullptr;
  ASSERT_TRUE(html->Find(TAG_A)->FindAttribute(href, u"href"));
  EXPECT_EQ(href->type, u"relativepath");
  href->Release();
  // bqinclude is found by way of the scope's server model, so this also covers a shipped library
  // of server tags.
  EXPECT_NE(registry.GetTagInfo(TagLibraryScope{0, u"BQML"}, TagNameToId(u"bqinclude", false)), nullptr);
}

}  // namespace
