/*
 * Runs the value, colour and selector checks over tables of typed texts. Each table sets accepted
 * texts beside near misses, so that a failing row points to the rule that changed.
 */
#include "styles-ui/fields/css_value_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/strings/utf.h"

namespace {

std::string ValueText(const CString& text) { return pl::ToUtf8(text.View()); }

TEST(CSSValueText, ValueListsAndSingleNumbers) {
  // Each text is judged twice. Without the flag even "12" is only of the wrong form, so the first
  // column never holds the accepted verdict; "12;" and "{" are invalid either way.
  const struct {
    const char16_t* text;
    int listed;  // without the number flag
    int number;  // with it
  } cases[] = {
      {u"12", kCSSValueWrongForm, kCSSValueAccepted},    {u"-3", kCSSValueWrongForm, kCSSValueAccepted},
      {u"12px", kCSSValueWrongForm, kCSSValueWrongForm}, {u"12 13", kCSSValueWrongForm, kCSSValueWrongForm},
      {u"bold", kCSSValueWrongForm, kCSSValueWrongForm}, {u"12;", kCSSValueInvalid, kCSSValueInvalid},
      {u"{", kCSSValueInvalid, kCSSValueInvalid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckCSSValueText(c.text, false), c.listed) << ValueText(c.text);
    EXPECT_EQ(CheckCSSValueText(c.text, true), c.number) << ValueText(c.text);
  }
}

TEST(CSSValueText, ColourTextsGetTheirHashInLowerCase) {
  // "FF0000" is rewritten in place and read back the same. "ff00" has four digits and gets no
  // hash, and "#00F" is four characters long with its hash, so its case is kept.
  const struct {
    const char16_t* text;
    const char* rewritten;
    const char* result;
  } cases[] = {
      {u"FF0000", "#ff0000", "#ff0000"},
      {u"AbC", "#abc", "#abc"},
      {u"ff00", "ff00", "ff00"},
      {u"red", "red", "red"},
      {u"#00F", "#00F", "#00F"},
      {u"GGGGGG", "GGGGGG", "GGGGGG"},
      {u"", "", ""},
  };
  for (const auto& c : cases) {
    // A copy, because the call rewrites its first argument and the messages still need the
    // original.
    CString text = c.text;
    CString result;
    NormalizeColorText(text, result);
    EXPECT_EQ(ValueText(text), c.rewritten) << ValueText(c.text);
    EXPECT_EQ(ValueText(result), c.result) << ValueText(c.text);
  }
}

TEST(CSSValueText, SelectorTextsOfEachKind) {
  // 256 characters with the dot, one too many. Without the dot it is 255 and passes as a tag name,
  // since an unknown element name is accepted.
  const std::u16string longName = u"." + std::u16string(255, u'a');
  // The class rows each break one condition: an element name, a second part, an id or a
  // pseudo-class. "p, h1" is two selectors and fails as a tag but would do as a list, and the last
  // row has a letter outside Latin-1.
  const struct {
    std::u16string text;
    int kind;
    bool valid;
  } cases[] = {
      {u".note", kSelectorClassOnly, true},
      {u"p.note", kSelectorClassOnly, false},
      {u".note p", kSelectorClassOnly, false},
      {u"p", kSelectorClassOnly, false},
      {u"#main", kSelectorClassOnly, false},
      {u".note:hover", kSelectorClassOnly, false},
      {u"p", kSelectorTagOnly, true},
      {u"p.note", kSelectorTagOnly, false},
      {u"p, h1", kSelectorTagOnly, false},
      {u"p, h1 > em", kSelectorAnyList, true},
      {u"p {", kSelectorAnyList, false},
      {u"", kSelectorAnyList, false},
      {longName, kSelectorClassOnly, false},
      {longName.substr(1), kSelectorTagOnly, true},
      {u".n\u0101me", kSelectorClassOnly, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidSelectorText(CString(c.text), c.kind), c.valid) << pl::ToUtf8(c.text) << " kind " << c.kind;
}

}  // namespace
