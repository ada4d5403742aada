// The workspace's states and events by name, as scripts and menus spell
// them. Names compare exactly, letter case included.
#pragma once

#include "platform/base/strings/cstring.h"

inline constexpr int kInvalidWorkspaceState = 3;
inline constexpr int kInvalidWorkspaceEvent = 23;

// kInvalidWorkspaceState for a name not in the table.
int GetWorkspaceStateByName(const CString& name);
// Null for a value without a name.
const char16_t* GetWorkspaceStateName(int state);
// kInvalidWorkspaceEvent for a name not in the table; the events 8, 12 and
// 13 have no name.
int GetWorkspaceEventByName(const CString& name);
