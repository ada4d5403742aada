// Cursors: the standard shapes and the program's own (from resources), the
// thread's current cursor, and WM_SETCURSOR, which a window gets when the
// mouse moves over it so that it can choose the cursor; DefWindowProc asks
// the parent first, then sets the class cursor in the client area and the
// arrow elsewhere.
#pragma once

#include "platform/win/paint/non_client.h"

constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
// Standard cursor ids, passed as MAKEINTRESOURCE values.
constexpr WORD OCR_ARROW = 32512;
constexpr WORD OCR_IBEAM = 32513;
constexpr WORD OCR_WAIT = 32514;
constexpr WORD OCR_CROSS = 32515;
constexpr WORD OCR_UPARROW = 32516;
constexpr WORD OCR_SIZENWSE = 32642;
constexpr WORD OCR_SIZENESW = 32643;
constexpr WORD OCR_SIZEWE = 32644;
constexpr WORD OCR_SIZENS = 32645;
constexpr WORD OCR_SIZEALL = 32646;
constexpr WORD OCR_NO = 32648;
constexpr WORD OCR_HAND = 32649;
constexpr WORD OCR_APPSTARTING = 32650;
constexpr WORD OCR_HELP = 32651;
#define IDC_ARROW reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_ARROW))
#define IDC_IBEAM reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_IBEAM))
#define IDC_WAIT reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_WAIT))
#define IDC_CROSS reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_CROSS))
#define IDC_UPARROW reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_UPARROW))
#define IDC_SIZENWSE reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_SIZENWSE))
#define IDC_SIZENESW reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_SIZENESW))
#define IDC_SIZEWE reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_SIZEWE))
#define IDC_SIZENS reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_SIZENS))
#define IDC_SIZEALL reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_SIZEALL))
#define IDC_NO reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_NO))
#define IDC_HAND reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_HAND))
#define IDC_APPSTARTING reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_APPSTARTING))
#define IDC_HELP reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(OCR_HELP))

// With a null module a standard cursor by its IDC_ id; with a resource
// library's module the CURSOR file of that id or name in its scripts (a
// .cur file with its hot spot, or any picture Qt reads). The same handle
// every time; null (ERROR_RESOURCE_NAME_NOT_FOUND) for anything else.
HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName);
inline HCURSOR LoadCursor(HINSTANCE h, LPCWSTR n) { return LoadCursorW(h, n); }
// A cursor from an image file (PNG, BMP, CUR); its hot spot is the centre
// unless the file gives one. Null when the file cannot be read.
HCURSOR LoadCursorFromFileW(LPCWSTR lpFileName);
// Frees a cursor loaded from a file; standard and resource cursors stay.
BOOL DestroyCursor(HCURSOR hCursor);
// The thread's cursor, shown over its windows (null hides it); answers the
// previous one. A handle that is no cursor changes nothing.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int X, int Y);
// The standard shape a handle stands for (an OCR_ number), or 0 for a
// cursor of the program's own.
WORD StandardCursorShape(HCURSOR hCursor);
