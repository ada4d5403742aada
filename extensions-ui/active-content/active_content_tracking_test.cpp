// The converter list following a page's edits, and the fix-up offer over
// pages just opened.
#include <gtest/gtest.h>

#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "extensions-ui/active-content/active_content_convert.h"
#include "extensions-ui/active-content/active_content_test_fixture.h"
#include "extensions-ui/active-content/fix_active_content.h"
#include "platform/win/system/message_box.h"
#include "script/api/document/page_fact_natives.h"

namespace {

using active_content_test::ActiveContentTest;

// NoteRange takes opcode 15 as a selection-only edit and skips opcodes whose table flags meet
// kUntrackedOpcodeFlags. The tests need opcodes that pass both checks, or nothing would be noted
// and no conversion, rewrite or removal would follow.
constexpr int kPasteOpcode = 43;
constexpr int kDeleteOpcode = 7;
constexpr int kAttributeOpcode = 44;

// The converter list is one object shared by the whole program, so each test must attach it to its
// own page with FollowDocument and TearDown must detach it.
class TrackingTest : public ActiveContentTest {
 protected:
  void SetUp() override {
    ActiveContentTest::SetUp();
    // Matches by type application/x-a or extension .aa, with no class IDs and no applets. It has
    // to follow the base SetUp, which resets the list.
    UseOneConverter({"'application/x-a'", "'.aa'", "", false, "", "'QY_Test.js'"});
    WriteShared("ActiveContent/IncludeFiles/QY_Test.js", "//v1\n");
    // document.convertNextActiveContent() reaches the list through this hook.
    GetPageFactNeighbours().activeContentConverters = []() -> CActiveContentConverterList* {
      return &TheActiveContentConverters();
    };
  }
  void TearDown() override {
    GetPageFactNeighbours().activeContentConverters = nullptr;
    // Detached before the base TearDown closes the pages, so that the list no longer follows a
    // document that is going away.
    TheActiveContentConverters().FollowDocument(nullptr);
    ActiveContentTest::TearDown();
  }

