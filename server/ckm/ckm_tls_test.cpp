// The key manager's calls over TLS: every new connection checks the
// server's certificate, chain and host name, or finds it among those the
// user approved for the server; nothing is taken once for a whole session.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "server/ckm/ckm_client.h"
#include "server/ckm/ckm_test_support.h"

namespace {

using ckm_testing::KeyManagerState;
using ckm_testing::RecordingHost;
using notification_testing::LoopbackSoapService;

class CkmTlsTest : public ::testing::Test {
 protected:
  void SetUp() override { service_.ServeKeyManager(KeyManagerState(false)); }

  std::unique_ptr<CKMClient> Client(const std::string& host) {
    std::string address = service_.address(ckm_testing::kServicePath);
    address.replace(address.find("127.0.0.1"), 9, host);
    auto client = std::make_unique<CKMClient>(CString(pl::FromUtf8(address)), CString(u"keys"), host_);
    // Each call on a connection of its own.
    client->SetKeepAlive(false);
    return client;
  }

  LoopbackSoapService service_{"urn:unused", true};
  RecordingHost host_;
};

TEST_F(CkmTlsTest, AnUnverifiedCertificatePassesOnlyWhileApproved) {
  auto client = Client("127.0.0.1");
  EXPECT_EQ(client->GetVersion(), u"");
  ASSERT_EQ(host_.shown.size(), 1u);
  EXPECT_EQ(host_.shown[0].code, kCkmTransportError);
  EXPECT_EQ(client->GetCertificateFingerprint(), service_.fingerprint());
  EXPECT_EQ(service_.Requests().size(), 0u);

  host_.approved = {service_.fingerprint()};
  EXPECT_EQ(client->GetVersion(), u"Quillory key server,3.0");
  client->Login(u"ann@example.test", u"pw");
  EXPECT_TRUE(client->HasSession());

  // The session does not carry the approval: the next connection asks.
  host_.approved.clear();
  EXPECT_FALSE(client->GetSiteUsers(u"site-1"));
  EXPECT_EQ(host_.shown.back().code, kCkmTransportError);
  EXPECT_EQ(service_.Requests().size(), 2u);
}

TEST_F(CkmTlsTest, AnApprovalAnswersForAHostNameTheCertificateDoesNotCarry) {
  auto client = Client("localhost");
  host_.approved = {std::string(64, '0')};
  EXPECT_EQ(client->GetVersion(), u"");
  host_.approved.push_back(service_.fingerprint());
  EXPECT_EQ(client->GetVersion(), u"Quillory key server,3.0");
}

TEST_F(CkmTlsTest, TheSecurityLevelIsASetting) {
  pl::ScratchFolder scratch{"ql-ckm-tls"};
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory TLS Test");
  auto client = Client("127.0.0.1");
  host_.approved = {service_.fingerprint()};
  // The test certificate's key is far below the top level's demands.
  pl::AppProfile().WriteProfileInt(u"Publishing Server", u"TLS Security Level", 5);
  EXPECT_EQ(client->GetVersion(), u"");
  pl::AppProfile().WriteProfileInt(u"Publishing Server", u"TLS Security Level", 1);
  EXPECT_EQ(client->GetVersion(), u"Quillory key server,3.0");
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
