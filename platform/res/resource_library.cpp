/*
 * Turns folders of scripts into bundles and hands out the address of a bundle as its HINSTANCE.
 * LoadResourceLibrary maps a path to a folder or script, and Load parses it unless its real path
 * is already loaded. ProgramBundle does the same for the program's own folder on first use.
 * LoadStringW and LoadStringResource turn a handle back into a bundle through GetResourceBundle
 * and ask it for the text. The bundles sit in one shared state behind a mutex that is not
 * recursive, so code holding it must not call a function that locks it.
 */
#include "platform/res/resource_library.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/name_mapping.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/res/rc_parser.h"

namespace pl {
namespace {

struct Libraries {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<ResourceBundle>> byFolder;
  std::unique_ptr<ResourceBundle> program;
};

Libraries& State() {
  // Never deleted, so handles and text pointers stay valid even while static objects are destroyed
  // at exit.
  static Libraries* libraries = new Libraries;
  return *libraries;
}

std::atomic<HINSTANCE> resourceHandle{nullptr};

std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : path;
}

bool EndsWithNoCase(const std::string& name, std::u16string_view suffix) {
  const std::u16string wide = NativeNameToWindows(name);
  return wide.size() >= suffix.size() &&
         NamesEqualNoCase(std::u16string_view(wide).substr(wide.size() - suffix.size()), suffix);
}

// Reads the scripts of a folder (or one script) into a new bundle; null
// when there is none.
std::unique_ptr<ResourceBundle> Load(const std::string& native, bool folder) {
  std::vector<std::string> files;
  if (folder) {
    if (DIR* dir = opendir(native.c_str())) {
      while (dirent* entry = readdir(dir)) {
        if (EndsWithNoCase(entry->d_name, u".rc")) files.push_back(native + "/" + entry->d_name);
      }
      closedir(dir);
    }
    // readdir gives no fixed order, and a later text replaces an earlier one with the same id and
    // language, so sorting makes the winner predictable.
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(native);
  }
  auto bundle = std::make_unique<ResourceBundle>(folder ? native : native.substr(0, native.rfind('/')));
  size_t parsed = 0;
  for (const std::string& file : files) {
    if (ParseResourceScript(file, *bundle)) {
      ++parsed;
    } else {
      bundle->MutableDiagnostics().push_back(file + ": cannot be read");
    }
  }
  bundle->ReportDiagnostics();
  // One readable script is enough. The diagnostics are already printed by now, so a failed load
  // still leaves its reasons on stderr.
  if (parsed == 0) return nullptr;
  return bundle;
}

const ResourceBundle& ProgramBundle() {
  Libraries& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.program) {
    const std::string folder = GetProgramLocation().resources + "/program";
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) state.program = Load(folder, true);
    // An empty bundle stands in for a missing folder, so there is a bundle to return and later
    // calls do not look at the disk again.
    if (!state.program) state.program = std::make_unique<ResourceBundle>(folder);
  }
  return *state.program;
}

bool LoadStringResource(HINSTANCE module, UINT id, std::u16string& text) {
  // A given module is searched alone. With a null one the set library comes first and the
  // program's bundle second; if no library is set, both are the same bundle.
  const ResourceBundle* bundles[2] = {GetResourceBundle(module ? module : AfxGetResourceHandle()),
                                      module ? nullptr : &ProgramBundle()};
  for (const ResourceBundle* bundle : bundles) {
    if (const std::u16string* found = bundle ? bundle->FindString(id) : nullptr) {
      text = *found;
      return true;
    }
  }
  return false;
}

}  // namespace

void InstallStringResourceLoader() { SetStringResourceLoader(&LoadStringResource); }

namespace {
// Texts load as soon as this layer is part of the program; the loader
// pointer is constant-initialised, so this is safe at static initialisation.
const bool loaderInstalled = (InstallStringResourceLoader(), true);
}  // namespace

