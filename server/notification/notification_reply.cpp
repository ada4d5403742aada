/*
 * Turns a reply body into one result number. The parsed document is walked from the outside in,
 * envelope, optional header, body, first element of the body, and the first check that fails
 * decides the result. A fault is judged by its code alone; its text is not read.
 */
#include <string>

#include "server/notification/notification_messages.h"
#include "server/notification/soap_document.h"

namespace {

using namespace xercesc;

// A child of a fault is unqualified; some servers qualify it anyway.
const DOMElement* FaultChild(const DOMElement* fault, const char* name) {
  for (const DOMElement* child = FirstChildElement(fault); child; child = NextSiblingElement(child))
    if (SoapText(child->getLocalName()) == name) return child;
  return nullptr;
}

// The result a fault code stands for: its local part, in the envelope's
// namespace (SOAP 1.2's names counting as their 1.1 twins).
int FaultResult(const DOMElement* code) {
  // "SOAP-ENV:Server" splits into the prefix SOAP-ENV and the local part Server. The prefix is
  // looked up where the code stands, so any prefix bound to the envelope's namespace will do.
  const std::string text = code ? TrimmedSoapText(SoapText(code->getTextContent())) : std::string();
  const size_t colon = text.find(':');
  const std::string prefix = colon == std::string::npos ? std::string() : text.substr(0, colon);
  const std::string local = colon == std::string::npos ? text : text.substr(colon + 1);
  const std::u16string prefix16(prefix.begin(), prefix.end());
  const std::string ns = SoapText(code->lookupNamespaceURI(prefix.empty() ? nullptr : prefix16.c_str()));
  if (ns != kSoapEnvelopeNamespace) return kNotifyOtherFault;
  if (local == "Client" || local == "Sender") return kNotifyClientFault;
  if (local == "Server" || local == "Receiver") return kNotifyServerFault;
  if (local == "MustUnderstand") return kNotifyMustUnderstand;
  if (local == "VersionMismatch") return kNotifyVersionMismatch;
  return kNotifyOtherFault;
}

}  // namespace

int ReadNotificationReply(const std::string& body, const std::string& operation, const std::string& serviceNamespace) {
  // Tested before parsing, so a blank reply counts as an ended connection and not as a syntax
  // error.
  if (TrimmedSoapText(body).empty()) return kNotifyConnectionEnded;
  SoapDocument document(body);
  const DOMElement* envelope = document.root();
  if (!envelope) return kNotifySyntaxError;
  // An Envelope of another namespace is another SOAP version; a root of any other name is a tag
  // mismatch.
  if (SoapText(envelope->getLocalName()) == "Envelope" && !IsSoapElement(envelope, kSoapEnvelopeNamespace, "Envelope"))
    return kNotifyVersionMismatch;
  if (!IsSoapElement(envelope, kSoapEnvelopeNamespace, "Envelope")) return kNotifyTagMismatch;
  const DOMElement* part = FirstChildElement(envelope);
  if (IsSoapElement(part, kSoapEnvelopeNamespace, "Header")) {
    if (SoapHeaderDemandsUnderstanding(part, kSoapEnvelopeNamespace)) return kNotifyMustUnderstand;
    part = NextSiblingElement(part);
  }
  if (!IsSoapElement(part, kSoapEnvelopeNamespace, "Body")) return kNotifyTagMismatch;
  const DOMElement* answer = FirstChildElement(part);
  // For "edit" this is editResponse in the service's namespace.
  if (IsSoapElement(answer, serviceNamespace, (operation + "Response").c_str())) return kNotifyOk;
  if (!IsSoapElement(answer, kSoapEnvelopeNamespace, "Fault")) return kNotifyTagMismatch;
  const DOMElement* code = FaultChild(answer, "faultcode");
  return code ? FaultResult(code) : kNotifyOtherFault;
}
