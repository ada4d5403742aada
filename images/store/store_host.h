// What the URL object store takes from the program above it: idle time,
// the wait cursor and the low-memory warning of the application, the site
// definitions that map addresses to local files and back, the transfer of
// a changed file to its site, and the clocks. The program installs its host
// at start-up; until then the neutral host answers (no sites, nothing is
// ever run in idle time).
#pragma once

#include <ctime>
#include <vector>

#include "foundation/support/idle_handler.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;

// One pending file move of a round-trip edit: the picture's old and new
// local paths, and the local address and site root of the page that uses
// it.
struct FileMove {
  CString from;
  CString to;
  CString pageLocalURL;
  CString siteRootURL;
};

// The three addresses of a page that a response file copies.
struct PageAddresses {
  CString pageURL;
  CString siteRootURL;
  CString pageLocalURL;
};

// A site definition as the store reads it.
struct StoreSite {
  CString url;        // the site's address, ending with "/"
  CString localRoot;  // its local root folder
  bool directEdit = false;
  bool transfer = false;  // changed files may be sent to the site
};

class URLObjectStoreHost {
 public:
  virtual ~URLObjectStoreHost() = default;

  // Queues the handler (CorvelApp::AddIdleHandler); the answer names it for
  // removal.
  virtual DWORD_PTR AddIdleHandler(IdleHandler* /*handler*/, DWORD /*priority*/) { return 0; }
  virtual void RemoveIdleHandler(DWORD_PTR /*node*/) {}
  virtual void WarnLowMemory() {}
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}

  // The site that serves an absolute address, and the address's local file
  // there (CZSiteManager::GetSiteForURL, CSiteInfo::URLToLocalPath).
  virtual bool LocalPathOfSiteURL(const CString& /*url*/, CString& /*path*/) { return false; }
  // The site whose local root holds the path (CSites::FindSiteByLocalPath).
  virtual bool FindSiteByLocalPath(const CString& /*path*/, StoreSite& /*site*/) { return false; }
  // The site address of a local path inside the site (CSiteInfo::LocalPathToURL).
  virtual bool SiteURLOfLocalPath(const StoreSite& /*site*/, const CString& /*path*/, CString& /*url*/) {
    return false;
  }
  // The address as the first site that rewrites it rewrites it; false when
  // none does (NormalizeSiteURL).
  virtual bool NormalizeSiteURL(const CString& /*url*/, CString& /*out*/) { return false; }
  // Sends a changed local file to its site inside a transfer batch
  // (SiteFileCommands::TransferDocument between the site list's
  // BeginTransferBatch and EndTransferBatch).
  virtual void TransferToSite(const CString& /*path*/) {}
  // Performs the moves of a FileMoveList in order.
  virtual void ExecuteFileMoves(const std::vector<FileMove>& /*moves*/) {}

  // The page's address, site root and local address (empty without a
  // page).
  virtual PageAddresses AddressesOfPage(CorvelDoc* /*page*/) { return {}; }
  // The application's temporary-file list (CorvelApp::AddTempFile and
  // RemoveTempFile, which also deletes the file).
  virtual void AddTempFile(const CString& /*path*/) {}
  virtual void RemoveTempFile(const CString& path);
  // The image manipulator told that the picture at address of the active
  // page changed.
  virtual void PictureAddressChanged(const CString& /*address*/) {}
  // The page's selected plug-in item reloads the movie it shows, when it
  // shows one.
  virtual void ReloadSelectedMovie(CorvelDoc* /*page*/) {}

  // Bits per pixel of the display (pictures are mapped to the halftone
  // palette at 8 and below).
  virtual int DisplayBitsPerPixel();

  // Seconds since 1970, and the millisecond tick count.
  virtual time_t Now();
  virtual DWORD TickCount();
};

// The installed host; never null (the neutral one until the program sets
// its own). Setting null puts the neutral one back.
URLObjectStoreHost& GetURLObjectStoreHost();
void SetURLObjectStoreHost(URLObjectStoreHost* host);
