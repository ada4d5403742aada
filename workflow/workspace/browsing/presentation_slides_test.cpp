/*
 * Runs a table of page and link pairs through GetPresentationSlideURL, checking the result and,
 * for accepted links, the address built.
 */
#include "workflow/workspace/browsing/presentation_slides.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace {

TEST(PresentationSlides, ANumberedLinkInThePresentationsFolderNamesASlide) {
  const struct {
    const char16_t* page;
    const char16_t* link;
    const char* slide;
  } cases[] = {
      {u"http://h/talks/deck.ppt", u"http://h/talks/12", "http://h/talks/deck.ppt#12"},
      {u"http://h/talks/DECK.PPT", u"http://h/talks/3", "http://h/talks/DECK.PPT#3"},
      {u"h/talks/deck.ppt", u"http://h/talks/sub/7", "http://h/talks/deck.ppt#7"},
      {u"http://h/talks/deck.ppt", u"http://h/talks/12a", nullptr},
      {u"http://h/talks/deck.ppt", u"http://h/talks/12#2", nullptr},
      {u"http://h/talks/deck.ppt", u"http://h/talks/0", nullptr},
      {u"http://h/talks/deck.ppt", u"http://h/other/12", nullptr},
      {u"http://h/talks/deck.ppt", u"http://elsewhere/talks/12", nullptr},
      {u"http://h/talks/deck.htm", u"http://h/talks/12", nullptr},
  };
  for (const auto& row : cases) {
    CString slide;
    const bool found = GetPresentationSlideURL(row.page, row.link, slide);
    // The link is printed on failure, since the rows share one loop.
    EXPECT_EQ(found, row.slide != nullptr) << pl::ToUtf8(row.link);
    if (row.slide) {
      EXPECT_EQ(pl::ToUtf8(slide.View()), row.slide);
    }
  }
}

}  // namespace
