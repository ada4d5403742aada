/*
 * Finds the plug-in module that can play an instance's source, and keeps count of the modules in
 * use. The first FindPlugin call triggers a scan: it reads the list of unsupported file names,
 * gathers folders from the program's own places and the browsers' registry entries, and loads each
 * np*.so found there briefly for its MIME description. That text is split into two parallel lists
 * and then into pairs of type and extension, which FindPlugin compares in folder order. Modules in
 * use are tracked separately by handle, and their entry points can be stored only after
 * AddModuleRef has made a record.
 */
#include "media/plugins/plugin_support.h"

#include <cstring>
#include <new>
#include <string>

#include "foundation/neighbours/app_neighbours.h"
#include "media/plugins/netscape_plugin.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/stdio_file.h"
#include "platform/reg/registry.h"
#include "platform/text/multibyte.h"

namespace {

constexpr DWORD kPluginProgramPathCapacity = 260;
// Bytes of the buffers the browsers' registry entries are read into.
constexpr DWORD kPluginRegistryBufferBytes = 1042;

// A string value of an open key; empty when missing.
CString PluginRegistryString(HKEY key, const char16_t* subKey, const char16_t* value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(key, subKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) return CString();
  char16_t buffer[kPluginRegistryBufferBytes / sizeof(char16_t)] = {};
  // One character of the zeroed buffer is held back, because the registry may return a string
  // without its terminator. That leaves 520 of the 521 characters; a longer value makes the query
  // fail and gives an empty string.
  DWORD size = sizeof(buffer) - sizeof(char16_t);
  DWORD type = 0;
  const LONG status = RegQueryValueExW(opened, value, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS || type != REG_SZ) return CString();
  return CString(buffer);
}

// Each subkey's "Main" installation folder with the tail appended.
void AddInstalledBrowserFolders(const char16_t* base, const char16_t* tail, std::list<CString>& folders) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, base, 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
  for (DWORD index = 0;; ++index) {
    char16_t name[kPluginRegistryBufferBytes / sizeof(char16_t)] = {};
    // RegEnumKeyExW overwrites the length with that of the name it found, so it has to be set to
    // the full capacity again on every turn.
    DWORD length = static_cast<DWORD>(std::size(name));
    if (RegEnumKeyExW(opened, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const CString main = CString(base) + u"\\" + name + u"\\Main";
    const CString folder = PluginRegistryString(HKEY_LOCAL_MACHINE, main, u"Install Directory");
    if (!folder.IsEmpty()) folders.push_back(folder + tail);
  }
  RegCloseKey(opened);
}

}  // namespace

PluginSupport::~PluginSupport() {
  if (scanned_) FreeAll();
}

// Gives the folder of the running program without a trailing backslash, so callers add their own.
bool PluginSupport::GetProgramFolder(CString& folder) {
  char16_t module[kPluginProgramPathCapacity] = {};
  const DWORD length = GetModuleFileNameW(nullptr, module, kPluginProgramPathCapacity);
  // A path that does not fit is cut off and reported with the full capacity as its length, so that
  // value counts as failure too.
  if (length == 0 || length >= kPluginProgramPathCapacity) return false;
  const CString path(module, static_cast<int>(length));
  const int slash = path.ReverseFind(u'\\');
  if (slash < 0) return false;
  folder = path.Left(slash);
  return true;
}

CString PluginSupport::GetPluginsFolderName() { return u"Plugins"; }

bool PluginSupport::GetUnsupportedListPath(CString& path) {
  CString folder;
  if (!GetProgramFolder(folder)) return false;
  path = folder + u"\\Configuration\\" + GetPluginsFolderName() + u"\\UnsupportedPlugins.txt";
  return true;
}

// Each line holds a file name, optionally followed by a bar and other text: "npx.so | note" is
// stored as "npx.so". A missing file leaves the list empty, and no plug-in is then marked
// unsupported.
void PluginSupport::LoadUnsupportedList() {
  CString path;
  if (!GetUnsupportedListPath(path)) return;
  CStdioFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeText | CFile::shareDenyNone)) return;
  CString line;
  while (file.ReadString(line)) {
    const int bar = line.Find(u'|');
    if (bar > 0) line = line.Left(bar);
    line.Trim();
    if (!line.IsEmpty()) unsupportedNames_.push_back(line);
  }
}

