// The connection-key manager's entity types as they travel: every field
// optional (absent on the wire, absent here), texts UTF-8. An array keeps
// the items it was given or read and the index its first item stands at.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

using OptionalText = std::optional<std::string>;

struct tns2__User {
  std::optional<bool> isUser;
  OptionalText name;
  OptionalText email;
};

struct tns2__SiteUser {
  std::optional<bool> isUser;
  OptionalText email;
  OptionalText role;
  OptionalText name;
};

struct tns2__UserChange {
  std::optional<bool> isUser;
  OptionalText email;
  OptionalText connectionKeyXml;
  OptionalText role;
  std::optional<int> action;
};

struct tns2__Site {
  OptionalText connectionKeyXml;
  OptionalText siteId;
  OptionalText url;
};

struct tns2__LoginSession {
  OptionalText sessionId;
  OptionalText email;
  OptionalText name;
  std::optional<bool> isAdmin;
  std::optional<bool> needKeyDigest;
};

template <typename Item>
struct SoapArray {
  std::vector<Item> items;
  int offset = 0;
};

using ArrayOf_USCORE_tns2_USCORE_User = SoapArray<tns2__User>;
using ArrayOf_USCORE_tns2_USCORE_SiteUser = SoapArray<tns2__SiteUser>;
using ArrayOf_USCORE_tns2_USCORE_UserChange = SoapArray<tns2__UserChange>;
using ArrayOf_USCORE_tns2_USCORE_Site = SoapArray<tns2__Site>;

struct tns2__UserSearchResult {
  std::optional<ArrayOf_USCORE_tns2_USCORE_User> userList;
  std::optional<bool> incompleteSearch;
};

}  // namespace server
