/*
 * Checks GetLocation on a table of addresses with a query, a fragment, both or neither; the host
 * is dropped as well, and the path keeps its letter case, as in /Library/nav.lbi.
 */
#include "server/admin/records/shared_asset.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedAssetTest, TheLocationIsTheAddressPathWithoutQueryOrFragment) {
  struct Case {
    const char16_t* address;
    const char16_t* location;
  };
  const Case cases[] = {
      {u"http://www.example.test/images/logo.gif", u"/images/logo.gif"},
      {u"http://www.example.test/Library/nav.lbi?v=2", u"/Library/nav.lbi"},
      {u"http://www.example.test/media/intro.swf#start", u"/media/intro.swf"},
      {u"http://www.example.test/x/c.gif?x=1#y", u"/x/c.gif"},
  };
  for (const Case& c : cases) {
    SharedAsset asset;
    asset.address = c.address;
    EXPECT_EQ(asset.GetLocation(), CString(c.location)) << ToUtf8(CString(c.address));
  }
}

}  // namespace
