/*
 * Checks parsing and matching of media queries through the public calls alone: a table of queries
 * answered at two view sizes, matching with no known size, and the log of size answers. Each test
 * parses its text afresh and shares no state with the others.
 */
#include "engine/css/rules/media_query.h"

#include <gtest/gtest.h>

#include "engine/css/parsing/style_test_support.h"

namespace {

// Queries read at an 800 x 600 view on screen, and at 500 x 700.
TEST(MediaQuery, QueriesMatchAsABrowserAtTheViewsSize) {
  const struct {
    // The query text, followed by the answers expected at 800 x 600 and at 500 x 700. Where the
    // two differ, the size decided; the limits 800px and 799px pin down that "max-width" includes
    // its own value.
    const char16_t* media;
    bool wide;
    bool narrow;
  } cases[] = {
      {u"", true, true},
      {u"screen", true, true},
      {u"print", false, false},
      {u"(max-width:1023px)", true, true},
      {u"screen and (max-width:600px)", false, true},
      {u"only screen and (min-width: 768px)", true, false},
      {u"screen and (min-width:601px) and (max-width:900px)", true, false},
      {u"(max-width: 800px)", true, true},
      {u"(max-width: 799px)", false, true},
      {u"(min-width: 40em)", true, false},
      {u"(max-width: 37.5rem)", false, true},
      {u"not screen and (max-width:600px)", true, false},
      {u"not print", true, true},
      {u"print, (max-width:600px)", false, true},
      {u"(orientation: portrait)", false, true},
      {u"(orientation:landscape)", true, false},
      {u"(max-height: 650px)", true, false},
      {u"(width >= 600px)", true, false},
      {u"(600px < width)", true, false},
      {u"(400px <= width <= 700px)", false, true},
      {u"screen and (color)", true, true},
      {u"(monochrome)", false, false},
      {u"(hover: hover) and (pointer: fine)", true, true},
      {u"(pointer: coarse)", false, false},
      {u"(prefers-color-scheme: dark)", false, false},
      {u"(prefers-reduced-motion: reduce)", false, false},
      {u"(-webkit-min-device-pixel-ratio: 2), (min-resolution: 192dpi)", false, false},
      {u"(max-resolution: 1dppx)", true, true},
      {u"(min-width)", false, false},
      {u"(max-width: 600)", false, false},
      {u"(unknown-feature: 1)", false, false},
      {u"screen and", false, false},
      {u"screen (max-width:600px)", false, false},
      {u"screen, (bogus", true, true},
  };
  for (const auto& c : cases) {
    // One parsed list serves both sizes, which also shows that matching keeps nothing from the
    // first size.
    const MediaQueryList list = MediaQueryList::Parse(c.media);
    EXPECT_EQ(list.Matches({u"screen", {800, 600}, nullptr}), c.wide) << U8(c.media);
    EXPECT_EQ(list.Matches({u"screen", {500, 700}, nullptr}), c.narrow) << U8(c.media);
  }
}

// A size not known yet holds every size condition; the type still decides.
TEST(MediaQuery, AnUnknownSizeHoldsEverySizeCondition) {
  EXPECT_TRUE(MediaQueryList::Parse(u"screen and (max-width:600px)").Matches({u"screen", {}, nullptr}));
  // The type fails before the size is asked, so the unknown size cannot rescue the query.
  EXPECT_FALSE(MediaQueryList::Parse(u"print and (max-width:600px)").Matches({u"screen", {}, nullptr}));
}

// The log tells whether a new size would change what matched: only the
// conditions that were asked count.
TEST(MediaQuery, TheLogTellsWhenANewSizeChangesTheAnswers) {
  MediaSizeLog log;
  const MediaQueryList list = MediaQueryList::Parse(u"screen and (max-width:600px), print and (min-width:100px)");
  // At 800 the first query logs a failed "max-width:600px"; the second stops at its type, so its
  // "min-width" is not logged.
  EXPECT_FALSE(list.Matches({u"screen", {800, 600}, &log}));
  EXPECT_FALSE(log.ChangesAt({700, 600}));
  EXPECT_FALSE(log.ChangesAt({800, 300}));
  // 600 <= 600 holds where the log says it did not, so the answer changes.
  EXPECT_TRUE(log.ChangesAt({600, 600}));
  log.Clear();
  // At 300 the cleared condition would have answered differently; with no entries left there is
  // nothing to compare.
  EXPECT_FALSE(log.ChangesAt({300, 300}));
}

}  // namespace
