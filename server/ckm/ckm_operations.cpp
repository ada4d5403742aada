// The operations on a server's users, sites and keys, each in the calling
// pattern that logs in again when the session has expired.
#include <strings.h>

#include "foundation/strings/string_tables.h"
#include "server/ckm/ckm_client.h"

namespace {

using namespace server;

// Compared with the whole fault string, ignoring case, so any added or changed word in the
// server's text turns a user-limit result into kBatchFailed.
constexpr char kUserLimitFault[] = "Error in DB addSiteUser(). Exceeded site user limit";

// The items a list result holds: from the array's offset up to its count.
template <typename Item, typename Result, typename Convert>
std::unique_ptr<AutoDisposePtrArray<Result>> Converted(const std::optional<SoapArray<Item>>& array, Convert convert) {
  auto list = std::make_unique<AutoDisposePtrArray<Result>>();
  // A missing array gives an empty list, not null; the list operations keep null for a failed
  // call.
  if (!array) return list;
  // Entries before the offset are skipped: with offset 2 and five items, indices 2 to 4 are
  // converted. An offset at or past the end gives an empty list.
  for (size_t i = static_cast<size_t>(array->offset); i < array->items.size(); ++i) list->Add(convert(array->items[i]));
  return list;
}

// An absent isUser flag reads as false, here and in MakeSiteUser.
std::unique_ptr<ASUser> MakeUser(const tns2__User& user) {
  auto made = std::make_unique<ASUser>();
  made->isUser = user.isUser.value_or(false);
  made->name = CKMClient::FromUTF8(user.name);
  made->email = CKMClient::FromUTF8(user.email);
  return made;
}

std::unique_ptr<ASSiteUser> MakeSiteUser(const tns2__SiteUser& user) {
  auto made = std::make_unique<ASSiteUser>();
  made->isUser = user.isUser.value_or(false);
  made->name = CKMClient::FromUTF8(user.name);
  made->email = CKMClient::FromUTF8(user.email);
  made->role = CKMClient::FromUTF8(user.role);
  return made;
}

// The site id is plain 8-bit text, byte by byte.
CString ByteText(const std::optional<std::string>& text) {
  std::u16string wide;
  // The step through unsigned char matters where char is signed: byte 0xE9 becomes U+00E9, while a
  // direct cast would sign-extend it to U+FFE9.
  for (char c : text.value_or(std::string())) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return CString(wide);
}

// Only the id is widened byte by byte; the key and the address are decoded as UTF-8.
std::unique_ptr<ASSite> MakeSite(const tns2__Site& site) {
  auto made = std::make_unique<ASSite>();
  made->siteId = ByteText(site.siteId);
  made->connectionKeyXml = CKMClient::FromUTF8(site.connectionKeyXml);
  made->url = CKMClient::FromUTF8(site.url);
  return made;
}

// The email, role and action are passed on as they are, while the key is converted to UTF-8. A
// change without a key leaves connectionKeyXml unset, so the element is left out rather than sent
// empty.
tns2__UserChange WireChange(const ASUserChange& change) {
  tns2__UserChange wire;
  wire.isUser = change.isUser != 0;
  wire.email = change.email;
  if (change.connectionKey) wire.connectionKeyXml = CKMClient::ToUTF8(*change.connectionKey);
  wire.role = change.role;
  wire.action = change.action;
  return wire;
}

}  // namespace

// Null means the call failed; an empty list means it succeeded and no sites came back. The request
// is built in the lambda so that Session() is read again for an attempt after a new login, a
// pattern shared by the operations below.
std::unique_ptr<AutoDisposePtrArray<ASSite>> CKMClient::GetAllConnectionKeys() {
  static constexpr Watch kWatch{21670, u"CKM GetAllConnectionKeys: Soap message"};
  CkmResult result;
  if (!CallRetrying(
          [&] {
            return CkmRequest{"getAllConnectionKeys", {Session()}};
          },
          CkmResultKind::kSites, result, Stretch::kNone, &kWatch))
    return nullptr;
  return Converted<tns2__Site, ASSite>(result.sites, MakeSite);
}

// The search text is converted once, outside the lambda, because only the session can differ
// between attempts. On failure incomplete is not written, so callers should test the returned
// pointer before reading it.
std::unique_ptr<AutoDisposePtrArray<ASUser>> CKMClient::GetAllUsers(const CString& search, bool& incomplete) {
  static constexpr Watch kWatch{53822, u"CKM GetAllUsers: Soap message"};
  const std::string text = ToUTF8(search);
  CkmResult result;
  if (!CallRetrying(
          [&] {
            return CkmRequest{"getAllUsers", {Session(), CkmText(text)}};
          },
          CkmResultKind::kUserSearch, result, Stretch::kSearch, &kWatch))
    return nullptr;
  // A reply without a search result counts as a complete search that found nobody.
  const tns2__UserSearchResult found = result.search.value_or(tns2__UserSearchResult{});
  incomplete = found.incompleteSearch.value_or(false);
  return Converted<tns2__User, ASUser>(found.userList, MakeUser);
}

