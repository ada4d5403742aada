// The include files a converter's generated scripts need: linked from the
// page's HEAD, by their place in the page's Scripts folder when it holds
// them, else by their configuration path until the page is saved, when
// they are copied into the Scripts folder and linked from there.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct PendingDocumentEdit;
struct Run;

// The SRC prefix of an include file linked from the configuration.
inline constexpr char16_t kConfigurationIncludePrefix[] = u"TLConfiguration/ActiveContent/IncludeFiles/";

// The configuration's include-files folder, ending in "\".
CString ActiveContentIncludeFolder();
// The local root of the site holding the page + "Scripts\", else the page's
// folder + "Scripts\".
CString GetScriptsFolderForDocument(const CString& pagePath);
// The number of the file's first line once every "//v" is removed; 0 when
// the line has no "//v" or the file none.
double ReadIncludeFileVersion(const CString& path);
// Links the element's converter's include files the page does not link yet
// (asking once a run and file before an older linked copy is replaced);
// true when SCRIPT elements were added.
bool AddConverterIncludeFiles(CorvelDoc* document, Run* element, bool newScript, PendingDocumentEdit& edit);
// At save: every configuration link of the HEAD becomes a link to the copy
// in the scripts folder, relative to the saved page, and the file is copied
// there. Only bare names of files in the include-files folder are taken.
void RewriteIncludeFilePaths(CorvelDoc* document, const CString& savePath, const CString& scriptsFolder);
// The save's hook: the rewrite into the saved page's scripts folder.
void RewriteIncludeFilePathsForSave(CorvelDoc* document, const CString& savePath);
