// The application's profile settings: values in named groups under the
// user's key for the maker and the profile, the recent-file list, the
// temporary files the program made, and the colour picker's custom colours.
#include <vector>

#include "foundation/desktop/html_color.h"
#include "foundation/files/file_names.h"
#include "foundation/files/folder_trees.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/reg/hive.h"
#include "platform/reg/profile.h"
#include "platform/reg/registry.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/store/private_profile.h"

namespace {

constexpr const char16_t* kTempFileGroup = u"Temp File List";
constexpr const char16_t* kColorGroup = u"Custom Colors";
// Read where an entry of the temporary-file list has no value: the list ends.
constexpr const char16_t* kPastTheEnd = u"\x01past the end";
// Two hexadecimal digits name 256 entries; the list never grows past them.
constexpr int kMaxTempFiles = 256;

// Two hexadecimal digits, zero-filled: "path" with 10 gives "path0A". Readers and writers of a
// list must both build names here to meet at the same value.
CString NumberedName(const char16_t* prefix, int index) {
  CString name;
  name.Format(u"%s%02X", prefix, index);
  return name;
}

// "30", " -7 " and the like; false for anything else.
bool ParseDecimal(CString text, int& value) {
  // Leaves value untouched on failure, so callers can keep a default in it.
  text.Trim();
  const int length = text.GetLength();
  int at = 0;
  bool negative = false;
  if (length > 0 && (text[0] == u'-' || text[0] == u'+')) negative = text[at++] == u'-';
  // Empty text and a lone sign both end here.
  if (at == length) return false;
  long long number = 0;
  for (; at < length; ++at) {
    if (text[at] < u'0' || text[at] > u'9') return false;
    number = number * 10 + (text[at] - u'0');
    // The limit is one above the largest int, so that "-2147483648" gets through; "2147483648"
    // also passes here and is turned away after the sign is applied. Checking at each digit keeps
    // a long run of digits from overflowing the sum.
    if (number > 0x80000000LL) return false;
  }
  if (negative) number = -number;
  if (number > 0x7FFFFFFFLL) return false;
  value = static_cast<int>(number);
  return true;
}

// Deletes a subkey with all the keys below it, depth first; silent.
void DeleteRegistryTree(HKEY parent, LPCTSTR name) {
  // The children go first because the registry won't delete a key that still has subkeys.
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, name, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  CString previous;
  for (;;) {
    char16_t child[257];
    DWORD size = 257;
    // Index 0 is asked for each time, since deleting a child moves the next one into its place.
    // The size is set afresh in each pass because the call overwrites it with the name's length.
    if (RegEnumKeyExW(key, 0, child, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // A child that cannot be deleted would come back at index 0 for ever.
    if (previous == child) break;
    previous = child;
    DeleteRegistryTree(key, child);
  }
  RegCloseKey(key);
  RegDeleteKeyW(parent, name);
}

// True only for a nonzero DWORD policy value; a missing key, a missing value or another type
// leaves the history on.
bool RecentDocumentHistoryOff() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", 0, KEY_READ,
                    &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  const bool off = RegQueryValueExW(key, u"NoRecentDocsHistory", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                    &size) == ERROR_SUCCESS &&
                   type == REG_DWORD && value != 0;
  RegCloseKey(key);
  return off;
}

}  // namespace

void CorvelApp::SetRegistryKey(LPCTSTR company) {
  registryKey_ = company ? company : u"";
  m_pszRegistryKey = registryKey_;
  // The application name has to be set before this call if it is to stand in for an empty profile
  // name.
  if (m_pszProfileName.IsEmpty()) m_pszProfileName = m_pszAppName;
  pl::AppProfile().SetRegistryKey(registryKey_, m_pszProfileName);
}

// Beside the user's registry file, named after the application.
PrivateProfile CorvelApp::GetPrivateProfile() const {
  // A hive at /a/b/user.reg gives the folder /a/b, turned back into the program's own path form
  // before the file name is added.
  const std::string& hive = pl::UserHive().Path();
  const CString folder(pl::FromNative(hive.substr(0, hive.rfind('/'))));
  return PrivateProfile(folder + u"\\" + (m_pszAppName.IsEmpty() ? CString(u"Quillory") : m_pszAppName) + u".INI");
}

// Null when there is no registry key or group name, or when the group can't be opened; readers
// then fall back to their default. Opening for reading creates nothing. The caller closes the key
// it gets.
HKEY CorvelApp::OpenGroupKey(LPCTSTR group) const {
  if (!HasRegistryKey() || group == nullptr) return nullptr;
  const CString path = CString(u"Software\\") + registryKey_ + u"\\" + m_pszProfileName + u"\\" + group;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

// Accepts a DWORD or decimal text. Other types, unreadable text and failed queries all return the
// default.
int CorvelApp::GetProfileInt(LPCTSTR group, LPCTSTR key, int defaultValue) {
  if (!HasRegistryKey()) return GetPrivateProfile().GetInt(group, key, defaultValue);
  HKEY section = OpenGroupKey(group);
  if (section == nullptr) return defaultValue;
  int result = defaultValue;
  DWORD type = 0;
  DWORD size = 0;
  // The first query only asks for the size, so the buffer can be made to fit before the second one
  // fills it.
  if (RegQueryValueExW(section, key, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::vector<BYTE> data(size);
    if (RegQueryValueExW(section, key, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
      if (type == REG_DWORD && size == 4) {
        // The lowest byte comes first: 2C 01 00 00 gives 0x012C, which is 300.
        result = static_cast<int>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24);
      } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::u16string text;
        // Two bytes make one UTF-16 unit, low byte first; an odd last byte is dropped. The text is
        // then cut at the first null, because stored strings may carry their terminator.
        for (DWORD i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
        const size_t end = text.find(u'\0');
        if (end != std::u16string::npos) text.resize(end);
        int parsed = 0;
        if (ParseDecimal(CString(text), parsed)) result = parsed;
      }
    }
  }
  RegCloseKey(section);
  return result;
}

CString& CorvelApp::GetProfileString(CString& out, LPCTSTR group, LPCTSTR key, LPCTSTR defaultValue) {
  if (!HasRegistryKey()) return out = GetPrivateProfile().GetString(group, key, defaultValue);
  // Set before anything can fail, so each later exit returns the default. A stored empty string
  // still replaces it, which the temporary-file list relies on to tell a blank entry from a
  // missing one.
  out = defaultValue ? defaultValue : u"";
  HKEY section = OpenGroupKey(group);
  if (section == nullptr) return out;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(section, key, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::vector<BYTE> data(size);
    if (RegQueryValueExW(section, key, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
      std::u16string text;
      for (DWORD i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
      const size_t end = text.find(u'\0');
      if (end != std::u16string::npos) text.resize(end);
      out = CString(std::move(text));
    }
  }
  RegCloseKey(section);
  return out;
}

CString CorvelApp::GetProfileString(LPCTSTR group, LPCTSTR key, LPCTSTR defaultValue) {
  CString value;
  return GetProfileString(value, group, key, defaultValue);
}

// A null key deletes the whole group with its subkeys. TRUE then means that the application's key
// could be opened, whether or not the group existed.
BOOL CorvelApp::WriteProfileString(LPCTSTR group, LPCTSTR key, LPCTSTR value) {
  if (group == nullptr) return FALSE;
  if (!HasRegistryKey()) {
    const PrivateProfile profile = GetPrivateProfile();
    const CString path = profile.Path();
    // The folder is made first, as the private file may be the first thing written there.
    CreateFolderPath(path.Left(path.ReverseFind(u'\\') + 1));
    return profile.WriteString(group, key, value);
  }
  if (key == nullptr) {
    const CString path = CString(u"Software\\") + registryKey_ + u"\\" + m_pszProfileName;
    HKEY app = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &app) != ERROR_SUCCESS) return FALSE;
    DeleteRegistryTree(app, group);
    RegCloseKey(app);
    return TRUE;
  }
  return pl::AppProfile().WriteProfileString(group, key, value);
}

BOOL CorvelApp::WriteProfileInt(LPCTSTR group, LPCTSTR key, int value) {
  if (!HasRegistryKey()) {
    // The private file holds text, so the number goes through the string writer.
    CString text;
    text.Format(u"%d", value);
    return WriteProfileString(group, key, text);
  }
  return pl::AppProfile().WriteProfileInt(group, key, value);
}

void CorvelApp::LoadStdProfileSettings(UINT maxRecentFiles) {
  if (!RecentDocumentHistoryOff()) {
    CWinApp::LoadStdProfileSettings(maxRecentFiles);
  } else {
    // With the policy on there is no list object at all, so users of the pointer must allow for
    // null.
    m_pRecentFileList.reset();
  }
  m_nNumPreviewPages = static_cast<UINT>(GetProfileInt(u"Settings", u"PreviewPages", 0));
}

// The scan goes on past a free slot to the end of the list, so a path listed further on isn't
// added twice. With "a", blank, "b" stored, a new "c" fills slot 1. When all 256 slots are taken,
// the path isn't recorded.
void CorvelApp::AddTempFile(const CString& path) {
  if (path.IsEmpty()) return;
  int freeSlot = -1;
  for (int i = 0; i < kMaxTempFiles; ++i) {
    const CString entry = GetProfileString(kTempFileGroup, NumberedName(u"path", i), kPastTheEnd);
    const bool end = entry == kPastTheEnd;
    if ((end || entry.IsEmpty()) && freeSlot < 0) freeSlot = i;
    if (end) break;
    if (entry.CompareNoCase(path) == 0) return;
  }
  if (freeSlot >= 0) WriteProfileString(kTempFileGroup, NumberedName(u"path", freeSlot), path);
}

void CorvelApp::RemoveTempFile(const CString& path) {
  if (path.IsEmpty()) return;
  if (FileExists(path)) {
    const DWORD attributes = ::GetFileAttributes(path);
    // DeleteFile refuses read-only files, so the attribute is cleared first.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      ::SetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    // A file still in use stays; its entry goes all the same.
    ::DeleteFile(path);
  }
  for (int i = 0; i < kMaxTempFiles; ++i) {
    const CString name = NumberedName(u"path", i);
    const CString entry = GetProfileString(kTempFileGroup, name, kPastTheEnd);
    if (entry == kPastTheEnd) break;
    // The entry is blanked, not removed: a missing value would end the list there and hide the
    // entries after it. The loop runs on to clear duplicates too.
    if (entry.CompareNoCase(path) == 0) WriteProfileString(kTempFileGroup, name, u"");
  }
}

std::vector<CString> CorvelApp::ListTempFiles() {
  std::vector<CString> listed;
  for (int i = 0; i < kMaxTempFiles; ++i) {
    const CString entry = GetProfileString(kTempFileGroup, NumberedName(u"path", i), kPastTheEnd);
    if (entry == kPastTheEnd) break;
    // Blank entries are slots freed by RemoveTempFile.
    if (!entry.IsEmpty()) listed.push_back(entry);
  }
  return listed;
}

BOOL CorvelApp::IsTempFile(const CString& path) {
  // The program's temporary names all carry "TMP"; nothing else is one.
  if (path.IsEmpty() || path.Find(u"TMP") < 0) return FALSE;
  // The name alone isn't enough; the path must also be listed, compared without regard to case.
  for (int i = 0; i < kMaxTempFiles; ++i) {
    const CString entry = GetProfileString(kTempFileGroup, NumberedName(u"path", i), kPastTheEnd);
    if (entry == kPastTheEnd) break;
    if (entry.CompareNoCase(path) == 0) return TRUE;
  }
  return FALSE;
}

// Fills all 16 colours, "Color00" to "Color0F". A missing value reads as white through the default
// text, and text that can't be parsed becomes white as well.
void CorvelApp::LoadCustomColors() {
  for (int i = 0; i < 16; ++i) {
    CString text = GetProfileString(kColorGroup, NumberedName(u"Color", i), u"#FFFFFF");
    HTMLColor color;
    customColors[i] = ParseHTMLColor(text, color) ? RGB(color.red, color.green, color.blue) : RGB(255, 255, 255);
  }
}

// Writes every slot under the names LoadCustomColors reads, including those still white.
void CorvelApp::SaveCustomColors() {
  for (int i = 0; i < 16; ++i) {
    HTMLColor color;
    color.red = GetRValue(customColors[i]);
    color.green = GetGValue(customColors[i]);
    color.blue = GetBValue(customColors[i]);
    color.unset = 0;
    CString text;
    FormatHTMLColor(color, text);
    WriteProfileString(kColorGroup, NumberedName(u"Color", i), text);
  }
}
