/*
 * Implements the registry calls on top of two hives, the user's and the machine's. A handle stands
 * for a root, a path and access rights, not for a node, so a typical call resolves the handle,
 * checks the rights and walks the path afresh inside the hive's Read or Change callback. A handle
 * can therefore outlive its key, and calls on it then answer ERROR_KEY_DELETED. Classes keys have
 * no hive of their own: reads prefer the user's Software\Classes and fall back to the machine's,
 * while new keys and values go to the user's.
 */
#include "platform/reg/registry.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/system/winerror.h"
#include "platform/reg/reg_text.h"

namespace {

using pl::RegKeyNode;
using Path = std::vector<std::u16string>;

// kClasses is a view over both hives, and kEmpty is a root that exists but holds nothing and
// refuses changes.
enum class Root { kUser, kMachine, kClasses, kEmpty };

// What a handle means. The path is relative to the root, so for kClasses it leaves out the
// Software\Classes prefix, which has to be joined on before walking a hive.
struct KeyRef {
  Root root = Root::kEmpty;
  Path path;
  REGSAM access = KEY_ALL_ACCESS;
};

constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;

// The mutex guards both the map and the next number. The predefined roots are not entered here;
// Resolve recognises them first.
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<ULONG_PTR, KeyRef> keys;
  ULONG_PTR next = 0x1000;
};

HandleTable& Handles() {
  // Allocated once and not destroyed, so registry calls made by other static destructors at exit
  // still find a live table.
  static HandleTable* table = new HandleTable;
  return *table;
}

const Path& ClassesPrefix() {
  static const Path prefix = {u"Software", u"Classes"};
  return prefix;
}

