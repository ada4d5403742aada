#include <memory>
#include <mutex>
#include <string>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>

#include "server/notification/notification_messages.h"

namespace {

using namespace xercesc;

// Actors a header entry may name and still be meant for this client.
constexpr char kNextActor[] = "http://schemas.xmlsoap.org/soap/actor/next";

std::string XmlText(const XMLCh* text) {
  if (!text) return {};
  TranscodeToStr utf8(text, "UTF-8");
  return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
}

bool Is(const DOMNode* node, const std::string& ns, const char* name) {
  return node && node->getNodeType() == DOMNode::ELEMENT_NODE && XmlText(node->getNamespaceURI()) == ns &&
         XmlText(node->getLocalName()) == name;
}

const DOMElement* FirstElement(const DOMNode* parent) {
  for (const DOMNode* child = parent ? parent->getFirstChild() : nullptr; child; child = child->getNextSibling())
    if (child->getNodeType() == DOMNode::ELEMENT_NODE) return static_cast<const DOMElement*>(child);
  return nullptr;
}

const DOMElement* NextElement(const DOMNode* node) {
  for (const DOMNode* next = node->getNextSibling(); next; next = next->getNextSibling())
    if (next->getNodeType() == DOMNode::ELEMENT_NODE) return static_cast<const DOMElement*>(next);
  return nullptr;
}

// A child of a fault is unqualified; some servers qualify it anyway.
const DOMElement* FaultChild(const DOMElement* fault, const char* name) {
  for (const DOMElement* child = FirstElement(fault); child; child = NextElement(child))
    if (XmlText(child->getLocalName()) == name) return child;
  return nullptr;
}

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  const size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string EnvelopeAttribute(const DOMElement* element, const char* name) {
  const std::u16string ns(kSoapEnvelopeNamespace, kSoapEnvelopeNamespace + sizeof kSoapEnvelopeNamespace - 1);
  const std::u16string local(name, name + std::char_traits<char>::length(name));
  return XmlText(element->getAttributeNS(ns.c_str(), local.c_str()));
}

// A header entry that must be understood, addressed to this client.
bool DemandsUnderstanding(const DOMElement* header) {
  for (const DOMElement* entry = FirstElement(header); entry; entry = NextElement(entry)) {
    const std::string must = Trimmed(EnvelopeAttribute(entry, "mustUnderstand"));
    if (must != "1" && must != "true") continue;
    const std::string actor = EnvelopeAttribute(entry, "actor");
    if (actor.empty() || actor == kNextActor) return true;
  }
  return false;
}

// The result a fault code stands for: its local part, in the envelope's
// namespace (SOAP 1.2's names counting as their 1.1 twins).
int FaultResult(const DOMElement* code) {
  const std::string text = code ? Trimmed(XmlText(code->getTextContent())) : std::string();
  const size_t colon = text.find(':');
  const std::string prefix = colon == std::string::npos ? std::string() : text.substr(0, colon);
  const std::string local = colon == std::string::npos ? text : text.substr(colon + 1);
  const std::u16string prefix16(prefix.begin(), prefix.end());
  const std::string ns = XmlText(code->lookupNamespaceURI(prefix.empty() ? nullptr : prefix16.c_str()));
  if (ns != kSoapEnvelopeNamespace) return kNotifyOtherFault;
  if (local == "Client" || local == "Sender") return kNotifyClientFault;
  if (local == "Server" || local == "Receiver") return kNotifyServerFault;
  if (local == "MustUnderstand") return kNotifyMustUnderstand;
  if (local == "VersionMismatch") return kNotifyVersionMismatch;
  return kNotifyOtherFault;
}

class ReplyDocument {
 public:
  explicit ReplyDocument(const std::string& body) {
    parser_.setDoNamespaces(true);
    parser_.setValidationScheme(XercesDOMParser::Val_Never);
    // A reply names no outside files, and none is ever fetched for it.
    parser_.setLoadExternalDTD(false);
    parser_.setDisableDefaultEntityResolution(true);
    parser_.setCreateEntityReferenceNodes(false);
    parser_.setSecurityManager(&security_);
    parser_.setErrorHandler(&errors_);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(body.data()), body.size(), "notification reply");
    try {
      parser_.parse(source);
    } catch (...) {
      return;
    }
    if (parser_.getErrorCount() == 0 && parser_.getDocument()) root_ = parser_.getDocument()->getDocumentElement();
  }
  const DOMElement* root() const { return root_; }

 private:
  static bool InitializeXerces() {
    static std::once_flag once;
    std::call_once(once, [] { XMLPlatformUtils::Initialize(); });
    return true;
  }

  // The parser needs the library set up before it is made.
  bool initialized_ = InitializeXerces();
  SecurityManager security_;
  HandlerBase errors_;
  XercesDOMParser parser_;
  const DOMElement* root_ = nullptr;
};

}  // namespace

int ReadNotificationReply(const std::string& body, const std::string& operation, const std::string& serviceNamespace) {
  if (Trimmed(body).empty()) return kNotifyConnectionEnded;
  ReplyDocument document(body);
  const DOMElement* envelope = document.root();
  if (!envelope) return kNotifySyntaxError;
  if (XmlText(envelope->getLocalName()) == "Envelope" && !Is(envelope, kSoapEnvelopeNamespace, "Envelope"))
    return kNotifyVersionMismatch;
  if (!Is(envelope, kSoapEnvelopeNamespace, "Envelope")) return kNotifyTagMismatch;
  const DOMElement* part = FirstElement(envelope);
  if (Is(part, kSoapEnvelopeNamespace, "Header")) {
    if (DemandsUnderstanding(part)) return kNotifyMustUnderstand;
    part = NextElement(part);
  }
  if (!Is(part, kSoapEnvelopeNamespace, "Body")) return kNotifyTagMismatch;
  const DOMElement* answer = FirstElement(part);
  if (Is(answer, serviceNamespace, (operation + "Response").c_str())) return kNotifyOk;
  if (!Is(answer, kSoapEnvelopeNamespace, "Fault")) return kNotifyTagMismatch;
  const DOMElement* code = FaultChild(answer, "faultcode");
  return code ? FaultResult(code) : kNotifyOtherFault;
}
