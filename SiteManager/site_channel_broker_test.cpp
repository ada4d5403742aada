#include <gtest/gtest.h>

#include <string>

#include "SiteFTP/definitions/channel_broker.h"
#include "SiteManager/net_callback.h"
#include "SiteManager/site_test_fixture.h"
#include "platform/net/verir/uri.h"

namespace {

// Network code that knows only the broker connects the site from its
// settings and waits in the site manager's own callbacks.
TEST(SiteChannelBroker, NetworkCodeWaitsInTheSiteManagersCallbacks) {
  site_testing::SiteOnServer server("ftp");
  server.WriteServer("my page.htm", "x");
  QVVerIRChannelBroker& broker = server.site;
  QVVerIR::NetCallback* made = broker.CreateNetCallback();
  auto* callback = dynamic_cast<CZNetCallback*>(made);
  ASSERT_TRUE(callback);
  QVVerIR::NetChannel* channel = broker.GetChannel(false);
  ASSERT_TRUE(channel);
  for (const char* name : {"my page.htm", "missing.htm"}) {
    QVVerIR::URI page = server.site.m_RemoteAccess.RemoteRootURI();
    ASSERT_TRUE(page.ChDir(name, false));
    bool found = false;
    channel->exists(page, found, callback);
    callback->Wait();
    EXPECT_EQ(found, std::string(name) == "my page.htm") << name;
  }
  broker.ReleaseNetCallback(made);
  broker.ReleaseNetCallback(nullptr);
}

}  // namespace
