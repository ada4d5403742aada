/*
 * Creates and renames entries of the Snippets folder by editing the bytes of their files, without
 * parsing them into a document. Reading prefers the user's copy and writing goes to the overlay's
 * target, so a rename may read one file and write another. UniqueSnippetEntryPath finds a free
 * path, which CreateEmptySnippetAt checks again before it writes. The functions that create or
 * write do not check names, so callers do that first with IsUsableSnippetEntryName.
 */
#include "script/menus/snippets/snippet_entries.h"

#include <cctype>
#include <string>

#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_overlay.h"
#include "foundation/files/folder_trees.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "script/menus/snippets/tag_text.h"

namespace {

// The lookup kind must fit the use: kExisting to read a file that is there, kCreate for a target
// that may not exist yet.
bool NativeOf(const CString& path, pl::PathLookup lookup, std::string& native) {
  return pl::ToNative(path.View(), lookup, native) == 0;
}

// The copy that counts for reading.
bool ReadConfigurationBytes(const CString& path, std::string& bytes) {
  CString copy;
  // Without a user's copy the given path itself is read.
  if (!GetUserConfigurationPath(path, copy, true)) copy = path;
  std::string native;
  return NativeOf(copy, pl::PathLookup::kExisting, native) && ReadFileBytes(native, bytes);
}

// Writes go to the user's copy where the overlay maps the path.
bool WriteConfigurationBytes(const CString& path, const std::string& bytes) {
  CString target;
  CString relative;
  if (MapToUserConfigurationPath(path, target, relative, false)) {
    if (!CreateFolderPath(target)) return false;
  } else {
    target = path;
  }
  std::string native;
  return NativeOf(target, pl::PathLookup::kCreate, native) && ReplaceFileBytes(native, bytes);
}

// Stored as typed: a names-only read shows the attribute as written, so an
// escaped form would show its escapes in the list.
std::string StoredName(const CString& name) { return QuotedAttributeText(name); }

// The start of the first "<snippet" tag; npos when there is none.
size_t SnippetTagStart(const std::string& text) {
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    // "<snippet" is 8 characters long. The character after it must end the name, so "<snippets>"
    // is passed over and the search goes on.
    const size_t after = at + 8;
    if (StartsWithNoCase(text, at + 1, "snippet") && after < text.size() &&
        (std::isspace(static_cast<unsigned char>(text[after])) || text[after] == '>' || text[after] == '/')) {
      return at;
    }
  }
  return std::string::npos;
}

}  // namespace

bool IsUsableSnippetEntryName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    // Control characters below 0x20 are refused along with the listed signs.
    if (CString(u"\\/:*?\"<>|").Find(name[i]) >= 0 || name[i] < 0x20) return false;
  }
  return true;
}

CString UniqueSnippetEntryPath(const CString& folder, const CString& base, const CString& extension) {
  CString path = folder + u"\\" + base + extension;
  for (int number = 2; ConfigurationFileExists(path); ++number) {
    CString numbered;
    numbered.Format(u"%s %d", base.GetString(), number);
    path = folder + u"\\" + numbered + extension;
  }
  return path;
}

bool CreateSnippetFolderAt(const CString& path) { return PrepareUserConfigurationFile(path, nullptr); }

bool CreateEmptySnippetAt(const CString& path, const CString& name) {
  if (ConfigurationFileExists(path)) return false;
  const std::string text = "<snippet name=\"" + StoredName(name) +
                           "\" description=\"\" preview=\"design\" type=\"block\">\r\n"
                           "<insertText location=\"beforeSelection\"><![CDATA[]]></insertText>\r\n"
                           "<insertText location=\"afterSelection\"><![CDATA[]]></insertText>\r\n"
                           "</snippet>\r\n";
  return WriteConfigurationBytes(path, text);
}

bool WriteSnippetName(const CString& path, const CString& name) {
  std::string text;
  if (!ReadConfigurationBytes(path, text)) return false;
  const size_t start = SnippetTagStart(text);
  if (start == std::string::npos) return false;
  const size_t end = TagEnd(text, start);
  if (end == std::string::npos) return false;
  // Only the tag is searched, so a name attribute in the snippet's own markup is never touched.
  // The span found counts from the tag's start, hence the added start below.
  const AttributeValueSpan value = FindAttributeValue(text.substr(start, end - start), "name");
  if (value.found) {
    text.replace(start + value.start, value.length, StoredName(name));
  } else {
    // A tag without the attribute gets it right after "<snippet", so "<snippet>" becomes "<snippet
    // name=\"x\">".
    text.insert(start + 8, " name=\"" + StoredName(name) + "\"");
  }
  return WriteConfigurationBytes(path, text);
}
