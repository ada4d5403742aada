/*
 * Answers the questions page actions ask before they act: whether an address lies in a site's
 * folder of drafts in review, whether the user's role allows a file or a publish, and whether a
 * draft's message names the user or is still on its server. Several go from an address or the
 * active window to a site, and from there to its settings or messages. Where no site is found, the
 * answer is a refusal or null, not an error.
 */
#include "workflow/workspace/events/workflow_support.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "foundation/crypto/random_hex.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/native_path.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/validation/site_validation.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/workspace/workspace_event_neighbours.h"

namespace {

constexpr int kTitleLimit = 40;

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// -1 when the size can't be read.
long long LocalFileSize(const CString& filePath) {
  std::string native;
  if (pl::ToNative(filePath.View(), pl::PathLookup::kExisting, native) != 0) return -1;
  std::error_code failed;
  const auto size = std::filesystem::file_size(native, failed);
  return failed ? -1 : static_cast<long long>(size);
}

}  // namespace

bool IsInWIPFolder(const CSiteInfo& site, const CString& address) {
  // Left clips at the end of the string, so an address shorter than the folder is compared whole
  // and does not match.
  const CString folder = site.GetRootURL() + kWIPFolderName;
  return address.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

bool IsWIPFolderOfSite(const CString& folder, const CString& siteRoot) {
  const CString prefix = siteRoot + kWIPFolderName;
  // The extra 1 is the closing slash: below a root of 29 characters the prefix has 35, and the
  // folder must have exactly 52. Checking the length first also keeps the digit loop inside the
  // string.
  if (siteRoot.IsEmpty() || folder.GetLength() != prefix.GetLength() + kWIPNameDigits + 1) return false;
  if (folder.Left(prefix.GetLength()) != prefix || folder.Right(1) != u"/") return false;
  for (int i = prefix.GetLength(); i < prefix.GetLength() + kWIPNameDigits; ++i)
    if (!IsHexDigit(folder[i])) return false;
  return true;
}

CZGroupSettings* GetUserRole(CSiteInfo* site) {
  return site == nullptr || site->m_IsTemporary ? nullptr : GetGroupSettingsForSite(site);
}

bool IsFileSizeAllowed(CSiteInfo* site, const CString& filePath, int& maxSize) {
  if (filePath.IsEmpty()) {
    maxSize = 0;
    return false;
  }
  const CZGroupSettings* role = GetUserRole(site);
  if (role == nullptr) return false;
  // No limit applies, so maxSize keeps whatever the caller put in it.
  if (!role->dep_files_restrict_size) return true;
  maxSize = role->dep_files_max_size;
  return LocalFileSize(filePath) <= maxSize;
}

bool HasLoadedSiteSettings(CSiteInfo* site) {
  const CZAdminSettings* settings = site ? GetAdminSettingsOfSite(site) : nullptr;
  return settings != nullptr && settings->WasLoadedFromFile();
}

bool CheckPublishPermission() {
  FileStateManager* machine = FileStateManager::GetActive();
  if (machine == nullptr) return false;
  int index = -1;
  if (!CZSiteManager::GetInstance().GetSiteForURL(machine->GetURL(false, true), &index) || index < 0) return false;
  if (!ValidateSite(index, false, true, false)) return false;
  const CZGroupSettings* role = GetCurrentGroupSettings();
  // Without role settings there is nothing to forbid publishing; only a role that denies it leads
  // to the box below.
  if (role == nullptr || role->group_can_publish) return true;
  LocalizedMessageBox(u"QuilloristAdmin/Validation/Permissions Changed", 0);
  return false;
}

bool IsUserRecipient(const CString& address) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  const auto find = GetWorkspaceEventNeighbours().findDraftMessage;
  DraftMessageFacts facts;
  // The order matters: facts is read only after find has reported success.
  if (site == nullptr || !find || !find(address, facts) || !facts.inTransit) return false;
  for (const CString& recipient : facts.recipients)
    if (recipient == site->m_EmailAddress) return true;
  return false;
}

bool DraftMessageOnServer(const CString& address) {
  CSiteInfo* site = SiteServing(address);
  QVMessageManager* manager = site ? SiteMessageManagerOf(*site) : nullptr;
  if (!manager || !FindWIPMetaDataForFile(address, nullptr, manager)) return false;
  std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*site, false);
  // Without an io the message counts as present; only a refresh that ran and returned null reports
  // it gone.
  return !io || RefreshWIPMetaDataForFile(*manager, *io, address) != nullptr;
}

CString ShortenedTitle(const CString& title) {
  return title.GetLength() > kTitleLimit ? title.Left(kTitleLimit) + u"..." : title;
}

CString FreeRandomAddress(const CString& folder, const CString& extension,
                          const std::function<bool(const CString&)>& taken) {
  // A candidate is the folder, 16 digits and the extension simply joined, so the folder must end
  // in a slash. The test is asked once per candidate, at most 10 times.
  for (int tries = 0; tries < kWIPAddressTries; ++tries) {
    const CString candidate = folder + RandomHexString(kWIPNameDigits) + extension;
    if (!taken(candidate)) return candidate;
  }
  return CString();
}
