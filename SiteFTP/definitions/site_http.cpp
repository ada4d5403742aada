/*
 * Fetches one page with GET and turns the outcome into a status number. Each pass of the loop
 * sends the site's current login and, after a 401, either repeats it in the scheme the server
 * named or has the installed prompt supply another. Any other status ends the loop at once.
 */
#include "SiteFTP/definitions/site_http.h"

#include <strings.h>

#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/http_client.h"
#include "platform/net/verir/uri.h"

namespace {

constexpr long kHttpSeconds = 20;
// The first try and one more; each login taken adds one.
constexpr int kHttpAttempts = 2;

// Lets every transfer run to its end and ignores its progress and its log lines.
class PlainTransferOwner final : public QVVerIR::CurlTransferOwner {
 public:
  bool transferAborted() const override { return false; }
  void transferProgress(int64_t, int64_t) override {}
  void transferLine(bool, std::string_view) override {}
};

// Shared by all calls and not owned here, so whoever installs a prompt must clear it before the
// prompt is destroyed.
HttpCredentialPrompt* credentialPrompt = nullptr;

bool IsHttpScheme(const std::string& scheme) {
  return strcasecmp(scheme.c_str(), "http") == 0 || strcasecmp(scheme.c_str(), "https") == 0;
}

}  // namespace

int HttpGet(CSiteInfo& site, const CString& address, CString& response, const CString& expected) {
  if (address.IsEmpty() || !IsWorkingOnline()) return 404;
  const std::string url = pl::ToUtf8(address.View());
  if (!IsHttpScheme(QVVerIR::URI(url).GetScheme())) return 501;

  PlainTransferOwner owner;
  QVVerIR::HttpClient client(owner);
  QVVerIR::HttpSettings settings;
  settings.connectTimeout = kHttpSeconds;
  settings.silence = kHttpSeconds;
  QVVerIR::HttpRequest request;
  request.url = url;

  int status = 0;
  int attempts = kHttpAttempts;
  bool asked = false;
  std::string challenge;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // Read again on each pass, because the prompt may just have stored a new login in the site.
    settings.user = pl::ToUtf8(site.m_HTTPUser.View());
    settings.password = pl::ToUtf8(site.m_HTTPPassword.View());
    // The challenge is empty on the first pass, so that one goes out as Basic.
    settings.auth = strncasecmp(challenge.c_str(), "Digest", 6) == 0 ? "Digest" : "Basic";
    QVVerIR::HttpResponse reply;
    try {
      reply = client.send(settings, request);
    } catch (const QVVerIR::VerIRException&) {
      // Still 0 if the first try failed, but 401 if an earlier try was answered.
      return status;
    }
    status = static_cast<int>(reply.status);
    if (status == 200) {
      response = CString(pl::FromUtf8(reply.body));
      // The response is already filled at this point, so the caller gets the text even with this
      // 404.
      if (!expected.IsEmpty() && response.Find(expected) < 0) status = 404;
      return status;
    }
    if (status != 401) return status;
    challenge = reply.header("WWW-Authenticate");
    HttpCredentialPrompt* prompt = credentialPrompt;
    // The stored login goes again in the scheme the server asked for
    // before anyone is asked.
    if (attempt == 0 && !site.m_HTTPUser.IsEmpty()) continue;
    if (!prompt || !prompt->Ask(site, address, CString(pl::FromUtf8(challenge)), asked)) return status;
    asked = true;
    // Makes room to try the login just given. A wrong one brings another 401 and another question,
    // so the loop goes on until the prompt declines or the status changes.
    ++attempts;
  }
  return status;
}

HttpCredentialPrompt* GetHttpCredentialPrompt() { return credentialPrompt; }

void SetHttpCredentialPrompt(HttpCredentialPrompt* prompt) { credentialPrompt = prompt; }
