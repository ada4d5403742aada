// The clipboard, shared with other programs through the toolkit's
// clipboard. Text is text/plain, file lists (CF_HDROP) text/uri-list, the
// "HTML Format" text/html, and other registered formats
// application/x-quillory-<name>. What is set between OpenClipboard and
// CloseClipboard is published at CloseClipboard, all formats together.
#pragma once

#include <string>
#include "platform/base/system/global_memory.h"

#include "platform/base/system/windef.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;

// The header of a CF_HDROP block; the file names follow, each ended by a
// zero, the list by another.
struct DROPFILES {
  DWORD pFiles;  // offset of the list from the block's start
  POINT pt;
  BOOL fNC;
  BOOL fWide;
};

// False (ERROR_ACCESS_DENIED) while another thread has it open.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// Drops what the clipboard holds (and anything set since opening).
BOOL EmptyClipboard();
// Takes the block over. Null, nothing set, for a block that is not valid in
// its format (a "HTML Format" block whose header does not hold
// 0 <= StartHTML <= StartFragment <= EndFragment <= EndHTML <= size).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// A block the clipboard keeps until it is next opened; null when the format
// is not there. An "HTML Format" block gets its header computed here.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
// The same name (ignoring case) gives the same number, 0xC000 to 0xFFFF.
UINT RegisterClipboardFormatW(LPCWSTR lpszFormat);
int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount);
inline UINT RegisterClipboardFormat(LPCWSTR f) { return RegisterClipboardFormatW(f); }

// The fragment of an "HTML Format" block as UTF-8, checked as above.
bool HtmlFormatFragment(const std::string& block, std::string& html, std::string& fragment);
// An "HTML Format" block around a page whose fragment is marked with
// <!--StartFragment--> and <!--EndFragment--> (the whole page when not).
std::string MakeHtmlFormat(const std::string& html);
