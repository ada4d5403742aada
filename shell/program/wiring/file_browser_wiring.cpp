#include "shell/program/wiring/file_browser_wiring.h"

#include "SiteFTP/definitions/site_list.h"
#include "platform/shell/shell_file_info.h"
#include "script/api/application/open_with.h"
#include "shell/app/site_prompts_services.h"
#include "siteviews/files/file_browser_services.h"
#include "siteviews/files/server_file_opening.h"
#include "siteviews/files/site_file_view.h"

namespace {

// FILE_ATTRIBUTE_NORMAL with SHGFI_USEFILEATTRIBUTES: the extension alone
// decides, the file need not exist.
CString DesktopTypeNameOfExtension(const CString& extension) {
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(extension.GetString(), 0x80, &info, sizeof(info), SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
    return CString();
  return CString(info.szTypeName);
}

// A script names a site's file as "%%SERVER%%<site>/<path>".
bool FetchSiteFileForScript(const CString& siteName, const CString& relative) {
  CString path = CString(kServerPathMarker) + siteName + u"\\" + relative;
  return GetServerFileForOpening(CSites::Get().FindSiteByName(siteName), path) == 1;
}

}  // namespace

void WireFileBrowser() {
  GetFileBrowserServices().shellTypeName = &DesktopTypeNameOfExtension;
  SetLocalFileSavedHandler(&CSiteFileView::OnLocalFileSaved);
  GetOpenWithNeighbours().fetchSiteFile = &FetchSiteFileForScript;
}

void UnwireFileBrowser() {
  GetOpenWithNeighbours().fetchSiteFile = nullptr;
  SetLocalFileSavedHandler(nullptr);
  GetFileBrowserServices().shellTypeName = nullptr;
}
