/*
 * Turns one request into one int: the request is written as XML, posted through the transport, and
 * the answer sorted. A transport failure gives kCkmTransportError, and a status without a reply is
 * returned as it is. Otherwise the body goes to ReadCkmReply, which decides.
 */
#include "server/ckm/ckm_connection.h"

namespace {

// A server status that carries no SOAP reply.
bool CarriesReply(long status) { return (status >= 200 && status <= 299) || status == 400 || status == 500; }

}  // namespace

int CkmConnection::Call(const CkmCallSettings& settings, const CkmRequest& request, CkmResultKind kind,
                        const std::string& entityNamespace, CkmResult& result, CkmFault& fault) {
  SoapExchange exchange;
  exchange.address = settings.endpoint;
  exchange.headers = {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"\""};
  exchange.body = WriteCkmRequest(request, entityNamespace);
  exchange.timeoutSeconds = settings.timeoutSeconds;
  exchange.approvedCertificates = settings.approvedCertificates;
  exchange.securityLevel = settings.securityLevel;
  exchange.keepAlive = settings.keepAlive;
  const SoapAnswer answer = transport_.Post(exchange);
  if (answer.failure) {
    fault.code = "SOAP-ENV:Client";
    return kCkmTransportError;
  }
  // Faults can arrive with 400 or 500, so those bodies are read too; a 404 returns 404.
  if (!CarriesReply(answer.status)) {
    fault.code = "SOAP-ENV:Server";
    return static_cast<int>(answer.status);
  }
  return ReadCkmReply(answer.body, request.operation, kind, entityNamespace, result, fault);
}
