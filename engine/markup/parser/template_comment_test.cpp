/*
 * Checks the comment grammar from the outside: which texts are keywords, which spans their
 * attributes get, what counts as a syntax error and which tags enclose content. Most checks go
 * through the full scan, with the dashes left in the text as the tokenizer would leave them. The
 * keyword matcher is also called directly, because the scan ties its case and "#" options together
 * and cannot show each of them alone.
 */
#include "engine/markup/parser/template_comment.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/names/tag_ids.h"

namespace {

struct KeywordCase {
  const char16_t* text;
  int tagId;
  bool endForm;
};

// The keyword grammar of template comments: exact case except the "#"
// keywords, an optional "#" before the others, and a word boundary after.
TEST(ScanTemplateComment, RecognisesKeywords) {
  const KeywordCase cases[] = {
      {u"-- TemplateBeginEditable name=\"a\" --", TAG_QVTEMPLATE_EDITABLE, false},
      {u"-- #TemplateBeginEditable name=\"a\" --", TAG_QVTEMPLATE_EDITABLE, false},
      {u"--TemplateEndEditable--", TAG_QVTEMPLATE_EDITABLE, true},
      {u"-- TemplateBeginEditablex --", 0, false},
      {u"-- TemplateBeginEditable_2 --", 0, false},
      {u"-- templatebegineditable name=\"a\" --", 0, false},
      {u"-- #begineditable \"doctitle\" --", TAG_QV_EDITABLE, false},
      {u"-- #ENDEDITABLE --", TAG_QV_EDITABLE, true},
      {u"-- InstanceBeginEditable name=\"a\" --", TAG_QVTINSTANCE_EDITABLE, false},
      {u"-- InstanceBegin template=\"/t.dwt\" --", TAG_QVTINSTANCE_FILEINSTANCE, false},
      {u"-- InstanceEnd --", TAG_QVTINSTANCE_FILEINSTANCE, true},
      {u"-- InstanceBeginRepeatEntry --", TAG_QVTINSTANCE_REPEATENTRY, false},
      {u"-- #BeginLibraryItem \"/Library/a.lbi\" --", TAG_QV_LIBITEM, false},
      {u"-- #EndLibraryItem --", TAG_QV_LIBITEM, true},
      {u"-- #tl6 --", TAG_QV_TL6, false},
      {u"--TL5--", TAG_QV_TL6, false},
      {u"-- a comment --", 0, false},
  };
  for (const KeywordCase& c : cases) {
    const TemplateCommentScan scan = ScanTemplateComment(c.text);
    // The message narrows each char16_t to a char, which keeps the text readable because the cases
    // are ASCII.
    EXPECT_EQ(scan.tagId, c.tagId) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(scan.endForm, c.endForm);
  }
}

// Attribute spans let the parser keep each form as written; a nameless
// value has an empty name.
TEST(ScanTemplateComment, GivesAttributeSpans) {
  const std::u16string text = u"-- #BeginEditable \"title\" name='x' --";
  const TemplateCommentScan scan = ScanTemplateComment(text);
  ASSERT_FALSE(scan.syntaxError);
  ASSERT_EQ(scan.attributes.size(), 2u);
  const TemplateCommentAttribute& nameless = scan.attributes[0];
  EXPECT_EQ(nameless.nameStart, nameless.nameEnd);
  // The span from formStart to valueStart takes in the blank and the opening quote, so joining the
  // spans gives back the written form.
  EXPECT_EQ(text.substr(nameless.formStart, nameless.valueStart - nameless.formStart), u" \"");
  EXPECT_EQ(text.substr(nameless.valueStart, nameless.valueEnd - nameless.valueStart), u"title");
  const TemplateCommentAttribute& named = scan.attributes[1];
  EXPECT_EQ(text.substr(named.nameStart, named.nameEnd - named.nameStart), u"name");
  EXPECT_EQ(named.quote, u'\'');
  // The blank before the dashes is not part of an attribute, so it heads the remaining text.
  EXPECT_EQ(text.substr(scan.attributesEnd), u" --");
}

// The four texts fail at different points: no quote after "=", no closing quote, and twice a blank
// inside or after a name before any "=". The tag must still be recognised each time.
TEST(ScanTemplateComment, FlagsSyntaxErrors) {
  for (const char16_t* text : {u"-- TemplateParam name=unquoted --", u"-- TemplateParam name=\"open --",
                               u"-- TemplateParam na me=\"x\" --", u"-- TemplateParam name --"}) {
    const TemplateCommentScan scan = ScanTemplateComment(text);
    EXPECT_EQ(scan.tagId, TAG_QVTEMPLATE_PARAM);
    EXPECT_TRUE(scan.syntaxError);
  }
  // End keywords read no attributes.
  EXPECT_FALSE(ScanTemplateComment(u"-- TemplateEndIf junk= --").syntaxError);
}

// Covers case and "#" separately. In #beginEDITABLE"a" the keyword takes 14 characters and the
// quote after it serves as the word boundary, so no blank is needed.
TEST(MatchCommentKeyword, MatchesAsAWordByCaseAndHash) {
  struct Case {
    std::u16string_view text;
    std::u16string_view keyword;
    bool exact;
    bool hashAllowed;
    size_t end;  // 0 when it does not match
  };
  const Case cases[] = {
      {u"InstanceParam name", u"InstanceParam", true, true, 13},
      {u"#InstanceParam", u"InstanceParam", true, true, 14},
      {u"#InstanceParam", u"InstanceParam", true, false, 0},
      {u"instanceparam", u"InstanceParam", true, true, 0},
      {u"#beginEDITABLE\"a\"", u"#BeginEditable", false, false, 14},
      {u"##BeginEditable", u"#BeginEditable", false, true, 0},
      {u"InstanceParams", u"InstanceParam", true, true, 0},
      {u"Instance", u"InstanceParam", true, true, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    size_t end = 0;
    // An expected end of 0 doubles as "no match", which works because a keyword with characters in
    // it can never end at 0.
    EXPECT_EQ(MatchCommentKeyword(c.keyword, c.text, 0, c.exact, c.hashAllowed, &end), c.end != 0) << "case " << i;
    if (c.end) {
      EXPECT_EQ(end, c.end) << "case " << i;
    }
  }
}

// An element encloses when the table has an end keyword for it. The version marker tag has no row
// there at all, so it must give false too.
TEST(ScanTemplateComment, KnowsWhichElementsEnclose) {
  EXPECT_TRUE(IsEnclosingTemplateCommentTag(TAG_QVTINSTANCE_EDITABLE));
  EXPECT_TRUE(IsEnclosingTemplateCommentTag(TAG_QV_LIBITEM));
  EXPECT_FALSE(IsEnclosingTemplateCommentTag(TAG_QVTEMPLATE_PARAM));
  EXPECT_FALSE(IsEnclosingTemplateCommentTag(TAG_QVTEMPLATE_INFO));
  EXPECT_FALSE(IsEnclosingTemplateCommentTag(TAG_QV_TL6));
}

}  // namespace