  // The markup pasted at the end of the BODY as one edit.
  static void Paste(CorvelDoc* doc, const CString& markup) {
    RunRange at;
    at.Set(doc->GetBodyRun(), kOffsetInsideEnd, doc->GetBodyRun(), kOffsetInsideEnd, 1);
    // A failed ASSERT returns from this helper alone; the calling test carries on without the
    // paste.
    ASSERT_EQ(doc->BeginEdit(at, EditDescriptor(kPasteOpcode)), S_OK);
    EXPECT_TRUE(SUCCEEDED(InsertMarkupAtRange(*doc, at, markup, 0, CString())));
    // Ending the edit runs the list's OnEditEnd and with it CompleteEdit, so markup read after
    // Paste already shows the conversion.
    doc->EndEdit();
  }
};

TEST_F(TrackingTest, PastedContentIsConvertedOnlyAfterConvertNextActiveContent) {
  CorvelDoc* doc = OpenPage("page.htm", Page("<p>x</p>"));
  ActiveContentConverters& list = TheActiveContentConverters();
  list.FollowDocument(doc);
  Paste(doc, u"<object type='application/x-a' data='one.aa'></object>");
  // In the default mode a new element is noted with no work bits, and CompleteEdit passes over it.
  EXPECT_EQ(Count(Markup(doc), "<noscript>"), 0);
  // The script function's request: the next edit converts.
  Evaluate(doc, u"document.convertNextActiveContent()");
  EXPECT_EQ(list.GetFlags(), 7u);
  Paste(doc, u"<object type='application/x-a' data='two.aa'></object>");
  const std::string markup = Markup(doc);
  // The first object stays bare although converting is now on, because it lies outside what the
  // second paste changed.
  EXPECT_EQ(Count(markup, "<noscript>"), 1) << markup;
  EXPECT_NE(markup.find("QY_WriteTest('two.aa');\n// --></script><noscript><object"), std::string::npos) << markup;
  EXPECT_EQ(Count(markup, "QY_Test.js"), 1);
  // The request lasts for one edit. OnEditEnd restores the default mode before CompleteEdit runs,
  // yet the paste is still converted because OnSelectionCommitted had already stored the work bits
  // for each element.
  EXPECT_EQ(list.GetFlags(), CActiveContentConverterList::kDefaultMode);
  // The conversion is a step of its own after the paste's.
  EXPECT_EQ(doc->Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(Count(Markup(doc), "<noscript"), 0) << Markup(doc);
  // Converted, the address stands twice, in the script call and in the OBJECT; a single match
  // shows that the pasted element outlived the undo of its conversion.
  EXPECT_EQ(Count(Markup(doc), "two.aa"), 1);
  EXPECT_EQ(doc->Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(Count(Markup(doc), "two.aa"), 0) << Markup(doc);
  EXPECT_EQ(Count(Markup(doc), "one.aa"), 1);
}

TEST_F(TrackingTest, EditsOfAConvertedGroupKeepItsScriptInStep) {
  CorvelDoc* doc = OpenPage("page.htm", Page("<p>x</p><embed src='old.aa'><p>y</p>"));
  RunRange body;
  body.SetRunSpan(doc->GetBodyRun(), doc->GetBodyRun());
  // Converted before the list follows the page, so the group is already in place when tracking
  // starts.
  ASSERT_TRUE(ConvertActiveContentInRange(doc, body, 4));
  ActiveContentConverters& list = TheActiveContentConverters();
  list.FollowDocument(doc);
  ::Run* embed = First(doc, TAG_EMBED);
  RunRange span;
  span.SetRunSpan(embed, embed);
  ASSERT_EQ(doc->BeginEdit(span, EditDescriptor(kAttributeOpcode)), S_OK);
  // The EMBED is noted before its attribute changes, which marks it for regeneration; the call is
  // then rewritten from the new src when the edit ends.
  EXPECT_TRUE(SUCCEEDED(SetAttributeValue(*doc, span, embed, ATTR_SRC, u"new.aa")));
  doc->EndEdit();
  std::string markup = Markup(doc);
  EXPECT_NE(markup.find("<!--\nQY_WriteTest('new.aa');\n// -->"), std::string::npos) << markup;
  EXPECT_EQ(Count(markup, "QY_WriteTest("), 1);
  // Undo and redo are not followed: undone, the rewrite leaves the old call
  // beside the new address, and redone it comes back.
  ASSERT_EQ(doc->Undo(RunRange(), 0), S_OK);
  markup = Markup(doc);
  EXPECT_NE(markup.find("QY_WriteTest('old.aa');"), std::string::npos) << markup;
  EXPECT_NE(markup.find("new.aa"), std::string::npos) << markup;
  ASSERT_EQ(doc->Redo(RunRange(), 0), S_OK);
  markup = Markup(doc);
  EXPECT_EQ(Count(markup, "QY_WriteTest('new.aa');"), 1) << markup;
  EXPECT_EQ(Count(markup, "QY_WriteTest("), 1) << markup;
  // The element goes: its script goes and the NOSCRIPT lets go of the rest,
  // once the deletion ends.
  embed = First(doc, TAG_EMBED);
  span.SetRunSpan(embed, embed);
  // The script is noted while its group is still whole. Afterwards RemoveOrphanedScripts finds no
  // active element in the NOSCRIPT behind it, frees the script and unwraps the NOSCRIPT.
  EXPECT_TRUE(SUCCEEDED(RemoveRangeFromDocument(*doc, span, kDeleteOpcode)));
  markup = Markup(doc);
  EXPECT_EQ(Count(markup, "QY_WriteTest("), 0) << markup;
  EXPECT_EQ(Count(markup, "<noscript"), 0) << markup;
  EXPECT_EQ(Count(markup, "<embed"), 0);
  EXPECT_NE(markup.find("<p>y</p>"), std::string::npos);
}

class FixUpTest : public TrackingTest {
 protected:
  // Answers the offer with OK and counts how often it was made.
  static INT_PTR CountAndAccept() {
    ++Asked();
    return IDOK;
  }
  // The count outlives a single test, so each test sets it to zero first.
  static int& Asked() {
    static int asked = 0;
    return asked;
  }
};

TEST_F(FixUpTest, PagesWithUnconvertedContentAreOfferedOneConversion) {
  Asked() = 0;
  CorvelDoc* doc = OpenPage("two.htm", Page("<embed src='a.aa'><p>x</p><embed src='b.AA'><embed src='c.zz'>"));
  CorvelDoc* plain = OpenPage("plain.htm", Page("<p>nothing to convert</p>"));
  // a.aa and b.AA match the .aa converter, the extension being compared without regard to case;
  // c.zz has no converter and is left out.
  EXPECT_EQ(FindUnconvertedActiveContent(doc).elements.size(), 2u);
  FixUpActiveContentInDocuments({doc, plain}, CountAndAccept);
  // One question covers both elements of the first page, and the plain page adds none.
  EXPECT_EQ(Asked(), 1);
  const std::string markup = Markup(doc);
  EXPECT_EQ(Count(markup, "<noscript><embed"), 2) << markup;
  // Both conversions share a single reference to the include file.
  EXPECT_EQ(Count(markup, "QY_Test.js"), 1);
  EXPECT_EQ(Count(Markup(plain), "<script"), 0);
  EXPECT_FALSE(TheActiveContentConverters().IsFixUpRunning());
  // Nothing is left to offer; one undo takes both conversions back.
  FixUpActiveContentInDocuments({doc}, CountAndAccept);
  EXPECT_EQ(Asked(), 1);
  EXPECT_EQ(doc->Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(Count(Markup(doc), "<noscript"), 0);
}

TEST_F(FixUpTest, ContentInALockedTemplateRegionIsReportedInstead) {
  Asked() = 0;
  scratch_.Write("site/Templates/main.dwt",
                 "<html><head><title>T</title></head><body><embed src='a.aa'>"
                 "<!-- TemplateBeginEditable name=\"content\" -->x"
                 "<!-- TemplateEndEditable --></body></html>");
  CorvelDoc* doc =
      OpenPage("instance.htm",
               "<html><!-- InstanceBegin template=\"/Templates/main.dwt\" --><head><title>T</title></head><body>"
               "<embed src='a.aa'><!-- InstanceBeginEditable name=\"content\" -->x<!-- InstanceEndEditable --></body>"
               "<!-- InstanceEnd --></html>");
  // The EMBED stands outside the editable region, so it is not listed for conversion and shows up
  // only through the locked flag.
  const UnconvertedActiveContent found = FindUnconvertedActiveContent(doc);
  EXPECT_TRUE(found.elements.empty());
  EXPECT_TRUE(found.locked);
  // Must exist before the fix-up runs, so that the message box is recorded here.
  pl::ScriptedMessageBoxes boxes;
  FixUpActiveContentInDocuments({doc}, CountAndAccept);
  EXPECT_EQ(Asked(), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // The message names the template, which is where the locked content comes from.
  EXPECT_NE(boxes.Shown()[0].text.find(u"/Templates/main.dwt"), std::u16string::npos)
      << pl::ToUtf8(boxes.Shown()[0].text);
  EXPECT_EQ(Count(Markup(doc), "<noscript"), 0);
}

}  // namespace
