// Where the toolbar layout is kept in the user's settings: one group per
// container ("FloaterStates\Toolbars2\Settings" and the container number)
// with the toolbars of the last save by index, and the settings shared by
// all containers in the group without a number.
#pragma once

#include "platform/base/strings/cstring.h"

inline constexpr const char16_t* kToolbarSettingsGroup = u"FloaterStates\\Toolbars2\\Settings";

CString ToolbarLayoutGroup(int container);
// A value name followed by the index in decimal ("ToolbarID3").
CString IndexedValueName(const char16_t* name, int index);
// The hidden-item list saved for that toolbar id in the container's group:
// the one under the first index whose "ToolbarID" matches; empty when none.
CString FindSavedHiddenItems(int container, const CString& toolbarId);
// "Show Icon Labels" (true when never written).
bool SavedShowIconLabels();
