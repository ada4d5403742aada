#include "workflow/workspace/publish/placement_ops.h"

#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/drafts/draft_placement.h"
#include "SiteManager/drafts/local_files.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/files/file_names.h"

void PlaceFileInSiteOp::Run() {
  CString name = first.Mid(first.ReverseFind(u'/') + 1);
  const CString extension = GetExtensionIfShort(name, true);
  RemoveExtension(name);
  RemoveNewPageMarker(name);
  CString address;
  CreateFileName(address, folder, name, 0, second, extension, false, true, nullptr, nullptr, true, nullptr);
  RemoveNewPageMarker(address);
  *result = PlaceNewPage(first, address, false);
}

void AddLocalFileToSiteOp::Run() {
  // The file is copied from its path, not from its address.
  CString path;
  FileURLToLocalPath(first, path);
  int onServer = 0;
  PlaceLocalFileInSite(*result, path, second, &onServer);
  // The server's own file goes out with the page's links, never again.
  *skipped = result->IsEmpty() || onServer != 0;
}
