/*
 * Checks the rows shown for linked, embedded, empty, hidden and configuration sheets, the folder
 * and index a selected row gives, and the keys that tell sheets apart. Tests that link sheet files
 * write them before opening the page; Show then hands the root folder to a tree in a real frame
 * window and rebuilds it. Rows are compared as text made from their level and both columns. The
 * last test uses the same kind of page to check the class index and leaves the tree empty.
 */
#include "styles-ui/panel/style_rule_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/wnd.h"
#include "styles-ui/panel/style_class_index.h"
#include "styles-ui/panel/testing/style_page_test.h"

namespace {

class StyleRuleTreeTest : public StylePageTest {
 protected:
  void SetUp() override {
    StylePageTest::SetUp();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"styles", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
    tree_ = new StyleListView;
    ASSERT_TRUE(tree_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame_, 1));
  }
  void TearDown() override {
    // The frame takes the tree with it, and goes first because the tree's rows point into folders
    // of the page that the base class then tears down.
    frame_->DestroyWindow();
    StylePageTest::TearDown();
  }

  void Show(StyleFolder* root) {
    tree_->SetRootFolder(root);
    // A failed assertion here leaves only this helper; the calling test runs on and fails again at
    // its row checks.
    ASSERT_TRUE(tree_->Rebuild());
  }
  // "level:text|value" per row.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int row = 0; row < tree_->Tree()->GetCount(); ++row) {
      std::string text = std::to_string(tree_->Tree()->GetLevel(row)) + ":" + pl::ToUtf8(tree_->RowText(row, 0).View());
      const CString value = tree_->RowText(row, 1);
      if (!value.IsEmpty()) text += "|" + pl::ToUtf8(value.View());
      rows.push_back(text);
    }
    return rows;
  }
  int Entry(int row, StyleFolder*& folder) {
    tree_->Tree()->SetSelection(row);
    return tree_->GetSelectedEntry(folder);
  }
  // Expected labels are read from the same string table as the tree's, so the tests do not depend
  // on their wording.
  static std::string Text(const char16_t* key) { return pl::ToUtf8(LookupLocalizedString(key)); }

  CFrameWnd* frame_ = nullptr;
  StyleListView* tree_ = nullptr;
};

// The message row has a record that is not inert, so the missing root folder is what makes the
// entry -1.
TEST_F(StyleRuleTreeTest, NoDocumentIsOneRowAndNoEntry) {
  Show(nullptr);
  EXPECT_EQ(Rows(), std::vector<std::string>{"0:" + Text(u"cssPanel/No Document")});
  StyleFolder* folder = nullptr;
  EXPECT_EQ(Entry(0, folder), -1);
  EXPECT_EQ(folder, nullptr);
}

TEST_F(StyleRuleTreeTest, SheetsListTheirRulesInOrderAndEmptySheetsThePlaceholder) {
  WriteSheet("main.css", "p.note { color: red }\nh1 { margin: 0 }\n.aside { color: blue }\n");
  WriteSheet("empty.css", "");
  OpenPage(
      "<link rel=\"stylesheet\" href=\"main.css\"><link rel=\"stylesheet\" href=\"empty.css\">"
      "<style type=\"text/css\">#top { color: green }</style>",
      "<p>x</p>");
  Show(root_.get());
  // The declarations keep the spaces found inside the braces, hence the blanks around each value.
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "0:main.css", "1:p.note| color: red ", "1:h1| margin: 0 ", "1:.aside| color: blue ",
                        "0:empty.css", "1:(" + Text(u"cssPanel/tree/No Styles Defined") + ")",
                        "0:" + Text(u"css/embeddedStyleSheetLocation"), "1:#top| color: green "}));
  StyleFolder* folder = nullptr;
  // Row 0 is the page's first sheet, so the entry is the root folder with index 0. Row 2 is the
  // second rule of main.css, so its entry is that sheet with index 1.
  EXPECT_EQ(Entry(0, folder), 0);
  EXPECT_EQ(folder, root_.get());
  EXPECT_EQ(Entry(2, folder), 1);
  EXPECT_EQ(folder, root_->GetChild(0));
  EXPECT_EQ(Entry(5, folder), -1) << "the placeholder";
  EXPECT_EQ(folder, nullptr);
  EXPECT_TRUE(tree_->IsRuleRow(2));
  // Index 2 is the third rule, three rows below the sheet at row 0. Index 3 fails because the next
  // row, empty.css, is back at the sheet's level.
  EXPECT_TRUE(tree_->SelectRule(root_->GetChild(0), 2, true));
  EXPECT_EQ(tree_->GetSelectedRow(), 3);
  EXPECT_FALSE(tree_->SelectRule(root_->GetChild(0), 3, false));
}

