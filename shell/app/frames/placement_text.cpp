/*
 * Turns a window placement into one line of ten numbers and back, and keeps that line in the
 * application's profile. Saving asks the system for the placement, formats it and writes it under
 * the caller's group and value name; loading reads the same value and parses it. The formatter and
 * the parser share one field order, so a change to one needs the same change in the other.
 */
#include "shell/app/frames/placement_text.h"

#include <cwchar>
#include <string>

#include "platform/afx/wnd.h"
#include "platform/reg/profile.h"

namespace {

constexpr int kFields = 10;

}  // namespace

CString FormatPlacementText(const WINDOWPLACEMENT& p) {
  CString text;
  text.Format(u"%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.ptMinPosition.x, p.ptMinPosition.y,
              p.ptMaxPosition.x, p.ptMaxPosition.y, p.rcNormalPosition.left, p.rcNormalPosition.top,
              p.rcNormalPosition.right, p.rcNormalPosition.bottom);
  return text;
}

bool ParsePlacementText(const CString& text, WINDOWPLACEMENT& placement) {
  placement = WINDOWPLACEMENT{};
  std::string narrow;
  // A character outside ASCII becomes '?', which strtol cannot read, so one standing where a
  // number should be ends the parse.
  for (char16_t c : text.View()) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  long numbers[kFields] = {};
  const char* at = narrow.c_str();
  int read = 0;
  while (read < kFields && *at) {
    char* end = nullptr;
    const long number = std::strtol(at, &end, 10);
    // No number starts here. With "1,2,,4" only one comma is skipped after the 2, so the loop
    // stops with two numbers read and the text is refused.
    if (end == at) break;
    numbers[read++] = number;
    at = end;
    if (*at == ',') ++at;
  }
  if (read < kFields) return false;
  placement.length = sizeof(WINDOWPLACEMENT);
  placement.flags = static_cast<UINT>(numbers[0]);
  placement.showCmd = static_cast<UINT>(numbers[1]);
  placement.ptMinPosition = POINT{static_cast<LONG>(numbers[2]), static_cast<LONG>(numbers[3])};
  placement.ptMaxPosition = POINT{static_cast<LONG>(numbers[4]), static_cast<LONG>(numbers[5])};
  placement.rcNormalPosition = RECT{static_cast<LONG>(numbers[6]), static_cast<LONG>(numbers[7]),
                                    static_cast<LONG>(numbers[8]), static_cast<LONG>(numbers[9])};
  return true;
}

void SaveWindowPlacement(CWnd* window, LPCTSTR group, LPCTSTR valueName) {
  if (window == nullptr) return;
  WINDOWPLACEMENT placement{};
  // The system wants the length set before the call. The text does not carry it, so the parser
  // sets it again.
  placement.length = sizeof(WINDOWPLACEMENT);
  if (!GetWindowPlacement(window->m_hWnd, &placement)) return;
  pl::AppProfile().WriteProfileString(group, valueName, FormatPlacementText(placement));
}

bool LoadWindowPlacement(WINDOWPLACEMENT& placement, LPCTSTR group, LPCTSTR valueName) {
  placement = WINDOWPLACEMENT{};
  const CString text = pl::AppProfile().GetProfileString(group, valueName);
  return !text.IsEmpty() && ParsePlacementText(text, placement);
}
