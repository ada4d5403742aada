/*
 * Asks the shell for a file type's name and keeps each answer, the fallback to the extension
 * included, in a map that later calls search first.
 */
#include "shell/controls/trees/file_type_names.h"

#include <string>
#include <unordered_map>

#include "platform/shell/shell_file_info.h"

CString GetFileTypeName(const CString& extension) {
  // Never deleted, so it can still be used while other statics are being destroyed.
  static auto* names = new std::unordered_map<std::u16string, CString>;
  const std::u16string key = extension.GetString();
  if (const auto known = names->find(key); known != names->end()) return known->second;
  SHFILEINFOW info{};
  const CString file = CString(u".") + extension;
  // SHGFI_USEFILEATTRIBUTES makes the shell go by the name alone, so no such file need exist;
  // "txt" is asked as ".txt".
  const CString name = SHGetFileInfoW(file.GetString(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                                      SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES)
                           ? CString(info.szTypeName)
                           : extension;
  names->emplace(key, name);
  return name;
}
