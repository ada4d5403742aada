/*
 * Names the profile groups and values of the saved toolbar layout and reads them back. The
 * container number picks the group, and a toolbar is found in it by comparing saved ids.
 */
#include "script/menus/toolbars/toolbar_saved_layout.h"

#include "platform/reg/profile.h"

CString ToolbarLayoutGroup(int container) {
  CString group;
  group.Format(u"%s%d", kToolbarSettingsGroup, container);
  return group;
}

CString IndexedValueName(const char16_t* name, int index) {
  CString value;
  value.Format(u"%s%d", name, index);
  return value;
}

CString FindSavedHiddenItems(int container, const CString& toolbarId) {
  const pl::Profile& profile = pl::AppProfile();
  const CString group = ToolbarLayoutGroup(container);
  const int count = static_cast<int>(profile.GetProfileInt(group, u"Num Toolbars", 0));
  // Values belong together by index: an id found under "ToolbarID2" has its items under "Toolbar
  // Hidden Items2". A count never written reads as 0, so nothing is searched.
  for (int i = 0; i < count; ++i) {
    if (profile.GetProfileString(group, IndexedValueName(u"ToolbarID", i), u"") == toolbarId) {
      return profile.GetProfileString(group, IndexedValueName(u"Toolbar Hidden Items", i), u"");
    }
  }
  return CString();
}

bool SavedShowIconLabels() { return pl::AppProfile().GetProfileBool(kToolbarSettingsGroup, u"Show Icon Labels", true); }
