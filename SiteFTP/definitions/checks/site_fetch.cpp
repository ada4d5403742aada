/*
 * Fetches a page of a site over HTTP, HTTPS or from a local file and answers a status number, with
 * the text in body. FetchURL repeats its request while log-ins are refused: PromptHTTPCredentials
 * puts new credentials into the site object, and the next attempt reads them from there. Accepted
 * certificate fingerprints are kept in the site too, so later fetches with the same object do not
 * ask again. Failures to send come back as the internet library's error number in place of an HTTP
 * status.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "SiteFTP/definitions/checks/http_auth_context.h"
#include "SiteFTP/definitions/checks/site_prompts.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "foundation/files/tl_file.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/net/http_file.h"
#include "platform/net/internet_exception.h"
#include "platform/net/internet_session.h"
#include "platform/net/verir/uri.h"

namespace {

constexpr int kFetchNotFound = 404;
constexpr int kFetchUnsupported = 501;
constexpr DWORD kTimeoutMs = 20000;
// The starting limit; a log-in that was answered raises it by one.
constexpr int kFirstAttempts = 2;
constexpr char16_t kAgentName[] = u"Quillory";

// 0 when sent, else the internet library's error number.
DWORD Send(CHttpFile& request) {
  try {
    request.SendRequest();
    return 0;
  } catch (CInternetException* e) {
    // MFC throws this exception as a pointer, so the number is read before Delete frees the
    // object.
    const DWORD error = e->m_dwError;
    e->Delete();
    return error;
  }
}

// The body as text; false when reading failed.
bool ReadBody(CHttpFile& request, CString& body) {
  // Bytes are gathered whole and decoded at the end, since a UTF-8 character may be split between
  // two reads of 16384 bytes. When reading fails, body keeps what it held.
  std::string bytes;
  char buffer[16384];
  try {
    while (const UINT read = request.Read(buffer, sizeof buffer)) bytes.append(buffer, read);
  } catch (CInternetException* e) {
    e->Delete();
    return false;
  }
  body = CString(pl::FromUtf8(bytes));
  return true;
}

}  // namespace

int CSiteInfo::FetchURL(const CString& url, CString& body, const CString& required) {
  // An empty address and working offline both answer 404 without touching the network.
  if (url.IsEmpty() || !IsWorkingOnline()) return kFetchNotFound;
  const QVVerIR::URI address(pl::ToUtf8(url.View()));
  const bool secure = address.IsOfType("https");
  if (!secure && !address.IsOfType("http")) return kFetchUnsupported;
  const CString server(pl::FromUtf8(address.GetHost()));
  // An empty path is asked for as "/", and the query is added after the escaping, as the URI holds
  // it.
  CString object(pl::FromUtf8(QVVerIR::URI::Escape(address.GetPath().empty() ? "/" : address.GetPath())));
  if (!address.GetQuery().empty()) object += CString(pl::FromUtf8("?" + address.GetQuery()));
  INTERNET_PORT port = static_cast<INTERNET_PORT>(address.GetPort());
  if (port == 0) port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  const DWORD flags = secure ? INTERNET_FLAG_SECURE : 0;

  CInternetSession session(kAgentName, 1, PRE_CONFIG_INTERNET_ACCESS);
  session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, kTimeoutMs);
  session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, kTimeoutMs);
  std::unique_ptr<CHttpConnection> connection;
  std::unique_ptr<CHttpFile> request;
  int status = 0;
  bool serverAsked = false, proxyAsked = false, certificateAsked = false;
  // Going round again takes a 401 or 407 and credentials from PromptHTTPCredentials; a cancelled
  // prompt or another outcome leaves by a break.
  for (int attempt = 0, allowed = kFirstAttempts; attempt < allowed; ++attempt) {
    request.reset();
    connection.reset();
    // status still holds the previous attempt's answer. After a 407 the proxy's credentials go on
    // the request, and the site's own are not given to the connection.
    const bool proxyLogin = status == 407;
    connection.reset(session.GetHttpConnection(server, port, proxyLogin ? nullptr : m_HTTPUser.GetString(),
                                               proxyLogin ? nullptr : m_HTTPPassword.GetString()));
    // A request is opened afresh for each sending, because an accepted certificate has to be set
    // on it before it goes out.
    const auto open = [&](const CString& certificate) {
      request.reset(
          connection->OpenRequest(u"GET", object, nullptr, 1, nullptr, nullptr, flags | INTERNET_FLAG_NO_CACHE_WRITE));
      if (proxyLogin) {
        request->SetOption(INTERNET_OPTION_PROXY_USERNAME, m_ProxyUser);
        request->SetOption(INTERNET_OPTION_PROXY_PASSWORD, m_ProxyPassword);
      }
      if (!certificate.IsEmpty()) request->AcceptCertificate(certificate);
    };
    open(CString());
    DWORD error = Send(*request);
    if (error == ERROR_INTERNET_INVALID_CA && secure) {
      // A certificate that does not verify is taken only as the one the
      // user accepted for this site.
      const CString fingerprint = request->GetCertificateFingerprint();
      bool accepted = !fingerprint.IsEmpty() && std::find(m_AcceptedCertificates.begin(), m_AcceptedCertificates.end(),
                                                          fingerprint) != m_AcceptedCertificates.end();
      // One question at most in a fetch, even when log-ins make it take several attempts.
      if (!accepted && !fingerprint.IsEmpty() && !certificateAsked) {
        certificateAsked = true;
        accepted = GetSitePrompts().AcceptCertificate(*this, server, fingerprint);
        if (accepted) {
          m_AcceptedCertificates.push_back(fingerprint);
          m_Modified = true;
        }
      }
      if (accepted) {
        open(fingerprint);
        error = Send(*request);
      }
    }
    if (error) {
      status = static_cast<int>(error);
      break;
    }
    DWORD code = 0;
    // Without a readable code the status of the attempt before stands, 0 on the first.
    if (!request->QueryInfoStatusCode(code)) break;
    status = static_cast<int>(code);
    if (status == 200) {
      if (!ReadBody(*request, body)) {
        status = ERROR_INTERNET_CONNECTION_ABORTED;
      } else if (!required.IsEmpty() && body.Find(required) < 0) {
        // The page did arrive, but without the required text it counts as not found. body still
        // holds what was read.
        status = kFetchNotFound;
      }
      break;
    }
    if (status != 401 && status != 407) break;
    const bool proxy = status == 407;
    // Server and proxy are counted apart. The first refusal by either may be met from stored
    // credentials; the second, with asked set, forces the prompt.
    bool& asked = proxy ? proxyAsked : serverAsked;
    if (!PromptHTTPCredentials(*request, url, proxy, asked)) break;
    asked = true;
    ++allowed;
  }
  request.reset();
  connection.reset();
  return status;
}

// Reads the challenge header of the refused response, lets HTTPAuthContext find or ask for
// credentials, and copies them into the proxy or the server fields of the site. On false the site
// is unchanged.
bool CSiteInfo::PromptHTTPCredentials(CHttpFile& request, const CString& url, bool proxy, bool repeat) {
  HTTPAuthContext context;
  CString challenge;
  request.QueryInfo(proxy ? HTTP_QUERY_PROXY_AUTHENTICATE : HTTP_QUERY_WWW_AUTHENTICATE, challenge);
  context.SetChallenge(url, challenge);
  const int result = context.Authenticate(repeat, true, proxy);
  if (result != kAuthStored && result != kAuthEntered) return false;
  if (proxy) {
    m_ProxyUser = context.proxyUser;
    m_ProxyPassword = context.proxyPassword;
  } else {
    m_HTTPUser = context.serverUser;
    m_HTTPPassword = context.serverPassword;
  }
  return true;
}

int CSiteInfo::FetchLocalPage(const CString& fileURL, CString& body, const CString& required) {
  // Folder sites name their pages in the drive form ("file:///Z|/...") as
  // well as in the POSIX one; the platform's reader takes both.
  const CString path(pl::FileURLToPath(fileURL.View()));
  // An empty path, a missing file and a folder all end as 404.
  const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return kFetchNotFound;
  body.Empty();
  ReadTextFile(path, body);
  if (!required.IsEmpty() && body.Find(required) < 0) return kFetchNotFound;
  // An empty file gets this far only when no text is required; it then answers a small page with
  // its path as the title.
  if (body.IsEmpty())
    body.Format(u"%s%s%s", u"<head><title>", pl::ToDisplayPath(path.View()).c_str(), u"</title></head><body></body>");
  return 200;
}
