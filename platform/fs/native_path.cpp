/*
 * Translates paths between Windows and POSIX form through one process-wide table of drives,
 * mounted folders and the current folder. The table is filled from the environment on first use;
 * after that readers take a shared lock and writers an exclusive one, and the walk through the
 * file system runs with the lock released. On the way in, text becomes a full WinPath, the deepest
 * mount or else the drive gives a native base, and the remaining names are appended, corrected for
 * case where the caller asks. On the way out, the root with the most matching components supplies
 * the Windows prefix.
 */
#include "platform/fs/native_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/name_mapping.h"
#include "platform/fs/program_folder.h"

namespace pl {
namespace {

struct Mount {
  WinPath at;
  std::string native;
};

// Drives are indexed by letter, A at 0 and Z at 25, and an empty string marks an unmapped letter.
// Native folders are held normalized, without a trailing slash unless they are "/" itself.
struct Table {
  std::array<std::string, 26> drives;
  std::vector<Mount> mounts;
  WinPath current;
};

// The check on the last character keeps a base of "/" from yielding "//name".
void AppendNative(std::string& folder, std::string_view name) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  folder += name;
}

std::string JoinNative(const std::string& folder, std::string_view name) {
  std::string out = folder;
  AppendNative(out, name);
  return out;
}

// Resolves "." and ".." and repeated slashes of an absolute native path.
std::vector<std::string_view> NativeParts(std::string_view native) {
  // The parts are views into the caller's text, which must outlive them.
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < native.size()) {
    size_t end = native.find('/', i);
    if (end == std::string_view::npos) end = native.size();
    std::string_view part = native.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == ".") continue;
    // Works on the text alone, without following links; ".." at the root is dropped, so
    // "/a/../../b" gives just "b".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

std::string NormalizeNative(std::string_view native) {
  std::string out;
  for (std::string_view part : NativeParts(native)) {
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

// How many native components of `root` prefix `parts`, or -1.
int RootMatch(const std::vector<std::string_view>& parts, const std::string& root) {
  // An unmapped drive has to be refused here: an empty root has no parts and would otherwise match
  // every path with 0, just as "/" rightly does.
  if (root.empty()) return -1;
  std::vector<std::string_view> rootParts = NativeParts(root);
  if (rootParts.size() > parts.size()) return -1;
  for (size_t i = 0; i < rootParts.size(); ++i) {
    // Whole components are compared, so /home/me is no root of /home/method.
    if (rootParts[i] != parts[i]) return -1;
  }
  return static_cast<int>(rootParts.size());
}

std::u16string FromNativeIn(const Table& table, std::string_view native) {
  std::vector<std::string_view> parts = NativeParts(native);
  int best = -1;
  std::u16string prefix;
  for (const Mount& m : table.mounts) {
    int n = RootMatch(parts, m.native);
    // Strictly greater, so on a tie the first one seen stays: mounts go before drives, and lower
    // letters before higher ones.
    if (n > best) {
      best = n;
      prefix = m.at.ToString();
    }
  }
  // Z: last, so that a letter mapped to the same folder is preferred.
  for (int letter = 0; letter < 26; ++letter) {
    int n = RootMatch(parts, table.drives[letter]);
    if (n > best) {
      best = n;
      prefix = {static_cast<char16_t>(u'A' + letter), u':'};
    }
  }
  if (best < 0) return {};
  std::u16string out = prefix;
  if (out.back() == u'\\') out.pop_back();
  if (static_cast<size_t>(best) == parts.size()) return out + u'\\';
  for (size_t i = static_cast<size_t>(best); i < parts.size(); ++i) {
    out += u'\\';
    out += NativeNameToWindows(parts[i]);
  }
  return out;
}

// A folder mounted (or unmounted) anew takes all beneath it: the mounts at
// it or inside it go.
void AddMount(Table& table, const WinPath& at, std::string native) {
  std::erase_if(table.mounts, [&](const Mount& m) {
    return SameRoot(m.at, at) && m.at.parts.size() >= at.parts.size() && IsLexicallyWithin(at, m.at);
  });
  if (!native.empty()) table.mounts.push_back({at, NormalizeNative(native)});
}

// A full Windows-form folder path; false for anything else.
bool ParseMountPoint(std::u16string_view text, WinPath& at) {
  // Accepts "C:\dir" and "\\server\share" but not "C:dir" or "\dir", whose meaning would hang on
  // the current folder.
  const bool full = (text.size() >= 3 && text[1] == u':' && IsPathSeparator(text[2])) ||
                    (text.size() >= 2 && IsPathSeparator(text[0]) && IsPathSeparator(text[1]));
  if (!full || ParseWindowsPath(text, WinPath{}, false, at) != ERROR_SUCCESS) return false;
  at.trailingSeparator = false;
  return true;
}

// Works on the table it is handed, because State() is still being initialised while this runs.
// Drives and share mounts come first, since the program folder and the working folder are then put
// into Windows form through them.
void LoadEnvironment(Table& table) {
  table.drives[25] = "/";
  // Stops before Z, which stays the POSIX root whatever the environment says. A value that is not
  // absolute is ignored.
  for (char letter = 'A'; letter < 'Z'; ++letter) {
    std::string name = std::string("QUILLORY_DRIVE_") + letter;
    if (const char* root = std::getenv(name.c_str()); root && *root == '/') {
      table.drives[letter - 'A'] = NormalizeNative(root);
    }
  }
  if (const char* mounts = std::getenv("QUILLORY_UNC_MOUNTS")) {
    std::string_view list(mounts);
    while (!list.empty()) {
      size_t end = list.find(';');
      std::string_view entry = list.substr(0, end);
      list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
      size_t eq = entry.find('=');
      // Skips an entry with no '=', with nothing after it, or with a relative folder; the rest of
      // the list is still read.
      if (eq == std::string_view::npos || eq + 1 >= entry.size() || entry[eq + 1] != '/') continue;
      WinPath at;
      if (ParseMountPoint(FromUtf8(entry.substr(0, eq)), at) && at.root == WinPath::Root::kUnc) {
        AddMount(table, at, std::string(entry.substr(eq + 1)));
      }
    }
  }
  const ProgramLocation& program = GetProgramLocation();
  WinPath at;
  if (program.configurationMounted && ParseMountPoint(FromNativeIn(table, program.folder) + u"\\Configuration", at)) {
    // Configuration must be mounted before Extensions: AddMount drops the mounts beneath the new
    // one, so the other order would lose Extensions.
    AddMount(table, at, program.configuration);
    if (ParseMountPoint(FromNativeIn(table, program.folder) + u"\\Configuration\\Extensions", at))
      AddMount(table, at, program.extensions);
  }
  std::string cwd(4096, '\0');
  // Stands as the current folder if getcwd fails.
  ParseMountPoint(u"Z:\\", table.current);
  if (getcwd(cwd.data(), cwd.size())) {
    cwd.resize(cwd.find('\0'));
    ParseMountPoint(FromNativeIn(table, cwd), table.current);
  }
}

struct Shared {
  std::shared_mutex mutex;
  Table table;
};

// The table is created once, by whichever thread comes first, and is never deleted, so it can
// still be used while static objects are being destroyed at exit.
Shared& State() {
  static Shared* shared = [] {
    auto* s = new Shared;
    LoadEnvironment(s->table);
    return s;
  }();
  return *shared;
}

// Uses lstat, so a dangling link counts as existing. On failure errno is left set for Resolve to
// read.
bool Exists(const std::string& native) {
  struct stat st;
  return lstat(native.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case; the smallest
// such name when several differ only in case, so the choice is stable.
bool FindNoCase(const std::string& folder, std::u16string_view name, std::string& found) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool any = false;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    if (!NativeNameEqualsNoCase(candidate, name)) continue;
    // The order readdir gives is not fixed, so the smallest name by bytes is kept: "A.TXT" wins
    // over "a.txt". The name is copied because the entry may be overwritten by the next readdir.
    if (!any || candidate < found) found = std::string(candidate);
    any = true;
  }
  closedir(dir);
  return any;
}

// Joins the names from index `first` on to the base, then corrects their case where the lookup
// asks for it. A name that cannot be found is no error: it and those after it are appended as
// given, and the caller's own file call reports the failure.
std::string Resolve(const std::string& base, const std::vector<std::u16string>& parts, size_t first,
                    PathLookup lookup) {
  // Each name is converted once, for the joined path and for the walk.
  std::vector<std::string> names;
  names.reserve(parts.size() - first);
  std::string joined = base;
  for (size_t i = first; i < parts.size(); ++i) {
    names.push_back(WindowsNameToNative(parts[i]));
    AppendNative(joined, names.back());
  }
  // With no names left the path is the base itself; the loops below count on at least one name.
  if (lookup == PathLookup::kLexical || first == parts.size()) return joined;
  const size_t lookedUp = lookup == PathLookup::kCreate ? parts.size() - 1 : parts.size();
  // For kCreate the parent is tested, its slash kept so that a parent of "/" does not become an
  // empty string.
  if (lookup == PathLookup::kExisting ? Exists(joined) : Exists(joined.substr(0, joined.rfind('/') + 1))) {
    return joined;
  }
  // Names are taken as given while the path through them exists: the walk
  // starts past the longest such beginning, sought from the end (a path
  // that exists has every beginning existing too; names hold no slash).
  std::string current = base;
  size_t i = first;
  size_t end = joined.size();
  for (size_t last = parts.size() - 1; last-- > first;) {
    end = joined.rfind('/', end - 1);
    // For kCreate this passes over the parent, which the test above has just found missing. With
    // names x, y, z and kExisting, the beginnings tried are x/y and then x; if x exists, the walk
    // starts at y.
    if (last + 2 > lookedUp) continue;
    if (std::string beginning = joined.substr(0, end); Exists(beginning)) {
      current = std::move(beginning);
      i = last + 1;
      break;
    }
  }
  for (; i < lookedUp; ++i) {
    std::string next = JoinNative(current, names[i - first]);
    if (Exists(next)) {
      current = std::move(next);
      continue;
    }
    std::string match;
    // errno still comes from the lstat in Exists, so nothing that may change it can go in between.
    // A failure other than a missing name, such as a refused folder, ends the walk.
    if (errno != ENOENT || !FindNoCase(current, parts[i], match)) break;
    AppendNative(current, match);
  }
  for (; i < parts.size(); ++i) AppendNative(current, names[i - first]);
  return current;
}

}  // namespace

void MapDrive(char16_t letter, std::string_view nativeRoot) {
  if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - 32);
  if (letter < u'A' || letter > u'Z') return;
  Shared& s = State();
  std::unique_lock lock(s.mutex);
  s.table.drives[letter - u'A'] =
      nativeRoot.empty() || nativeRoot[0] != '/' ? std::string() : NormalizeNative(nativeRoot);
}

std::vector<std::pair<char16_t, std::string>> MappedDrives() {
  Shared& s = State();
  std::shared_lock lock(s.mutex);
  std::vector<std::pair<char16_t, std::string>> drives;
  for (size_t i = 0; i < s.table.drives.size(); ++i)
    if (!s.table.drives[i].empty()) drives.emplace_back(static_cast<char16_t>(u'A' + i), s.table.drives[i]);
  return drives;
}

bool HasShareMounts() {
  Shared& s = State();
  std::shared_lock lock(s.mutex);
  return std::any_of(s.table.mounts.begin(), s.table.mounts.end(),
                     [](const Mount& mount) { return mount.at.root == WinPath::Root::kUnc; });
}

// Input that cannot be used is ignored and leaves the mounts as they were, unlike MapDrive, where
// a relative folder clears the letter.
void MountFolder(std::u16string_view windowsFolder, std::string_view nativeFolder) {
  WinPath at;
  if (!ParseMountPoint(windowsFolder, at) || (!nativeFolder.empty() && nativeFolder[0] != '/')) return;
  Shared& s = State();
  std::unique_lock lock(s.mutex);
  AddMount(s.table, at, std::string(nativeFolder));
}

DWORD GetFullPath(std::u16string_view text, WinPath& out, bool wildcardsInLast) {
  Shared& s = State();
  // One leading slash means a POSIX path; two are left to the Windows parser as a share.
  if (text.size() >= 1 && text[0] == u'/' && (text.size() == 1 || text[1] != u'/')) {
    std::u16string_view last;
    std::u16string_view folder = text;
    if (wildcardsInLast) {
      size_t slash = text.rfind(u'/');
      last = text.substr(slash + 1);
      folder = text.substr(0, slash + 1);
    }
    std::u16string windows;
    {
      std::shared_lock lock(s.mutex);
      windows = FromNativeIn(s.table, NormalizeNative(ToUtf8(folder)));
    }
    if (!last.empty()) {
      if (windows.back() != u'\\') windows += u'\\';
      windows += last;
    } else if (text.back() == u'/' && windows.back() != u'\\') {
      windows += u'\\';
    }
    return ParseWindowsPath(windows, WinPath{}, wildcardsInLast, out);
  }
  // GetCurrentFolder takes the lock itself, so it must not be held here.
  WinPath current = GetCurrentFolder();
  return ParseWindowsPath(text, current, wildcardsInLast, out);
}

DWORD ToNative(const WinPath& path, PathLookup lookup, std::string& native) {
  Shared& s = State();
  std::string base;
  size_t first = 0;
  {
    std::shared_lock lock(s.mutex);
    const Mount* best = nullptr;
    for (const Mount& m : s.table.mounts) {
      if (IsLexicallyWithin(m.at, path) && (!best || m.at.parts.size() > best->at.parts.size())) best = &m;
    }
    if (best) {
      // The base is copied while the lock is held, as `best` points into the table. With C:\site
      // mounted on /srv/w, C:\site\img\a.gif has `first` at 1, leaving img and a.gif to append.
      base = best->native;
      first = best->at.parts.size();
    } else if (path.root == WinPath::Root::kUnc) {
      return ERROR_BAD_NETPATH;
    } else {
      base = s.table.drives[path.drive - u'A'];
      if (base.empty()) return ERROR_PATH_NOT_FOUND;
    }
  }
  native = Resolve(base, path.parts, first, lookup);
  return ERROR_SUCCESS;
}

DWORD ToNative(std::u16string_view text, PathLookup lookup, std::string& native) {
  WinPath path;
  if (DWORD error = GetFullPath(text, path)) return error;
  return ToNative(path, lookup, native);
}

std::u16string FromNative(std::string_view native) {
  Shared& s = State();
  std::shared_lock lock(s.mutex);
  return FromNativeIn(s.table, native);
}

std::u16string ToDisplayPath(std::u16string_view text) {
  std::string native;
  if (ToNative(text, PathLookup::kLexical, native) != ERROR_SUCCESS) return std::u16string(text);
  // Resolve joins names only, so a trailing separator is lost and is put back here; "/" already
  // ends in one.
  if (!text.empty() && IsPathSeparator(text.back()) && native.back() != '/') native += '/';
  return FromUtf8(native);
}

WinPath GetCurrentFolder() {
  Shared& s = State();
  std::shared_lock lock(s.mutex);
  return s.table.current;
}

// The folder is resolved, checked and entered before the table changes, so a failure in any of
// these leaves the stored folder as it was. The lock is taken last because the functions called
// before it lock for themselves.
DWORD SetCurrentFolder(std::u16string_view text) {
  WinPath path;
  if (DWORD error = GetFullPath(text, path)) return error;
  std::string native;
  if (DWORD error = ToNative(path, PathLookup::kExisting, native)) return error;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
  if (!S_ISDIR(st.st_mode)) return ERROR_DIRECTORY;
  if (chdir(native.c_str()) != 0) return ERROR_ACCESS_DENIED;
  // Kept with the names as they are on disk, whatever case the caller used.
  if (ParseWindowsPath(FromNative(native), WinPath{}, false, path) != ERROR_SUCCESS) return ERROR_PATH_NOT_FOUND;
  path.trailingSeparator = false;
  Shared& s = State();
  std::unique_lock lock(s.mutex);
  s.table.current = path;
  return ERROR_SUCCESS;
}

}  // namespace pl
