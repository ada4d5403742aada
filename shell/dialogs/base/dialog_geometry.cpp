/*
 * Repositions dialog controls in client pixels and resizes the dialog around them. ItemRect is the
 * common ground: it turns an item's screen rectangle into client coordinates, and the text
 * measuring and button fitting start from its result. Ids without a control are skipped or give an
 * empty rectangle, so callers may name items a template lacks.
 */
#include "shell/dialogs/base/dialog_geometry.h"

#include <algorithm>

#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/windows/window_pos.h"

namespace dialog_geometry {

RECT ItemRect(HWND dialog, int id) {
  RECT r{};
  const HWND item = ::GetDlgItem(dialog, id);
  if (!item) return r;
  ::GetWindowRect(item, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void PlaceItem(HWND dialog, int id, int left, int top) {
  if (const HWND item = ::GetDlgItem(dialog, id))
    ::SetWindowPos(item, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SizeItem(HWND dialog, int id, int width, int height) {
  if (const HWND item = ::GetDlgItem(dialog, id))
    ::SetWindowPos(item, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int MeasuredTextHeight(HWND dialog, int id, const CString& text) {
  const RECT place = ItemRect(dialog, id);
  RECT measured{0, 0, place.right - place.left, 0};
  const HDC dc = ::GetDC(dialog);
  // The dialog's own font is used, not the item's, so the two must match for the height to fit.
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
  // A space stands in for empty text so that one line's height is measured.
  const CString shown = text.IsEmpty() ? CString(u" ") : text;
  ::DrawTextW(dc, shown, shown.GetLength(), &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  if (previous) ::SelectObject(dc, previous);
  ::ReleaseDC(dialog, dc);
  return std::max<int>(measured.bottom - measured.top, 1);
}

void FitButtonRow(HWND dialog, const std::vector<int>& ids) {
  struct Button {
    HWND window;
    RECT place;
  };
  std::vector<Button> row;
  for (const int id : ids) {
    const HWND item = ::GetDlgItem(dialog, id);
    // The dialog itself may not show yet.
    if (item && (::GetWindowLongPtrW(item, GWL_STYLE) & WS_VISIBLE)) row.push_back({item, ItemRect(dialog, id)});
  }
  if (row.empty()) return;
  int right = row.back().place.right;
  // Goes from right to left with the right edge fixed. With buttons at 100-150 and 160-210 and an
  // ideal width of 70 for the second, it lands at 140-210, the gap of 10 leaves right at 130, and
  // the first moves to 80-130.
  for (size_t i = row.size(); i-- > 0;) {
    const RECT& place = row[i].place;
    SIZE ideal{};
    ::SendMessageW(row[i].window, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    const int width = std::max<int>(place.right - place.left, ideal.cx);
    ::SetWindowPos(row[i].window, nullptr, right - width, place.top, width, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    const int gap = i > 0 ? std::max<int>(0, place.left - row[i - 1].place.right) : 0;
    right -= width + gap;
  }
}

void SetClientHeight(HWND dialog, int height) {
  RECT window{}, client{};
  ::GetWindowRect(dialog, &window);
  ::GetClientRect(dialog, &client);
  const int frame = (window.bottom - window.top) - (client.bottom - client.top);
  ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, height + frame,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Half of dy goes above: a dy of 20 moves the top up 10 and the bottom down 10.
void GrowKeepingCentre(HWND dialog, int dy) {
  RECT window{};
  ::GetWindowRect(dialog, &window);
  ::SetWindowPos(dialog, nullptr, window.left, window.top - dy / 2, window.right - window.left,
                 window.bottom - window.top + dy, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace dialog_geometry
