/*
 * Decides whether a page or file may be published and puts the necessary questions to the user.
 * CanPublishPage looks at the workspace state, at whether the file is free and at image size.
 * CheckBeforePublish, which PublishDraft calls before it gathers any dependents, looks at broken
 * links, at new pages that nothing links to and at live copies changed since the draft was taken.
 * It can also start a different publish event itself and pass that event's result back.
 */
#include <cstdint>

#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/drafts/draft_dependents.h"
#include "SiteManager/drafts/local_files.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/files/file_names.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "workflow/dialogs/publish_choice_dialogs.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr UINT kUnlinkedPageTemplate = 603;
constexpr int kPublishUnlinkedText = 7261;
constexpr int kCancelUnlinkedText = 15717;

CString PublishCheckNote(const CString& address, const char16_t* key) {
  CString value;
  GetFileDesignNote(address, CString(key), value);
  return value;
}

// No draft links to the new page and it is not a folder's start page:
// publishing it leaves it unreachable unless the user agrees.
bool AcceptsUnlinkedNewPage(const CString& address, CWnd* parent) {
  CStringArray drafts;
  DraftsLinkingTo(address, drafts);
  // For "docs/index.htm" the name becomes "index.htm" and then "index", which passes without a
  // question.
  CString name = address.Mid(address.ReverseFind(u'/') + 1);
  RemoveExtension(name);
  RemoveNewPageMarker(name);
  if (drafts.GetSize() != 0 || name == u"index" || name == u"default") return true;
  CString title;
  CString text;
  GetLocalizedString(title, u"workspace/confirm publish/new unlinked/title");
  GetLocalizedString(text, u"workspace/confirm publish/new unlinked/text");
  CorvelWarningHelpDialog question(title, text, CString(LookupNumberedString(kPublishUnlinkedText)),
                                   CString(LookupNumberedString(kCancelUnlinkedText)), kUnlinkedPageTemplate, parent,
                                   FALSE, FALSE, -1, -1, 0);
  return question.DoModal() != IDCANCEL;
}

// The live copy's time as the draft's note records it; empty without one.
CString LiveTimeStamp(const CString& address) {
  int64_t seconds = 0;
  try {
    // A missing time and a site error both give an empty text, which makes CheckBeforePublish skip
    // the comparison instead of blocking the publish.
    if (!CZSiteManager::GetInstance().GetModificationTime(address, kLocationLive, seconds)) return CString();
  } catch (const CZSiteManagerException&) {
    return CString();
  }
  CString text;
  // Keeps the low 32 bits as an unsigned decimal, so 4294967301 seconds becomes "5". The note is
  // compared as text, so both sides must use this form.
  text.Format(u"%u", static_cast<unsigned>(static_cast<uint64_t>(seconds) & 0xFFFFFFFFu));
  return text;
}

}  // namespace

bool WorkspaceManager::CanPublishPage(const CString& address, bool& editable) {
  editable = false;
  if (state_ != kWorkspaceEdit) return false;
  // Editable pages pass at once, without the checks for a file in use or an oversized image.
  if (IsEditablePage(address, true)) {
    editable = true;
    return true;
  }
  const CString extension = GetExtensionIfShort(address, true);
  editable = GetCorvelApp() && GetCorvelApp()->IsEditableExtension(extension);
  // Another program still writing the draft would publish half a file.
  if (!IsFileFree(address)) {
    LocalizedMessageBox(u"workspace/publish/must save", MB_ICONEXCLAMATION);
    return false;
  }
  // Files brought in by PublishFromLocal had their size checked there and skip the role's image
  // limit. The literal must stay equal to kLocalDraftMark in workspace_publish_local.cpp.
  if (!IsImageExtension(extension) ||
      PublishCheckNote(address, note_keys::kIsPublishOrSendFromLocal) == u"isPublishSendFromLocal")
    return true;
  CString draft;
  GetDraftFileURL(address, kStateDraft, draft);
  if (IsWithinRoleImageSizeLimit(draft)) return true;
  LocalizedMessageBox(u"workspace/publish/image too big", MB_ICONSTOP);
  return false;
}

// True lets the publish go on. False stops it, and done then tells why: zero for a refusal,
// non-zero when another publish event has already done the work.
bool WorkspaceManager::CheckBeforePublish(const CString& address, int& done) {
  done = 0;
  const int state = GetFileState(address, true);
  if (state != kStateNew && state != kStateDraft) return false;
  if (!CheckPublishBrokenLinks(address)) return false;
  const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  const bool directEdit = site != nullptr && site->m_IsTemporary;
  // A new page has no live copy to compare with, so it never reaches the time check. On a
  // temporary site the question about unlinked pages is left out too.
  if (state == kStateNew) return directEdit || AcceptsUnlinkedNewPage(address, frame_);

  const CString live = LiveTimeStamp(address);
  const CString taken = PublishCheckNote(address, note_keys::kEditTimeStamp);
  // A warning needs two known, differing times; if either is missing the page passes.
  if (live.IsEmpty() || taken.IsEmpty() || taken == live) return true;
  TimestampMismatchDialog mismatch(frame_);
  mismatch.SetDirectEdit(directEdit);
  const int answer = mismatch.Run(GetAdministratorContactText(false, false), address);
  if (answer == TimestampMismatchDialog::kOverwritePage) return true;
  if (answer == TimestampMismatchDialog::kPublishAsNewPage) {
    SetProcessDuringProgress();
    // The result of this event becomes done, while the function still returns false so that the
    // caller does not publish the original page as well.
    done = ProcessEvent(directEdit ? ws_event::kSaveAsAndPublish : ws_event::kPublishAs);
  }
  return false;
}
