/*
 * Gives the document commands their view of the keyboard, the preferences, the site list and the
 * script layer. Sites cross this border as SaveTargetSite, a small copy holding the index and a
 * few settings, so the commands do not handle CSiteInfo. The index is what leads back to the real
 * site when a setting has to be changed.
 */
#include "shell/program/wiring/document_services_commands.h"

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/view/view/active_view_slots.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_evaluate.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "siteviews/shared/browse/remote_file_choosing.h"

namespace {

constexpr UINT kLinksNotUpdatedMessage = 2015;

// The high bit of GetKeyState means the key is down; the low bit is the toggle state and must not
// count. A value of 0x0001 masked with 0x8000 gives 0, so a key that is toggled but released reads
// as up.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

SaveTargetSite TargetOf(int index, const CSiteInfo& site) {
  SaveTargetSite target;
  // The index is kept beside the copied values because SetSiteTransferWord finds the site by it.
  // It holds good just as long as the site list keeps its order.
  target.index = index;
  target.localRoot = site.m_LocalDirectory;
  target.serverRoot = site.m_RootDest;
  target.transferWord = site.m_AutoUploadFiles ? 1 : 0;
  return target;
}

bool SiteForLocalPath(const CString& path, SaveTargetSite& out) {
  const int index = CSites::Get().FindSiteIndexByLocalPath(path);
  const CSiteInfo* site = CSites::Get().GetAt(index);
  // A path that belongs to no site ends here with false, and the caller's target is left
  // untouched.
  if (!site) return false;
  out = TargetOf(index, *site);
  return true;
}

bool CurrentSite(SaveTargetSite& out) {
  const CSiteInfo* site = CSites::Get().GetCurrentSite();
  if (!site) return false;
  out = TargetOf(CSites::Get().m_CurrentSite, *site);
  return true;
}

// The word is the site's transfer on save: a page saved to the site goes up.
void SetSiteTransferWord(const SaveTargetSite& target, int word) {
  // Any word but 0 turns the transfer on, matching the 1 or 0 that TargetOf writes. An index that
  // no longer names a site changes nothing.
  if (CSiteInfo* site = CSites::Get().GetAt(target.index)) site->m_AutoUploadFiles = word != 0;
}

// The save-to-server command's folder and name, chosen among the site's
// editable folders.
bool BrowseSaveLocation(int siteIndex, const CString& serverFolder, const CString&, SaveTargetSite& chosenSite,
                        CString& chosenFolder, CString& fileName) {
  bool overwrite = false;
  int chosen = -1;
  // The file name is both the suggestion and the result, so the suggestion is copied first.
  // Otherwise the chooser would read and write the same string.
  const CString startName = fileName;
  if (!ChooseRemoteSaveLocation(siteIndex, serverFolder, startName, chosenFolder, fileName, overwrite, chosen, nullptr))
    return false;
  // The user may have picked another site than the one browsing began in, so the target is built
  // from the chosen index and not from siteIndex.
  const CSiteInfo* site = CSites::Get().GetAt(chosen);
  if (!site) return false;
  chosenSite = TargetOf(chosen, *site);
  return true;
}

HRESULT RunScriptOnDocument(CorvelDoc* document, const EditDescriptor& descriptor) {
  // S_FALSE says that nothing was run, for want of a script or an active view. It still passes the
  // SUCCEEDED test, so a caller has to compare with S_OK to tell the two apart.
  if (!descriptor.HasScript() || !FindActiveView(document)) return S_FALSE;
  const int failed =
      JSEvaluateInDocument(nullptr, document, descriptor.GetScriptText(), CString(), descriptor.GetLabel(), 0,
                           u"repeat", nullptr, 0, true, false, true, true, 0, true);
  // A nonzero result from the evaluation means failure here, so it maps to E_FAIL.
  return failed ? E_FAIL : S_OK;
}

}  // namespace

void WireDocumentCommandServices() {
  DocumentCommandServices& s = GetDocumentCommandServices();
  s.isAltKeyDown = [] { return KeyDown(VK_MENU); };
  s.isControlKeyDown = [] { return KeyDown(VK_CONTROL); };
  // The preference is read on every call, so a change to it takes effect without wiring again.
  s.fixLinksOnEverySave = [] { return GetPrefsModel().general.fixLinksOnEverySave; };
  s.showLinksNotUpdated = [](CorvelDoc*) { AfxMessageBox(kLinksNotUpdatedMessage, MB_OK | MB_ICONEXCLAMATION); };
  s.runScriptOnDocument = RunScriptOnDocument;
  s.siteForLocalPath = SiteForLocalPath;
  s.currentSite = CurrentSite;
  s.setSiteTransferWord = SetSiteTransferWord;
  s.browseRemoteFile = BrowseSaveLocation;
}

void UnwireDocumentCommandServices() {
  DocumentCommandServices& s = GetDocumentCommandServices();
  s.isAltKeyDown = nullptr;
  s.isControlKeyDown = nullptr;
  s.fixLinksOnEverySave = nullptr;
  s.showLinksNotUpdated = nullptr;
  s.runScriptOnDocument = nullptr;
  s.siteForLocalPath = nullptr;
  s.currentSite = nullptr;
  s.setSiteTransferWord = nullptr;
  s.browseRemoteFile = nullptr;
}
