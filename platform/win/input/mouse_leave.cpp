/*
 * Stores a pending leave request as a window property, which cancelling or the pointer's leaving
 * removes.
 */
#include "platform/win/input/mouse_leave.h"

#include "platform/win/windows/window_state.h"

namespace {

constexpr const char16_t* kLeaveRequestProperty = u"quillory.mouse-leave";

}  // namespace

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
  if (!request || !(request->dwFlags & TME_LEAVE) || !IsWindow(request->hwndTrack)) return FALSE;
  if (request->dwFlags & TME_CANCEL) {
    RemovePropW(request->hwndTrack, kLeaveRequestProperty);
    return TRUE;
  }
  // The value must not be null, because NoteMouseLeft recognises a request by what RemovePropW
  // returns.
  return SetPropW(request->hwndTrack, kLeaveRequestProperty, reinterpret_cast<HANDLE>(1));
}

namespace pl {

void NoteMouseLeft(HWND hwnd) {
  if (RemovePropW(hwnd, kLeaveRequestProperty)) PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
}

}  // namespace pl
