// Local files named by file URLs as the program writes them
// ("file:///C|/folder/page.htm" for C:\folder\page.htm: the drive colon as
// "|", forward slashes, nothing escaped), and small path-text operations.
// Other parts of the program and stored site data rely on these exact forms.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

// A text that begins with "file://" (any case) is copied; otherwise
// "file:///" and the text with ":" as "|" and "\" as "/". Null gives the
// empty text.
void PathToFileURL(const char16_t* path, CString& url);
// Strips the first prefix that matches of "http://", "file:///",
// "file://localhost/" (any case), or "file:" not followed by "/"; then "/"
// becomes "\" and "|" ":". Nothing is unescaped.
void URLToPath(const char16_t* url, CString& path);
// The components of a "file:" URL (any case) as a path (the host skipped);
// any other text gives the empty text.
void FileURLToPath(const char16_t* url, CString& path);
// The same without the "file:" test.
CString URLComponentsToPath(const CString& url);
// The URL of the path's folder (cut after its last "/") and that of the root
// of the site holding it (empty when there is none).
void MakeFolderFileURLs(const CString& path, CString& folderURL, CString& siteRootURL);
// A POSIX path ("/home/x/page.html", as the command line gives it) in the
// Windows form the site list and the file dialogs use; other paths as they
// are.
CString WindowsFormOfPath(const CString& path);

// Every "/" becomes "\"; with addTrailing a non-empty path gets a final "\".
// True when anything changed.
bool BackslashPath(CString& path, bool addTrailing);
// Resolves "." and ".." segments of a path holding ".." (the first segment
// is never dropped); the result ends with "\". True when a "." or ".."
// segment was met; a path without ".." is left alone (false).
bool NormalizePathDots(CString& path);
// The text after the last "." equals the extension, case ignored.
bool PathHasExtension(const CString& path, const CString& extension);
bool PathHasExtensionIn(const CString& path, const CStringArray& extensions);
// The text before (after) the last ":"; the whole text when there is none,
// and TextBeforeLastColon then answers false.
bool TextBeforeLastColon(const CString& text, CString& out);
void TextAfterLastColon(const CString& text, CString& out);
