// The registry calls over the hive files.
//
// HKEY_CURRENT_USER lives in registry/user.reg of the user's settings folder
// (platform/base/system/user_folders.h),
// HKEY_LOCAL_MACHINE in registry/machine.reg of the program folder; when
// $QUILLORY_REGISTRY_DIR is set both live there instead (user.reg and
// machine.reg), which is how tests use a temporary folder. The folder is made
// 0700 and the files 0600. HKEY_CLASSES_ROOT is the merged view of
// Software\Classes: a key is read from the user's hive when it exists there,
// else from the machine's; its subkeys are the union of both; changes go to
// the user's hive. HKEY_USERS and HKEY_CURRENT_CONFIG are empty and
// read-only. Names compare ignoring case and keep the case they were made
// with; REG_OPTION_VOLATILE keys are stored like any other.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/reg/hive.h"
#include "platform/reg/reg_tree.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;
struct SECURITY_ATTRIBUTES;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000)));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001)));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000002)));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000003)));
inline const HKEY HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000005)));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
constexpr DWORD REG_OPTION_VOLATILE = 0x1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results are Win32 error numbers (ERROR_SUCCESS on success).
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                     SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LONG RegCloseKey(HKEY hKey);
// With lpData null the size is answered; a buffer too small gives
// ERROR_MORE_DATA and the size needed. Data comes back exactly as it was set.
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);
LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// A key that has subkeys is refused with ERROR_ACCESS_DENIED, as Windows does.
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
// Subkeys in name order, ignoring case; values in the order they were made.
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                   LPDWORD lpcchClass, FILETIME* lpftLastWriteTime);
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                      LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime);

inline LONG RegOpenKeyEx(HKEY k, LPCTSTR s, DWORD o, REGSAM a, PHKEY r) { return RegOpenKeyExW(k, s, o, a, r); }
inline LONG RegCreateKeyEx(HKEY k, LPCTSTR s, DWORD r, LPTSTR c, DWORD o, REGSAM a, SECURITY_ATTRIBUTES* sa, PHKEY h,
                           LPDWORD d) {
  return RegCreateKeyExW(k, s, r, c, o, a, sa, h, d);
}
inline LONG RegQueryValueEx(HKEY k, LPCTSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD c) {
  return RegQueryValueExW(k, n, r, t, d, c);
}
inline LONG RegSetValueEx(HKEY k, LPCTSTR n, DWORD r, DWORD t, const BYTE* d, DWORD c) {
  return RegSetValueExW(k, n, r, t, d, c);
}
inline LONG RegDeleteValue(HKEY k, LPCTSTR n) { return RegDeleteValueW(k, n); }
inline LONG RegDeleteKey(HKEY k, LPCTSTR s) { return RegDeleteKeyW(k, s); }
inline LONG RegEnumKeyEx(HKEY k, DWORD i, LPTSTR n, LPDWORD c, LPDWORD r, LPTSTR cl, LPDWORD cc, FILETIME* t) {
  return RegEnumKeyExW(k, i, n, c, r, cl, cc, t);
}
inline LONG RegEnumValue(HKEY k, DWORD i, LPTSTR n, LPDWORD c, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD cd) {
  return RegEnumValueW(k, i, n, c, r, t, d, cd);
}
inline LONG RegQueryInfoKey(HKEY k, LPTSTR c, LPDWORD cc, LPDWORD r, LPDWORD s, LPDWORD ms, LPDWORD mc, LPDWORD v,
                            LPDWORD mvn, LPDWORD mv, LPDWORD sd, FILETIME* t) {
  return RegQueryInfoKeyW(k, c, cc, r, s, ms, mc, v, mvn, mv, sd, t);
}

namespace pl {
// Deletes a key with everything below it; ERROR_FILE_NOT_FOUND when missing.
LONG RegDeleteKeyTree(HKEY hKey, LPCWSTR lpSubKey);
}  // namespace pl
