// Drag and drop between windows, over the toolkit's drag and drop (so it
// works with other programs too). A window registered with RegisterDragDrop
// hears of data dragged over it through its drop target: entering, moving
// over (with the key state and the screen point; it answers the effect it
// would take), leaving, and the drop. A window that accepts files
// (DragAcceptFiles) and has no drop target gets dropped files as
// WM_DROPFILES. ToolkitDragLoop is the drag loop (see data_object.h) that
// starts a toolkit drag of a data object.
#pragma once

#include "platform/base/system/long_geometry.h"
#include "platform/base/system/winerror.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/windows/window.h"

constexpr DWORD DROPEFFECT_LINK = 4;
constexpr DWORD DROPEFFECT_SCROLL = 0x80000000;

// The key state drop targets get: MK_ buttons and keys, and Alt.
constexpr DWORD MK_ALT = 0x0020;

constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);

// What a window offers as a drop target. Each call sets *pdwEffect to what
// the drop would do (from the effects it was given).
class IDropTarget {
 public:
  virtual ~IDropTarget() = default;
  virtual HRESULT DragEnter(const DataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  virtual HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(const DataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
};

// The target stays the caller's; it must outlive the registration.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
HRESULT RevokeDragDrop(HWND hwnd);

namespace pl {

// A window registered with RegisterDragDrop lies under the screen point
// (the window there or one of its parents).
bool IsDropTargetAt(POINT screen);

// Runs the toolkit's drag of the data until the drop or its cancelling:
// the effect the target took (DROPEFFECT_NONE when cancelled, or when the
// left button is released before the pointer moves off its place).
DWORD ToolkitDragLoop(const DataObject& data, DWORD allowedEffects);

}  // namespace pl
