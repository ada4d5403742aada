// Shared libraries with Win32's interface over dlopen. A name ending in ".dll"
// that does not exist as given is looked for with ".so" instead; plain names
// are found on the library search path. Paths are POSIX paths here (the file
// layer maps Windows-form paths before they reach this point).
#pragma once

#include "platform/base/system/windef.h"

using FARPROC = void (*)();

// Null with ERROR_MOD_NOT_FOUND when no such library exists, or
// ERROR_BAD_EXE_FORMAT when it exists but cannot be loaded.
HMODULE LoadLibrary(LPCTSTR lpLibFileName);
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
// Null with ERROR_PROC_NOT_FOUND; ordinals (values below 0x10000) are not
// supported and not found.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// Modules stay loaded until every LoadLibrary has its FreeLibrary.
BOOL FreeLibrary(HMODULE hLibModule);
// Null asks for the program itself; otherwise a library already loaded.
HMODULE GetModuleHandle(LPCTSTR lpModuleName);
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
