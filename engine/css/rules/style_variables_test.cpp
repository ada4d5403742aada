/*
 * Runs SubstituteVariables over a table of texts, with a small map as the custom properties, and
 * compares each result with the expected text or with none.
 */
#include "engine/css/rules/style_variables.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(StyleVariables, ReferencesTakeTheValueOrTheFallback) {
  // The blanks around 4px show that values are trimmed when put in, --both that values are
  // substituted themselves, and --loop that a reference to itself ends without a result.
  const std::map<std::u16string, std::u16string> custom = {{u"--gap", u" 4px "},
                                                           {u"--main", u"#c82828"},
                                                           {u"--both", u"var(--gap) var(--main)"},
                                                           {u"--loop", u"var(--loop)"}};
  const CustomPropertyLookup lookup = [&custom](std::u16string_view name) -> std::optional<std::u16string> {
    // The map's keys are strings, so the view is copied for the search.
    const auto found = custom.find(std::u16string(name));
    if (found == custom.end()) return std::nullopt;
    return found->second;
  };
  const struct Case {
    const char16_t* text;
    const char16_t* substituted;  // null: the value does not resolve
  } cases[] = {
      {u"var(--gap)", u"4px"},
      {u"1px solid var(--main)", u"1px solid #c82828"},
      {u"VAR( --main )", u"#c82828"},
      {u"var(--both)", u"4px #c82828"},
      {u"var(--none, blue)", u"blue"},
      {u"var(--none, var(--gap))", u"4px"},
      {u"var(--none, rgb(1, 2, 3))", u"rgb(1, 2, 3)"},
      {u"var(--none)", nullptr},
      {u"var(--loop)", nullptr},
      {u"var(main)", nullptr},
      {u"var(--gap", nullptr},
      {u"somevar(--gap)", u"somevar(--gap)"},
      {u"red", u"red"},
  };
  for (const Case& c : cases) {
    const std::optional<std::u16string> result = SubstituteVariables(c.text, lookup);
    // An assertion rather than an expectation: it leaves the test on a mismatch, so the comparison
    // below does not meet a null expected text.
    ASSERT_EQ(result.has_value(), c.substituted != nullptr) << std::string(c.text, c.text + 8);
    if (result) {
      EXPECT_EQ(*result, c.substituted);
    }
  }
}

}  // namespace
