// Addresses written relative to the page that links to them.
#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "script/api/workflow/page_relative_url.h"

// An address is shortened only when its scheme and host match the page's, the host without regard
// to case. Seen from /site/page.htm, /other/x.gif climbs one folder to ../other/x.gif; another
// host or ftp leaves the address whole, and one that is already relative passes through unchanged.
TEST(PageRelativeUrlTest, AddressesOfOneServerBecomeRelative) {
  const struct {
    const char16_t* address;
    const char16_t* page;
    const char* relative;
  } cases[] = {
      {u"http://a.test/site/images/x.gif", u"http://a.test/site/page.htm", "images/x.gif"},
      {u"http://a.test/site/x.gif", u"http://A.TEST/site/index.htm", "x.gif"},
      {u"http://a.test/other/x.gif", u"http://a.test/site/page.htm", "../other/x.gif"},
      {u"http://b.test/site/x.gif", u"http://a.test/site/page.htm", "http://b.test/site/x.gif"},
      {u"ftp://a.test/site/x.gif", u"http://a.test/site/page.htm", "ftp://a.test/site/x.gif"},
      {u"x.gif", u"http://a.test/site/page.htm", "x.gif"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pl::ToUtf8(RelativeToPage(c.address, c.page).View()), c.relative) << pl::ToUtf8(c.address);
  }
}
