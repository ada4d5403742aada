#include "platform/net/verir/uri.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/net/verir/transcoder.h"
#include "platform/net/verir/uri_stream.h"
#include "platform/net/verir/verir_utils.h"

namespace QVVerIR {
namespace {

TEST(URI, ParsesAndWritesAddresses) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* query;
    const char* fragment;
    const char* written;
  };
  const Case cases[] = {
      {"ftp://user:pw@Host.example:2121/site/index.htm", "ftp", "host.example", 2121, "/site/index.htm", "", "",
       "ftp://user@host.example:2121/site/index.htm"},
      {"http://h/a%20b/c%23d.htm?x=1#top", "http", "h", 0, "/a b/c#d.htm", "x=1", "top",
       "http://h/a%20b/c%23d.htm?x=1#top"},
      {"http://h/100%25/caf%C3%A9", "http", "h", 0, "/100%/caf\xC3\xA9", "", "", "http://h/100%25/caf%C3%A9"},
      {"http://h/bad%zz", "http", "h", 0, "/bad%zz", "", "", "http://h/bad%25zz"},
      {"http://[::1]:8080/", "http", "[::1]", 8080, "/", "", "", "http://[::1]:8080/"},
      {"file:///home/me/a.htm", "file", "", 0, "/home/me/a.htm", "", "", "file:///home/me/a.htm"},
      {"sub/page.htm", "", "", 0, "sub/page.htm", "", "", "sub/page.htm"},
      {"http://h:99999/", "", "", 0, "", "", "", ""},
      {"http:///nohost", "", "", 0, "", "", "", ""},
  };
  for (const Case& c : cases) {
    URI uri(c.text);
    EXPECT_EQ(uri.GetScheme(), c.scheme) << c.text;
    EXPECT_EQ(uri.GetHost(), c.host) << c.text;
    EXPECT_EQ(uri.GetPort(), c.port) << c.text;
    EXPECT_EQ(uri.GetPath(), c.path) << c.text;
    EXPECT_EQ(uri.GetQuery(), c.query) << c.text;
    EXPECT_EQ(uri.GetFragment(), c.fragment) << c.text;
    EXPECT_EQ(uri.ToString(), c.written) << c.text;
    EXPECT_EQ(URI(uri.ToString()).GetPath(), uri.GetPath()) << c.text;
  }
}

TEST(URI, KeepsThePasswordOutOfItsText) {
  URI uri("ftp://me:top%20secret@host/");
  EXPECT_EQ(uri.GetPassword(), "top secret");
  EXPECT_EQ(uri.ToString(), "ftp://me@host/");
  EXPECT_EQ(uri.GetAuthority(), "me@host");
  EXPECT_TRUE(uri.SetAuthority("other@h2:21"));
  EXPECT_EQ(uri.GetPassword(), "top secret");
  EXPECT_FALSE(uri.SetAuthority("h:0"));
  EXPECT_EQ(uri.GetHost(), "h2");
}

TEST(URI, AnswersNamePartsAndFolders) {
  URI page("http://h/docs/report.final.htm");
  EXPECT_EQ(page.GetFilename(), "report.final.htm");
  EXPECT_EQ(page.GetExtension(), "htm");
  EXPECT_FALSE(page.IsDirectory());
  EXPECT_TRUE(URI("http://h/docs/").IsDirectory());
  EXPECT_EQ(URI("http://h/docs/").GetFilename(), "");
  EXPECT_TRUE(URI("FILE:///x").IsOfType("file"));
  page.SetQuery("a=1");
  page.SetFragment("f");
  EXPECT_EQ(page.ToString(), "http://h/docs/report.final.htm?a=1#f");
}

