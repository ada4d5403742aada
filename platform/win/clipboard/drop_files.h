// Files dropped on a window that accepts them: WM_DROPFILES carries an
// HDROP, a block of the CF_HDROP layout (DROPFILES and the names), which
// the window reads with DragQueryFile and DragQueryPoint and frees with
// DragFinish.
#pragma once

#include "platform/win/windows/window.h"

constexpr UINT WM_DROPFILES = 0x0233;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

struct HDROP__ {
  int unused;
};
using HDROP = HDROP__*;

// Sets or clears WS_EX_ACCEPTFILES and lets the window's widget take drops.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// iFile 0xFFFFFFFF: the number of files. Otherwise copies the name (cut
// to cch - 1 units) and answers its length; a null buffer answers the length.
UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);
// The drop point in the window's client area; FALSE when it fell in the
// non-client area.
BOOL DragQueryPoint(HDROP hDrop, LPPOINT ppt);
void DragFinish(HDROP hDrop);
inline UINT DragQueryFile(HDROP h, UINT i, LPWSTR s, UINT n) { return DragQueryFileW(h, i, s, n); }
