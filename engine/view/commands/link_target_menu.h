// The link-target submenu: no target, the four standard targets, one item
// per frame of the page's frameset, and "other target".
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

inline constexpr UINT kNoLinkTargetItem = 21800;
inline constexpr UINT kOtherLinkTargetItem = 21899;

// The pop-up of menu (searched through its pop-ups) that holds id, or null.
HMENU FindPopupHolding(HMENU menu, UINT id);
// Refills the pop-up with the fixed items and the frame names (as many as
// the ids between the standard targets and "other target" allow).
void RebuildLinkTargetMenu(HMENU popup, const std::vector<CString>& frameNames);
