// The connection-key manager's messages, SOAP 1.1 over HTTP with the
// service's own encoding: every parameter carries its xsi:type (strings
// as the undeclared "soap-enc:string"), absent values are left out, the
// change list is a SOAP-encoded array. Replies are read by namespace, in
// place or through href, whatever their element and type names say where
// the service does not fix them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/ckm/ckm_binding.h"

constexpr char kCkmServiceNamespace[] = "urn:quillory";

// The results of a call: the SOAP runtime's error numbers, a fault's, an
// HTTP status, or a transport failure's.
enum CkmCallResult : int {
  kCkmOk = 0,
  kCkmClientFault = 1,
  kCkmServerFault = 2,
  kCkmTagMismatch = 3,
  kCkmTypeMismatch = 4,
  kCkmSyntaxError = 5,
  kCkmArrayBounds = 7,
  kCkmMustUnderstand = 8,
  kCkmOtherFault = 12,
  kCkmMissingId = 18,
  kCkmVersionMismatch = 26,
  kCkmTransportError = 28,
  kCkmConnectionEnded = -1,
};

// One positional parameter; one without a value is left out and the
// following keep their names.
struct CkmParameter {
  const char* type = "soap-enc:string";  // or "xsd:boolean"
  std::optional<std::string> text;
  const server::ArrayOf_USCORE_tns2_USCORE_UserChange* changes = nullptr;
};

CkmParameter CkmText(std::optional<std::string> text);
CkmParameter CkmBoolean(bool value);
CkmParameter CkmChanges(const server::ArrayOf_USCORE_tns2_USCORE_UserChange* changes);

struct CkmRequest {
  std::string operation;  // "login", ...
  std::vector<CkmParameter> parameters;
};

// The whole request document, declaration first; entityNamespace is the
// URI of the "tns2" types, the server's own.
std::string WriteCkmRequest(const CkmRequest& request, const std::string& entityNamespace);

// What an operation answers.
enum class CkmResultKind { kNone, kText, kBoolean, kLoginSession, kUserSearch, kUsers, kSiteUsers, kSites };

// The result read; only the member of the kind asked for is filled, and
// stays empty when the response held none.
struct CkmResult {
  std::optional<std::string> text;
  std::optional<bool> flag;
  std::optional<server::tns2__LoginSession> session;
  std::optional<server::tns2__UserSearchResult> search;
  std::optional<server::ArrayOf_USCORE_tns2_USCORE_User> users;
  std::optional<server::ArrayOf_USCORE_tns2_USCORE_SiteUser> siteUsers;
  std::optional<server::ArrayOf_USCORE_tns2_USCORE_Site> sites;
};

// A SOAP fault's texts, as the server sent them.
struct CkmFault {
  std::string code;
  std::optional<std::string> string;
  std::string detail;
};

// kCkmOk with the result filled, a fault's result with its texts, or the
// reader's error.
int ReadCkmReply(const std::string& body, const std::string& operation, CkmResultKind kind,
                 const std::string& entityNamespace, CkmResult& result, CkmFault& fault);
