/*
 * Builds lists of file types, either from the lines of a configuration file or from the built-in
 * tables, and searches them by extension. A type is a number that selects one filter and one
 * description, while a second pair of arrays holds the extensions and, at the same index, the type
 * each belongs to. Both ways of filling add to these arrays together, which keeps the numbers
 * matching. Extensions are kept without a leading dot, except in the viewable list, which is a
 * plain array with dots.
 */
#include "shell/app/prefs/helpers/file_type_lists.h"

#include <vector>

#include "foundation/files/site_file_endings.h"

namespace {

// Unused places in the array are null and end the entry's extensions; an entry with four, such as
// SHTM's, has no null and ends with the array.
struct BuiltInType {
  const char16_t* extensions[4];
  UINT descriptionId;  // 0: the first extension and " Documents"
  // The site templates' type, whose one extension is the program's
  // template extension rather than a fixed one.
  bool templates = false;
};

// The editable types and their numbered descriptions, in this order.
constexpr BuiltInType kEditableTypes[] = {
    {{u"HTM", u"HTML"}, 2085},
    {{u"XHTM", u"XHTML"}, 2141},
    {{u"SHTM", u"SHTML", u"STM", u"SSI"}, 2133},
    {{u"ASP"}, 2003},
    {{u"BQM", u"BQML"}, 2011},
    {{u"PHP"}, 2201},
    {{u"LASSO"}, 2202},
    {{u"JSP"}, 2203},
};

// Every document type has a filter and a description of its own, so that a
// type number always selects its own filter in the file dialogs.
constexpr BuiltInType kDocumentTypes[] = {
    {{u"HTM", u"HTML"}, 2085},
    {{u"XHTM", u"XHTML"}, 2141},
    {{u"SHTM", u"SHTML", u"STM", u"SSI"}, 2133},
    {{u"JS"}, 0},
    {{u"XML"}, 0},
    {{u"LBI"}, 0},
    {{}, 0, true},
    {{u"CSS"}, 0},
    {{u"ASP"}, 2003},
    {{u"BQM", u"BQML"}, 2011},
    {{u"TXT"}, 0},
    {{u"PHP"}, 2201},
    {{u"LASSO"}, 2202},
    {{u"JSP"}, 2203},
};

CString DefaultDescription(const CString& firstExtension) { return firstExtension + u" Documents"; }

CString FilterPart(const CString& extension) {
  CString lower = extension;
  lower.MakeLower();
  return u"*." + lower;
}

// With unique set, an extension already listed keeps its earlier type and neither array grows. The
// comparison is exact, so "HTM" and "htm" count as two.
void AddExtension(FileTypeList& list, const CString& extension, int type, bool unique) {
  if (unique) {
    for (INT_PTR i = 0; i < list.extensions.GetSize(); ++i) {
      if (list.extensions[i] == extension) return;
    }
  }
  list.extensions.Add(extension);
  list.typeOfExtension.Add(static_cast<WORD>(type));
}

// Numbers the types from 0 by their place in the table, so the list must be empty beforehand. The
// first entry gives the extensions HTM and HTML, both of type 0, and the filter
// "*.htm;*.html|TEXT".
template <size_t N>
void FillBuiltIn(const BuiltInType (&types)[N], FileTypeList& list) {
  for (size_t type = 0; type < N; ++type) {
    std::vector<CString> extensions;
    // The templates entry has no fixed extension, so this one also provides the front element that
    // the default description needs.
    if (types[type].templates) {
      extensions.push_back(WithoutLeadingDot(TemplateFileExtension()));
      extensions.back().MakeUpper();
    }
    for (const char16_t* extension : types[type].extensions) {
      if (extension == nullptr) break;
      extensions.emplace_back(extension);
    }
    CString filter;
    for (const CString& extension : extensions) {
      AddExtension(list, extension, static_cast<int>(type), false);
      if (!filter.IsEmpty()) filter += u";";
      filter += FilterPart(extension);
    }
    list.filters.Add(filter + u"|TEXT");
    CString description;
    // A description whose string cannot be loaded falls back to the default as well, so no type is
    // left without one.
    if (types[type].descriptionId == 0 || !description.LoadString(types[type].descriptionId)) {
      description = DefaultDescription(extensions.front());
    }
    list.descriptions.Add(description);
  }
}

}  // namespace

