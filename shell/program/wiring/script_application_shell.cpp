#include "shell/program/wiring/script_application_shell.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/file_dialog.h"
#include "platform/win/system/message_box.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/browser_preview.h"
#include "script/api/application/open_with.h"
#include "script/api/application/start_page_class.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/sites/site_script_neighbours.h"
#include "shell/app/frames/focus_area.h"
#include "shell/app/outside/detached_start.h"
#include "shell/app/services/program_help.h"

namespace {

void RunPreferencesDialog(int page) { GetFrameCommandServices().ShowPreferences(page); }

void ShowHelpContext(int context) { ShowProgramContextHelp(static_cast<DWORD>(context)); }

void ShowMessage(const CString& text) { AfxMessageBox(text, MB_OK, 0); }

// The open-with outcomes the script reports.
constexpr int kOpenedWith = 0;
constexpr int kProgramNotStarted = 2;
constexpr int kNoSuchFile = 4;
constexpr int kProgramsFilterText = 10035;

// The user picks the program to open the file with; it starts on the file
// in the file's folder. Cancelling opens nothing.
int OpenWithChosenProgram(const CString& path) {
  if (path.IsEmpty() || !FileExists(path)) return kNoSuchFile;
  CFileDialog chooser(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                      LookupNumberedString(kProgramsFilterText), AfxGetMainWnd());
  if (chooser.DoModal() != IDOK) return kOpenedWith;
  const CString folder = path.Left(std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1);
  return StartDetachedWithFiles(chooser.GetPathName(), {path}, folder) ? kOpenedWith : kProgramNotStarted;
}

// A site made on the fly for a page no defined site serves is the
// direct-edit site.
bool SiteDirectEdit(const CString& pageURL) {
  const CSiteInfo* site = CSites::Get().FindSiteContainingURL(pageURL, false);
  return site && site->m_IsTemporary;
}

bool CanAdministerSite(const CSiteInfo& site) { return const_cast<CSiteInfo&>(site).CanAdminister(); }

// Connected while some network interface other than the loopback is up and
// running with an address.
bool InternetConnected() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return false;
  bool connected = false;
  for (const ifaddrs* each = interfaces; each && !connected; each = each->ifa_next) {
    const unsigned flags = each->ifa_flags;
    connected = each->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(interfaces);
  return connected;
}

// The document types the start page offers, in its order.
}  // namespace

void WireScriptApplicationShell() {
  ApplicationNeighbours& application = GetApplicationNeighbours();
  application.focusAreaName = GetFocusAreaName;
  application.runPreferencesDialog = RunPreferencesDialog;
  GetBrowserNeighbours().showHelp = ShowHelpContext;
  GetOpenWithNeighbours().showMessage = ShowMessage;
  GetOpenWithNeighbours().openWith = OpenWithChosenProgram;
  GetEditingNeighbours().siteDirectEdit = SiteDirectEdit;
  GetSiteScriptNeighbours().canAdminister = CanAdministerSite;
  GetStartPageNeighbours().internetConnected = InternetConnected;
}

void UnwireScriptApplicationShell() {
  ApplicationNeighbours& application = GetApplicationNeighbours();
  application.focusAreaName = nullptr;
  application.runPreferencesDialog = nullptr;
  GetBrowserNeighbours().showHelp = nullptr;
  GetOpenWithNeighbours().showMessage = nullptr;
  GetOpenWithNeighbours().openWith = nullptr;
  GetEditingNeighbours().siteDirectEdit = nullptr;
  GetSiteScriptNeighbours().canAdminister = nullptr;
  GetStartPageNeighbours().internetConnected = nullptr;
}
