// Leave tracking: a window that asks for it hears WM_MOUSELEAVE once when the
// pointer next leaves it; the request is then used up (as is a cancelled
// one), so a window asks again each time the pointer comes back.
#pragma once

#include "platform/win/windows/window.h"

constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};

// Only leave tracking (TME_LEAVE, with TME_CANCEL to withdraw it) is kept;
// FALSE for another request or a window that does not exist.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);

namespace pl {

// The pointer left the window: posts WM_MOUSELEAVE when it was asked for.
void NoteMouseLeft(HWND hwnd);

}  // namespace pl
