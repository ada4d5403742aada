/*
 * Runs conversions on whole pages opened from a scratch site and judges them by the markup, the
 * undo history and the files on disk. The fixture installs one converter and the include file it
 * asks for; a test that needs another converter replaces it before opening its page. The checks
 * then follow the generated group through undo, repeated conversion and saving, and the way
 * positions and ranges are moved around it.
 */
#include "extensions-ui/active-content/active_content_convert.h"

#include <gtest/gtest.h>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/pending_document_edit.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "extensions-ui/active-content/active_content_test_fixture.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"

namespace {

using active_content_test::ActiveContentTest;
using active_content_test::ConverterSpec;

// The first line carries the version, here 2.5. It is compared with the version line of a copy the
// page already links, so a copy reading 1.5 counts as older.
constexpr char kIncludeV2[] = "//v2.5\nfunction QY_WriteTest(source) { document.write(source); }\n";

class ConvertTest : public ActiveContentTest {
 protected:
  void SetUp() override {
    ActiveContentTest::SetUp();
    // The texts hold script literals with their own quotes, so two include files are written as
    // 'a.js', 'b.js' within one string. An element matches by the type application/x-a or by the
    // extension .aa.
    UseOneConverter({"'application/x-a'", "'.aa'", "", false, "", "'QY_Test.js'"});
    WriteShared("ActiveContent/IncludeFiles/QY_Test.js", kIncludeV2);
  }
  void TearDown() override {
    // The site list outlives a test, so a site that a test added has to leave it here; the pointer
    // stays null where none was added.
    if (site_) CSites::Get().RemoveSite(site_);
    ActiveContentTest::TearDown();
  }

  // Runs one conversion under an edit of its own, which is gone by the time the caller looks at
  // the history. The options come by value, so a caller does not see kConvertCreate being taken
  // away.
  bool Convert(CorvelDoc* doc, ::Run* element, int options) {
    RunRange span;
    span.SetRunSpan(element, element);
    const EditDescriptor descriptor(kConvertActiveContentOpcode);
    PendingDocumentEdit edit(doc, span, descriptor);
    return ConvertActiveContentElement(doc, element, options, edit);
  }

