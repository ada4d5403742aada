/*
 * Rates an automation server by the version in its registered CurVer text. The part after the last
 * dot becomes a number, and import needs at least 9. A failed read or a name without a number
 * yields 0, which falls below that limit.
 */
#include "templates/newdocs/office_import.h"

#include <cstdlib>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/reg/registry.h"

namespace {

constexpr DWORD kLongestVersionName = 255;
constexpr double kFirstImportingVersion = 9.0;

bool ReadCurrentVersionName(const CString& programId, CString& name) {
  HKEY key = nullptr;
  const CString path = programId + u"\\CurVer";
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char16_t text[kLongestVersionName + 1] = {};
  // One character less than the zeroed buffer holds, so the text stays terminated even when the
  // stored value lacks a terminator.
  DWORD size = kLongestVersionName * sizeof(char16_t);
  DWORD type = 0;
  const bool read =
      RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) == ERROR_SUCCESS &&
      type == REG_SZ;
  RegCloseKey(key);
  if (read) name = text;
  return read;
}

}  // namespace

double GetAutomationServerVersion(const CString& programId) {
  CString name;
  if (!ReadCurrentVersionName(programId, name)) return 0;
  // Without a dot, ReverseFind gives -1 and the whole name is parsed.
  const std::string number = pl::ToUtf8(name.Mid(name.ReverseFind(u'.') + 1).View());
  char* end = nullptr;
  const double version = std::strtod(number.c_str(), &end);
  return end == number.c_str() ? 0 : version;
}

bool CanImportWordDocuments() { return GetAutomationServerVersion(u"Word.Application") >= kFirstImportingVersion; }

bool CanImportExcelDocuments() { return GetAutomationServerVersion(u"Excel.Application") >= kFirstImportingVersion; }
