// Links from a page to local files: relative to the page's folder or to the
// site root ("/..."), and the copy of a file with its design note.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Result codes of the link makers; whenever no link is made the link text
// is the target itself.
constexpr int kLinkMade = 0;
constexpr int kLinkOutsideRoot = 1;
constexpr int kLinkNoSiteRoot = 2;
constexpr int kLinkNoDocumentFolder = 3;
constexpr int kLinkNoCommonFolder = 4;

// Modes: relative to the site root, to the document's folder, or the user's
// link preference.
constexpr int kRelativeToRoot = 0;
constexpr int kRelativeToDocument = 1;
constexpr int kRelativeAsPreferred = 2;

// The user's link preference (document-relative until the chooser installs
// its answer).
using LinkRelativeModeHook = int (*)();
void SetLinkRelativeModeHook(LinkRelativeModeHook hook);
int GetLinkRelativeMode();

// docFolderURL and siteRootURL are file URLs or local paths ("\" or "/"
// alone mean none). Folders are compared as stored, so a link never relies
// on a case-insensitive server. With cutQuery the target's query is kept
// aside and appended to the link.
int MakeRelativeLinkPath(const CString& docFolderURL, const CString& siteRootURL, const CString& target, CString& link,
                         int mode, BOOL cutQuery);
// Climbs with "../" from the document's folder to the folder it shares with
// the target.
int MakeDocRelativePath(const CString& docFolderURL, const CString& siteRootURL, const CString& target, CString& link);

// Puts MakeRelativeLinkPath into the foundation's slot, whose callers read
// non-zero as made: a made link answers 1, one outside the root 2, any other
// code 0.
void InstallRelativeLinkPathNeighbour();

// The design note of a file: Folder\_notes\<first 27 characters of the
// name>.qno.
CString DesignNotePath(const CString& file);
// Copies the file, replacing the destination; a destination name without an
// extension takes the source's (asking before replacing a file of that
// name). The note goes along, its folder made when missing. Copy failures
// are explained to the user; false then.
BOOL CopyFileWithNotes(LPCWSTR source, CString& destination);
// The framework's Yes/No question box; the button id.
int AskYesNo(const CString& text);
