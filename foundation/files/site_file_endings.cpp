/*
 * Tells by its name whether a file is a template or a library item. Both extensions are looked up
 * in the numbered texts at each call, with the shipped endings to fall back on, and the name tests
 * ignore letter case.
 */
#include "foundation/files/site_file_endings.h"

#include "foundation/strings/string_tables.h"

namespace {

constexpr int kTemplateExtensionText = 10472;
constexpr int kLibraryItemExtensionText = 10463;
// The shipped document types' endings, for a program whose resource
// library gives no text of its own.
constexpr char16_t kShippedTemplateExtension[] = u".dwt";
constexpr char16_t kShippedLibraryItemExtension[] = u".lbi";

CString NumberedTextOr(int id, const char16_t* shipped) {
  const char16_t* text = LookupNumberedString(id);
  // A missing text and an empty one both give way to the shipped ending.
  return CString(text && *text ? text : shipped);
}

bool EndsWithNoCase(const CString& name, const CString& ending) {
  // An empty ending matches no name; without this test it would match every one.
  return !ending.IsEmpty() && name.GetLength() >= ending.GetLength() &&
         name.Right(ending.GetLength()).CompareNoCase(ending) == 0;
}

}  // namespace

CString TemplateFileExtension() { return NumberedTextOr(kTemplateExtensionText, kShippedTemplateExtension); }

CString LibraryItemFileExtension() { return NumberedTextOr(kLibraryItemExtensionText, kShippedLibraryItemExtension); }

bool IsTemplateFileName(const CString& name) {
  CString lower = name;
  lower.MakeLower();
  CString extension = TemplateFileExtension();
  extension.MakeLower();
  // The last condition turns away "page.dwt.qno", which holds the template extension as well.
  return !extension.IsEmpty() && lower.Find(extension) >= 0 && lower.Find(u".qno") < 0;
}

bool EndsWithTemplateExtension(const CString& name) { return EndsWithNoCase(name, TemplateFileExtension()); }

bool EndsWithLibraryItemExtension(const CString& name) { return EndsWithNoCase(name, LibraryItemFileExtension()); }