TEST(URI, ResolvesAndRelatesAddresses) {
  struct Case {
    const char* base;
    const char* path;
    bool asFolder;
    const char* result;  // null: refused
  };
  const Case chdirs[] = {
      {"ftp://h/site/", "pages", true, "ftp://h/site/pages/"},
      {"ftp://h/site", "pages/a.htm", false, "ftp://h/site/pages/a.htm"},
      {"ftp://h/site/", "../other/./x.htm", false, "ftp://h/other/x.htm"},
      {"ftp://h/site/", "/abs", true, "ftp://h/abs/"},
      {"ftp://h/site/", "..", true, "ftp://h/"},
      {"ftp://h/", "../..", true, nullptr},
      {"ftp://h/site/", "http://other/x", false, "http://other/x"},
  };
  for (const Case& c : chdirs) {
    URI uri(c.base);
    EXPECT_EQ(uri.ChDir(c.path, c.asFolder), c.result != nullptr) << c.base << " " << c.path;
    EXPECT_EQ(uri.ToString(), c.result ? c.result : c.base) << c.base << " " << c.path;
  }

  URI relative("../img/a%23b.gif");
  ASSERT_TRUE(relative.MakeAbsoluteURI(URI("http://h/site/pages/index.htm")));
  EXPECT_EQ(relative.ToString(), "http://h/site/img/a%23b.gif");
  URI tooHigh("../../../x");
  EXPECT_FALSE(tooHigh.MakeAbsoluteURI(URI("http://h/a/b")));
  URI backslashes("..\\..\\x");
  EXPECT_FALSE(backslashes.MakeAbsoluteURI(URI("http://h/a/b")));
  URI backslashInside("..\\img\\a.gif");
  ASSERT_TRUE(backslashInside.MakeAbsoluteURI(URI("http://h/site/pages/index.htm")));
  EXPECT_EQ(backslashInside.ToString(), "http://h/site/img/a.gif");

  struct Clean {
    const char* path;
    const char* clean;  // null: refused
  };
  const Clean cleans[] = {
      {"/site/a/../b", "/site/b"},
      {"a\\.\\b", "a/b"},
      {"/site/..\\..\\x", nullptr},
      {"../x", nullptr},
      {"a/b/../../", ""},
      {"/a/%2e%2e", "/a/%2e%2e"},
      {"/a/./", "/a/"},
      {"/", "/"},
  };
  for (const Clean& c : cleans) {
    const std::optional<std::string> clean = URI::SitePath(c.path);
    EXPECT_EQ(clean.has_value(), c.clean != nullptr) << c.path;
    if (clean && c.clean) {
      EXPECT_EQ(*clean, c.clean) << c.path;
    }
  }
  EXPECT_FALSE(URI::SitePath(std::string("a\0b", 3)));

  URI inside("http://h/site/img/a.gif");
  ASSERT_TRUE(inside.MakeRelativeURI(URI("http://h/site/index.htm"), false));
  EXPECT_EQ(inside.ToString(), "img/a.gif");
  URI beside("http://h/site/img/a.gif");
  EXPECT_FALSE(beside.MakeRelativeURI(URI("http://h/site/pages/index.htm"), false));
  ASSERT_TRUE(beside.MakeRelativeURI(URI("http://h/site/pages/index.htm"), true));
  EXPECT_EQ(beside.ToString(), "../img/a.gif");
  URI climbing("http://h/site/../x.gif");
  EXPECT_FALSE(climbing.MakeRelativeURI(URI("http://h/site/index.htm"), false));
  URI elsewhere("http://other/site/a.gif");
  EXPECT_FALSE(elsewhere.MakeRelativeURI(URI("http://h/site/"), true));

  struct Relation {
    const char* mine;
    const char* other;
    bool ignoreCase;
    int relation;
  };
  const Relation relations[] = {
      {"ftp://h/site/", "ftp://h/site/a/b.htm", false, 3},
      {"ftp://h/site/a/b.htm", "ftp://h/site", false, 1},
      {"ftp://h/site/", "ftp://H:21/site", false, 2},
      {"ftp://h/site", "ftp://h/site2/x", false, 0},
      {"ftp://h/Site/", "ftp://h/site/x", false, 0},
      {"ftp://h/Site/", "ftp://h/site/x", true, 3},
      {"ftp://h/site/", "ftp://h:2121/site/x", false, 0},
      {"ftp://h/", "ftp://h/anything", false, 3},
      // Dot segments in any spelling count, and a path that climbs out is
      // related to nothing.
      {"http://h/site/../x", "http://h/site/", false, 0},
      {"http://h/site/%2e%2e/x", "http://h/site/", false, 0},
      {"http://h/site/..%5Cx", "http://h/site/", false, 0},
      {"http://h/site/a/..\\b", "http://h/site/", false, 1},
      {"http://h/site/a/./../b", "http://h/site", false, 1},
      {"http://h/../site/x", "http://h/site/", false, 0},
      {"http://h/site/a%00b", "http://h/site/", false, 0},
  };
  for (const Relation& r : relations)
    EXPECT_EQ(URI(r.mine).GetRelation(URI(r.other), r.ignoreCase), r.relation) << r.mine << " " << r.other;
  EXPECT_TRUE(URI("ftp://h/a/b").IsUnderDirectory(URI("ftp://h/a/")));
}

