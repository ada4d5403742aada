// The rules every new page, file or folder name must follow so that every
// kind of web server and file system accepts it: bad characters and how a
// name is made safe, the length limit, the page extension, high-Latin and
// double-byte names, duplicates, and small helpers around them. Each
// refusal is told to the user in a message box before false is returned.
// User-interface thread only.
#pragma once

#include "platform/base/strings/cstring.h"

inline constexpr int kMostFileNameLength = 96;

// What the rules ask of the site manager and the page-state machine, which
// sit above this library; they install theirs. Until then no item exists,
// a page type is a document type, and there is no active page.
class FileNamingSite {
 public:
  virtual ~FileNamingSite() = default;
  // On the live location.
  virtual bool ItemExists(const CString& address) = 0;
  virtual bool IsPageTypeName(const CString& name) = 0;
  // The file state of the active window's page; -1 without one.
  virtual int ActivePageState() = 0;
};
FileNamingSite& GetFileNamingSite();
FileNamingSite* SetFileNamingSite(FileNamingSite* site);

// Name and source are addresses; on false the name may have been corrected.
bool CheckNewPageName(CString& name, const CString& source, bool checkDuplicates, bool fixedExtension,
                      const CString& defaultExtension);
bool ValidateNewFileName(const CString& localPath);
void MakeSafeFileName(CString& name);
bool ContainsBadFileNameChar(const CString& name, CString* badChar = nullptr);
bool HasNoBadFileNameChars(const CString& name);
bool IsNameTooLong(const CString& name);
bool EnsurePageExtension(CString& name, const CString& defaultExtension);
bool HasShortExtension(const CString& name);
CString NameBeforeFirstDot(const CString& name);
bool IsPageTypeName(const CString& name);
// With or without the dot.
bool IsImageExtension(const CString& extension);
// page[12] -> page; page] and page[] stay.
void TrimBracketedNumber(CString& name);
void StripNonAsciiChars(CString& name);
char16_t FoldLatin1Letter(char16_t c);

// A scratch copy "~TLEmptyTemplate.htm" beside the template, remembered
// until deleted; true for an empty template path.
bool MakeEmptyTemplateCopy(const CString& templatePath, CString& copyPath);
bool DeleteEmptyTemplateCopy();

void ShowNameTooLongMessage();
void ShowExtensionOnlyMessage();
void ShowBadFileCharsMessage();
void ShowExtensionFoundMessage(const CString& defaultExtension);
void ShowBadExtensionMessage();
void ShowDuplicateNameMessage();
void ShowFolderPermissionWarning();