TEST_F(StyleRuleTreeTest, APageWithoutSheetsSaysSoAndHiddenSheetsStayListedInert) {
  const std::string none = "(" + Text(u"cssPanel/tree/No Styles Defined") + ")";
  const std::string hidden = " \"" + Text(u"cssPanel/tree/hidden") + "\"";
  struct Case {
    std::vector<const char*> hiddenURLs;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {{}, {"0:" + none}},
      {{"C:\\site\\css\\old.css", "file:///C:/site/other.css"},
       {"0:" + none, "0:old.css" + hidden, "0:other.css" + hidden}},
  };
  for (const Case& c : cases) {
    OpenPage("", "<p>x</p>");
    for (const char* url : c.hiddenURLs) root_->SetHidden(CString(pl::FromUtf8(url)), true);
    Show(root_.get());
    EXPECT_EQ(Rows(), c.rows);
    StyleFolder* folder = nullptr;
    for (int row = 0; row < static_cast<int>(c.rows.size()); ++row) {
      EXPECT_EQ(Entry(row, folder), -1) << row;
      EXPECT_EQ(folder, nullptr);
    }
    // The placeholder gives no entry either, but through the position check in GetSelectedEntry
    // and not through the inert flag.
    EXPECT_FALSE(tree_->IsInertRow(0)) << "the placeholder";
    for (int row = 1; row < static_cast<int>(c.rows.size()); ++row) EXPECT_TRUE(tree_->IsInertRow(row)) << row;
  }
}

TEST_F(StyleRuleTreeTest, SameNamedSheetsAreKeyedApart) {
  WriteSheet("a/site.css", ".one { color: red }");
  WriteSheet("b/site.css", ".two { color: red }");
  OpenPage("<link rel=\"stylesheet\" href=\"a/site.css\"><link rel=\"stylesheet\" href=\"b/site.css\">", "<p>x</p>");
  Show(root_.get());
  CString first;
  CString second;
  tree_->GetItemKey(0, first);
  // The second sheet is at row 2 because the first one's only rule takes row 1.
  tree_->GetItemKey(2, second);
  EXPECT_EQ(first, u"key|root folder|site.css::0");
  EXPECT_EQ(second, u"key|root folder|site.css::1");
  EXPECT_EQ(tree_->FindItemByKey(0, second), 2);
  // The search starts at the given row and does not wrap, so from row 3 the match at row 2 is not
  // found.
  EXPECT_EQ(tree_->FindItemByKey(3, second), -1);
}

TEST_F(StyleRuleTreeTest, ConfigurationSheetsAreOneInertRowInAnyCase) {
  for (const char* scheme : {"qvres:", "QvReS:"}) {
    OpenPage(std::string("<link rel=\"stylesheet\" href=\"") + scheme + "//user_interface.css\">", "<p>x</p>");
    Show(root_.get());
    // A single row is expected: neither rules nor a placeholder may follow a configuration sheet.
    ASSERT_EQ(Rows(), std::vector<std::string>{"0:user_interface.css \"" + Text(u"cssPanel/tree/internal") + "\""});
    EXPECT_TRUE(tree_->IsInertRow(0));
    StyleFolder* folder = nullptr;
    EXPECT_EQ(Entry(0, folder), -1);
  }
}

TEST_F(StyleRuleTreeTest, IndexKeepsOneNamePerClassWithEveryDefiningSheet) {
  WriteSheet("one.css", ".note { color: red }\n#top { color: red }\n");
  WriteSheet("two.css", "p.note { color: blue }\n.Aside { margin: 0 }\n");
  OpenPage("<link rel=\"stylesheet\" href=\"one.css\"><link rel=\"stylesheet\" href=\"two.css\">", "<p>x</p>");
  StyleClassIndex index;
  index.Rebuild(root_.get());
  ASSERT_EQ(index.ClassNames(), (std::vector<CString>{u"Aside", u"note"}));
  EXPECT_EQ(index.IdNames(), std::vector<CString>{u"top"});
  // Position 1 is "note", which both sheets define: one as a plain class, the other on a p
  // element. Its keys come in the order of the sheets, each with the selector as written there.
  const std::vector<SelectorStringKey>& keys = index.KeysOf(1);
  // This has to stop the test on failure, since the lines below index into the keys.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].selector, u".note");
  EXPECT_EQ(keys[0].folder.get(), root_->GetChild(0));
  EXPECT_EQ(keys[1].selector, u"p.note");
  EXPECT_EQ(keys[1].folder.get(), root_->GetChild(1));
  // Rebuilding from no folder must drop the names of the page before.
  index.Rebuild(nullptr);
  EXPECT_TRUE(index.ClassNames().empty());
}

}  // namespace
