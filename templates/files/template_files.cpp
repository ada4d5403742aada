/*
 * Works out template names and page extensions from file names, and lists the entries of a site's
 * folders. The folder names and the label for a nameless file come from the numbered strings, so
 * they follow the loaded resources. The listings go through a file walker and append to the
 * caller's vector without clearing it, so several folders can be gathered in one list.
 */
#include "templates/files/template_files.h"

#include <algorithm>

#include "foundation/files/file_walker.h"
#include "foundation/files/site_file_endings.h"
#include "foundation/strings/string_tables.h"

namespace {

constexpr int kLibraryFolderText = 10466;
constexpr int kTemplatesFolderText = 10470;
constexpr int kTemplateLabelText = 7251;
constexpr DWORD kTemplateWalkAttributes = 129 | 16;
constexpr DWORD kTemplateAnyKind = 0x2A2A2A2A;

CString TemplateFileNameOf(const CString& path) {
  // Both kinds of slash may occur in one path and the later one counts. With neither, both
  // searches give -1 and Mid(0) keeps the whole name.
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return path.Mid(slash + 1);
}

CString TemplateFolderWithBackslash(const CString& folder) {
  // An empty folder stays empty; a backslash added to it would turn a relative path into one from
  // the root.
  if (folder.IsEmpty() || folder.Right(1) == u"\\" || folder.Right(1) == u"/") return folder;
  return folder + u"\\";
}

// Calls visit with each entry of the folder but "." and "..".
template <class Visit>
void WalkTemplateFolder(const CString& folder, Visit visit) {
  FileWalker walker(false, nullptr, kTemplateWalkAttributes);
  for (int found = walker.Walk(TemplateFolderWithBackslash(folder) + u"*", kTemplateAnyKind, kTemplateAnyKind, 0);
       found; found = walker.WalkNext()) {
    const CString name(walker.Entry().cFileName);
    if (name == u"." || name == u"..") continue;
    visit(name, walker.GetPath());
  }
}

CString TemplateFileTitle(const CString& name) {
  const int dot = name.ReverseFind(u'.');
  // Cuts at the last dot, so "news.html.dwt" gives "news.html". A name whose one dot comes first,
  // such as ".x", is kept whole and does not become empty.
  return dot > 0 ? name.Left(dot) : name;
}

}  // namespace

// Cuts at the first dot, unlike TemplateFileTitle: "C:/site/Templates/main.html.dwt" gives "main".
CString TemplateNameFromPath(const CString& path) {
  CString name = TemplateFileNameOf(path);
  const int dot = name.Find(u'.');
  if (dot >= 0) name = name.Left(dot);
  return name.IsEmpty() ? CString(LookupNumberedString(kTemplateLabelText)) : name;
}

// Works on the part from the first dot of the file name, so dots in folder names do not count.
// With ".dwt" as the template extension, "page.html.dwt" has it at 5 and gives ".html",
// "page.dwt.php" has it at 0 and gives ".php", and "page.dwt" carries nothing more and falls
// through to the default.
CString ExtensionForPageFromTemplate(const CString& templateFileName, const CString& defaultExtension) {
  const CString extension = TemplateFileExtension();
  const CString name = TemplateFileNameOf(templateFileName);
  const int dot = name.Find(u'.');
  CString answer;
  if (dot >= 0) {
    const CString suffix = name.Mid(dot);
    if (suffix.CompareNoCase(extension) != 0) {
      const int at = suffix.Find(extension);
      if (at == 0) {
        answer = suffix.Mid(extension.GetLength());
      } else if (at > 0) {
        answer = suffix.Left(at);
      }
    }
  }
  if (!answer.IsEmpty()) return answer;
  if (!defaultExtension.IsEmpty()) return defaultExtension;
  CString html;
  GetLocalizedString(html, u"file state manager/html extension");
  return html;
}

bool IsTemplateFile(const CString& path) { return IsTemplateFileName(path); }

void CollectTemplateNames(const CString& folder, const CString& subfolder, const CString& pattern,
                          std::vector<CString>& names) {
  // An empty pattern is passed as null, the same as when WalkTemplateFolder asks for no pattern.
  FileWalker walker(false, pattern.IsEmpty() ? nullptr : pattern.GetString(), kTemplateWalkAttributes);
  // The separator is added after each part only where it is lacking: "C:\site" and "Library" give
  // "C:\site\Library\*", and an empty subfolder gives "C:\site\*".
  const CString spec = TemplateFolderWithBackslash(TemplateFolderWithBackslash(folder) + subfolder) + u"*";
  for (int found = walker.Walk(spec, kTemplateAnyKind, kTemplateAnyKind, 0); found; found = walker.WalkNext()) {
    const CString name(walker.Entry().cFileName);
    if (name == u"." || name == u"..") continue;
    // A template loses everything from its first dot, another entry just its last extension:
    // "a.b.txt" is listed as "a.b".
    names.push_back(IsTemplateFile(name) ? TemplateNameFromPath(name) : TemplateFileTitle(name));
  }
}

void CollectSiteTemplateNames(const CString& folder, std::vector<CString>& names) {
  CollectTemplateNames(folder, CString(LookupNumberedString(kLibraryFolderText)), LibraryItemFileExtension(), names);
}

void ListTemplateFileTitles(const CString& siteFolder, std::vector<CString>& titles) {
  const CString extension = TemplateFileExtension();
  WalkTemplateFolder(TemplateFolderWithBackslash(siteFolder) + LookupNumberedString(kTemplatesFolderText),
                     [&](const CString& name, const CString&) {
                       if (!IsTemplateFile(name)) return;
                       CString title = TemplateFileTitle(name);
                       // Needed for names with the template extension in the middle:
                       // "page.dwt.php" is first cut to "page.dwt" and here to "page". For
                       // "main.dwt" the first cut is enough.
                       if (title.Right(extension.GetLength()).CompareNoCase(extension) == 0)
                         title = title.Left(title.GetLength() - extension.GetLength());
                       titles.push_back(title);
                     });
}

void ListTemplateFiles(const CString& siteFolder, std::vector<CString>& paths) {
  WalkTemplateFolder(TemplateFolderWithBackslash(siteFolder) + LookupNumberedString(kTemplatesFolderText),
                     [&](const CString& name, const CString& path) {
                       if (IsTemplateFile(name)) paths.push_back(path);
                     });
}
