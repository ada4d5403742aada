// The system's code pages and its plain converters between them and UTF-16.
// The system ANSI code page is 1252 and the OEM code page 437.
#pragma once

#include "platform/base/system/windef.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF7 = 65000;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_SEPCHARS = 0x20;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_COMPOSITECHECK = 0x200;

UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT codePage);

// A length of -1 converts through the terminating NUL, which is counted. A
// capacity of 0 asks for the needed length. Returns 0 when the code page is
// unknown, the output does not fit, or (with MB_ERR_INVALID_CHARS /
// WC_ERR_INVALID_CHARS) the input is invalid. Encoding accepts and ignores
// WC_COMPOSITECHECK and WC_SEPCHARS: precomposed characters are always used.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR target, int targetCapacity);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR target, int targetCapacity,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);
