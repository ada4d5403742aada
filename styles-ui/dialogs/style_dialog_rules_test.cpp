/*
 * Exercises the rule functions behind the two style dialogs by calling them directly, so no dialog
 * is shown. The name cases run tables of text through the check, the selector builder and the kind
 * guess. The sheet list cases open a page over written sheet files and compare the rows with the
 * folders of the page tree, while the address cases work on plain strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "styles-ui/dialogs/style_attach_dialog.h"
#include "styles-ui/dialogs/style_name_dialog.h"
#include "styles-ui/panel/testing/style_page_test.h"

namespace {

using StyleDialogRulesTest = StylePageTest;

// Text number 0 means accepted. "p" as a class is a valid ".p" but also a tag name, so it comes
// back as a question, while "1abc" is refused and its selector stays without a dot.
TEST_F(StyleDialogRulesTest, StyleNamesAreCheckedByKind) {
  struct Case {
    const char16_t* name;
    int kind;
    int textId;
    bool askYes;
    const char16_t* selector;
  };
  const Case cases[] = {
      {u"note", kStyleNameClass, 0, false, u".note"},
      {u".note", kStyleNameClass, 0, false, u".note"},
      {u"1abc", kStyleNameClass, 11223, false, u"1abc"},
      {u"p", kStyleNameClass, 11208, true, u".p"},
      {u"p", kStyleNameTag, 0, false, u"p"},
      {u"a:hover", kStyleNameAdvanced, 0, false, u"a:hover"},
  };
  for (const Case& c : cases) {
    const StyleNameVerdict verdict = CheckStyleName(c.name, c.kind);
    EXPECT_EQ(verdict.textId, c.textId) << pl::ToUtf8(c.name);
    EXPECT_EQ(verdict.askYes, c.askYes) << pl::ToUtf8(c.name);
    EXPECT_EQ(StyleSelectorText(c.name, c.kind), c.selector);
  }
  EXPECT_EQ(StyleNameKindOf(u"h1"), kStyleNameTag);
  EXPECT_EQ(StyleNameKindOf(u".x"), kStyleNameClass);
  EXPECT_EQ(StyleNameKindOf(u"div p, a:link"), kStyleNameAdvanced);
}

TEST_F(StyleDialogRulesTest, SheetListOffersANewFileThenTheAttachedSheets) {
  WriteSheet("main.css", ".a { color: red }");
  OpenPage("<link rel=\"stylesheet\" href=\"main.css\"><link rel=\"stylesheet\" href=\"qvres://user_interface.css\">",
           "<p>x</p>");
  const std::vector<StyleSheetChoice> choices = StyleSheetChoicesFor(*root_);
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].text, LookupNumberedString(11265));
  EXPECT_EQ(choices[0].folder, nullptr);
  EXPECT_EQ(choices[1].text, u"main.css");
  EXPECT_EQ(choices[1].folder, root_->GetChild(0));
  // The row is still shown, but its null folder keeps it from being used as a target.
  EXPECT_EQ(choices[2].folder, nullptr) << "a program sheet takes no styles";
}

// The page's own STYLE, where new styles go when no sheet is chosen, offers
// the page's sheets, itself among them.
TEST_F(StyleDialogRulesTest, APageStyleBlockOffersEverySheetOfThePage) {
  WriteSheet("main.css", ".a { color: red }");
  OpenPage("<link rel=\"stylesheet\" href=\"main.css\"><style>.b { color: blue }</style>", "<p>x</p>");
  ASSERT_EQ(root_->GetChildCount(), 2);
  StyleFolder* style = root_->GetChild(1);
  ASSERT_TRUE(style->IsEmbedded());
  const std::vector<StyleSheetChoice> choices = StyleSheetChoicesFor(*style);
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].folder, nullptr);
  EXPECT_EQ(choices[1].folder, root_->GetChild(0));
  EXPECT_EQ(choices[2].folder, style);
}

TEST_F(StyleDialogRulesTest, AttachAddressesListRememberAndCheck) {
  // "print" is dropped because "css/print.css", already listed, begins with it.
  const std::vector<CString> recent = {u"http://example.test/site.css", u"/work/site/css/print.css",
                                       u"/work/site/css/print", u"ftp://host/a.css"};
  const std::vector<CString> listed =
      StyleAttachAddressList(recent, u"file:///work/site/page.html", u"file:///work/site/");
  EXPECT_EQ(listed, (std::vector<CString>{u"http://example.test/site.css", u"css/print.css", u"ftp://host/a.css"}));
  // Without a page address there is nothing to be relative to, so the local path becomes a file
  // address.
  const std::vector<CString> unsaved = StyleAttachAddressList({u"/work/site/a.css"}, CString(), CString());
  EXPECT_EQ(unsaved, std::vector<CString>{u"file:///work/site/a.css"});

  std::vector<CString> history;
  // Twenty additions leave s19 down to s5; adding S10 then pushes s19 to the second place.
  for (int i = 0; i < 20; ++i) RememberAttachedStyleSheet(history, CString(pl::FromUtf8("s" + std::to_string(i))));
  RememberAttachedStyleSheet(history, u"S10");
  ASSERT_EQ(history.size(), kRecentStyleSheetLimit);
  EXPECT_EQ(history.front(), u"S10");
  EXPECT_EQ(history[1], u"s19");

  // Only the document-relative form needs a saved page; a leading slash or a full web address is
  // enough without one.
  EXPECT_FALSE(IsAttachAddressAccepted(u"styles/main.css", false));
  EXPECT_TRUE(IsAttachAddressAccepted(u"/styles/main.css", false));
  EXPECT_TRUE(IsAttachAddressAccepted(u"http://host/main.css", false));
  EXPECT_TRUE(IsAttachAddressAccepted(u"styles/main.css", true));
}

}  // namespace