// A segment whose escapes decode to a separator, NUL or a dot segment
// leaves the address in no site, even where the decoded path would stay
// inside; an escaped ordinary letter or dot inside a name does not.
TEST(URI, AnEscapedSeparatorOrDotSegmentRelatesToNothing) {
  const URI site("http://h/site/");
  const struct {
    const char* address;
    bool disguised;
  } cases[] = {
      {"http://h/site/a%2F..%2Fx", true},     {"http://h/site/a%5C..%5Cx", true},  {"http://h/site/a/%2e%2e/x", true},
      {"http://h/site/a/%2E/x", true},        {"http://h/site/a%00b", true},       {"http://h/site/a%2fb", true},
      {"http://h/site/a%2Eb/%41.htm", false}, {"http://h/site/d/../x.css", false}, {"http://h/site/a%20b/..%2e", false},
  };
  for (const auto& c : cases) {
    const URI address(c.address);
    EXPECT_EQ(address.HasDisguisedSegment(), c.disguised) << c.address;
    EXPECT_EQ(address.GetRelation(site) == 0, c.disguised) << c.address;
    EXPECT_EQ(site.GetRelation(address) == 0, c.disguised) << c.address;
    URI relative = address;
    EXPECT_EQ(relative.MakeRelativeURI(site, true), !c.disguised) << c.address;
  }
  // A link keeps its disguise when resolved against a page, and a page's
  // own disguise passes to the links resolved against it.
  URI link("a%2F..%2Fx.gif");
  ASSERT_TRUE(link.MakeAbsoluteURI(URI("http://h/site/p.htm")));
  EXPECT_EQ(link.GetRelation(site), 0);
  URI plain("x.gif");
  ASSERT_TRUE(plain.MakeAbsoluteURI(URI("http://h/site/%2e/p.htm")));
  EXPECT_TRUE(plain.HasDisguisedSegment());
}

TEST(URI, ConvertsLocalPathsAndTypedAddresses) {
  URI local = URI::LocalPathToURI("/home/me/My #1 caf\xC3\xA9.htm");
  EXPECT_EQ(local.ToString(), "file:///home/me/My%20%231%20caf%C3%A9.htm");
  EXPECT_EQ(URI(local.ToString()).ToLocalPath(), "/home/me/My #1 caf\xC3\xA9.htm");
  EXPECT_EQ(URI("http://h/x").ToLocalPath(), "");
  // A drive as local pages name it is the drive's native folder (Z: is the
  // root); a drive not mapped stays as written.
  EXPECT_EQ(URI("file:///Z%7C/home/me/a%20b.htm").ToLocalPath(), "/home/me/a b.htm");
  EXPECT_EQ(URI("file:///Z|/home/me/").ToLocalPath(), "/home/me/");
  EXPECT_EQ(URI("file:///z:").ToLocalPath(), "/");
  EXPECT_EQ(URI("file:///Q|/x").ToLocalPath(), "/Q|/x");
  EXPECT_EQ(URI("file:///Zz/x").ToLocalPath(), "/Zz/x");
  EXPECT_EQ(URI("file:///Z%7C/home/me/?q").WithNativeDrivePath().ToString(), "file:///home/me/?q");
  EXPECT_EQ(URI("http://h/Z|/x").WithNativeDrivePath().ToString(), "http://h/Z%7C/x");

  struct Case {
    const char* typed;
    const char* result;  // null: rejected
  };
  const Case cases[] = {
      {"example.com/page.htm", "http://example.com/page.htm"},
      {"  example.com  ", "http://example.com/"},
      {"ftp://files.example/pub/", "ftp://files.example/pub/"},
      {"/var/www/index.htm", "file:///var/www/index.htm"},
      {"", nullptr},
      {"bad host/x", nullptr},
      {"http://", nullptr},
  };
  for (const Case& c : cases) {
    URI out;
    EXPECT_EQ(URI::UnknownToURI(c.typed, out), c.result != nullptr) << c.typed;
    if (c.result) {
      EXPECT_EQ(out.ToString(), c.result) << c.typed;
    }
  }
  URI ftp;
  ASSERT_TRUE(URI::UnknownToURI("files.example", ftp, "ftp"));
  EXPECT_EQ(ftp.ToString(), "ftp://files.example/");
}

