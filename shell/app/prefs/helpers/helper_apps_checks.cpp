/*
 * Splits typed text with the same parser the groups use and tests the results against program
 * files, page types and the other groups; draft extensions and editor names are looked up on
 * request. The functions keep no state and leave their arguments unchanged.
 */
#include "shell/app/prefs/helpers/helper_apps_checks.h"

#include <algorithm>

#include "SiteManager/site_manager.h"
#include "foundation/files/file_names.h"

ExtensionTextVerdict CheckExtensionsText(const CString& text, const std::vector<HelperExtensionGroup>& groups,
                                         int ownGroup, const std::function<bool(const CString&)>& isPageType) {
  HelperExtensionGroup typed;
  typed.SetExtensionsText(text);
  // This pass covers the whole text before a group is looked at, so ".png .exe" gives
  // kBadExtension even when another group holds .png.
  for (const CString& extension : typed.extensions)
    if (extension.CompareNoCase(u".exe") == 0 || (isPageType && isPageType(extension)))
      return ExtensionTextVerdict::kBadExtension;
  for (size_t g = 0; g < groups.size(); ++g) {
    // An ownGroup outside the list, such as groups.size(), skips nothing.
    if (static_cast<int>(g) == ownGroup) continue;
    for (const CString& held : groups[g].extensions)
      for (const CString& extension : typed.extensions)
        if (held.CompareNoCase(extension) == 0) return ExtensionTextVerdict::kHeldByOtherGroup;
  }
  return ExtensionTextVerdict::kAccepted;
}

bool IsDraftExtension(const CString& extension) {
  if (extension.IsEmpty() || extension[0] != u'.') return false;
  // The list is fetched on each call, so HoldsDraftExtension fetches it once per extension until
  // one matches.
  CZFolderList drafts;
  CZSiteManager::GetInstance().ListAllDrafts(drafts);
  return std::ranges::any_of(drafts, [&](const CZSubmittedFile& draft) {
    return GetExtensionIfShort(draft.url, true).CompareNoCase(extension) == 0;
  });
}

bool HoldsDraftExtension(const HelperExtensionGroup& group) {
  return std::ranges::any_of(group.extensions, IsDraftExtension);
}

CString EditorNameForPath(const CString& path) {
  EditorItem item;
  item.path = path;
  return item.GetDisplayName();
}
