#include "server/notification/notification_call.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "platform/base/strings/utf.h"
#include "platform/net/http_file.h"
#include "platform/net/internet_exception.h"
#include "platform/net/internet_session.h"
#include "platform/net/verir/uri.h"

namespace {

// Credentials this long or longer are left out, as the service's runtime
// leaves them out.
constexpr size_t kCredentialsLimit = 761;

CString Text(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

std::string Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(length));
  return out;
}

int SocketResult(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return kNotifyHostNotFound;
    case ERROR_INTERNET_TIMEOUT: return kNotifyTimedOut;
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET: return kNotifyConnectionEnded;
    default: return kNotifyConnectFailed;
  }
}

DWORD Send(CHttpFile& request, const CString& headers, std::string& body) {
  try {
    request.SendRequest(headers.GetString(), static_cast<DWORD>(headers.GetLength()), body.data(),
                        static_cast<DWORD>(body.size()));
    return 0;
  } catch (CInternetException* e) {
    const DWORD error = e->m_dwError;
    e->Delete();
    return error;
  }
}

bool ReadAll(CHttpFile& request, std::string& body) {
  try {
    char buffer[8192];
    for (UINT read; (read = request.Read(buffer, sizeof buffer)) > 0;) body.append(buffer, read);
    return true;
  } catch (CInternetException* e) {
    e->Delete();
    return false;
  }
}

CString RequestHeaders(const NotificationEndpoint& endpoint, const std::string& action) {
  std::string headers = "Content-Type: text/xml; charset=utf-8\r\nConnection: close\r\n";
  if (endpoint.user.size() + endpoint.password.size() < kCredentialsLimit)
    headers += "Authorization: Basic " + Base64(endpoint.user + ":" + endpoint.password) + "\r\n";
  headers += "SOAPAction: \"" + action + "\"\r\n";
  return Text(headers);
}

}  // namespace

int CallNotificationService(const NotificationEndpoint& endpoint, const NotificationMessage& message,
                            const std::string& serviceNamespace) {
  const QVVerIR::URI address(endpoint.address);
  const bool secure = address.GetScheme() == "https";
  if (address.GetHost().empty() || (!secure && address.GetScheme() != "http")) return kNotifyHostNotFound;
  std::string object = QVVerIR::URI::Escape(address.GetPath().empty() ? "/" : address.GetPath());
  if (!address.GetQuery().empty()) object += "?" + address.GetQuery();
  const INTERNET_PORT port = address.GetPort() ? static_cast<INTERNET_PORT>(address.GetPort())
                                               : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
  const DWORD timeout = static_cast<DWORD>(endpoint.timeoutSeconds * 1000);
  CInternetSession session(u"gSOAP/2.6", 1, INTERNET_OPEN_TYPE_DIRECT);
  session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, timeout);
  session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, timeout);
  session.SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, timeout);
  // No credentials on the connection: the request carries its own header,
  // so nothing answers a challenge behind the caller's back.
  std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(Text(address.GetHost()), port));
  const CString headers = RequestHeaders(endpoint, serviceNamespace + "/" + message.operation);
  std::string body = WriteNotificationRequest(message, serviceNamespace);
  const DWORD flags =
      INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_CACHE_WRITE | (secure ? INTERNET_FLAG_SECURE : 0);
  const auto open = [&](const CString& certificate) {
    std::unique_ptr<CHttpFile> request(
        connection->OpenRequest(u"POST", Text(object), nullptr, 1, nullptr, nullptr, flags));
    if (!certificate.IsEmpty()) request->AcceptCertificate(certificate);
    return request;
  };
  std::unique_ptr<CHttpFile> request = open(CString());
  DWORD error = Send(*request, headers, body);
  if (error == ERROR_INTERNET_INVALID_CA && secure) {
    const std::string shown = pl::ToUtf8(request->GetCertificateFingerprint().View());
    const auto& approved = endpoint.approvedCertificates;
    if (shown.empty() || std::find(approved.begin(), approved.end(), shown) == approved.end())
      return kNotifyConnectFailed;
    request = open(Text(shown));
    error = Send(*request, headers, body);
  }
  if (error) return SocketResult(error);
  DWORD status = 0;
  if (!request->QueryInfoStatusCode(status)) return kNotifyConnectionEnded;
  if (!(status >= 200 && status <= 299) && status != 400 && status != 500) return static_cast<int>(status);
  std::string reply;
  if (!ReadAll(*request, reply)) return kNotifyConnectionEnded;
  request->Close();
  return ReadNotificationReply(reply, message.operation, serviceNamespace);
}