TEST(URI, EscapesAndUnescapes) {
  EXPECT_EQ(URI::Escape("a b#c%d/\xC3\xA9?"), "a%20b%23c%25d/%C3%A9%3F");
  EXPECT_EQ(URI::Escape("a/b", ""), "a%2Fb");
  EXPECT_EQ(URI::Escape("#%", "#%"), "%23%25");
  EXPECT_EQ(URI::Unescape("a%20b%2x%"), "a b%2x%");
}

TEST(Transcoder, ConvertsBetweenSets) {
  EXPECT_EQ(Transcoder::asUTF8(u"caf\u00E9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(Transcoder::asUTF16("caf\xC3\xA9"), u"caf\u00E9");
  EXPECT_EQ(Transcoder::fromUTF8("caf\xC3\xA9", "ISO-8859-1"), std::string("caf\xE9"));
  EXPECT_EQ(Transcoder::toUTF8("caf\xE9", "ISO-8859-1"), std::string("caf\xC3\xA9"));
  EXPECT_EQ(Transcoder::fromUTF8("\xE2\x82\xAC", "ISO-8859-1"), std::nullopt);
  EXPECT_EQ(Transcoder::fromUTF8("x", "NO-SUCH-SET"), std::nullopt);
  EXPECT_EQ(Transcoder::fromUTF8("\xE2\x82\xAC", ""), std::string("\xE2\x82\xAC"));
}

TEST(UriStreams, ReadAndWriteFileAddresses) {
  const std::string path = ::testing::TempDir() + "uri stream #1.bin";
  const URI address = URI::LocalPathToURI(path);
  {
    uri_ofstream out(address);
    ASSERT_TRUE(out);
    out << "bytes\n";
  }
  uri_ifstream in(address);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "bytes");
  EXPECT_FALSE(uri_ifstream(URI("http://h/x")));
  std::remove(path.c_str());
}

TEST(Utils, LooksHostsUpWithinTheirTime) {
  HostEntry entry;
  EXPECT_TRUE(Utils::LookupHost("127.0.0.1", entry, 5000));
  EXPECT_EQ(entry.address, "127.0.0.1");
  EXPECT_FALSE(Utils::LookupHost("no-such-host.invalid", entry, 5000));
  // A lookup that cannot answer at once is given up at the bound.
  EXPECT_FALSE(Utils::LookupHost("no-such-host.invalid", entry, 0));
  for (const char* address : {"1.2.3.4", "192.168.0.1"}) EXPECT_TRUE(Utils::IsIPv4Address(address)) << address;
  for (const char* name : {"www.example.test", "1.2.3", "::1", ""}) EXPECT_FALSE(Utils::IsIPv4Address(name)) << name;
}

TEST(Utils, ResolvesHostsAndReadsTheProxy) {
  std::string address;
  EXPECT_TRUE(Utils::ResolveHost("127.0.0.1", address));
  EXPECT_EQ(address, "127.0.0.1");
  EXPECT_TRUE(Utils::ResolveHost("[::1]", address));
  EXPECT_EQ(address, "::1");
  EXPECT_FALSE(Utils::ResolveHost("no-such-host.invalid", address));
  ::setenv("http_proxy", "http://proxy.example:3128/", 1);
  ::setenv("no_proxy", "localhost,.lan", 1);
  HttpProxySettings proxy = Utils::GetHttpProxySettings();
  EXPECT_TRUE(proxy.enabled);
  EXPECT_EQ(proxy.host, "proxy.example");
  EXPECT_EQ(proxy.port, 3128);
  EXPECT_EQ(proxy.bypass, "localhost,.lan");
  std::string info;
  ASSERT_TRUE(Utils::GetHttpProxySettings(info));
  EXPECT_EQ(info, "proxy.example:3128;localhost,.lan");
  ::unsetenv("no_proxy");
  ::setenv("HTTP_PROXY", "10.0.0.2", 1);
  ::unsetenv("http_proxy");
  ASSERT_TRUE(Utils::GetHttpProxySettings(info));
  EXPECT_EQ(info, "10.0.0.2:80");
  ::unsetenv("HTTP_PROXY");
  EXPECT_FALSE(Utils::GetHttpProxySettings().enabled);
  EXPECT_FALSE(Utils::GetHttpProxySettings(info));
}

}  // namespace
}  // namespace QVVerIR
