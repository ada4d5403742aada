#include "platform/base/system/library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"

namespace {

// The handles dlopen gave out, with their reference counts, so that
// FreeLibrary and GetProcAddress refuse anything else.
struct Modules {
  std::mutex mutex;
  std::unordered_map<void*, int> counts;
};

Modules& Loaded() {
  static Modules modules;
  return modules;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool EndsWithDll(const std::string& name) {
  if (name.size() < 4) return false;
  std::string suffix = name.substr(name.size() - 4);
  for (char& c : suffix) c = static_cast<char>(c | 0x20);
  return suffix == ".dll";
}

// dlopen searches the library path for a name without a slash.
bool IsPath(const std::string& name) { return name.find('/') != std::string::npos; }

void* Open(const std::string& name) {
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) SetLastError(IsPath(name) && Exists(name) ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
  return handle;
}

HMODULE Register(void* handle) {
  std::lock_guard lock(Loaded().mutex);
  ++Loaded().counts[handle];
  return static_cast<HMODULE>(handle);
}

bool IsLoaded(HMODULE module) {
  std::lock_guard lock(Loaded().mutex);
  return Loaded().counts.contains(module);
}

}  // namespace

HMODULE LoadLibrary(LPCTSTR lpLibFileName) {
  if (lpLibFileName == nullptr || *lpLibFileName == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string name = pl::ToUtf8(lpLibFileName);
  // A ".dll" that exists as named is loaded as it is; otherwise its ".so".
  if (EndsWithDll(name) && !(IsPath(name) && Exists(name))) {
    if (!IsPath(name)) {
      if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) return Register(handle);
    }
    name.replace(name.size() - 4, 4, ".so");
  }
  void* handle = Open(name);
  return handle != nullptr ? Register(handle) : nullptr;
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) { return LoadLibrary(lpLibFileName); }

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!IsLoaded(hModule)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (reinterpret_cast<uintptr_t>(lpProcName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* symbol = dlsym(hModule, lpProcName);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  {
    std::lock_guard lock(Loaded().mutex);
    const auto found = Loaded().counts.find(hLibModule);
    if (found == Loaded().counts.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--found->second == 0) Loaded().counts.erase(found);
  }
  dlclose(hLibModule);
  return TRUE;
}

HMODULE GetModuleHandle(LPCTSTR lpModuleName) {
  if (lpModuleName == nullptr) {
    // The program itself: one lasting reference, as Windows never unloads it.
    static const HMODULE program = Register(dlopen(nullptr, RTLD_NOW));
    return program;
  }
  std::string name = pl::ToUtf8(lpModuleName);
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr && EndsWithDll(name)) {
    name.replace(name.size() - 4, 4, ".so");
    handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
  }
  if (handle == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // A module the program loaded keeps its LoadLibrary references only; one
  // the system loaded keeps this reference, so it stays valid.
  if (IsLoaded(static_cast<HMODULE>(handle))) {
    dlclose(handle);
    return static_cast<HMODULE>(handle);
  }
  return Register(handle);
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) { return GetModuleHandle(lpModuleName); }
