#include "shell/program/wiring/image_check_out.h"

#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/op_args.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_links.h"
#include "platform/win/system/message_box.h"
#include "script/api/editing/editing_natives.h"
#include "shell/app/frames/managers/active_frame.h"
#include "workflow/workspace/events/fsm_op.h"
#include "workflow/workspace/events/fsm_ops.h"

namespace {

constexpr char16_t kParentDraftNote[] = u"czExtEditImageParentDraft";

// The page the active window's page-state machine shows; a window without
// one shows the page at its own address.
CString ActivePageAddress(CorvelDoc* page) {
  CorvelView* view = GetActiveCorvelView();
  CWnd* frame = view ? view->GetParentFrame() : nullptr;
  FileStateManager* states = frame ? FileStateManager::FromFrame(frame) : nullptr;
  const CString shown = states ? states->GetURL(false, false) : CString();
  return shown.IsEmpty() && page ? page->GetDocumentURL() : shown;
}

}  // namespace

bool RefusesOfflineImageEdit() {
  if (IsWorkingOnline()) return false;
  LocalizedMessageBox(u"workspace/error/edit image offline", MB_ICONEXCLAMATION);
  return true;
}

bool CheckOutSiteImage(CorvelDoc* document, const CString& src) {
  const CString page = ActivePageAddress(document);
  CString image;
  if (MakeAbsoluteURL(page.IsEmpty() ? nullptr : page.GetString(), nullptr, src.GetString(), image) != 0 ||
      image.IsEmpty())
    image = src;
  switch (GetFileState(image, false)) {
    case kStateNew:
    case kStateDraft: return true;
    case kStateNotInSite:
      LocalizedMessageBox(u"workspace/error/edit image not in site", MB_ICONEXCLAMATION);
      return false;
    default: break;
  }
  if (!CZSiteManager::GetInstance().GetSiteForURL(page)) return false;
  const char16_t* question =
      IsDirectEditSiteURL(page) ? u"imageToolbar/checkoutWarning/direct edit" : u"imageToolbar/checkoutWarning";
  if (LocalizedMessageBox(question, MB_YESNO) != IDYES) return false;
  EditOpArgs anyFile;
  ProcessEventURLOp edit(kEventEdit, image, &anyFile);
  if (RunFSMOp(edit, kFSMOpBoxOK) != kFSMOpSucceeded) return false;
  if (const auto goToStartPage = GetDocumentSaveServices().workspaceGoToStartPage) goToStartPage(0, 1);
  SetFileDesignNote(image, CString(kParentDraftNote), page);
  return true;
}
