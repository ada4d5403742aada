// A window's placement kept in the registry as text: ten comma-separated
// numbers (flags, show command, minimised x and y, maximised x and y, and
// the normal rectangle's left, top, right and bottom).
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/win/windows/window_placement.h"

class CWnd;

void SaveWindowPlacement(CWnd* window, LPCTSTR group, LPCTSTR valueName);
// True, with the record filled, only when all ten numbers were read; the
// record is cleared otherwise.
bool LoadWindowPlacement(WINDOWPLACEMENT& placement, LPCTSTR group, LPCTSTR valueName);

CString FormatPlacementText(const WINDOWPLACEMENT& placement);
bool ParsePlacementText(const CString& text, WINDOWPLACEMENT& placement);
