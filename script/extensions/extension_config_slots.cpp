/*
 * Carries out the requests of extensions to list, open, read, write, mark and delete configuration
 * files. A URL is first turned into a path, and the configuration functions then settle which copy
 * of the file is meant. The wide entries do the work; the narrow ones widen their texts and,
 * except for opening a file, call the wide ones. Reading and writing catch file exceptions and
 * report the outcome through a script value, while the other entries answer with their return
 * value.
 */
#include "script/extensions/extension_config_slots.h"

#include <cstring>
#include <vector>

#include "foundation/config/config_descriptor.h"
#include "foundation/config/config_file.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_overlay.h"
#include "foundation/encodings/encoding_detection.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/file_walker.h"
#include "platform/fs/crt_io.h"
#include "platform/text/multibyte.h"
#include "script/extensions/extension_values.h"
#include "script/runtime/js_api.h"

namespace {

// How the narrow slots read their arguments.
CString FromAnsi(const char* text) {
  if (!text) return CString();
  const int length = static_cast<int>(std::strlen(text));
  // The first call only counts. The length is given without the terminator, so none is counted or
  // written, and the extra element keeps the buffer from being empty when the count is 0.
  const int needed = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
  std::vector<char16_t> wide(needed + 1);
  MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), needed);
  return CString(wide.data(), needed);
}

// The url must not be null; the callers test it before they come here.
CString PathOfURL(const char16_t* url) {
  CString path;
  URLToPath(url, path);
  return path;
}

// Modes and constraints are told apart by this letter alone, so "Append", "append" and "a" are the
// same. Null and empty give 0, which lands in the default case of the switches.
char16_t FirstLower(const char16_t* text) {
  if (!text || !*text) return 0;
  const char16_t c = *text;
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

int OpenFlagsOfMode(const char16_t* mode) {
  switch (FirstLower(mode)) {
    case u'w': return _O_RDWR | _O_CREAT | _O_TRUNC;
    case u'a': return _O_RDWR | _O_CREAT | _O_APPEND;
    // An unknown, empty or null mode can neither create nor change a file.
    default: return _O_RDONLY;
  }
}

// Accepts the entries the constraint asks for and keeps the names that
// match the pattern, in walk order.
class ConfigFolderLister : public FileWalker {
 public:
  // The walker is used for its side effect: matches are collected in names, and Accept itself
  // returns 0 for them too.
  ConfigFolderLister(DWORD attributes, const CString& pattern)
      : FileWalker(true, nullptr, attributes), pattern_(pattern) {}

  int Accept() override {
    if (!FileWalker::Accept()) return 0;
    const CString name(Entry().cFileName);
    // A pattern such as "*" would otherwise list these two as folders.
    if (name == u"." || name == u"..") return 0;
    if (MatchConfigNamePattern(name, pattern_)) names.Add(name);
    return 0;
  }

  CStringArray names;

 private:
  CString pattern_;
};

constexpr DWORD kReadOnlyAttribute = 0x01;
constexpr DWORD kFolderAttribute = 0x10;
constexpr DWORD kNormalAttribute = 0x80;

// The read-only bit is part of each mask: files give 0x81, folders 0x11, and anything else, null
// included, 0x91 for both.
DWORD ConstraintAttributes(const char16_t* constraint) {
  switch (FirstLower(constraint)) {
    case u'f': return kNormalAttribute | kReadOnlyAttribute;
    case u'd': return kFolderAttribute | kReadOnlyAttribute;
    default: return kNormalAttribute | kFolderAttribute | kReadOnlyAttribute;
  }
}

// Only ASCII letters are folded, so an accented letter matches just its own case.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// The "meta http-equiv" declaration whose charset names the code page of a
// text written without a charset.
constexpr char16_t kCharsetMarker[] = u"meta http-equiv=\"Content-Type\" content=\"text/html; charset=";

// A charset argument wins over the declaration in the text, and UTF-8 is used when neither gives a
// known name.
int CodePageOfWrittenText(const CString& text, const char16_t* charset) {
  CString name = charset ? CString(charset) : CString();
  if (name.IsEmpty()) {
    const int marker = text.Find(kCharsetMarker);
    if (marker >= 0) {
      const int start = marker + static_cast<int>(std::char_traits<char16_t>::length(kCharsetMarker));
      // With iso-8859-1"> after the marker, ">" is 11 behind start and the name gets 10
      // characters. The test on close also covers a missing ">" (-1) and one directly at start,
      // where the length would be -1.
      const int close = text.Find(u'>', start);
      // The character before ">" is the closing quote.
      if (close > start) name = text.Mid(start, close - 1 - start);
    }
  }
  int codePage = CP_UTF8;
  // The lookup reads a declaration, so the name is given as one.
  const CString declaration = u"charset=" + name;
  if (!name.IsEmpty() && !CharsetNameToCodePage(declaration.GetString(), declaration.GetLength(), codePage)) {
    // Set again because the failed lookup was handed codePage to write to.
    codePage = CP_UTF8;
  }
  return codePage;
}

}  // namespace

