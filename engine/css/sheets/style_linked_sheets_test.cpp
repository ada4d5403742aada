#include <gtest/gtest.h>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/matching/style_test_page.h"
#include "engine/css/parsing/style_test_support.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/css/sheets/style_sheet_collection.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

// Sheets found through the file system from a page saved in a site folder.
class LinkedSheetsTest : public ::testing::Test {
 protected:
  LinkedSheetsTest() {
    page_.SetPath(WindowsPath("site/pages/page.htm"));
    page_.SetSiteRoot(WindowsPath("site"));
    head_ = page_.Element(page_.Element(nullptr, TAG_HTML), TAG_HEAD);
    body_ = page_.Element(head_->parent, TAG_BODY);
    p_ = page_.Element(body_, TAG_P);
  }
  CString WindowsPath(const std::string& name) { return CString(pl::FromNative(scratch_.path() + "/" + name)); }
  void Write(const std::string& name, const std::string& text) { scratch_.Write(name, text); }
  std::string Value(int propertyId) {
    SmartPointer<StyleSet> set = page_.Table().GetComputedStyle(p_, kStyleLayout);
    CString text;
    return set && set->GetPropertyText(propertyId, text) ? U8(text.View()) : "<none>";
  }

  pl::ScratchFolder scratch_;
  StyleTestPage page_;
  ::Run* head_;
  ::Run* body_;
  ::Run* p_;
};

TEST_F(LinkedSheetsTest, LinkedAndImportedSheetsResolveAgainstTheFilesThatNameThem) {
  Write("site/css/main.css", "@import \"parts/colors.css\";\np { margin-top: 1px }");
  Write("site/css/parts/colors.css", "@import url(../../shared/base.css) screen;\np { color: red }");
  Write("site/shared/base.css", "p { color: black; width: 5px }");
  Write("site/rooted.css", "p { height: 7px }");
  page_.Link(head_, u"../css/main.css?v=2");
  page_.Link(head_, u"/rooted.css");
  EXPECT_EQ(Value(STYLE_PROP_MARGIN_TOP), "1px");
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "red");  // the importing sheet comes later
  EXPECT_EQ(Value(STYLE_PROP_WIDTH), "5px");
  EXPECT_EQ(Value(STYLE_PROP_HEIGHT), "7px");

  const std::vector<StyleSheetSource>& sources = page_.Table().GetStyleSheets().GetSources();
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(sources[0].kind, kImportedStyleSheet);
  EXPECT_EQ(sources[0].path, WindowsPath("site/shared/base.css"));
  EXPECT_EQ(sources[0].parent, 1);
  EXPECT_EQ(sources[1].parent, 2);
  EXPECT_EQ(sources[2].kind, kLinkedStyleSheet);
  EXPECT_EQ(sources[2].parent, -1);
  EXPECT_EQ(sources[3].path, WindowsPath("site/rooted.css"));
}

TEST_F(LinkedSheetsTest, AMissingFileIsSkippedWithoutError) {
  page_.Link(head_, u"missing.css");
  page_.Link(head_, u"http://example.invalid/remote.css");
  page_.Style(head_, u"@import \"gone.css\"; p { color: red }");
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "red");
  const std::vector<StyleSheetSource>& sources = page_.Table().GetStyleSheets().GetSources();
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(sources[0].sheet, nullptr);
  EXPECT_EQ(sources[1].sheet, nullptr);
  EXPECT_TRUE(sources[1].path.IsEmpty());  // never fetched
  EXPECT_EQ(sources[2].sheet, nullptr);
  EXPECT_NE(sources[3].sheet, nullptr);

  // Once the file exists, the next rebuild finds it.
  Write("site/pages/missing.css", "p { width: 2px }");
  page_.Table().RebuildStyles(page_.Whole());
  EXPECT_EQ(Value(STYLE_PROP_WIDTH), "2px");
}

TEST_F(LinkedSheetsTest, ImportCyclesAreNotFollowed) {
  Write("site/pages/a.css", "@import \"a.css\"; @import url(B.CSS); p { color: red }");
  Write("site/pages/b.css", "@import \"a.css\"; p { width: 3px; color: blue }");
  page_.Link(head_, u"a.css");
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "red");
  EXPECT_EQ(Value(STYLE_PROP_WIDTH), "3px");
  EXPECT_EQ(page_.Table().GetStyleSheets().GetSources().size(), 2u);
  EXPECT_EQ(page_.Reads(), 2);
}

TEST_F(LinkedSheetsTest, PrintOnlySheetsDoNotApplyToTheScreen) {
  Write("site/pages/print.css", "p { color: black }");
  Write("site/pages/screen.css", "@import \"print.css\" print; p { width: 1px }");
  page_.Link(head_, u"print.css", {{ATTR_MEDIA, u"print"}});
  page_.Link(head_, u"screen.css", {{ATTR_MEDIA, u"Screen, projection"}});
  page_.Link(head_, u"alternate.css", {{ATTR_REL, u"alternate stylesheet"}});
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "<none>");
  EXPECT_EQ(Value(STYLE_PROP_WIDTH), "1px");
  const std::vector<StyleSheetSource>& sources = page_.Table().GetStyleSheets().GetSources();
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_FALSE(sources[0].applies);
  EXPECT_FALSE(sources[1].applies);  // imported for print
  EXPECT_TRUE(sources[2].applies);
}

TEST_F(LinkedSheetsTest, UnchangedFilesAreNotReadAgain) {
  Write("site/pages/s.css", "p { color: red }");
  page_.Link(head_, u"s.css");
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "red");
  page_.Table().RebuildStyles(page_.Whole());
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "red");
  EXPECT_EQ(page_.Reads(), 1);
  Write("site/pages/s.css", "p { color: blue }  ");
  page_.Table().InvalidateStyles();
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "blue");
  EXPECT_EQ(page_.Reads(), 2);
}

}  // namespace
