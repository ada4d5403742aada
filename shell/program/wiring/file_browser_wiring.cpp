/*
 * Connects the file browser, the handler for saved local files and the scripts' open-with call to
 * the program's own functions. Type names come from the desktop shell, and menu commands go
 * through the program's menu manager, which is fetched anew at each call. Unwiring clears the same
 * five connections in reverse order.
 */
#include "shell/program/wiring/file_browser_wiring.h"

#include "SiteFTP/definitions/site_list.h"
#include "platform/shell/shell_file_info.h"
#include "script/api/application/open_with.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "shell/app/site_prompts_services.h"
#include "siteviews/files/file_browser_services.h"
#include "siteviews/files/server_file_opening.h"
#include "siteviews/files/site_file_view.h"

namespace {

// FILE_ATTRIBUTE_NORMAL with SHGFI_USEFILEATTRIBUTES: the extension alone
// decides, the file need not exist.
CString DesktopTypeNameOfExtension(const CString& extension) {
  SHFILEINFOW info{};
  // A failed query gives an empty name.
  if (!SHGetFileInfoW(extension.GetString(), 0x80, &info, sizeof(info), SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
    return CString();
  return CString(info.szTypeName);
}

// A script names a site's file as "%%SERVER%%<site>/<path>".
bool FetchSiteFileForScript(const CString& siteName, const CString& relative) {
  // Site "Shop" and relative path "a.htm" give the server marker followed by Shop\a.htm.
  CString path = CString(kServerPathMarker) + siteName + u"\\" + relative;
  // Only the result 1 counts as fetched; any other value is reported to the script as failure.
  return GetServerFileForOpening(CSites::Get().FindSiteByName(siteName), path) == 1;
}

// Gives -1 while there is no menu manager.
int ScriptMenuCommandOf(const CString& itemId) {
  const JSMenuManager* menus = ProgramMenuManager();
  return menus ? menus->GetCommandFlags(itemId) : -1;
}

// False when there is no menu manager or when it does not carry out the command.
bool RunScriptMenuCommand(int command) {
  JSMenuManager* menus = ProgramMenuManager();
  return menus && menus->ExecuteCommand(static_cast<UINT>(command));
}

}  // namespace

void WireFileBrowser() {
  FileBrowserServices& browser = GetFileBrowserServices();
  browser.shellTypeName = &DesktopTypeNameOfExtension;
  browser.menuCommandOf = &ScriptMenuCommandOf;
  browser.runMenuCommand = &RunScriptMenuCommand;
  SetLocalFileSavedHandler(&CSiteFileView::OnLocalFileSaved);
  GetOpenWithNeighbours().fetchSiteFile = &FetchSiteFileForScript;
}

void UnwireFileBrowser() {
  GetOpenWithNeighbours().fetchSiteFile = nullptr;
  SetLocalFileSavedHandler(nullptr);
  FileBrowserServices& browser = GetFileBrowserServices();
  browser.runMenuCommand = nullptr;
  browser.menuCommandOf = nullptr;
  browser.shellTypeName = nullptr;
}
