/*
 * Lets the user settle which frame of a frameset to work on, and finishes the browse pane's work
 * once a document has loaded. PickFrame collects the browser's frames and asks through a dialog
 * only when there are several. OnDocumentComplete collects them again to put a published page back
 * into its frame.
 */
#include <utility>

#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "media/browser/frame_content.h"
#include "media/browser/office_dispatch.h"
#include "media/browser/tl_browser.h"
#include "platform/afx/win_app.h"
#include "platform/afx/wnd.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/win/system/message_box.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "workflow/dialogs/frame_picker_dialog.h"
#include "workflow/workspace/actionbar/action_bar_text.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// The records of a collected frame list go with it.
class CollectedFrames {
 public:
  CollectedFrames() = default;
  CollectedFrames(const CollectedFrames&) = delete;
  CollectedFrames& operator=(const CollectedFrames&) = delete;
  // DeleteFrameContents frees the records on every return path; copying is deleted because two
  // owners would free them twice.
  ~CollectedFrames() { DeleteFrameContents(list); }
  CPtrList list;
};

FramePickerHost WorkspaceFramePickerHost(WorkspaceManager& workspace) {
  FramePickerHost host;
  host.ownerText = [](const CString& email, const CString& name) { return OwnerMailLink(email, name); };
  host.administratorContact = [] { return WorkspaceManager::GetAdministratorContactText(true, true); };
  host.openLink = [&workspace](const CString& address) {
    // Looked up when the link is followed, with the captured workspace as the fallback; that one
    // is held by reference and must outlive the host.
    WorkspaceManager* active = WorkspaceManager::OfActiveFrame();
    (active ? *active : workspace).OpenLink(address);
  };
  return host;
}

}  // namespace

// Returns 1 with all three outputs set, 0 when there is no frameset or the dialog is not
// confirmed, and -1 when no usable frame is found. The outputs are untouched unless it returns 1.
short WorkspaceManager::PickFrame(CString& address, CString& identifier, CString& number) {
  TLBrowser* browser = Browser();
  if (browser == nullptr || !browser->IsFrameset() || !browser->SourceHasFrameset()) return 0;
  CollectedFrames frames;
  browser->GetFrames(&frames.list, CString());
  const int count = static_cast<int>(frames.list.GetCount());
  if (count == 0) return -1;
  if (count == 1) {
    const FrameContent* only = FrameContentAt(frames.list, 0);
    if (only == nullptr || CZSiteManager::GetInstance().GetSiteForURL(only->url) == nullptr) return -1;
    address = only->url;
    identifier = only->parentURL;
    number = u"0";
    return 1;
  }
  CString title, description;
  GetLocalizedString(title, u"framepicker/title");
  GetLocalizedString(description, u"framepicker/description");
  // The dialog is given a pointer to the list, so the frames are declared before it and destroyed
  // after it.
  FramePickerDialog dialog(Frame(), browser, title, description, &frames.list, WorkspaceFramePickerHost(*this));
  if (dialog.DoModal() != IDOK) return 0;
  identifier = dialog.GetChosenIdentifier();
  number = dialog.GetChosenNumber();
  address = dialog.GetChosenAddress();
  return 1;
}

void WorkspaceManager::OnDocumentComplete(TLBrowser& browser) {
  if (state_ == kWorkspaceEdit) return;
  CString address;
  browser.GetURL(address);
  // A frame page just published: the frameset shows it again in its frame.
  if (returnedToFrameset_ && isFramePage_ &&
      fileStateManager_->GetURL(true, true).CompareNoCase(parentFramesetURL_) == 0) {
    CollectedFrames frames;
    if (browser.GetFrames(&frames.list, CString()))
      browser.NavigateFrame(&frames.list, _wtoi(parentFrameID_.GetString()), framePageURL_);
    // Cleared even when no frames could be collected, so a later completion does not navigate the
    // frame again.
    returnedToFrameset_ = false;
  }
  if (!IsOfficeDocumentURL(address)) return;
  // An office document shown in place is kept from being changed there.
  for (int code : {kOfficeSaveTempCopy, kOfficePrepareFields, kOfficeSaveTempCopy, kOfficeProtectAgain})
    browser.RunOfficeCommand(address, code);
  // Has the main window's bars update their buttons now instead of at the next idle pass.
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
}
