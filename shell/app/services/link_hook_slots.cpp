/*
 * Connects the link hooks to the stored preferences and the site list. InstallLinkHookSlots hands
 * SetLinkHooks a set of plain functions that read the profile or the list on each call, so a
 * changed preference needs no new installation.
 */
#include "shell/app/services/link_hook_slots.h"

#include "SiteFTP/definitions/site_list.h"
#include "platform/reg/profile.h"
#include "shell/controls/choosers/relative_links.h"
#include "shell/controls/choosers/site_import.h"

namespace {

constexpr const char16_t* kLinkPreferencesGroup = u"General Preferences";

int PreferredLinkMode() {
  // A missing entry counts as kRelativeToDocument.
  return static_cast<int>(pl::AppProfile().GetProfileInt(kLinkPreferencesGroup, kLinkModeEntry, kRelativeToDocument));
}

void StorePreferredLinkMode(int mode) { pl::AppProfile().WriteProfileInt(kLinkPreferencesGroup, kLinkModeEntry, mode); }

void PreferredBrowseFolder(CString& folder) {
  folder = pl::AppProfile().GetProfileString(kLinkPreferencesGroup, kDefaultBrowseFolderEntry, u"");
}

void SiteNameOfRoot(const CString& rootURL, CString& name) {
  // Emptied first, so the caller's old text cannot pass for a site name when the lookup writes
  // nothing.
  name.Empty();
  CSites::Get().FindSiteNameByLocalRoot(rootURL, name);
}

}  // namespace

void InstallLinkHookSlots() {
  LinkHooks hooks;
  hooks.getLinkRelativeMode = &PreferredLinkMode;
  hooks.storeLinkRelativeMode = &StorePreferredLinkMode;
  hooks.getDefaultBrowseFolder = &PreferredBrowseFolder;
  hooks.getSiteNameForRoot = &SiteNameOfRoot;
  SetLinkHooks(hooks);
}

void RemoveLinkHookSlots() { SetLinkHooks(LinkHooks()); }
