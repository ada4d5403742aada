// The entry points through which the rest of the program chooses on a
// site's server: each picks the site, runs the remote file browser in the
// right mode and hands back plain results (a site-relative folder beginning
// and ending with "/", a file name, a site index and, where said, the full
// address). Callers that need a document-relative link make it themselves.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "siteviews/shared/browse/remote_file_browser.h"

// kind: 0 a file, 1 a folder, 2 a folder of the server host, 3 a folder,
// one file or several files (into resultAddresses).
enum RemoteBrowseKind : unsigned {
  kRemoteBrowseFile = 0,
  kRemoteBrowseFolder = 1,
  kRemoteBrowseHostFolder = 2,
  kRemoteBrowseFolderOrFiles = 3
};

bool ShowRemoteFileBrowser(int startSite, const CString& folder, const CString& fileName, int onlyThisSite,
                           bool restrictToEditable, unsigned kind, const std::vector<CString>* fileFilter,
                           CString& outFolder, CString& outFileName, int& outSite, const CString* title,
                           std::vector<CString>* resultAddresses, const BrowseAddressSet* excludedAddresses,
                           bool noNavigation, const BrowseRoleFolders* role);

// A folder and a file name to write, on the given site's editable folders.
bool ChooseRemoteSaveLocation(int site, const CString& folder, const CString& fileName, CString& outFolder,
                              CString& outFileName, bool& overwrite, int& outSite, const CString* title);

// Opens on the site and folder of address (with its file selected when
// choosing a file) and checks that what was chosen exists.
bool ChooseRemoteFile(const CString& address, int onlyThisSite, bool restrictToEditable, bool chooseFile,
                      const std::vector<CString>* fileFilter, CString& outFolder, CString& outFileName, int& outSite,
                      CString& outAddress, const CString* title, bool noNavigation, const BrowseRoleFolders* role);

// kind: 0 image, 1 any file, 2 Vyrel movie, 3 video; starts from
// startAddress (else the page being edited) when a page is being edited.
enum RemoteFileKind : int { kRemoteImageFile = 0, kRemoteAnyFile = 1, kRemoteMovieFile = 2, kRemoteVideoFile = 3 };
bool BrowseSiteForFile(CString& address, int kind, const CString* startAddress);