// Walks both texts once and goes back only to the last star. For acbc and a*bc the star first
// takes nothing, c fails against b, the star takes that c, and bc then matches the rest.
bool MatchConfigNamePattern(const CString& name, const CString& pattern) {
  if (pattern.IsEmpty()) return false;
  const char16_t* n = name.GetString();
  const char16_t* p = pattern.GetString();
  // The last "*" and the name position it was tried at: on a mismatch the
  // star takes one more character and the rest is tried again.
  const char16_t* star = nullptr;
  const char16_t* starName = nullptr;
  while (*n) {
    if (*p == u'*') {
      star = ++p;
      starName = n;
    } else if (*p && (*p == u'?' || Upper(*p) == Upper(*n))) {
      ++p;
      ++n;
    } else if (star) {
      // Only the last star needs another try, since a longer run for an earlier one could reach
      // nothing that this one cannot.
      p = star;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (*p == u'*') ++p;
  // The name is used up here. Trailing stars stand for empty runs, but any other character left
  // means the name is too short, as for ac and a?c.
  return *p == 0;
}

// The part behind the last backslash is the pattern, the rest the folder. A URL ending in a
// backslash has an empty pattern and so gives an empty array, while null means a null url or a
// failed script allocation.
QVObject QV_ListConfigFolder(JSContext* cx, const char16_t* url, const char16_t* constraint) {
  if (!url) return nullptr;
  const CString path = PathOfURL(url);
  const int slash = path.ReverseFind(u'\\');
  const CString folder = slash >= 0 ? path.Left(slash + 1) : CString();
  const CString pattern = slash >= 0 ? path.Mid(slash + 1) : path;
  ConfigFolderLister lister(ConstraintAttributes(constraint), pattern);
  // The walk takes every name, because the pattern rules are those of MatchConfigNamePattern and
  // are applied in Accept.
  lister.Walk(folder + u"*", 0, 0, 0);
  // The vector is rooted, so strings already made survive a garbage collection set off by making
  // the next one.
  JS::RootedValueVector items(cx);
  for (INT_PTR i = 0; i < lister.names.GetSize(); ++i) {
    const CString& name = lister.names[i];
    JSString* string = JS_NewUCStringCopyN(cx, name.GetString(), name.GetLength());
    if (!string || !items.append(JS::StringValue(string))) return nullptr;
  }
  JS::RootedObject array(cx, JS::NewArrayObject(cx, items));
  return array ? QVObjectFromJS(array) : nullptr;
}

int QV_ConfigFileExists(const char16_t* url) { return url && ConfigurationFileExists(PathOfURL(url)) ? 1 : 0; }

std::intptr_t QV_OpenConfigFile(const char16_t* url, const char16_t* mode) {
  if (!url) return 0;
  return OpenConfigurationDescriptor(PathOfURL(url), OpenFlagsOfMode(mode), false);
}

// Each output may be null and is then left out. On failure none of them is written.
int QV_GetConfigFileAttrs(const char16_t* url, std::uint32_t* attributes, std::uint64_t* size, std::int64_t* modified,
                          std::int64_t* created) {
  if (!url || !*url) return 0;
  const CString path = PathOfURL(url);
  CFileStatus status;
  if (path.IsEmpty() || !GetConfigurationFileStatus(path, status)) return 0;
  // The mask keeps the read-only and folder bits and drops kNormalAttribute, so a file with only
  // 0x80 reports 0.
  if (attributes) *attributes = status.m_attribute & 0x17;
  if (size) *size = status.m_size;
  if (modified) *modified = status.m_mtime.GetTime();
  if (created) *created = status.m_ctime.GetTime();
  return 1;
}

int QV_SetConfigFileAttrs(const char16_t* url, std::uint32_t attributes) {
  if (!url) return 0;
  const CString path = PathOfURL(url);
  // The user's copy is made beside the user's copy of its folder, which
  // may not exist yet.
  CString userPath;
  // The folder is prepared only when the file exists without a user's copy; a name that exists
  // nowhere leaves no folder behind.
  if (GetUserConfigurationPath(path, userPath, false) && !FileExists(userPath) && ConfigurationFileExists(path)) {
    const int slash = path.ReverseFind(u'\\');
    if (slash > 0) PrepareUserConfigurationFile(path.Left(slash), nullptr);
  }
  // Bits outside 0x13 are dropped without an error, also 0x04, which QV_GetConfigFileAttrs can
  // report.
  return SetConfigurationFileAttributes(path, static_cast<int>(attributes & 0x13)) ? 1 : 0;
}

int QV_MakeConfigFolder(const char16_t* url) {
  return url && PrepareUserConfigurationFile(PathOfURL(url), nullptr) ? 1 : 0;
}

int QV_RemoveConfigFolder(const char16_t* url) {
  return url && RemoveUserConfigurationCopy(PathOfURL(url), true) ? 1 : 0;
}

int QV_DeleteConfigFile(const char16_t* url) { return url && DeleteConfigurationFile(PathOfURL(url)) ? 1 : 0; }

// The script value is null when the file cannot be opened or read, and a string otherwise. The
// return value is 0 only when the string or the result word cannot be made.
int QV_ReadConfigText(JSContext* cx, const char16_t* url, const char16_t* charset, QVValue* result) {
  const CString path = url ? PathOfURL(url) : CString();
  CString text;
  bool read = false;
  try {
    ConfigFile file;
    if (!path.IsEmpty() && file.Open(path, CFile::modeRead)) {
      if (charset && *charset) file.SetCodePage(GetEncodingTable().CodePageForName(charset));
      BYTE head[1024];
      const UINT count = file.PeekStart(head, sizeof head);
      // A zero byte in the first 1024 marks the file as not being text. It still counts as read,
      // so the script gets an empty string and not null.
      if (std::memchr(head, 0, count) == nullptr) file.ReadText(text, GetConfigurationFileCodePage(path));
      file.Close();
      read = true;
    }
  } catch (CException* error) {
    error->Delete();
    read = false;
  }
  JS::RootedValue value(cx, JS::NullValue());
  if (read) {
    JSString* string = JS_NewUCStringCopyN(cx, text.GetString(), text.GetLength());
    if (!string) return 0;
    value.setString(string);
  }
  return QVValueToWord(cx, value, result) ? 1 : 0;
}

// Returns 1 even when nothing was written; the outcome is in result, which may be null.
int QV_WriteConfigText(const char16_t* url, const char16_t* mode, const char16_t* text, const char16_t* charset,
                       QVValue* result) {
  bool written = false;
  try {
    const CString path = url ? PathOfURL(url) : CString();
    const bool append = FirstLower(mode) == u'a';
    ConfigFile file;
    UINT flags = CFile::modeReadWrite | CFile::modeCreate;
    // modeCreate alone empties an existing file. With modeNoTruncate the old text stays, but
    // writing would start at its beginning without the SeekToEnd below.
    if (append) flags |= CFile::modeNoTruncate;
    if (!path.IsEmpty() && file.Open(path, flags)) {
      if (append) file.SeekToEnd();
      const CString content = text ? CString(text) : CString();
      // Must come before the write. When appending, only the new text is searched for a
      // declaration, not what the file already holds.
      file.SetCodePage(CodePageOfWrittenText(content, charset));
      file.WriteString(content.GetString());
      file.Close();
      written = true;
    }
  } catch (CException* error) {
    error->Delete();
    written = false;
  }
  if (result) *result = written ? kQVTrue : kQVFalse;
  return 1;
}

// size counts char16_t units with the terminator: 10 leaves room for 9 characters. A path that was
// cut still returns 1.
int QV_GetUserConfigPath(const char16_t* path, char16_t* buffer, std::size_t size) {
  CString userPath;
  if (!path || !buffer || size < 1 || !GetUserConfigurationPath(CString(path), userPath, false)) return 0;
  const std::size_t count = std::min<std::size_t>(size - 1, static_cast<std::size_t>(userPath.GetLength()));
  std::memcpy(buffer, userPath.GetString(), count * sizeof(char16_t));
  buffer[count] = 0;
  return 1;
}

QVObject QV_ListConfigFolderNarrow(JSContext* cx, const char* url, const char* constraint) {
  if (!url) return nullptr;
  const CString wideConstraint = FromAnsi(constraint);
  // The widened url is a temporary that lives until the call returns. A null constraint is passed
  // on as null.
  return QV_ListConfigFolder(cx, FromAnsi(url).GetString(), constraint ? wideConstraint.GetString() : nullptr);
}

int QV_ConfigFileExistsNarrow(const char* url) { return url ? QV_ConfigFileExists(FromAnsi(url).GetString()) : 0; }

std::intptr_t QV_OpenConfigFileNarrow(const char* url, const char* mode) {
  if (!url) return 0;
  const CString wideMode = FromAnsi(mode);
  // Libraries use the same C library as the program here, so its descriptor
  // is theirs.
  return OpenConfigurationDescriptor(PathOfURL(FromAnsi(url).GetString()), OpenFlagsOfMode(wideMode.GetString()), true);
}

int QV_GetConfigFileAttrsNarrow(const char* url, std::uint32_t* attributes, std::uint32_t* size,
                                std::uint32_t* modified, std::uint32_t* created) {
  std::uint64_t wideSize = 0;
  std::int64_t wideModified = 0;
  std::int64_t wideCreated = 0;
  if (!url || !QV_GetConfigFileAttrs(FromAnsi(url).GetString(), attributes, &wideSize, &wideModified, &wideCreated)) {
    return 0;
  }
  // The 8-bit entry keeps its 32-bit form.
  if (size) *size = static_cast<std::uint32_t>(wideSize);
  if (modified) *modified = static_cast<std::uint32_t>(wideModified);
  if (created) *created = static_cast<std::uint32_t>(wideCreated);
  return 1;
}

int QV_SetConfigFileAttrsNarrow(const char* url, std::uint32_t attributes) {
  return url ? QV_SetConfigFileAttrs(FromAnsi(url).GetString(), attributes) : 0;
}

int QV_MakeConfigFolderNarrow(const char* url) { return url ? QV_MakeConfigFolder(FromAnsi(url).GetString()) : 0; }

int QV_RemoveConfigFolderNarrow(const char* url) { return url ? QV_RemoveConfigFolder(FromAnsi(url).GetString()) : 0; }

int QV_DeleteConfigFileNarrow(const char* url) { return url ? QV_DeleteConfigFile(FromAnsi(url).GetString()) : 0; }
