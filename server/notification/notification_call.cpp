/*
 * Sends one notification as an HTTP POST and reduces every outcome to one int. The address is
 * checked and put together again, the headers and the body are built, and the exchange is posted.
 * The answer is then judged in a fixed order: transport failure, HTTP status, reply body.
 */
#include "server/notification/notification_call.h"

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "platform/net/verir/uri.h"
#include "platform/net/verir/verir_exception.h"
#include "server/notification/soap_transport.h"

namespace {

// Credentials this long or longer are left out, as the service's runtime
// leaves them out.
constexpr size_t kCredentialsLimit = 761;

std::string Base64(const std::string& bytes) {
  // Base64 takes four characters for every three bytes begun, and EVP_EncodeBlock adds a null,
  // hence the + 1. "ann:pw" has 6 bytes, so 9 are reserved and 8 remain.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(length));
  return out;
}

int SocketResult(int failure) {
  switch (failure) {
    case QVVerIR::kNetUnknownHost: return kNotifyHostNotFound;
    case QVVerIR::kNetTimedOut: return kNotifyTimedOut;
    case QVVerIR::kNetChannelClosed:
    case QVVerIR::kNetRemoteIoError: return kNotifyConnectionEnded;
    default: return kNotifyConnectFailed;
  }
}

std::vector<std::string> RequestHeaders(const NotificationEndpoint& endpoint, const std::string& action) {
  std::vector<std::string> headers = {"Content-Type: text/xml; charset=utf-8"};
  // The colon is not counted, so 760 characters are still sent. Above that the request goes out
  // without an Authorization header.
  if (endpoint.user.size() + endpoint.password.size() < kCredentialsLimit)
    headers.push_back("Authorization: Basic " + Base64(endpoint.user + ":" + endpoint.password));
  headers.push_back("SOAPAction: \"" + action + "\"");
  return headers;
}

}  // namespace

int CallNotificationService(const NotificationEndpoint& endpoint, const NotificationMessage& message,
                            const std::string& serviceNamespace) {
  const QVVerIR::URI address(endpoint.address);
  const bool secure = address.GetScheme() == "https";
  // An address without a host, or with another scheme, ends here before any connection is tried.
  if (address.GetHost().empty() || (!secure && address.GetScheme() != "http")) return kNotifyHostNotFound;
  std::string object = QVVerIR::URI::Escape(address.GetPath().empty() ? "/" : address.GetPath());
  if (!address.GetQuery().empty()) object += "?" + address.GetQuery();
  // A colon in the host marks an IPv6 address, which needs brackets to keep its colons apart from
  // the port's: "::1" becomes "[::1]".
  const std::string host =
      address.GetHost().find(':') == std::string::npos ? address.GetHost() : "[" + address.GetHost() + "]";
  SoapExchange exchange;
  exchange.address = address.GetScheme() + "://" + host +
                     (address.GetPort() ? ":" + std::to_string(address.GetPort()) : std::string()) + object;
  exchange.headers = RequestHeaders(endpoint, serviceNamespace + "/" + message.operation);
  exchange.body = WriteNotificationRequest(message, serviceNamespace);
  exchange.timeoutSeconds = endpoint.timeoutSeconds;
  exchange.approvedCertificates = endpoint.approvedCertificates;
  exchange.keepAlive = false;
  const SoapAnswer answer = SoapTransport().Post(exchange);
  if (answer.failure) return SocketResult(answer.failure);
  const long status = answer.status;
  // SOAP faults arrive with status 500, so 500 and 400 go on to the reader with the successes.
  // Others, such as 404, are returned as they are.
  if (!(status >= 200 && status <= 299) && status != 400 && status != 500) return static_cast<int>(status);
  return ReadNotificationReply(answer.body, message.operation, serviceNamespace);
}
