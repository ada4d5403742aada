// Win32-shaped scalar types, handles, geometry structs and the result codes the
// program stores or compares. Widths follow Win32, not LP64: LONG and DWORD are
// 32-bit everywhere; the message parameter types are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = LONG;
using COLORREF = DWORD;
using ATOM = WORD;
using LCID = DWORD;
using LANGID = WORD;

using WCHAR = char16_t;
using TCHAR = char16_t;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPTSTR = char16_t*;
using LPCTSTR = const char16_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// _T("x") is a UTF-16 literal, as in a Unicode build.
#define _T(x) u##x
// Both pass x straight to ##, so a macro given as the argument is pasted by its name and not
// expanded first.
#define _TEXT(x) u##x
#define TEXT(x) u##x

// Handles are distinct opaque pointer types so that they cannot be mixed up.
#define QUILLORY_DECLARE_HANDLE(name) \
  struct name##__ {                   \
    int unused;                       \
  };                                  \
  using name = name##__*
// Each use makes its own struct type, so passing an HDC where an HWND is wanted does not compile.
// Any of them still converts implicitly to HANDLE, which is void*, but coming back needs a cast.
QUILLORY_DECLARE_HANDLE(HWND);
QUILLORY_DECLARE_HANDLE(HINSTANCE);
QUILLORY_DECLARE_HANDLE(HKEY);
QUILLORY_DECLARE_HANDLE(HDC);
QUILLORY_DECLARE_HANDLE(HFONT);
QUILLORY_DECLARE_HANDLE(HBITMAP);
QUILLORY_DECLARE_HANDLE(HBRUSH);
QUILLORY_DECLARE_HANDLE(HPEN);
QUILLORY_DECLARE_HANDLE(HRGN);
QUILLORY_DECLARE_HANDLE(HICON);
QUILLORY_DECLARE_HANDLE(HCURSOR);
QUILLORY_DECLARE_HANDLE(HMENU);
QUILLORY_DECLARE_HANDLE(HACCEL);
QUILLORY_DECLARE_HANDLE(HGLOBAL);
#undef QUILLORY_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HANDLE = void*;
using HGDIOBJ = void*;
// All bits set, so it differs from nullptr: a test for null does not catch it. The
// reinterpret_cast keeps it out of constant expressions.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// The first argument is the low byte: MAKEWORD(0x34, 0x12) is 0x1234. Higher bits of either
// argument are dropped.
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
#define MAKELONG(a, b) (static_cast<LONG>(static_cast<WORD>(a) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
// Takes bits 16 to 31 only; on a 64-bit value the upper half is ignored. HIWORD(0x12345678) is
// 0x1234.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
// The step through DWORD stops sign extension. MAKELONG(0, 0x8000) is a negative LONG, and
// widening it directly would fill the upper 32 bits with ones; this way the result is 0x80000000.
// The two macros below do the same.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// The cast to short restores the sign, which LOWORD alone loses: a low word of 0xFFFF gives -1,
// not 65535. Coordinates can be negative, for instance left of a window's origin.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// Red sits in the lowest byte, so RGB(1, 2, 3) is 0x00030201, the reverse of the usual RRGGBB
// notation. The top byte stays 0.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(b) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xff); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xff); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xff); }

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
// By Win32 convention right and bottom lie just outside the area, so the width is right - left
// with no 1 added.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// A 64-bit count in two halves: combine them as (high << 32) | low after widening high. The struct
// is aligned for a DWORD only, so don't read it through a 64-bit pointer.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// LowPart comes first, so the halves line up with QuadPart on little-endian machines only.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

#define MAX_PATH 260
