#include "SiteFTP/definitions/site_info.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class SiteAddresses : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.rootURL = CString(u"http://www.example.test/site/");
    local_ = CString(pl::FromNative(folder_.path()));
    site_.localRoot = local_ + u"\\";
    site_.remoteAccessKind = kSiteAccessFTP;
    site_.remoteAddress = CString(u"ftp://user@127.0.0.1:2121/www/");
  }
  static CString Web(const char16_t* rest) { return CString(u"http://www.example.test/site/") + rest; }

  pl::ScratchFolder folder_{"ql-site-addresses"};
  CString local_;
  CSiteInfo site_;
};

// Every spelling of a climb out of the site maps to nothing on either side;
// dot segments that stay inside map to the one item they name.
TEST_F(SiteAddresses, OnlyAddressesInsideTheSiteMap) {
  const struct {
    const char16_t* rest;
    const char16_t* inside;  // null: not in this site
  } cases[] = {
      {u"a/b.htm", u"a/b.htm"},         {u"a/./c/../b.htm", u"a/b.htm"}, {u"a\\b.htm", u"a/b.htm"},
      {u"a/%2e%2e/b.htm", u"b.htm"},     {u"../x", nullptr},              {u"%2e%2e/x", nullptr},
      {u"..\\x", nullptr},               {u"..%5Cx", nullptr},            {u"sub/../../x", nullptr},
      {u"a%2F..%2F..%2Fx", nullptr},     {u"a%00.htm", nullptr},          {u"", u""},
  };
  for (const auto& c : cases) {
    const std::string trace = pl::ToUtf8(c.rest);
    CString path(u"untouched");
    CString server(u"untouched");
    EXPECT_EQ(site_.URLToLocalPath(Web(c.rest), path), c.inside != nullptr) << trace;
    EXPECT_EQ(site_.WebToServerAddress(Web(c.rest), server), c.inside != nullptr) << trace;
    if (!c.inside) {
      EXPECT_EQ(path, CString(u"untouched")) << trace;
      EXPECT_EQ(server, CString(u"untouched")) << trace;
      continue;
    }
    CString expected(c.inside);
    EXPECT_EQ(server, CString(u"ftp://user@127.0.0.1:2121/www/") + expected) << trace;
    expected.Replace(u'/', u'\\');
    EXPECT_EQ(path, local_ + u"\\" + expected) << trace;
  }
}

TEST_F(SiteAddresses, ALinkInTheLocalFolderLeadsNowhereAndALocalPathMustLieBelowTheRoot) {
  pl::ScratchFolder elsewhere("ql-site-elsewhere");
  fs::create_directory_symlink(elsewhere.path(), fs::path(folder_.path()) / "out");
  CString path;
  EXPECT_FALSE(site_.URLToLocalPath(Web(u"out/page.htm"), path));

  CString url;
  EXPECT_TRUE(site_.LocalPathToURL(local_ + u"\\a\\b.htm", url));
  EXPECT_EQ(url, Web(u"a/b.htm"));
  EXPECT_FALSE(site_.LocalPathToURL(local_ + u"\\..\\x.htm", url));
  EXPECT_FALSE(site_.LocalPathToURL(local_ + u"\\a\\..\\..\\x.htm", url));
}

}  // namespace
