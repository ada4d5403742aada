#include "SiteManager/drafts/outside_files.h"

#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/urls/relative_uri.h"
#include "platform/net/verir/uri.h"

namespace {

using location_call::Text;
using location_call::Utf8;
using QVVerIR::URI;

constexpr int kLocalFolderAddress = 2;

}  // namespace

CString LinkToCopyPlacedInSite(const CString& localFile, const CString& folderAddress, bool rootRelative) {
  // The site's local folders are known by their native paths, not by the
  // drive form ("file:///Z|/...") a local file's address has here.
  const CString native = Text(URI(Utf8(folderAddress)).WithNativeDrivePath().ToString());
  CString folder;
  if (NormalizeSiteURL(native, folder) != kLocalFolderAddress) return CString();
  if (folder.Right(1) != u"/") folder += u'/';
  CString placed;
  PlaceLocalFileInSite(placed, localFile, folder, nullptr);
  // A site without roles answers its root: no file was placed.
  if (placed.IsEmpty() || placed.Right(1) == u"/") return CString();
  return rootRelative ? Text(URI(Utf8(placed)).GetPath()) : MakeRelativeURI(placed, folder);
}
