/*
 * Turns a SoapExchange into an HTTP POST and reports the result as a value: a network exception
 * becomes a failure code in the answer.
 */
#include "server/notification/soap_transport.h"

#include "platform/net/verir/verir_exception.h"

SoapAnswer SoapTransport::Post(const SoapExchange& exchange) {
  QVVerIR::HttpSettings settings;
  settings.connectTimeout = exchange.timeoutSeconds;
  // One limit serves both waits, so a slow but steadily sending server may take longer in total.
  settings.silence = exchange.timeoutSeconds;
  settings.approvedCertificates = exchange.approvedCertificates;
  settings.securityLevel = exchange.securityLevel;
  QVVerIR::HttpRequest request;
  request.method = "POST";
  request.url = exchange.address;
  request.headers = exchange.headers;
  request.headers.push_back("User-Agent: gSOAP/2.6");
  if (!exchange.keepAlive) request.headers.push_back("Connection: close");
  request.body = exchange.body;
  request.hasBody = true;
  SoapAnswer answer;
  try {
    QVVerIR::HttpResponse response = client_.send(settings, request);
    answer.status = response.status;
    // An HTTP error status with its body also lands here, with failure still 0.
    answer.body = std::move(response.body);
  } catch (const QVVerIR::VerIRException& e) {
    answer.failure = e.code();
  }
  // A failed connection is not tried again.
  if (answer.failure || !exchange.keepAlive) client_.reconnect();
  return answer;
}
