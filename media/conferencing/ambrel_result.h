// One reply of the conferencing server's XML interface: the transfer's
// status line, headers and body, the reply's status, the items it lists
// (folders first, then by name) and the server version it announces. The
// body comes from a server outside the user's control: it is parsed without
// reading anything it names outside itself.
#pragma once

#include <xercesc/sax/HandlerBase.hpp>

#include <map>
#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"

struct AmbrelHTTPResponse {
  enum ErrorKind { kNoError = 0, kOtherFailure = 1, kUnknownHost = 2, kNoConnection = 3, kUntrustedCertificate = 4 };

  int versionMajor = 0;
  int versionMinor = 0;
  int statusCode = 0;
  int errorKind = kNoError;
  std::string reason;
  // A later header of the same name replaces the earlier one.
  std::map<std::string, std::string> headers;
  std::string body;
};

struct AmbrelItem {
  int scoId = 0;
  CString name;
  CString description;
  CString urlPath;
  CString type;
  BYTE isFolder = 0;
  BYTE accessible = 1;
  int accountId = 0;
  CString startText;
  CString endText;
  CString domainName;
};

class AmbrelResult : public xercesc::HandlerBase {
 public:
  // False when the body is not well-formed XML (an HTML error page too).
  bool Parse(const std::string& body);
  // Folders first, then by name without case.
  static bool CompareItems(const AmbrelItem& a, const AmbrelItem& b);

  // "2004-03-15T13:05:00.000+01:00" as "03/15/2004 1:05 PM (GMT+1:00)";
  // text of another shape gives what was read of it.
  static CString FormatDate(const std::string& text);

  xercesc::InputSource* resolveEntity(const XMLCh* publicId, const XMLCh* systemId) override;
  void startElement(const XMLCh* name, xercesc::AttributeList& attributes) override;
  void characters(const XMLCh* chars, XMLSize_t length) override;
  void endElement(const XMLCh* name) override;
  void fatalError(const xercesc::SAXParseException& error) override;

  std::string statusCode;
  std::string subcode;
  std::string action;
  AmbrelHTTPResponse response;
  std::vector<AmbrelItem> items;
  int serverMajor = 0;
  int serverMinor = 0;
  int serverRelease = 0;
  std::vector<std::string> elementStack;
  BYTE skipping = 0;

 private:
  bool InsideItem() const;
  void TakeText(const std::string& element, const std::string& text);

  // The text of the innermost open element, gathered over every chunk the
  // parser hands over ("&amp;" splits a name into three).
  std::string text_;
};
