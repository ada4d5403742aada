/*
 * Checks the offsets and addresses handed to the callback, both answers of the scan, and which
 * texts yield no address.
 */
#include "engine/css/tokens/style_urls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/strings/utf.h"

namespace {

struct Found {
  int start;
  int end;
  std::string url;
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) { *os << f.start << ".." << f.end << " " << f.url; }

bool Collect(int start, int end, const CString& url, void* user) {
  auto* found = static_cast<std::vector<Found>*>(user);
  found->push_back({start, end, pl::ToUtf8(url.View())});
  // Refuses to go on after the second address, so "e.png" is not collected and the scan answers
  // false.
  return found->size() < 2;
}

TEST(FindStyleURLs, OffsetsExcludeFunctionQuotesAndBlanks) {
  // Offsets count UTF-16 units of the text, also after characters beyond ASCII.
  const CString text(
      u"/* url(no.gif) */ p { background: url( \"a b.gif\" ) }\n"
      u".\u00e9 { x: url(c.png), url('d.png'), url(e.png) }");
  std::vector<Found> found;
  EXPECT_FALSE(FindStyleURLs(text, Collect, &found));
  ASSERT_EQ(found.size(), 2u);
  // The token starts at 34; "url(", a blank and a quote put the address at 40, and its 7
  // characters end at 47.
  EXPECT_EQ(found[0], (Found{40, 47, "a b.gif"}));
  EXPECT_EQ(text.Mid(found[1].start, found[1].end - found[1].start), CString(u"c.png"));

  std::vector<Found> none;
  // "url(a b)" is a function token and the import names its sheet by a string, so neither is
  // reported.
  EXPECT_TRUE(FindStyleURLs(CString(u"p { x: url(a b) } @import \"s.css\";"), Collect, &none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
