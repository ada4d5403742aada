/*
 * Tests the marks and the range test on real documents written to a scratch folder. The fixture
 * opens a page, attaches a maintainer and counts its repaints; EditText then runs a whole edit, so
 * the marks change through the listener calls and not by a direct call. The tests read the mark
 * back from the region's internal attributes.
 */
#include "engine/tables/outlines/passthrough_editable_maintainer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

class PassthroughMarks : public EditTestPage {
 protected:
  // A template made from another template: its instance regions pass
  // through unless they hold template markup.
  void OpenTemplate(const std::string& body, const std::string& folder = "Templates") {
    // The folder decides the kind of page: the tests find t.html under "Templates" to be a
    // template and under "pages" not to be one.
    std::filesystem::create_directories(pl::ToUtf8(scratch_.Path(folder).View()));
    holder_ = std::make_unique<CorvelDoc>();
    doc_ = holder_.get();
    // A failed ASSERT returns from this helper only, and the calling test goes on without a new
    // maintainer.
    ASSERT_TRUE(doc_->OnOpenDocument(
        scratch_.Write(folder + "/t.html", "<html><head><title>t</title></head><body>" + body + "</body></html>")));
    maintainer_ = std::make_unique<PassthroughEditableMaintainer>(*doc_);
    maintainer_->SetRepaint([this] { ++repaints_; });
  }
  // The maintainer goes while the document still exists, because its destructor removes it from
  // the document's listeners.
  void TearDown() override { maintainer_.reset(); }

  std::u16string Mark(int nth = 0) {
    ::Run* region = FindTag(TAG_QVTINSTANCE_EDITABLE, nth);
    EXPECT_NE(region, nullptr);
    // "?" stands for a missing region and differs from the empty string of a region that was never
    // marked.
    return region ? std::u16string(region->internalAttrs.GetValue(ATTR_EDITABLE_NONPASSTHROUGH, u"")) : u"?";
  }

  // One edit that changes a text run's characters, as typing does.
  void EditText(::Run* run, int offset, const char16_t* insert, int removeCount) {
    RunRange span;
    span.SetRunSpan(run, run);
    ASSERT_EQ(doc_->BeginEdit(span, EditDescriptor(kTestOpcode)), S_OK);
    doc_->BeginRangeEdit(span);
    if (removeCount > 0) run->DeleteText(offset, removeCount);
    if (insert) run->InsertText(offset, insert, static_cast<int>(std::char_traits<char16_t>::length(insert)));
    doc_->CommitRangeEdit(span, 1, 0);
    doc_->EndEdit();
  }

  std::unique_ptr<PassthroughEditableMaintainer> maintainer_;
  int repaints_ = 0;
};

TEST_F(PassthroughMarks, AnExpressionTypedIntoARegionMarksItAndRemovingItClearsTheMark) {
  OpenTemplate("<QVTInstance:Editable name=\"a\">plain text</QVTInstance:Editable>");
  ASSERT_TRUE(doc_->IsTemplate());
  maintainer_->UpdateAllEditableRegions(false);
  EXPECT_EQ(Mark(), u"0");
  // Repaints are compared with this count, so those of the set-up do not matter.
  const int before = repaints_;

  // Text directly inside the region: no region is entered by the walk.
  EditText(InText(u"plain"), 5, u"@@(x)", 0);
  EXPECT_EQ(Mark(), u"1");
  EXPECT_EQ(repaints_, before + 1);
  EXPECT_FALSE(maintainer_->IsDirty());

  // The text is now "plain@@(x) text"; removing 5 characters at offset 5 takes out just the
  // expression.
  EditText(InText(u"plain"), 5, nullptr, 5);
  EXPECT_EQ(Mark(), u"0");
  EXPECT_EQ(repaints_, before + 2);

  // An edit that leaves the answer as it was repaints nothing.
  EditText(InText(u"plain"), 0, u"more ", 0);
  EXPECT_EQ(Mark(), u"0");
  EXPECT_EQ(repaints_, before + 2);
}

TEST_F(PassthroughMarks, WhatCountsAsTemplateMarkup) {
  struct Case {
    const char* content;
    const char16_t* mark;
  };
  // The cases put markup in text, in an attribute value, in a comment and in a nested element. "@@
  // (" fails because the space breaks the "@@(" sequence.
  const Case cases[] = {
      {"<p>no markup</p>", u"0"},
      {"<p>an @@(expr) here</p>", u"1"},
      {"<p><a href=\"@@(link)\">x</a></p>", u"1"},
      {"<p>@@ ( is not one</p>", u"0"},
      {"<!-- @@(in a comment) -->", u"1"},
      {"<QVTemplate:Editable name=\"inner\">x</QVTemplate:Editable>", u"1"},
  };
  for (const Case& c : cases) {
    OpenTemplate(std::string("<QVTInstance:Editable name=\"r\">") + c.content + "</QVTInstance:Editable>");
    maintainer_->UpdateAllEditableRegions(false);
    EXPECT_EQ(Mark(), c.mark) << c.content;
    // The next OpenTemplate replaces the document, so the maintainer has to let go of the old one
    // first.
    maintainer_.reset();
  }
}

TEST_F(PassthroughMarks, APageThatIsNoTemplateIsMarkedOnlyWhenAskedToMarkAll) {
  OpenTemplate("<QVTInstance:Editable name=\"a\">plain</QVTInstance:Editable>", "pages");
  ASSERT_FALSE(doc_->IsTemplate());
  EditText(InText(u"plain"), 0, u"@@(x)", 0);
  // The end of the edit skips a page that is no template but still clears the dirty flag;
  // UpdateAllEditableRegions makes no such test.
  EXPECT_EQ(Mark(), u"");
  EXPECT_FALSE(maintainer_->IsDirty());
  maintainer_->UpdateAllEditableRegions(false);
  EXPECT_EQ(Mark(), u"1");
}

TEST_F(PassthroughMarks, RangeTestLooksOnlyInsideTheRange) {
  OpenTemplate("<p>before @@(x) after</p>");
  ::Run* text = InText(u"before");
  ASSERT_NE(text, nullptr);
  // The expression takes offsets 7 to 11. Ending at 12 covers it, ending at 9 cuts it before the
  // bracket, and starting at 10 misses its opening; -1 means the end of the text.
  EXPECT_TRUE(RangeHoldsTemplateMarkup(*doc_, RunRange(RunPos{text, 0}, RunPos{text, 12}, 2), false));
  EXPECT_FALSE(RangeHoldsTemplateMarkup(*doc_, RunRange(RunPos{text, 0}, RunPos{text, 9}, 2), false));
  EXPECT_FALSE(RangeHoldsTemplateMarkup(*doc_, RunRange(RunPos{text, 10}, RunPos{text, -1}, 2), false));
}

}  // namespace
