/*
 * Pins down the pure string rules of the link dialog without opening a window. Each case passes a
 * literal to one function and compares the whole result, so a changed rule shows up as a differing
 * string. Only the tests of absolute and own-folder addresses need context: a set of base
 * addresses, or the address of the page being edited.
 */
#include "dialogs/links/link_address_rules.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace {

// One input and the exact text it must give; both stay valid because they point at string
// literals.
struct TextCase {
  const char16_t* given;
  const char16_t* expected;
};

// "C:\pages\docs\" first loses its trailing backslash, which leaves "docs"; "a.b.txt" is cut at
// its last dot only and keeps "a.b".
TEST(LinkAddressRulesTest, ProposedLinkTextsFollowThePathOrAddress) {
  for (const TextCase& c : {TextCase{u"C:\\pages\\docs\\", u"docs"}, TextCase{u"C:\\pages\\README", u"README"},
                            TextCase{u"C:\\pages\\a.b.txt", u"a.b"}})
    EXPECT_EQ(LinkTextForLocalPath(c.given), CString(c.expected));
  // "x.com" keeps its ending as a host would, while "x.COM" becomes "x", so the kept endings match
  // in lower case only.
  for (const TextCase& c :
       {TextCase{u"http://x.com", u"x.com"}, TextCase{u"http://x.com/", u"x.com"}, TextCase{u"http://h/a/b.html", u"b"},
        TextCase{u"http://h.org/dir/", u"dir"}, TextCase{u"http://h/x.COM", u"x"}})
    EXPECT_EQ(LinkTextForWebAddress(c.given), CString(c.expected));
}

TEST(LinkAddressRulesTest, MailAddressesKeepOneMailtoPrefix) {
  // A prefix already there is recognised in any letter case and keeps its spelling; it is not
  // written twice.
  EXPECT_EQ(EmailLinkAddress(u"x@y"), CString(u"mailto:x@y"));
  EXPECT_EQ(EmailLinkAddress(u"MAILTO:x@y"), CString(u"MAILTO:x@y"));
  EXPECT_EQ(EmailLinkAddress(u""), CString());
  CString box;
  EXPECT_TRUE(EmailBoxText(u"Mailto:x@y", box));
  EXPECT_EQ(box, CString(u"x@y"));
  EXPECT_FALSE(EmailBoxText(u"http://x", box));
}

TEST(LinkAddressRulesTest, AddressesAreMadeAbsoluteAgainstTheDocumentOrThePage) {
  LinkAddressBases bases;
  bases.documentAddress = u"http://site.test/dir/page.html";
  bases.pageAddress = u"http://site.test/dir/page.html";
  EXPECT_EQ(AbsolutizeLinkAddress(u"#name", bases), CString(u"http://site.test/dir/page.html#name"));
  // A relative path replaces the last part of the page address, so "page.html" gives way to
  // "other.html" and the fragment stays.
  EXPECT_EQ(AbsolutizeLinkAddress(u"other.html#top", bases), CString(u"http://site.test/dir/other.html#top"));
  EXPECT_EQ(AbsolutizeLinkAddress(u"mailto:x@y", bases), CString(u"mailto:x@y"));
  EXPECT_EQ(AbsolutizeLinkAddress(u"http://other.test/a.html", bases), CString(u"http://other.test/a.html"));
}

TEST(LinkAddressRulesTest, AddressesWithinThePagesFolderAreWrittenRelativeToIt) {
  const CString page = u"file:///Z|/pages/dir/page.html";
  // "Z|" and "Z%7C" must count as the same drive. A query makes the address more than a bare
  // fragment, so the file name stays in front of it.
  for (const TextCase& c : {
           TextCase{u"file:///Z|/pages/dir/page.html#top", u"#top"},
           TextCase{u"file:///Z%7C/pages/dir/page.html#top", u"#top"},
           TextCase{u"file:///Z|/pages/dir/page.html?q=1#top", u"page.html?q=1#top"},
           TextCase{u"file:///Z|/pages/dir/other.html#sec", u"other.html#sec"},
           TextCase{u"file:///Z|/pages/dir/sub/a%20b.html", u"sub/a%20b.html"},
           TextCase{u"file:///Z|/pages/dir/", u"./"},
           TextCase{u"file:///Z|/pages/up.html", u""},
           TextCase{u"http://site.test/dir/page.html#top", u""},
           TextCase{u"other.html#sec", u""},
       }) {
    SCOPED_TRACE(pl::ToUtf8(c.given));
    EXPECT_EQ(LinkAddressWithinOwnFolder(c.given, page), CString(c.expected));
  }
}

TEST(LinkAddressRulesTest, FragmentsQueriesAndTargets) {
  EXPECT_EQ(FragmentOf(u"a.html?q=1#f"), CString(u"f"));
  EXPECT_TRUE(HasQuery(u"a.html?q=1#f"));
  // A "?" behind the "#" belongs to the fragment and starts no query.
  EXPECT_FALSE(HasQuery(u"a.html#f?x"));
  EXPECT_EQ(WithoutFragmentAndQuery(u"a.html?q#f"), CString(u"a.html"));
  EXPECT_EQ(WithFragment(u"a.html#old", u"#new"), CString(u"a.html#new"));
  EXPECT_EQ(WithFragment(u"a.html#old", u""), CString(u"a.html"));
  EXPECT_EQ(LinkTargetValueOf(u""), kLinkTargetDefault);
  EXPECT_EQ(LinkTargetValueOf(u"_top"), kLinkTargetEntireWindow);
  EXPECT_EQ(LinkTargetValueOf(u"_blank"), kLinkTargetNewWindow);
  // A frame name has no fixed item, which is why -1 lies outside the enumeration.
  EXPECT_EQ(LinkTargetValueOf(u"menu"), -1);
  EXPECT_EQ(LinkTargetFor(kLinkTargetEntireWindow, u"x"), CString(u"_top"));
  EXPECT_EQ(LinkTargetFor(kLinkTargetFrame, u"menu"), CString(u"menu"));
  EXPECT_EQ(LinkTargetFor(kLinkTargetDefault, u"x"), CString());
}

}  // namespace
