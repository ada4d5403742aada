/*
 * Tests setting and removing single font properties on elements of small pages and reads the
 * outcome back as attribute and rule text. OpenStyled comes first in each test: it parses a page
 * with the given sheet and body and fills page_, whose sheet the writes then receive as folder.
 * The tests cover a style kept inline, the choice between reusing and creating a class, and plain
 * attributes when styles are off.
 */
#include "engine/edit/styles/font_style_writes.h"

#include "engine/css/sheets/style_folder.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/styles/doc_font_styles.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

class FontStyleWritesTest : public EditTestPage {
 protected:
  void OpenStyled(const std::string& sheet, const std::string& body) {
    OpenPage("<html><head><title>t</title><style>" + sheet + "</style></head><body>" + body + "</body></html>");
    page_ = FindPageStyleSheet(*doc_);
    ASSERT_NE(page_.sheet, nullptr);
  }
  // A missing attribute reads as "(none)", so a removed STYLE is told apart from an empty one.
  std::string Attr(::Run* run, int attrId) {
    const char16_t* value = run->GetAttribute(attrId, nullptr, false);
    return value ? pl::ToUtf8(std::u16string_view(value)) : "(none)";
  }
  std::string Rule(const char16_t* selector) {
    ::Rule* rule = page_.sheet->FindRule(CString(selector));
    if (!rule) return "(none)";
    CString text;
    rule->GetDeclarationsText(text);
    text.Trim();
    return pl::ToUtf8(text.View());
  }

  PageStyleSheet page_;
};

TEST_F(FontStyleWritesTest, AStyleSetAsideStaysInlineWithTheNewProperty) {
  OpenStyled("p { margin: 0 }", "<p>a <span style=\"margin: 0\">one</span> b</p>");
  ::Run* span = FindTag(TAG_SPAN, 0);
  // keepInline is true, so although a sheet is passed the color joins the existing STYLE after the
  // margin and no class is made.
  SetStylePropertyOnElement(span, 30, CString(u"red"), page_.sheet, nullptr, true);
  EXPECT_EQ(Attr(span, ATTR_STYLE), "margin: 0; color: red");
  EXPECT_EQ(Attr(span, ATTR_CLASS), "(none)");
  // Without keepInline the whole style goes into a new class.
  SetStylePropertyOnElement(span, 37, CString(u"12px"), page_.sheet, nullptr, false);
  EXPECT_EQ(Attr(span, ATTR_STYLE), "(none)");
  EXPECT_EQ(Attr(span, ATTR_CLASS), "style1");
  EXPECT_EQ(Rule(u".style1"), "margin: 0; color: red; font-size: 12px");
}

TEST_F(FontStyleWritesTest, OnlyAutoCreatedClassesAreReusedWhenThePreferenceSaysSo) {
  for (const bool onlyAuto : {false, true}) {
    // The lambda below must convert to a plain function pointer and so cannot capture; a static
    // local is readable from it without a capture.
    static bool preference = false;
    preference = onlyAuto;
    GetStyleRoleSettings().onlyAutoUseAutoCreated = [] { return preference; };
    OpenStyled(".mine { color: red }", "<p>a <span>one</span> b</p>");
    ::Run* span = FindTag(TAG_SPAN, 0);
    // .mine already declares color: red. It is reused while the preference is false; when true it
    // does not count as auto-created, so style1 is made.
    SetFontAttribute(span, ATTR_COLOR, CString(u"red"), true, page_.sheet, nullptr, false);
    EXPECT_EQ(Attr(span, ATTR_CLASS), onlyAuto ? "style1" : "mine");
  }
  // The settings are shared by all callers, so the hook is cleared to keep the preference out of
  // later tests.
  GetStyleRoleSettings().onlyAutoUseAutoCreated = nullptr;
}

TEST_F(FontStyleWritesTest, FacesAreQuotedAndAttributesWithoutStyleModeStayAttributes) {
  OpenStyled("p { margin: 0 }", "<p>a <span>one</span> <font>two</font></p>");
  ::Run* span = FindTag(TAG_SPAN, 0);
  // With a null folder the value stays in STYLE. The name with spaces gets quotes, serif does not.
  SetFontAttribute(span, ATTR_FACE, CString(u"Times New Roman,serif"), true, nullptr, nullptr, false);
  EXPECT_EQ(Attr(span, ATTR_STYLE), "font-family: \"Times New Roman\", serif");
  RemoveFontProperty(span, ATTR_FACE, true, nullptr, nullptr);
  EXPECT_EQ(Attr(span, ATTR_STYLE), "(none)");

  ::Run* font = FindTag(TAG_FONT, 0);
  // useStyles is false, so even with a sheet at hand the write goes to the COLOR attribute.
  SetFontAttribute(font, ATTR_COLOR, CString(u"red"), false, page_.sheet, nullptr, false);
  EXPECT_EQ(Attr(font, ATTR_COLOR), "red");
  EXPECT_EQ(Attr(font, ATTR_STYLE), "(none)");
  RemoveFontProperty(font, ATTR_COLOR, false, page_.sheet, nullptr);
  EXPECT_EQ(Attr(font, ATTR_COLOR), "(none)");
}

}  // namespace
