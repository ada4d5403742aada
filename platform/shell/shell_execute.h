// Opening documents and starting programs the way the shell does, without
// a command interpreter: the verb "open" (or none) on a program starts it
// with the parameters split by the C runtime's rules; on a document, a
// folder or a URL it hands the item to the desktop's opener ($QUILLORY_OPENER
// when set, else xdg-open) in a session of its own. "explore" opens a folder
// the same way. Other verbs have no association here (SE_ERR_NOASSOC).
#pragma once

#include "platform/base/system/show_window.h"
#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"
#include "platform/base/threads/handles.h"

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_SHARE = 26;
constexpr int SE_ERR_ASSOCINCOMPLETE = 27;
constexpr int SE_ERR_DDETIMEOUT = 28;
constexpr int SE_ERR_DDEFAIL = 29;
constexpr int SE_ERR_DDEBUSY = 30;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int SE_ERR_DLLNOTFOUND = 32;

constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;  // > 32 on success, else an SE_ERR_ code
  void* lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;  // with SEE_MASK_NOCLOSEPROCESS: the started process (the opener for documents)
};
using SHELLEXECUTEINFO = SHELLEXECUTEINFOW;
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;

// A value above 32 on success, else an SE_ERR_ code (the last error is set).
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                        INT nShowCmd);
BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW pExecInfo);
inline HINSTANCE ShellExecute(HWND h, LPCTSTR o, LPCTSTR f, LPCTSTR p, LPCTSTR d, INT s) {
  return ShellExecuteW(h, o, f, p, d, s);
}
inline BOOL ShellExecuteEx(LPSHELLEXECUTEINFOW i) { return ShellExecuteExW(i); }
