// What the key manager client's tests share: the loopback service serving
// the key manager from a state of one administrator, two users and one
// site, and a host that logs the client in with a fixed login (or refuses
// to) and records the errors it is shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/ckm/ckm_client.h"
#include "server/notification/soap_test_service.h"

namespace ckm_testing {

// The server's entity namespace as the program's setting names it by
// default.
constexpr char kEntityNamespace[] = "http://entity.keyserver.orvanel.com";

inline std::string KeyManagerState(bool byReference, const std::string& more = "") {
  return std::string("{\"entityNamespace\": \"") + kEntityNamespace +
         "\", \"version\": \"Quillory key server,3.0\", \"byReference\": " + (byReference ? "true" : "false") +
         ", \"users\": {\"ann@example.test\": {\"password\": \"pw\", \"name\": \"Ann Lee\", \"isAdmin\": true},"
         " \"bob@example.test\": {\"password\": \"pb\", \"name\": \"Bob Ray\"},"
         " \"cy@example.test\": {\"password\": \"pc\", \"name\": \"Cy Moss\"}},"
         " \"sites\": {\"site-1\": {\"url\": \"http://www.example.test/\", \"key\": \"<key id='1'/>\","
         " \"members\": {\"bob@example.test\": \"Writers\"}}}" +
         more + "}";
}

class RecordingHost : public CKMSessionHost {
 public:
  bool EnsureLogin(CKMClient& client, LoginReason reason) override {
    reasons.push_back(reason);
    if (cancel) return false;
    client.Login(u"ann@example.test", u"pw");
    return true;
  }
  void ShowServerException(const CAdminServerException& exception, const CString& serverAddress) override {
    shown.push_back(exception);
    addresses.push_back(serverAddress);
  }
  std::vector<std::string> ApprovedCertificates(const std::string&) override { return approved; }

  bool cancel = false;
  std::vector<std::string> approved;
  std::vector<LoginReason> reasons;
  std::vector<CAdminServerException> shown;
  std::vector<CString> addresses;
};

constexpr char kServicePath[] = "/quillory/client";

}  // namespace ckm_testing