// Uses its own Stretch value, unlike the user search, and passes no watch.
std::unique_ptr<AutoDisposePtrArray<ASUser>> CKMClient::GetUsersInGroup(const CString& group) {
  const std::string name = ToUTF8(group);
  CkmResult result;
  if (!CallRetrying(
          [&] {
            return CkmRequest{"getUsersInGroup", {Session(), CkmText(name)}};
          },
          CkmResultKind::kUsers, result, Stretch::kGroup))
    return nullptr;
  return Converted<tns2__User, ASUser>(result.users, MakeUser);
}

std::unique_ptr<AutoDisposePtrArray<ASSiteUser>> CKMClient::GetSiteUsers(const CString& siteId) {
  static constexpr Watch kWatch{53823, u"CKM GetSiteUsers: Soap message"};
  const std::string site = ToUTF8(siteId);
  CkmResult result;
  if (!CallRetrying(
          [&] {
            return CkmRequest{"getSiteUsers", {Session(), CkmText(site)}};
          },
          CkmResultKind::kSiteUsers, result, Stretch::kNone, &kWatch))
    return nullptr;
  return Converted<tns2__SiteUser, ASSiteUser>(result.siteUsers, MakeSiteUser);
}

// Parameters are positional, so their order in the braces is part of the protocol: session, site,
// email, isUser, role, extra. Reordering them would still compile, since most are strings.
bool CKMClient::AddSiteUser(const CString& siteId, const CString& email, bool isUser, const CString& role,
                            const CString& extra) {
  const std::string site = ToUTF8(siteId), mail = ToUTF8(email), roleName = ToUTF8(role), more = ToUTF8(extra);
  CkmResult result;
  return CallRetrying(
      [&] {
        return CkmRequest{
            "addSiteUser",
            {Session(), CkmText(site), CkmText(mail), CkmBoolean(isUser), CkmText(roleName), CkmText(more)}};
      },
      CkmResultKind::kNone, result);
}

// Sends all changes in one call and maps the outcome to three values: done, user limit reached, or
// failed. The list must hold no null entries, as each one is dereferenced.
int CKMClient::BatchUpdateUsers(const CString& siteId, const AutoDisposePtrArray<ASUserChange>& changes) {
  const std::string site = ToUTF8(siteId);
  // The request holds just a pointer to this array, so it is declared outside the lambda and
  // outlives every attempt.
  ArrayOf_USCORE_tns2_USCORE_UserChange items;
  for (int i = 0; i < changes.GetSize(); ++i) items.items.push_back(WireChange(*changes.GetAt(i)));
  bool userLimit = false;
  const auto limitReached = [&](const CkmFault& fault) {
    // The string is checked first because a transport failure leaves it unset. Assigning rather
    // than setting once means userLimit reflects the last fault examined.
    userLimit = fault.string && strcasecmp(fault.string->c_str(), kUserLimitFault) == 0;
    if (userLimit) LocalizedMessageBox(u"AdminServer/Exception/User Max Exceeded", MB_OK);
    return userLimit;
  };
  CkmResult result;
  if (CallRetrying(
          [&] {
            return CkmRequest{"batchUpdateUsers", {Session(), CkmText(site), CkmChanges(&items)}};
          },
          CkmResultKind::kNone, result, Stretch::kNone, nullptr, limitReached))
    return kBatchDone;
  // By now the limit message has already been shown, so a caller receiving kBatchUserLimit need
  // not show it again.
  return userLimit ? kBatchUserLimit : kBatchFailed;
}

// Returns the text of the server's answer; a failed call gives an empty string, so callers test
// for emptiness.
CString CKMClient::CreateSite(const CString& connectionKey) {
  const std::string key = ToUTF8(connectionKey);
  CkmResult result;
  if (!CallRetrying([&] { return CkmRequest{"createSite", {Session(), CkmText(key)}}; }, CkmResultKind::kText, result))
    return CString();
  return FromUTF8(result.text);
}

bool CKMClient::RemoveSite(const CString& siteId) {
  const std::string site = ToUTF8(siteId);
  CkmResult result;
  // With kNone no result value is asked for; the returned bool tells just whether the call
  // succeeded.
  return CallRetrying(
      [&] {
        return CkmRequest{"removeSite", {Session(), CkmText(site)}};
      },
      CkmResultKind::kNone, result);
}

// As with CreateSite, failure comes back as an empty string.
CString CKMClient::GetSiteKey(const CString& siteId) {
  const std::string site = ToUTF8(siteId);
  CkmResult result;
  if (!CallRetrying([&] { return CkmRequest{"getSiteKey", {Session(), CkmText(site)}}; }, CkmResultKind::kText, result))
    return CString();
  return FromUTF8(result.text);
}

// Both texts are converted before the call and captured by reference, which holds because
// CallRetrying finishes before they go out of scope.
bool CKMClient::UpdateSiteKey(const CString& siteId, const CString& connectionKey) {
  const std::string site = ToUTF8(siteId), key = ToUTF8(connectionKey);
  CkmResult result;
  return CallRetrying(
      [&] {
        return CkmRequest{"updateSiteKey", {Session(), CkmText(site), CkmText(key)}};
      },
      CkmResultKind::kNone, result);
}