ResourceId ResourceIdOf(LPCWSTR name) {
  if (IsIntResource(name)) return ResourceId::Number(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  // "#123" names the number, as the system reads it.
  if (name[0] == u'#') {
    UINT number = 0;
    for (const char16_t* p = name + 1; *p >= u'0' && *p <= u'9'; ++p)
      number = number * 10 + static_cast<UINT>(*p - u'0');
    return ResourceId::Number(number);
  }
  return ResourceId{0, name};
}

HINSTANCE ProgramResourceHandle() { return reinterpret_cast<HINSTANCE>(const_cast<ResourceBundle*>(&ProgramBundle())); }

HINSTANCE LoadResourceLibrary(LPCWSTR path) {
  std::string native;
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (DWORD error = ToNative(path, PathLookup::kExisting, native)) {
    SetLastError(error);
    return nullptr;
  }
  struct stat st;
  bool folder = stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  const std::string name = native.substr(native.rfind('/') + 1);
  if (!folder && !(stat(native.c_str(), &st) == 0 && EndsWithNoCase(name, u".rc"))) {
    // A library in the configuration folder is the program's resource folder.
    const std::string parent = native.substr(0, native.rfind('/'));
    // The .dll itself need not exist, as only its ending and its folder are checked. Both folders
    // go through RealPath, so a symbolic link in either does not matter.
    if (!EndsWithNoCase(name, u".dll") || RealPath(parent) != RealPath(GetProgramLocation().configuration)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    native = GetProgramLocation().resources;
    folder = true;
  }
  // Links are resolved, so two paths to one folder give one key and the second call returns the
  // same handle without parsing again.
  const std::string key = RealPath(native);
  Libraries& state = State();
  std::lock_guard lock(state.mutex);
  auto& bundle = state.byFolder[key];
  if (!bundle) bundle = Load(native, folder);
  if (!bundle) {
    // The lookup above put a null entry in the map. Removing it lets the next call for this path
    // try to load again.
    state.byFolder.erase(key);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HINSTANCE>(bundle.get());
}

const ResourceBundle* GetResourceBundle(HINSTANCE module) {
  if (module == nullptr) return nullptr;
  // This locks and releases the mutex itself, so it has to come before the lock below.
  const ResourceBundle& program = ProgramBundle();
  if (reinterpret_cast<const ResourceBundle*>(module) == &program) return &program;
  Libraries& state = State();
  std::lock_guard lock(state.mutex);
  for (const auto& [folder, bundle] : state.byFolder) {
    // Addresses are compared and the handle is not dereferenced, so a made-up value just gives
    // null.
    if (reinterpret_cast<ResourceBundle*>(module) == bundle.get()) return bundle.get();
  }
  return nullptr;
}

}  // namespace pl

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE handle = pl::resourceHandle.load();
  return handle ? handle : pl::ProgramResourceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) { pl::resourceHandle = hInstResource; }

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer == nullptr || cchBufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const pl::ResourceBundle* bundle =
      hInstance == nullptr ? pl::GetResourceBundle(pl::ProgramResourceHandle()) : pl::GetResourceBundle(hInstance);
  const std::u16string* text = bundle ? bundle->FindString(uID) : nullptr;
  // The caller passes the address of a pointer, cast to LPWSTR. The text is not copied, and its
  // length is the return value.
  if (cchBufferMax == 0) {
    *reinterpret_cast<const char16_t**>(lpBuffer) = text ? text->c_str() : nullptr;
    return text ? static_cast<int>(text->size()) : 0;
  }
  if (!text) {
    *lpBuffer = u'\0';
    SetLastError(bundle ? ERROR_NOT_FOUND : ERROR_INVALID_HANDLE);
    return 0;
  }
  // The buffer has at least one unit here, so there is room for the terminator. A text of 15 units
  // in a buffer of 10 is cut to min(15, 9) = 9.
  const int count = std::min(static_cast<int>(text->size()), cchBufferMax - 1);
  std::copy_n(text->begin(), count, lpBuffer);
  lpBuffer[count] = u'\0';
  return count;
}