  CSiteInfo* site_ = nullptr;
};

TEST_F(ConvertTest, AnEmbedInsideAnObjectConvertsTheObjectIntoAGroup) {
  CorvelDoc* doc = OpenPage("page.htm", Page("<p>x</p><object type='application/x-a' data='m.aa'>"
                                             "<embed src='m.aa'></object>"));
  ::Run* object = First(doc, TAG_OBJECT);
  const int before = doc->GetHistory().UndoCount();
  // The inner EMBED is passed in, yet the enclosing OBJECT becomes the group's element and the
  // NOSCRIPT goes around it.
  EXPECT_TRUE(Convert(doc, First(doc, TAG_EMBED), kConvertCreate));
  EXPECT_EQ(doc->GetHistory().UndoCount(), before + 1);
  const std::string markup = Markup(doc);
  const size_t call = markup.find("<!--\nQY_WriteTest('m.aa');\n// --></script>");
  ASSERT_NE(call, std::string::npos) << markup;
  EXPECT_LT(markup.rfind("<script type=\"text/javascript\" language=\"JavaScript\">", call), call);
  EXPECT_LT(call, markup.find("<noscript>"));
  EXPECT_LT(markup.find("<noscript>"), markup.find("<object"));
  // The comparisons above also hold when the search on their right side finds nothing, as npos is
  // larger than any offset; the count proves that the NOSCRIPT is there.
  EXPECT_EQ(Count(markup, "<noscript>"), 1);
  ActiveContentGroup group;
  ASSERT_TRUE(GetActiveContentGroup(object, group));
  EXPECT_EQ(group.element, object);
  // The EMBED inside is no member of its own.
  ActiveContentGroup fromEmbed;
  EXPECT_FALSE(GetActiveContentGroup(First(doc, TAG_EMBED), fromEmbed));
  // The page has no copy in its Scripts folder yet.
  const size_t include = markup.find(
      "<script type=\"text/javascript\" language=\"JavaScript\" "
      "src=\"TLConfiguration/ActiveContent/IncludeFiles/QY_Test.js\"></script>");
  EXPECT_LT(include, markup.find("</head>")) << markup;
  EXPECT_TRUE(doc->RefersToConfigurationIncludes());
  // One recorded edit takes it all back.
  EXPECT_EQ(doc->Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(Count(Markup(doc), "<script"), 0) << Markup(doc);
  EXPECT_EQ(Count(Markup(doc), "<noscript"), 0);
}

TEST_F(ConvertTest, ConvertingAgainOnlyRewritesTheScript) {
  CorvelDoc* doc = OpenPage("page.htm", Page("<embed src='one.aa'>"));
  ::Run* embed = First(doc, TAG_EMBED);
  ASSERT_TRUE(Convert(doc, embed, kConvertCreate | kConvertUpdate));
  // The attribute is set on the run directly, so the script on the page is now out of date: it
  // still names one.aa.
  embed->attrs.SetStringValue(ATTR_SRC, u"two.aa");
  // Without the update option the existing script stays.
  EXPECT_FALSE(Convert(doc, embed, kConvertCreate));
  EXPECT_NE(Markup(doc).find("QY_WriteTest('one.aa');"), std::string::npos);
  EXPECT_TRUE(Convert(doc, embed, kConvertUpdate));
  const std::string markup = Markup(doc);
  EXPECT_NE(markup.find("<!--\nQY_WriteTest('two.aa');\n// -->"), std::string::npos) << markup;
  // One call, one NOSCRIPT and one link: the text was replaced in place, and the element was not
  // wrapped again.
  EXPECT_EQ(Count(markup, "QY_WriteTest('"), 1);
  EXPECT_EQ(Count(markup, "<noscript>"), 1);
  EXPECT_EQ(Count(markup, "QY_Test.js"), 1);
}

TEST_F(ConvertTest, AGeneratedTextEndingInALineFeedGetsNoOtherBeforeTheEnd) {
  // The doubled backslash reaches the converter's script as an escape, which makes the line feed
  // there. The generated text is then the call plus a line feed, and the markup must still show
  // just one before the closing comment mark.
  UseOneConverter({"'application/x-a'", "'.aa'", "", false, "\\n", "'QY_Test.js'"});
  CorvelDoc* doc = OpenPage("page.htm", Page("<embed src='x.aa'>"));
  ASSERT_TRUE(Convert(doc, First(doc, TAG_EMBED), kConvertCreate));
  const std::string markup = Markup(doc);
  EXPECT_NE(markup.find("<!--\nQY_WriteTest('x.aa');\n// -->"), std::string::npos) << markup;
}

TEST_F(ConvertTest, AnOlderLinkedIncludeFileIsOfferedForReplacementOnceARunAndFile) {
  WriteShared("ActiveContent/IncludeFiles/QY_Other.js", "//v3\n");
  UseOneConverter({"'application/x-a'", "'.aa'", "", false, "", "'QY_Test.js', 'QY_Other.js'"});
  // The linked QY_Test.js is older than the shipped one, 1.5 against 2.5, while QY_Other.js is
  // newer, 4 against 3, and must not be offered.
  const std::string linked = scratch_.Write("site/Scripts/QY_Test.js", "//v 1.5\nold\n");
  scratch_.Write("site/Scripts/QY_Other.js", "//v4\nnewer\n");
  const std::string head = "<script src='Scripts/QY_Test.js'></script><script src='Scripts/QY_Other.js'></script>";
  // The refusal comes first because it leaves the old copy in place for the second pass; after a
  // replacement nothing older would be left to offer.
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    // Empties the record of names already compared; otherwise the second pass would find
    // QY_Test.js noted and show no box.
    TheActiveContentConverters().Reset();
    CorvelDoc* doc = OpenPage("page.htm", Page("<embed src='a.aa'><embed src='b.aa'>", head));
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(answer);
    RunRange body;
    body.SetRunSpan(doc->GetBodyRun(), doc->GetBodyRun());
    EXPECT_TRUE(ConvertActiveContentInRange(doc, body, kConvertCreate));
    // Both EMBED elements need the same file, but its name is noted at the first comparison, so
    // the question comes once.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find(u"QY_Test.js"), std::u16string::npos);
    EXPECT_EQ(Read(linked), answer == IDYES ? kIncludeV2 : "//v 1.5\nold\n");
    // Both files are linked already: nothing is added to the HEAD.
    EXPECT_EQ(Count(Markup(doc), "QY_Test.js"), 1);
    EXPECT_EQ(Count(Markup(doc), "<noscript>"), 2);
    Close(doc);
  }
}

TEST_F(ConvertTest, SavingAnUntitledPageIntoASiteCopiesTheIncludeFilesBesideIt) {
  std::filesystem::create_directories(scratch_ / "web/news");
  CSiteInfo site;
  site.m_SiteName = u"Web";
  site.m_LocalDirectory = CString(pl::FromNative(scratch_ / "web")) + u"\\";
  site_ = CSites::Get().Add(std::move(site));
  CorvelDoc* doc = NewUntitled();
  RunRange at;
  at.Set(doc->GetBodyRun(), kOffsetInsideStart, doc->GetBodyRun(), kOffsetInsideStart, 1);
  ASSERT_EQ(doc->BeginEdit(at, EditDescriptor(43)), S_OK);
  ASSERT_TRUE(SUCCEEDED(InsertMarkupAtRange(*doc, at, u"<embed src='intro.aa'>", 0, CString())));
  doc->EndEdit();
  ASSERT_TRUE(Convert(doc, First(doc, TAG_EMBED), kConvertCreate));
  // An untitled page has no folder to hold a copy, so its link leads into the configuration folder
  // until the page is saved.
  EXPECT_TRUE(doc->RefersToConfigurationIncludes());
  const std::string path = Native("web/news/page.htm");
  ASSERT_TRUE(doc->OnSaveDocument(CString(pl::FromNative(path))));
  const std::string saved = Read(path);
  // The page went to web/news and the copy to web/Scripts, so the link has to climb one folder
  // first.
  EXPECT_NE(saved.find(" src=\"../Scripts/QY_Test.js\"></script>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("TLConfiguration"), std::string::npos) << saved;
  EXPECT_EQ(Read(Native("web/Scripts/QY_Test.js")), kIncludeV2);
  EXPECT_FALSE(doc->RefersToConfigurationIncludes());
  // Another page of the site finds the copy and links it at once.
  CorvelDoc* other = Open(CString(pl::FromNative(scratch_.Write("web/other.htm", Page("<embed src='b.aa'>")))));
  ASSERT_TRUE(Convert(other, First(other, TAG_EMBED), kConvertCreate));
  EXPECT_NE(Markup(other).find(" src=\"Scripts/QY_Test.js\"></script>"), std::string::npos) << Markup(other);
  EXPECT_FALSE(other->RefersToConfigurationIncludes());
}

TEST_F(ConvertTest, OnlyBareNamesOfShippedIncludeFilesAreCopiedAtSave) {
  WriteShared("ActiveContent/secret.js", "//v9\nnot an include file\n");
  CorvelDoc* doc =
      OpenPage("page.htm", Page("<p>x</p>",
                                "<script src='TLConfiguration/ActiveContent/IncludeFiles/../secret.js'></script>"
                                "<script src='TLConfiguration/ActiveContent/IncludeFiles/missing.js'></script>"
                                "<script src='TLConfiguration/ActiveContent/IncludeFiles/QY_Test.js'></script>"));
  // The links were written into the page and not made by a conversion, so the test sets the mark
  // that a conversion would have set.
  doc->SetRefersToConfigurationIncludes(true);
  const std::string saved = Saved(doc);
  EXPECT_NE(saved.find("src='TLConfiguration/ActiveContent/IncludeFiles/../secret.js'"), std::string::npos);
  EXPECT_NE(saved.find("src='TLConfiguration/ActiveContent/IncludeFiles/missing.js'"), std::string::npos);
  EXPECT_NE(saved.find("src='Scripts/QY_Test.js'"), std::string::npos) << saved;
  // A copy made under the name ../secret.js would have landed here, one folder above Scripts.
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "site/secret.js"));
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "site/Scripts/missing.js"));
  EXPECT_EQ(Read(Native("site/Scripts/QY_Test.js")), kIncludeV2);
}