void FileTypeList::RemoveAll() {
  extensions.RemoveAll();
  typeOfExtension.RemoveAll();
  filters.RemoveAll();
  descriptions.RemoveAll();
}

CString WithoutLeadingDot(const CString& extension) {
  return !extension.IsEmpty() && extension[0] == u'.' ? extension.Mid(1) : extension;
}

// Ignores case and one leading dot in the wanted extension; the entries themselves must have no
// dot. An empty extension or a lone "." gives -1.
int FindExtension(const CStringArray& extensions, const CString& extension) {
  const CString wanted = WithoutLeadingDot(extension);
  if (wanted.IsEmpty()) return -1;
  for (INT_PTR i = 0; i < extensions.GetSize(); ++i) {
    if (extensions[i].CompareNoCase(wanted) == 0) return static_cast<int>(i);
  }
  return -1;
}

void ParseFileTypeLines(const CStringList& lines, bool uniqueExtensions, FileTypeList& list) {
  // Numbering goes on after the types already in the list, so the new numbers match the places of
  // the filters added below.
  int type = static_cast<int>(list.filters.GetSize());
  for (POSITION at = lines.GetHeadPosition(); at;) {
    CString line = lines.GetNext(at);
    line.Trim();
    if (line.IsEmpty()) continue;
    CString filter;
    CString first;
    // In "HTM,HTML,SHTM:Web Pages" the last comma is at 8. The loop takes HTM and HTML and stops
    // with start at 9, leaving "SHTM:Web Pages" as the last part. The filter becomes
    // "*.htm;*.html;*.shtm|TEXT". Without a comma the loop does not run and the whole line is the
    // last part.
    const int lastComma = line.ReverseFind(u',');
    int start = 0;
    // Every extension before the last comma.
    while (start <= lastComma) {
      const int comma = line.Find(u',', start);
      CString extension = line.Mid(start, comma - start);
      extension.Trim();
      extension = WithoutLeadingDot(extension);
      // Moved on before the empty check, as skipping an empty piece without it would read the same
      // piece forever.
      start = comma + 1;
      if (extension.IsEmpty()) continue;
      AddExtension(list, extension, type, uniqueExtensions);
      if (first.IsEmpty()) first = extension;
      filter += FilterPart(extension) + u";";
    }
    // The last one, with the description after its colon.
    CString last = line.Mid(start);
    CString description;
    // The first colon ends the extension; later ones belong to the description.
    const int colon = last.Find(u':');
    if (colon >= 0) {
      description = last.Mid(colon + 1);
      description.Trim();
      last = last.Left(colon);
    }
    last.Trim();
    last = WithoutLeadingDot(last);
    if (first.IsEmpty()) first = last;
    if (colon < 0) description = DefaultDescription(first);
    if (!last.IsEmpty()) {
      AddExtension(list, last, type, uniqueExtensions);
      filter += FilterPart(last);
    } else if (!filter.IsEmpty()) {
      // The line ended in a comma, as "HTM," does, so the separator after "*.htm" has nothing to
      // separate.
      filter.Delete(filter.GetLength() - 1);
    }
    // Added even when all the line's extensions were listed before, so that each line that is not
    // blank uses up one type number.
    list.filters.Add(filter + u"|TEXT");
    list.descriptions.Add(description);
    ++type;
  }
}

void ParseViewableExtensionLines(const CStringList& lines, CStringArray& extensions) {
  for (POSITION at = lines.GetHeadPosition(); at;) {
    const CString line = lines.GetNext(at);
    int start = 0;
    // In "gif, .png" the pieces end at 3 and at the length, 9. The start then becomes 10 and the
    // loop ends. The result is ".gif" and ".png".
    while (start <= line.GetLength()) {
      int comma = line.Find(u',', start);
      if (comma < 0) comma = line.GetLength();
      CString extension = line.Mid(start, comma - start);
      extension.Trim();
      start = comma + 1;
      if (extension.IsEmpty()) continue;
      if (extension[0] != u'.') extension = u"." + extension;
      extensions.Add(extension);
    }
  }
}

void FillBuiltInDocumentTypes(FileTypeList& list) { FillBuiltIn(kDocumentTypes, list); }

void FillBuiltInEditableTypes(FileTypeList& list) { FillBuiltIn(kEditableTypes, list); }
