// The "connect:" links and the key manager addresses they stand for, both
// ways, defaults filled in and left out.
#include "server/ckm/server_address.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace {

// The cases differ in what the link leaves out. "connect:host/" has a path, if only a slash, so it
// gets "/ckm" and not the default path, and the last case has no prefix and comes back unchanged,
// without a port.
TEST(ServerAddress, ALinkGivesTheServiceAddressWithTheDefaultsFilledIn) {
  const struct {
    const char16_t* link;
    const char16_t* address;
  } cases[] = {
      {u"connect:host", u"https://host:8900/quillory/ckm"},
      {u"CONNECT:host", u"https://host:8900/quillory/ckm"},
      {u"connect:http://h/x/", u"http://h:8900/x/ckm"},
      {u"connect:host/", u"https://host:8900/ckm"},
      {u"connect:host:99/a/ckm", u"https://host:99/a/ckm"},
      {u"connect:host%3A8080", u"https://host:8080/quillory/ckm"},
      {u"https://host/quillory/ckm", u"https://host/quillory/ckm"},
  };
  for (const auto& c : cases) {
    CString text(c.link);
    ConnectLinkToServiceAddress(text);
    EXPECT_EQ(text, c.address) << pl::ToUtf8(std::u16string_view(c.link));
  }
}

// "/quillory" alone is shortened like the full default path. Port 8080 and the http scheme differ
// from the defaults and stay in the link.
TEST(ServerAddress, AServiceAddressGivesTheShortestLink) {
  const struct {
    const char16_t* address;
    const char16_t* link;
  } cases[] = {
      {u"https://host:8900/quillory/ckm", u"connect:host"},
      {u"https://host:8900/quillory", u"connect:host"},
      {u"http://host:8080/ckm", u"connect:http://host:8080/ckm"},
      {u"https://host/x/ckm", u"connect:host/x/ckm"},
  };
  for (const auto& c : cases) {
    CString text(c.address);
    ServiceAddressToConnectLink(text);
    EXPECT_EQ(text, c.link) << pl::ToUtf8(std::u16string_view(c.address));
  }
}

// Each link here is already in its shortest form, which is what lets it come back letter for
// letter; "CONNECT:host" would return with a lower-case prefix.
TEST(ServerAddress, ALinkSurvivesTheRoundTrip) {
  for (const char16_t* link : {u"connect:host", u"connect:http://host:8080/ckm", u"connect:host:9/a/ckm"}) {
    CString text(link);
    ConnectLinkToServiceAddress(text);
    ServiceAddressToConnectLink(text);
    EXPECT_EQ(text, link);
  }
}

// Port and path must survive, because just the authority is rebuilt from the resolved address.
TEST(ServerAddress, ResolvingReplacesTheHostNameByItsAddress) {
  QVVerIR::URI resolved;
  ASSERT_TRUE(ResolveServerAddress(u"https://localhost:8900/quillory/ckm", resolved));
  // Either loopback address is accepted, as machines differ in which one localhost gives first.
  EXPECT_TRUE(resolved.GetHost() == "127.0.0.1" || resolved.GetHost() == "::1") << resolved.GetHost();
  EXPECT_EQ(resolved.GetPort(), 8900);
  EXPECT_EQ(resolved.GetPath(), "/quillory/ckm");
  // The top-level name "invalid" is reserved and never registered, so the lookup is expected to
  // fail.
  EXPECT_FALSE(ResolveServerAddress(u"https://no-such-host.invalid/ckm", resolved));
}

}  // namespace
