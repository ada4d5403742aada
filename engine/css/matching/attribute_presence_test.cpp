/*
 * Checks the quick test for an attribute against the real read, for runs that hold the style
 * attribute in different ways or not at all. A "no" must be exact, while a "yes" may be too
 * cautious.
 */
#include "engine/css/matching/attribute_presence.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/css/matching/style_test_page.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/translated_attrs.h"

namespace {

// Where the quick answer says no, reading the value must give the default;
// each way a value can be held makes it say yes.
TEST(AttributePresence, AnElementSaidToHoldNoValueReadsTheDefault) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  struct Case {
    const char* name;
    ::Run* run;
    bool may;
  };
  ::Run* bare = page.Element(body, TAG_P);
  ::Run* internalOnly = page.Element(body, TAG_P);
  // These pairs make the internal list non-empty, so the answer has to come from looking up the
  // translated id and not from the list being empty.
  internalOnly->internalAttrs.SetString(ATTR_ABSOLUTELY_POSITIONED, u"1");
  internalOnly->internalAttrs.SetString(ATTR_ID, u"x");
  ::Run* translated = page.Element(body, TAG_P);
  translated->internalAttrs.SetString(ATTR_ID, u"x");
  translated->internalAttrs.SetString(GetTranslatedAttrId(ATTR_STYLE), u"position: absolute");
  ::Run* translatedNull = page.Element(body, TAG_P);
  // A translated null is still a stored value, so the answer must be yes and the full read decides
  // what it means.
  translatedNull->internalAttrs.SetString(GetTranslatedAttrId(ATTR_STYLE), kTranslatedNullValue);
  ::Run* markup = page.Element(body, TAG_P, {{ATTR_STYLE, u"color: red"}});
  ::Run* otherMarkup = page.Element(body, TAG_P, {{ATTR_CLASS, u"c"}});
  // The last case is yes although the run has only a class: any markup entry is enough, whatever
  // its name.
  const Case cases[] = {
      {"no attributes", bare, false},           {"internal pairs of other attributes", internalOnly, false},
      {"a translated value", translated, true}, {"a translated null", translatedNull, true},
      {"the markup attribute", markup, true},   {"another markup attribute", otherMarkup, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MayHaveAttribute(*c.run, ATTR_STYLE), c.may) << c.name;
    if (!MayHaveAttribute(*c.run, ATTR_STYLE))
      EXPECT_EQ(std::u16string_view(c.run->GetAttribute(ATTR_STYLE, u"default", false)), u"default") << c.name;
  }
  EXPECT_EQ(std::u16string_view(translated->GetAttribute(ATTR_STYLE, u"default", false)), u"position: absolute");
}

}  // namespace