// Compares the bare file name without regard to case, so an entry applies in whichever folder the
// file is found.
bool PluginSupport::IsUnsupported(const CString& fileName) {
  for (const CString& name : unsupportedNames_)
    if (name.CompareNoCase(fileName) == 0) return true;
  return false;
}

void PluginSupport::AddOwnFolders() {
  CString userData;
  // The user data folder is joined without a separator and so must end in a backslash, unlike the
  // program folder below.
  if (NeighbourGetUserDataFolder(userData) && !userData.IsEmpty())
    folders_.push_back(userData + GetPluginsFolderName());
  CString program;
  if (GetProgramFolder(program)) folders_.push_back(program + u"\\Configuration\\" + GetPluginsFolderName());
}

void PluginSupport::AddNetscapeFolders() {
  const CString current =
      PluginRegistryString(HKEY_CURRENT_USER, u"Software\\Netscape\\Netscape Navigator\\Main", u"Install Directory");
  if (!current.IsEmpty()) folders_.push_back(current + u"\\program\\plugins");
  AddInstalledBrowserFolders(u"Software\\Netscape\\Netscape Navigator", u"\\program\\plugins", folders_);
  AddInstalledBrowserFolders(u"Software\\Netscape\\Netscape 6", u"\\plugins", folders_);
}

void PluginSupport::AddExplorerFolder() {
  CString path = PluginRegistryString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\IE4\\SETUP", u"Path");
  // The older entry is consulted only when the newer one is missing or empty, so at most one
  // folder is added.
  if (path.IsEmpty()) path = PluginRegistryString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\IE3\\SETUP", u"Path");
  if (!path.IsEmpty()) folders_.push_back(path + u"\\plugins");
}

// The order is a priority: records are made in folder order and FindPlugin stops at the first
// supported match, so a plug-in in the program's own folders wins over a browser's.
void PluginSupport::BuildFolderList() {
  AddOwnFolders();
  AddNetscapeFolders();
  AddExplorerFolder();
}

void PluginSupport::ScanFolders() {
  for (const CString& folder : folders_) {
    CString pattern = folder;
    if (pattern.Right(1) != u"\\") pattern += u"\\";
    CFileFind find;
    BOOL more = find.FindFile(pattern + u"np*.so");
    while (more) {
      // FindNextFile makes the next match current and answers whether another follows. It
      // therefore has to run before the file is looked at, and its answer serves the following
      // turn.
      more = find.FindNextFile();
      if (find.IsDirectory()) continue;
      PluginRecord record;
      const CString name = find.GetFileName();
      record.path = (folder.Right(1) == u"\\" ? folder : folder + u"\\") + name;
      // Unsupported plug-ins stay in the list with a mark, which lets FindPlugin tell a plug-in
      // that is known but refused from none at all.
      record.unsupported = IsUnsupported(name) ? 1 : 0;
      ReadPluginTypes(record.path, record.types);
      plugins_.push_back(std::move(record));
    }
  }
}

void PluginSupport::Scan() {
  LoadUnsupportedList();
  // A folder list that is already filled is used as it is.
  if (folders_.empty()) BuildFolderList();
  ScanFolders();
  scanned_ = 1;
}

void PluginSupport::FreeStringList(std::list<CString>& texts) { texts.clear(); }

void PluginSupport::FreeAll() {
  plugins_.clear();
  FreeStringList(folders_);
  modules_.clear();
  FreeStringList(unsupportedNames_);
}

// Both strings must be readable. Otherwise the record keeps an empty type list and can never be
// matched.
void PluginSupport::ReadPluginTypes(const CString& path, std::list<PluginTypePair>& types) {
  CString mimeList;
  CString extensionList;
  if (ReadVersionString(path, u"MIMEType", mimeList) && ReadVersionString(path, u"FileExtents", extensionList))
    ParseTypeLists(mimeList, extensionList, types);
}