TEST_F(ConvertTest, LibraryItemsAndExcludedElementsStayAsTheyAre) {
  // The OBJECT has a supported type but carries noexternaldata, and the EMBED has the extension
  // zz, which the converter does not list. Each is left alone even with both options given.
  CorvelDoc* doc = OpenPage("page.htm", Page("<object type='application/x-a' data='a.aa' noexternaldata='true'>"
                                             "</object><embed src='none.zz'>"));
  EXPECT_FALSE(Convert(doc, First(doc, TAG_OBJECT), kConvertCreate | kConvertUpdate));
  EXPECT_FALSE(Convert(doc, First(doc, TAG_EMBED), kConvertCreate | kConvertUpdate));
  EXPECT_EQ(Count(Markup(doc), "<noscript"), 0);
  // With the preference off nothing is created.
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
  ASSERT_TRUE(pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Fixup Active Content", false));
  CorvelDoc* second = OpenPage("second.htm", Page("<embed src='a.aa'>"));
  EXPECT_FALSE(Convert(second, First(second, TAG_EMBED), kConvertCreate));
  pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Fixup Active Content", true);
  pl::AppProfile().SetRegistryKey(u"", u"");
  EXPECT_EQ(Count(Markup(second), "<noscript"), 0);
}

TEST_F(ConvertTest, TheEditingCodeTreatsAGroupAsOneUnit) {
  CorvelDoc* doc = OpenPage("page.htm", Page("<p>x</p><object type='application/x-a' data='a.aa'>"
                                             "<param name='movie' value='a.aa'></object><p>y</p>"));
  ::Run* object = First(doc, TAG_OBJECT);
  ASSERT_TRUE(Convert(doc, object, kConvertCreate));
  ActiveContentGroup group;
  ASSERT_TRUE(GetActiveContentGroup(object, group));
  // A range from the element grows to the whole group.
  RunRange range;
  range.SetRunSpan(object, object);
  EXPECT_TRUE(ExpandRangeToGroup(range));
  EXPECT_EQ(range.start, (RunPos{group.script, kOffsetBefore}));
  EXPECT_EQ(range.end, (RunPos{group.noscript, kOffsetAfter}));
  // The range now starts before the SCRIPT, no longer at the element or the NOSCRIPT, so a second
  // call has nothing to widen.
  EXPECT_FALSE(ExpandRangeToGroup(range));
  struct Case {
    RunPos position;
    int direction;
    int answer;
    RunPos moved;
  } const cases[] = {
      // In the generated text: before the SCRIPT, the first member shown.
      {{group.script->GetFirstChild(), 3}, 1, -1, {group.script, kOffsetBefore}},
      {{group.noscript, kOffsetInsideStart}, 1, -1, {group.script, kOffsetBefore}},
      {{object, kOffsetAfter}, -1, 1, {group.noscript, kOffsetAfter}},
      // Inside the element the caret stays and the direction is answered.
      {{object, kOffsetInsideStart}, -1, -1, {object, kOffsetInsideStart}},
      // Outside the group nothing moves.
      {{group.noscript, kOffsetAfter}, 1, 0, {group.noscript, kOffsetAfter}},
  };
  for (const Case& c : cases) {
    RunPos position = c.position;
    EXPECT_EQ(AdjustPositionForGroup(nullptr, position, c.direction), c.answer);
    EXPECT_EQ(position, c.moved);
  }
  // A selection of exactly the generated SCRIPT stays as it is.
  RunRange script;
  script.SetRunSpan(group.script, group.script);
  EXPECT_FALSE(AdjustRangeForGroups(nullptr, script, 1));
  // A range from inside the script to after the element covers the group.
  RunRange inside;
  // The start lies two characters into the generated text and the end just after the OBJECT, still
  // inside the NOSCRIPT; each moves to the group's outer edge on its side.
  inside.Set(group.script->GetFirstChild(), 2, object, kOffsetAfter, 2);
  EXPECT_TRUE(AdjustRangeForGroups(nullptr, inside, 0));
  EXPECT_EQ(inside.start, (RunPos{group.script, kOffsetBefore}));
  EXPECT_EQ(inside.end, (RunPos{group.noscript, kOffsetAfter}));
}

}  // namespace