Path Join(const Path& a, const Path& b) {
  Path out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Copies the reference out under the lock, so the caller can go on using it after another thread
// closes the handle. Predefined roots are answered without touching the table.
bool Resolve(HKEY key, KeyRef& out) {
  if (key == HKEY_CURRENT_USER) return out = KeyRef{Root::kUser, {}, KEY_ALL_ACCESS}, true;
  if (key == HKEY_LOCAL_MACHINE) return out = KeyRef{Root::kMachine, {}, KEY_ALL_ACCESS}, true;
  if (key == HKEY_CLASSES_ROOT) return out = KeyRef{Root::kClasses, {}, KEY_ALL_ACCESS}, true;
  if (key == HKEY_USERS || key == HKEY_CURRENT_CONFIG) return out = KeyRef{Root::kEmpty, {}, KEY_READ}, true;
  HandleTable& table = Handles();
  std::lock_guard lock(table.mutex);
  auto it = table.keys.find(reinterpret_cast<ULONG_PTR>(key));
  if (it == table.keys.end()) return false;
  out = it->second;
  return true;
}

HKEY NewHandle(KeyRef ref) {
  HandleTable& table = Handles();
  std::lock_guard lock(table.mutex);
  const ULONG_PTR value = table.next;
  // Handles run 0x1000, 0x1004, 0x1008 and so on. Closing one does not give its number back, so a
  // stale handle fails to resolve instead of naming some newer key.
  table.next += 4;
  table.keys.emplace(value, std::move(ref));
  return reinterpret_cast<HKEY>(value);
}

LONG SplitSubKey(LPCWSTR subKey, Path& parts) {
  parts.clear();
  if (subKey == nullptr || *subKey == u'\0') return ERROR_SUCCESS;
  if (*subKey == u'\\') return ERROR_BAD_PATHNAME;
  std::u16string_view rest(subKey);
  while (!rest.empty()) {
    size_t slash = rest.find(u'\\');
    std::u16string_view part = rest.substr(0, slash);
    // Without the npos test, slash + 1 would wrap to 0, rest would stay the whole text and the
    // loop would not end.
    rest = slash == std::u16string_view::npos ? std::u16string_view{} : rest.substr(slash + 1);
    if (part.empty()) continue;
    // Names the hive file could not hold are turned away here, before they can reach the tree.
    if (part.size() > kMaxKeyName || !pl::IsStorableName(part)) return ERROR_INVALID_PARAMETER;
    parts.emplace_back(part);
  }
  return ERROR_SUCCESS;
}

// Everything but kMachine maps to the user's hive, kEmpty included, so callers that change
// something must refuse kEmpty beforehand.
pl::Hive& HiveOf(Root root) { return root == Root::kMachine ? pl::MachineHive() : pl::UserHive(); }

// Calls f(const RegKeyNode* key) with the key a reference names (null when
// it does not exist) and answers f's result.
template <typename F>
LONG ReadKey(const KeyRef& ref, F&& f) {
  switch (ref.root) {
    case Root::kUser:
    case Root::kMachine:
      return static_cast<LONG>(HiveOf(ref.root).Read([&](const RegKeyNode& root) { return f(root.Walk(ref.path)); }));
    case Root::kClasses: {
      const Path path = Join(ClassesPrefix(), ref.path);
      // Whether the key exists is kept apart from f's result, since f may fail for its own
      // reasons. If the user's key exists but lacks a value, the ERROR_FILE_NOT_FOUND from f
      // stands and the machine's key is not consulted: the values of the two keys are not merged.
      bool found = false;
      LONG result = static_cast<LONG>(pl::UserHive().Read([&](const RegKeyNode& root) -> DWORD {
        const RegKeyNode* node = root.Walk(path);
        if (!node) return ERROR_SUCCESS;
        found = true;
        return f(node);
      }));
      if (found) return result;
      return static_cast<LONG>(pl::MachineHive().Read([&](const RegKeyNode& root) { return f(root.Walk(path)); }));
    }
    case Root::kEmpty: break;
  }
  // The root itself reads as a key with no subkeys or values; any path below it is missing.
  static const RegKeyNode empty(u"");
  return f(ref.path.empty() ? &empty : nullptr);
}

// Calls f(RegKeyNode& key, bool& changed) on the key a reference names,
// written through when f reports a change. A classes key that exists only
// in the machine's hive is copied into the user's first, where changes go.
template <typename F>
LONG ChangeKey(const KeyRef& ref, F&& f) {
  if (ref.root == Root::kEmpty) return ERROR_ACCESS_DENIED;
  const bool classes = ref.root == Root::kClasses;
  const Path path = classes ? Join(ClassesPrefix(), ref.path) : ref.path;
  // The machine's values are copied out first and applied later inside the user's Change, so one
  // hive's callback does not run within the other's.
  RegKeyNode machineCopy(u"");
  bool inMachine = false;
  if (classes) {
    pl::MachineHive().Read([&](const RegKeyNode& root) -> DWORD {
      if (const RegKeyNode* node = root.Walk(path)) {
        inMachine = true;
        // Values alone are copied. The machine's subkeys need no copy, because SubkeyNames merges
        // the names from both hives.
        for (const pl::RegValue& value : node->Values()) machineCopy.SetValue(value.name, value.type, value.data);
      }
      return ERROR_SUCCESS;
    });
  }
  return static_cast<LONG>(
      HiveOf(classes ? Root::kUser : ref.root).Change([&](RegKeyNode& root, bool& changed) -> DWORD {
        RegKeyNode* node = root.Walk(path);
        if (!node && inMachine) {
          node = &root;
          for (const std::u16string& part : path) node = &node->FindOrAdd(part);
          for (const pl::RegValue& value : machineCopy.Values()) node->SetValue(value.name, value.type, value.data);
          // Creating the copy is a change in itself, even if f then finds the value already equal
          // and returns early.
          changed = true;
        }
        // The handle resolved, but its key has since been removed.
        if (!node) return ERROR_KEY_DELETED;
        return f(*node, changed);
      }));
}

std::u16string ValueName(LPCWSTR name) { return name ? std::u16string(name) : std::u16string(); }

// Subkey names of a key in enumeration order (merged for classes keys).
LONG SubkeyNames(const KeyRef& ref, std::vector<std::u16string>& names) {
  names.clear();
  // Appends instead of replacing, so that running it on both hives gathers the names of both.
  auto collect = [&](const RegKeyNode* node) -> DWORD {
    if (!node) return ERROR_KEY_DELETED;
    for (const auto& [name, child] : node->Subkeys()) names.push_back(child->Name());
    return ERROR_SUCCESS;
  };
  if (ref.root != Root::kClasses) return ReadKey(ref, collect);
  const Path path = Join(ClassesPrefix(), ref.path);
  DWORD user = pl::UserHive().Read([&](const RegKeyNode& root) { return collect(root.Walk(path)); });
  DWORD machine = pl::MachineHive().Read([&](const RegKeyNode& root) { return collect(root.Walk(path)); });
  // One hive having the key is enough. The classes root itself counts as existing, and empty, even
  // when neither hive has Software\Classes.
  if (user != ERROR_SUCCESS && machine != ERROR_SUCCESS && !ref.path.empty()) return ERROR_KEY_DELETED;
  // Sorting brings names that differ in case alone next to each other, which unique needs. With
  // .txt in one hive and .abc and .TXT in the other, the result is .abc and one spelling of .txt;
  // which of the two stays is not fixed.
  std::sort(names.begin(), names.end(), pl::NameLess());
  names.erase(std::unique(names.begin(), names.end(),
                          [](const auto& a, const auto& b) { return !pl::NameLess()(a, b) && !pl::NameLess()(b, a); }),
              names.end());
  return ERROR_SUCCESS;
}

// On entry count is the room in characters including the NUL, on success the length without it.
// The name Text needs a count of at least 5 and leaves 4. When the room is too small, count stays
// as it was.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD count) {
  if (buffer == nullptr || count == nullptr) return ERROR_INVALID_PARAMETER;
  if (name.size() >= *count) return ERROR_MORE_DATA;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = u'\0';
  *count = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Without a data buffer this is a size query. With one that is too small nothing is copied and the
// needed size is reported: a 12-byte value and room for 8 give ERROR_MORE_DATA and a size of 12.
// The type is filled in before these checks, so it is set even when they fail.
LONG CopyData(const pl::RegValue& value, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = value.type;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  const DWORD needed = static_cast<DWORD>(value.data.size());
  if (size == nullptr) return ERROR_SUCCESS;
  if (data != nullptr && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (data != nullptr) std::copy(value.data.begin(), value.data.end(), data);
  *size = needed;
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyRef base;
  if (!Resolve(hKey, base)) return ERROR_INVALID_HANDLE;
  Path parts;
  if (LONG error = SplitSubKey(lpSubKey, parts)) return error;
  // The requested access is stored with the path, and later calls on the handle check it there.
  KeyRef ref{base.root, Join(base.path, parts), samDesired};
  // Existence is all that is asked; the node pointer must not be kept beyond the callback.
  LONG error =
      ReadKey(ref, [](const RegKeyNode* node) -> DWORD { return node ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
  if (error != ERROR_SUCCESS) return error;
  *phkResult = NewHandle(std::move(ref));
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired, SECURITY_ATTRIBUTES*,
                     PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyRef base;
  if (!Resolve(hKey, base)) return ERROR_INVALID_HANDLE;
  Path parts;
  if (LONG error = SplitSubKey(lpSubKey, parts)) return error;
  KeyRef ref{base.root, Join(base.path, parts), samDesired};
  // For a classes key, being present in either hive counts as existing.
  bool exists = false;
  LONG error = ReadKey(ref, [&](const RegKeyNode* node) -> DWORD {
    exists = node != nullptr;
    return ERROR_SUCCESS;
  });
  if (error != ERROR_SUCCESS) return error;
  if (!exists) {
    if (!parts.empty() && !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    // Needed besides the access check: a handle to an empty root can be opened with full access,
    // and HiveOf would send its changes to the user's hive.
    if (base.root == Root::kEmpty) return ERROR_ACCESS_DENIED;
    const Path path = base.root == Root::kClasses ? Join(ClassesPrefix(), ref.path) : ref.path;
    error = static_cast<LONG>(HiveOf(base.root == Root::kClasses ? Root::kUser : base.root)
                                  .Change([&](RegKeyNode& root, bool& changed) -> DWORD {
                                    RegKeyNode* node = &root;
                                    for (const std::u16string& part : path) {
                                      bool created = false;
                                      node = &node->FindOrAdd(part, &created);
                                      // Missing parents are made on the way down, and one new part
                                      // is enough to mark the hive changed. For A\B where A
                                      // exists, created is false and then true, and the flag stays
                                      // true.
                                      changed = changed || created;
                                    }
                                    return ERROR_SUCCESS;
                                  }));
    if (error != ERROR_SUCCESS) return error;
  }
  if (lpdwDisposition) *lpdwDisposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *phkResult = NewHandle(std::move(ref));
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
  KeyRef ref;
  if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
  // Resolve has already released the table's mutex, which could not be locked twice by one thread.
  // Predefined roots resolve too, but erasing them finds nothing, so closing one succeeds without
  // effect.
  HandleTable& table = Handles();
  std::lock_guard lock(table.mutex);
  table.keys.erase(reinterpret_cast<ULONG_PTR>(hKey));
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  KeyRef ref;
  if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
  if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const std::u16string name = ValueName(lpValueName);
  return ReadKey(ref, [&](const RegKeyNode* node) -> DWORD {
    // A missing key and a missing value give different errors: ERROR_KEY_DELETED here,
    // ERROR_FILE_NOT_FOUND below.
    if (!node) return ERROR_KEY_DELETED;
    const pl::RegValue* value = node->FindValue(name);
    if (!value) return ERROR_FILE_NOT_FOUND;
    return static_cast<DWORD>(CopyData(*value, lpType, lpData, lpcbData));
  });
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  KeyRef ref;
  if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
  if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::u16string name = ValueName(lpValueName);
  if (name.size() > kMaxValueName || !pl::IsStorableName(name)) return ERROR_INVALID_PARAMETER;
  // A null pointer is accepted with a size of 0 and stores an empty value.
  if (lpData == nullptr && cbData != 0) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> data(lpData, lpData + cbData);
  return ChangeKey(ref, [&](RegKeyNode& node, bool& changed) -> DWORD {
    const pl::RegValue* old = node.FindValue(name);
    // Setting what is already there does not raise the changed flag, which spares the hive a
    // write. The comparison must come before data is moved away.
    if (old && old->type == dwType && old->data == data) return ERROR_SUCCESS;
    node.SetValue(name, dwType, std::move(data));
    changed = true;
    return ERROR_SUCCESS;
  });
}

// A null name removes the default value; a name the key does not hold gives ERROR_FILE_NOT_FOUND.
LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  KeyRef ref;
  if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
  if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::u16string name = ValueName(lpValueName);
  return ChangeKey(ref, [&](RegKeyNode& node, bool& changed) -> DWORD {
    changed = node.RemoveValue(name);
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

namespace {

LONG DeleteKey(HKEY hKey, LPCWSTR lpSubKey, bool tree) {
  KeyRef ref;
  if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
  Path parts;
  if (LONG error = SplitSubKey(lpSubKey, parts)) return error;
  // With no subkey named there is no last part to split off, so a handle's own key cannot be
  // deleted through itself.
  if (parts.empty()) return ERROR_BADKEY;
  if (ref.root == Root::kEmpty) return ERROR_ACCESS_DENIED;
  const Path parent = ref.root == Root::kClasses ? Join(ClassesPrefix(), ref.path) : ref.path;
  const std::u16string last = parts.back();
  parts.pop_back();
  // The parent folder is needed because removal goes through the node that owns the key. From a
  // handle on Software, Orvanel\Quillory 3 gives the folder Software\Orvanel and the last part
  // Quillory 3.
  const Path folder = Join(parent, parts);
  auto remove = [&](RegKeyNode& root, bool& changed) -> DWORD {
    RegKeyNode* node = root.Walk(folder);
    RegKeyNode* target = node ? node->Find(last) : nullptr;
    if (!target) return ERROR_FILE_NOT_FOUND;
    // Looks at the subkeys in the hive being changed, not at the merged view of a classes key.
    if (!tree && !target->Subkeys().empty()) return ERROR_ACCESS_DENIED;
    changed = node->Remove(last);
    return ERROR_SUCCESS;
  };
  if (ref.root != Root::kClasses) return static_cast<LONG>(HiveOf(ref.root).Change(remove));
  LONG user = static_cast<LONG>(pl::UserHive().Change(remove));
  // The machine's hive is tried just when the user's lacks the key; any other result is final. One
  // call thus removes one layer, and a machine key hidden by the user's becomes visible again.
  if (user != ERROR_FILE_NOT_FOUND) return user;
  return static_cast<LONG>(pl::MachineHive().Change(remove));
}

}  // namespace

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) { return DeleteKey(hKey, lpSubKey, false); }

// Removing the node drops everything below it, as each node owns its subkeys.
LONG pl::RegDeleteKeyTree(HKEY hKey, LPCWSTR lpSubKey) { return DeleteKey(hKey, lpSubKey, true); }

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                   LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
  KeyRef ref;
  if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
  if (!(ref.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  std::vector<std::u16string> names;
  // The list is gathered anew on each call, so the index refers to the present keys. After
  // deleting key 0, the former key 1 answers to index 0; a caller that deletes while counting
  // upwards skips keys.
  if (LONG error = SubkeyNames(ref, names)) return error;
  if (dwIndex >= names.size()) return ERROR_NO_MORE_ITEMS;
  if (LONG error = CopyName(names[dwIndex], lpName, lpcchName)) return error;
  if (lpClass && lpcchClass && *lpcchClass > 0) *lpClass = u'\0';
  if (lpcchClass) *lpcchClass = 0;
  // The time belongs to the hive, not to the single key; for classes keys it is the user's hive.
  if (lpftLastWriteTime) *lpftLastWriteTime = HiveOf(ref.root).LastWriteTime();
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                   LPBYTE lpData, LPDWORD lpcbData) {
  KeyRef ref;
  if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
  if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return ReadKey(ref, [&](const RegKeyNode* node) -> DWORD {
    if (!node) return ERROR_KEY_DELETED;
    if (dwIndex >= node->Values().size()) return ERROR_NO_MORE_ITEMS;
    const pl::RegValue& value = node->Values()[dwIndex];
    // The name goes first, so if CopyData then reports too little room, the name count already
    // holds the length. The caller must set it back to the buffer's capacity before trying again.
    if (LONG error = CopyName(value.name, lpValueName, lpcchValueName)) return static_cast<DWORD>(error);
    return static_cast<DWORD>(CopyData(value, lpType, lpData, lpcbData));
  });
}

LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                      LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime) {
  KeyRef ref;
  if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
  if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  std::vector<std::u16string> names;
  // Also settles whether the key exists, so a null node in the read below is not treated as an
  // error.
  if (LONG error = SubkeyNames(ref, names)) return error;
  DWORD longestName = 0;
  for (const std::u16string& name : names) longestName = std::max(longestName, static_cast<DWORD>(name.size()));
  DWORD values = 0;
  DWORD longestValueName = 0;
  DWORD longestValue = 0;
  LONG error = ReadKey(ref, [&](const RegKeyNode* node) -> DWORD {
    if (!node) return ERROR_SUCCESS;  // a classes key seen only through its subkeys
    values = static_cast<DWORD>(node->Values().size());
    for (const pl::RegValue& value : node->Values()) {
      // Name lengths are in characters without the NUL, data lengths in bytes. A longest name of 8
      // therefore calls for a buffer of 9 when enumerating.
      longestValueName = std::max(longestValueName, static_cast<DWORD>(value.name.size()));
      longestValue = std::max(longestValue, static_cast<DWORD>(value.data.size()));
    }
    return ERROR_SUCCESS;
  });
  if (error != ERROR_SUCCESS) return error;
  if (lpClass && lpcchClass && *lpcchClass > 0) *lpClass = u'\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(names.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = longestName;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = values;
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = longestValueName;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = longestValue;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = HiveOf(ref.root).LastWriteTime();
  return ERROR_SUCCESS;
}
