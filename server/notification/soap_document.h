// A SOAP reply parsed for reading, shared by the publishing server's two
// services: namespaces resolved, no outside file or entity ever fetched, a
// damaged document giving no root.
#pragma once

#include <string>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/SecurityManager.hpp>

class SoapDocument {
 public:
  explicit SoapDocument(const std::string& body);
  SoapDocument(const SoapDocument&) = delete;
  SoapDocument& operator=(const SoapDocument&) = delete;

  // Null when the body is not a well-formed document.
  const xercesc::DOMElement* root() const { return root_; }

 private:
  // The parser needs the library set up before it is made.
  bool initialized_;
  xercesc::SecurityManager security_;
  xercesc::HandlerBase errors_;
  xercesc::XercesDOMParser parser_;
  const xercesc::DOMElement* root_ = nullptr;
};

// UTF-8 of a parser text; empty for null.
std::string SoapText(const XMLCh* text);
std::u16string SoapName(const std::string& text);
const xercesc::DOMElement* FirstChildElement(const xercesc::DOMNode* parent);
const xercesc::DOMElement* NextSiblingElement(const xercesc::DOMNode* node);
// An element of that namespace and local name.
bool IsSoapElement(const xercesc::DOMNode* node, const std::string& ns, const char* name);
std::string TrimmedSoapText(std::string text);
// A header entry of that envelope namespace must be understood and is
// addressed to this client.
bool SoapHeaderDemandsUnderstanding(const xercesc::DOMElement* header, const std::string& envelopeNamespace);
