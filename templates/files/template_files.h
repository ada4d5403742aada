// Template files: their names, the extension of pages made from them, and
// the lists of a site's templates.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// The file name without folder, cut before its first "."; the template
// label when nothing is left.
CString TemplateNameFromPath(const CString& path);
// A template "page.html" + template extension gives ".html"; without such a
// part the default, or the program's page extension.
CString ExtensionForPageFromTemplate(const CString& templateFileName, const CString& defaultExtension);
// The path holds the template extension and is no ".qno" file.
bool IsTemplateFile(const CString& path);

// The entries of folder\subfolder: a template's name or another entry's
// title.
void CollectTemplateNames(const CString& folder, const CString& subfolder, const CString& pattern,
                          std::vector<CString>& names);
void CollectSiteTemplateNames(const CString& folder, std::vector<CString>& names);
// The templates of a site's templates folder: their titles, or their paths.
void ListTemplateFileTitles(const CString& siteFolder, std::vector<CString>& titles);
void ListTemplateFiles(const CString& siteFolder, std::vector<CString>& paths);