// Only the names MIMEType and FileExtents are answered, both out of the module's MIME description.
// The module is loaded just for this call.
bool PluginSupport::ReadVersionString(const CString& path, const CString& name, CString& value) {
  HMODULE module = LoadPluginModule(path);
  if (!module) return false;
  bool found = false;
  if (auto describe = reinterpret_cast<NP_GetMIMEDescriptionFunc>(GetProcAddress(module, "NP_GetMIMEDescription"))) {
    CString mimeList;
    CString extensionList;
    // The description is the module's own memory, so it is copied into strings before FreeLibrary
    // below.
    if (SplitMimeDescription(describe(), mimeList, extensionList)) {
      if (name == u"MIMEType") {
        value = mimeList;
        found = true;
      } else if (name == u"FileExtents") {
        value = extensionList;
        found = true;
      }
    }
  }
  FreeLibrary(module);
  return found;
}

// Pairs the types with the groups of extensions by position: "a/x|a/y" with "p,q|r" gives (a/x,
// p), (a/x, q) and (a/y, r).
void PluginSupport::ParseTypeLists(const CString& mimeList, const CString& extensionList,
                                   std::list<PluginTypePair>& types) {
  int mimeStart = 0;
  int groupStart = 0;
  const int groupsEnd = extensionList.GetLength();
  while (mimeStart <= mimeList.GetLength()) {
    const int mimeBar = mimeList.Find(u'|', mimeStart);
    const bool lastType = mimeBar < 0;
    const CString mimeType = mimeList.Mid(mimeStart, (lastType ? mimeList.GetLength() : mimeBar) - mimeStart);
    // With the groups used up, a remaining type is still listed, with an empty extension, and can
    // be found by its type.
    if (groupStart > groupsEnd) {
      types.push_back({mimeType, CString()});
    } else {
      // The last type takes all that is left of the extension list, so further bars there do not
      // start a new group.
      const int groupBar = lastType ? -1 : extensionList.Find(u'|', groupStart);
      const int groupEnd = groupBar < 0 ? groupsEnd : groupBar;
      const CString group = extensionList.Mid(groupStart, groupEnd - groupStart);
      int extensionStart = 0;
      // Less-or-equal lets an empty group through once, which gives its type one pair with an
      // empty extension.
      while (extensionStart <= group.GetLength()) {
        const int comma = group.Find(u',', extensionStart);
        const int extensionEnd = comma < 0 ? group.GetLength() : comma;
        types.push_back({mimeType, group.Mid(extensionStart, extensionEnd - extensionStart)});
        extensionStart = extensionEnd + 1;
      }
      // One past the end marks the groups as used up, while groupsEnd itself still stands for an
      // empty last group, as in "p|".
      groupStart = groupBar < 0 ? groupsEnd + 1 : groupBar + 1;
      while (groupStart < groupsEnd && (extensionList[groupStart] == u' ' || extensionList[groupStart] == u'\t'))
        ++groupStart;
    }
    if (lastType) break;
    mimeStart = mimeBar + 1;
  }
}

// Each record is tried by MIME type first, then by extension if no supported match has been found.
// An unsupported match does not end the search, as a later record may still serve. If none does,
// the answer is false with unsupported set, so the caller can tell this from finding nothing.
bool PluginSupport::FindPlugin(NetscapePlugin* instance, CString& modulePath, bool& unsupported) {
  unsupported = false;
  if (!scanned_) Scan();
  if (instance->SourceURL().IsEmpty()) return false;
  const CString mimeType = instance->MimeType();
  const CString extension = instance->Extension();
  bool matched = false;
  bool extensionMatched = false;
  CString extensionType;
  for (const PluginRecord& record : plugins_) {
    for (const PluginTypePair& pair : record.types) {
      if (pair.mimeType.CompareNoCase(mimeType) == 0) {
        matched = true;
        modulePath = record.path;
        unsupported = record.unsupported != 0;
        break;
      }
    }
    if (!(matched && !unsupported)) {
      for (const PluginTypePair& pair : record.types) {
        if (pair.extension.CompareNoCase(extension) == 0) {
          matched = true;
          extensionMatched = true;
          extensionType = pair.mimeType;
          modulePath = record.path;
          unsupported = record.unsupported != 0;
          break;
        }
      }
    }
    if (matched && !unsupported) break;
  }
  // A plug-in found by extension sets the instance's type to the one listed beside that extension:
  // an EMBED that names only movie.qtp ends up with the type the plug-in declares for qtp.
  if (extensionMatched) instance->SetMimeType(extensionType);
  return matched && !unsupported;
}

