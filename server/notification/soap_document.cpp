/*
 * Parses a SOAP reply into a DOM tree and offers the helpers to walk it. The constructor sets up
 * the library and the parser, then keeps a root only if parsing ended without error. Callers step
 * from that root over elements alone, compare names by namespace and local name, and read texts as
 * UTF-8. The nodes belong to the parser inside the SoapDocument, so pointers to them must not
 * outlive it.
 */
#include "server/notification/soap_document.h"

#include <mutex>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

using namespace xercesc;

namespace {

// Actors a header entry may name and still be meant for this client.
constexpr char kNextActor[] = "http://schemas.xmlsoap.org/soap/actor/next";

// If Initialize throws, call_once leaves the flag unset and the next document tries again. The
// return value only lets the constructor's initializer list make this call before the parser is
// built.
bool InitializeXerces() {
  static std::once_flag once;
  std::call_once(once, [] { XMLPlatformUtils::Initialize(); });
  return true;
}

}  // namespace

SoapDocument::SoapDocument(const std::string& body) : initialized_(InitializeXerces()) {
  parser_.setDoNamespaces(true);
  parser_.setValidationScheme(XercesDOMParser::Val_Never);
  // A reply names no outside files, and none is ever fetched for it.
  parser_.setLoadExternalDTD(false);
  parser_.setDisableDefaultEntityResolution(true);
  // Entity text is expanded in place, so the element walks below meet no reference nodes.
  parser_.setCreateEntityReferenceNodes(false);
  parser_.setSecurityManager(&security_);
  parser_.setErrorHandler(&errors_);
  // The source reads the body's bytes in place; they are needed only until parse returns.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(body.data()), body.size(), "SOAP reply");
  try {
    parser_.parse(source);
  } catch (...) {
    // root_ stays null, which is how callers learn of the failure.
    return;
  }
  // The default handler throws on fatal errors only, so lesser errors show up just in this count.
  if (parser_.getErrorCount() == 0 && parser_.getDocument()) root_ = parser_.getDocument()->getDocumentElement();
}

std::string SoapText(const XMLCh* text) {
  if (!text) return {};
  TranscodeToStr utf8(text, "UTF-8");
  return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
}

// Widens byte by byte, which is right for ASCII names only.
std::u16string SoapName(const std::string& text) { return std::u16string(text.begin(), text.end()); }

const DOMElement* FirstChildElement(const DOMNode* parent) {
  for (const DOMNode* child = parent ? parent->getFirstChild() : nullptr; child; child = child->getNextSibling())
    if (child->getNodeType() == DOMNode::ELEMENT_NODE) return static_cast<const DOMElement*>(child);
  return nullptr;
}

const DOMElement* NextSiblingElement(const DOMNode* node) {
  for (const DOMNode* next = node->getNextSibling(); next; next = next->getNextSibling())
    if (next->getNodeType() == DOMNode::ELEMENT_NODE) return static_cast<const DOMElement*>(next);
  return nullptr;
}

bool IsSoapElement(const DOMNode* node, const std::string& ns, const char* name) {
  return node && node->getNodeType() == DOMNode::ELEMENT_NODE && SoapText(node->getNamespaceURI()) == ns &&
         SoapText(node->getLocalName()) == name;
}

// For " 1\n", first and last are both 1, so one character is kept; a text of blanks alone gives an
// empty string.
std::string TrimmedSoapText(std::string text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  const size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A null header has no entries and gives false.
bool SoapHeaderDemandsUnderstanding(const DOMElement* header, const std::string& envelopeNamespace) {
  const std::u16string ns = SoapName(envelopeNamespace);
  const auto attribute = [&](const DOMElement* entry, const char16_t* name) {
    return TrimmedSoapText(SoapText(entry->getAttributeNS(ns.c_str(), name)));
  };
  for (const DOMElement* entry = FirstChildElement(header); entry; entry = NextSiblingElement(entry)) {
    const std::string must = attribute(entry, u"mustUnderstand");
    // An absent attribute reads as empty and is skipped like "0".
    if (must != "1" && must != "true") continue;
    const std::string actor = attribute(entry, u"actor");
    if (actor.empty() || actor == kNextActor) return true;
  }
  return false;
}
