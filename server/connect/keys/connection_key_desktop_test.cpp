// A connection key imported by a user on a desktop of his own: the key an
// administrator wrote for his site on the loopback servers is chosen after
// Site > Import Connection Key..., the user's name, e-mail and the key's
// password typed, and the site, proved on the servers, is in the site list
// the program keeps on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/connection_key_export.h"
#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace connection_key_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpTestServer;

class ConnectionKeyDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ConnectionKeyDesktopTest() : ProgramDesktopTest("connection-key-desktop"), ftp_(FtpOverWebRoot(web_)) {}

  void Type(const std::string& text) { ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", text})); }

  DavTestServer web_{"DirectoryIndex index.html"};
  FtpTestServer ftp_;
};

TEST_F(ConnectionKeyDesktopTest, TheSiteMenuImportsAKeyTheUserOpensWithItsPassword) {
  const fs::path shop = fs::path(web_.root()) / "shop";
  fs::create_directories(shop);
  std::ofstream(shop / "index.html") << "<html><head><title>Shop</title></head><body>Hi</body></html>";
  web_.handOver(shop);
  // The administrator's key of his own connection.
  CSiteInfo administrators;
  administrators.m_SiteName = u"Desk Shop";
  administrators.m_RootURL = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(web_.port()) + "/shop/"));
  UseLoopbackFtp(administrators.m_RemoteAccess, ftp_.port());
  administrators.m_RemoteAccess.m_RemoteDirectory = u"/shop/";
  const std::string key = scratch_ / "Desk Shop.stc";
  ASSERT_TRUE(ExportConnectionKey(administrators, CString(u"open sesame"), CString(pl::FromUtf8(key))));

  program_.AddEnvironment("no_proxy=*");
  const std::string page = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  Keys("alt+s");
  Keys("i");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Import Connection Key")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Type(key);
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Import Connection to Desk Shop")) << desktop_.ActiveWindowName() << "\n"
                                                                              << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // Name, e-mail and the key's password, each box reached by its label's
  // access key, which selects what it holds.
  Keys("alt+n");
  Type("Bea Lee");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+e");
  Type("bea@shop.test");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Type("open sesame");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  const bool back = desktop_.WaitForActiveWindow("Quillory - [");
  if (!back) desktop_.Screenshot(fs::path(pl::BuiltProgramFile()).parent_path() / "connection-key-import.xwd");
  ASSERT_TRUE(back) << desktop_.ActiveWindowName() << "\n" << program_.Printed();

  std::string settings;
  WaitFor([&] {
    settings = ReadFile(scratch_ / "registry/user.reg");
    return settings.find("bea@shop.test") != std::string::npos;
  });
  EXPECT_NE(settings.find("Desk Shop"), std::string::npos) << settings;
  EXPECT_NE(settings.find("bea@shop.test"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"Remote Directory\"=\"/shop/\""), std::string::npos) << settings;
  EXPECT_NE(web_.accessLog().find("/shop/"), std::string::npos) << "the site was proved on the web server";
}

}  // namespace connection_key_desktop_test