// The answer points into modules_, so use it at once and do not keep it after the module's record
// is released.
ModuleRecord* PluginSupport::FindModule(HMODULE module) {
  for (ModuleRecord& record : modules_)
    if (record.module == module) return &record;
  return nullptr;
}

// Answers the new count, so 1 means the module's first use; -1 means there was no memory for a
// record.
int PluginSupport::AddModuleRef(const CString& path, HMODULE module) {
  if (ModuleRecord* record = FindModule(module)) return ++record->refCount;
  try {
    ModuleRecord record;
    record.path = path;
    record.refCount = 1;
    record.module = module;
    modules_.push_back(std::move(record));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 1;
}

// The handle alone identifies the record. Answers the uses left, where 0 means the record and its
// entry points are gone, and -1 that the module was not recorded.
int PluginSupport::ReleaseModuleRef(const CString&, HMODULE module) {
  for (auto it = modules_.begin(); it != modules_.end(); ++it) {
    if (it->module != module) continue;
    // Copied out first, because erasing the record ends its count as well.
    const int left = --it->refCount;
    if (left == 0) modules_.erase(it);
    return left;
  }
  return -1;
}

// Stores a copy of the function table, so the caller's may go away. The extra value is optional
// and is recorded as 0 when absent.
bool PluginSupport::SetEntryPoints(HMODULE module, const NPPluginFuncs& funcs, const int* extra) {
  ModuleRecord* record = FindModule(module);
  if (!record) return false;
  record->pluginFuncs = funcs;
  record->extra = extra ? *extra : 0;
  return true;
}

bool PluginSupport::GetEntryPoints(HMODULE module, NPPluginFuncs& funcs, int* extra) {
  ModuleRecord* record = FindModule(module);
  if (!record) return false;
  funcs = record->pluginFuncs;
  if (extra) *extra = record->extra;
  return true;
}

HMODULE LoadPluginModule(const CString& path) {
  std::string native;
  // The path is turned into a native one that must exist, and a missing file answers null without
  // a load attempt. Each successful load needs its own FreeLibrary.
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != ERROR_SUCCESS) return nullptr;
  return LoadLibraryW(pl::FromUtf8(native).c_str());
}

// Splits entries of the form type:extensions:description at semicolons. "a/x:p,q:One;a/y:r:Two"
// gives "a/x|a/y" and "p,q|r", the form ParseTypeLists reads. Answers false when no entry is
// usable.
bool SplitMimeDescription(const char* description, CString& mimeList, CString& extensionList) {
  if (!description || !*description) return false;
  const CString text = CString(CStringA(description));
  mimeList.Empty();
  extensionList.Empty();
  int start = 0;
  bool first = true;
  while (start < text.GetLength()) {
    const int semicolon = text.Find(u';', start);
    const int end = semicolon < 0 ? text.GetLength() : semicolon;
    const CString entry = text.Mid(start, end - start);
    start = end + 1;
    const int colon = entry.Find(u':');
    // Skips an entry without a colon or with nothing before it.
    if (colon <= 0) continue;
    const int secondColon = entry.Find(u':', colon + 1);
    const CString extensions = entry.Mid(colon + 1, (secondColon < 0 ? entry.GetLength() : secondColon) - colon - 1);
    // Both lists get their bar together, even when an entry has no extensions; otherwise later
    // groups would slide to the wrong type.
    if (!first) {
      mimeList += u"|";
      extensionList += u"|";
    }
    mimeList += entry.Left(colon);
    extensionList += extensions;
    first = false;
  }
  return !first;
}
