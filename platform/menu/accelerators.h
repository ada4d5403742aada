// Accelerator tables: keys that stand for commands. TranslateAccelerator,
// called from the message loop (or a frame's PreTranslateMessage), turns a
// matching key message into WM_COMMAND for the window, after the window's
// menu was brought up to date (WM_INITMENU, WM_INITMENUPOPUP) so that a
// disabled command is not sent.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/base/threads/msgqueue.h"

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

HACCEL CreateAcceleratorTableW(const ACCEL* paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// With a null buffer, the number of entries.
int CopyAcceleratorTableW(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// The table of a resource script's ACCELERATORS statement (a new handle each
// time); null with ERROR_RESOURCE_NAME_NOT_FOUND.
HACCEL LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName);
// Non-zero when the message was an accelerator of the table (its command,
// if enabled, has been sent to the window, and the characters its key typed
// are not delivered).
int TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, MSG* lpMsg);

inline HACCEL CreateAcceleratorTable(const ACCEL* a, int n) { return CreateAcceleratorTableW(a, n); }
inline int CopyAcceleratorTable(HACCEL h, LPACCEL a, int n) { return CopyAcceleratorTableW(h, a, n); }
inline HACCEL LoadAccelerators(HINSTANCE h, LPCWSTR n) { return LoadAcceleratorsW(h, n); }
inline int TranslateAccelerator(HWND h, HACCEL a, MSG* m) { return TranslateAcceleratorW(h, a, m); }
