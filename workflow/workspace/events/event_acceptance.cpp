/*
 * Answers whether a workspace event may run, working only on the facts handed in.
 * DecideWorkspaceEvent clears the reason and passes the event to Decide, which answers simple
 * events in its switch and leaves the longer rules to helpers. Two of the facts are callbacks,
 * serverStatus and precheck, and a site manager failure thrown by either becomes a refusal at the
 * top. The reason is separate from the answer: some events are refused without one, and some are
 * allowed with one set.
 */
#include "workflow/workspace/events/event_acceptance.h"

#include <array>

#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_tables.h"
#include "shell/app/frames/status/workspace_state.h"
#include "workflow/workspace/workspace_events.h"

namespace {

// Condition codes of a failed edit precheck.
constexpr int kConditionNotEditable = 10;
constexpr int kConditionNoFile = 12;
// The two serverStatus answers that the rules single out; any other number, including the 0 used
// when there is no callback, counts as neither missing nor locked.
constexpr int kServerNoFile = 1;
constexpr int kServerLocked = 3;
constexpr int kMaxExtensionLength = 10;

bool DraftLike(const EventAcceptanceFacts& f) { return f.fileState == kStateNew || f.fileState == kStateDraft; }
bool Editing(const EventAcceptanceFacts& f) { return f.state == kWorkspaceEdit; }
bool Reachable(const EventAcceptanceFacts& f) { return f.online && f.connectionOK; }
// Drops the condition code, for events that need only yes or no; DecideEdit calls the callback
// itself because it reads the code. A missing callback counts as a failed precheck.
bool Precheck(const EventAcceptanceFacts& f, int event) {
  int code = 0;
  return f.precheck && f.precheck(event, code);
}
// Without a site the page is outside any site's rules; with one, its kind
// decides.
bool ForSite(const EventAcceptanceFacts& f, bool onDirectEdit) { return !f.hasSite || f.directEdit == onDirectEdit; }
bool InTransitPrimary(const EventAcceptanceFacts& f) {
  return f.hasDraftMessage && f.draft.inTransit && f.draft.isPrimary;
}

// The folder part is cut off first, so a dot in a folder name is not taken for an extension.
// "QVWIP/0123456789abcdef/photo.JPG" becomes "photo.JPG", then "JPG", then "jpg", and matches.
bool IsImageName(const CString& fileName) {
  const int slash = std::max(fileName.ReverseFind(u'/'), fileName.ReverseFind(u'\\'));
  const CString name = fileName.Mid(slash + 1);
  const int dot = name.ReverseFind(u'.');
  if (dot < 0) return false;
  CString extension = name.Mid(dot + 1).Left(kMaxExtensionLength);
  extension.MakeLower();
  static constexpr std::array<const char16_t*, 5> kImages = {u"jpg", u"jpeg", u"gif", u"bmp", u"png"};
  for (const char16_t* image : kImages)
    if (extension == image) return true;
  return false;
}

bool EndsWith(const CString& text, const char16_t* tail, bool ignoreCase) {
  const CString end = text.Right(static_cast<int>(std::char_traits<char16_t>::length(tail)));
  return ignoreCase ? end.CompareNoCase(tail) == 0 : end == tail;
}

// The order of the checks decides which reason is given. The server is asked early, so its failure
// is reported even for a frameset, and a shown frameset on a site passes before the 401 is looked
// at.
bool DecideEdit(const EventAcceptanceFacts& f, int& reason) {
  if (!Reachable(f) || f.state == kWorkspaceEdit || f.inWIPFolder) return false;
  CString ownerName;
  CString ownerEmail;
  const int status = f.serverStatus ? f.serverStatus(ownerName, ownerEmail) : 0;
  if (f.hasSite && f.framesetShown) return true;
  if (f.lastStatusCode == 401) {
    reason = kBlockNoEditRights;
    return false;
  }
  // New pages and drafts skip both the precheck and the lock rules.
  if (!DraftLike(f)) {
    int code = 0;
    if (!(f.precheck && f.precheck(kEventEdit, code))) {
      if (code == kConditionNotEditable) {
        reason = kBlockNotEditable;
        return false;
      }
      if (code == kConditionNoFile) {
        // A folder address names no file, so the missing-file code is expected there, and the page
        // passes unless the server reports it missing too.
        if (EndsWith(f.pageURL, u"/", false) && status != kServerNoFile) return true;
        reason = kBlockNotOnServer;
        return false;
      }
      reason = kBlockNoEditRights;
      return false;
    }
    if (status == kServerLocked) {
      if (ownerEmail == f.userEmail) {
        reason = kBlockOwnLockElsewhere;
        return false;
      }
      if (ownerName == f.userName) return true;
      reason = ownerName == f.workflowLockName ? kBlockWorkflowLock : kBlockSomeoneEditing;
      return false;
    }
  }
  if (f.noServerLockForDraft) {
    // The edit is allowed all the same; the reason only tells the caller about the lost lock.
    reason = kBlockNoServerLock;
    return true;
  }
  if (status == kServerNoFile) {
    reason = kBlockNotOnServer;
    return false;
  }
  return true;
}

// After the first two checks, most rules only lower the answer and go on, so when several apply
// the reason of the last one stays. Missing edit rights and a direct-edit site refuse without
// setting a reason.
bool DecideRemovePage(const EventAcceptanceFacts& f, int& reason) {
  if (!Reachable(f)) return true;
  if (f.state != kWorkspaceBrowse) return false;
  bool answer = f.hasEditRights || (f.hasSite && f.framesetShown);
  if (f.pageURL.IsEmpty() || EndsWith(f.pageURL, u"/", false)) {
    reason = kBlockNotOnServer;
    answer = false;
  }
  // Lock files pass whatever the edit rights say, and before the server is asked about them.
  if (EndsWith(f.pageURL, u".LCK", true)) return true;
  if (f.hasSite && f.pageURL.CompareNoCase(f.siteHomePage) == 0) {
    reason = kBlockNoEditRights;
    answer = false;
  }
  CString ownerName;
  CString ownerEmail;
  const int status = f.serverStatus ? f.serverStatus(ownerName, ownerEmail) : 0;
  // Only the e-mail is compared, so the user's own lock does not stop the removal as it would an
  // edit.
  if (!DraftLike(f) && status == kServerLocked && ownerEmail != f.userEmail) {
    reason = kBlockSomeoneEditing;
    answer = false;
  }
  if (status == kServerNoFile) {
    reason = kBlockNotOnServer;
    return false;
  }
  return answer && ForSite(f, false);
}

bool DecideEmailReview(const EventAcceptanceFacts& f) { return Reachable(f) && Editing(f) && ForSite(f, false); }

bool DecideEditWIP(const EventAcceptanceFacts& f) {
  if (!Reachable(f) || !InTransitPrimary(f) || f.state != kWorkspaceInBox || !f.userIsRecipient) return false;
  if (f.roleTextOnly && IsImageName(f.draft.draftFileName)) return false;
  return f.draftSiteIsPageSite;
}

// A sender who is also among the recipients of the last send has the draft already, so there is
// nothing to take back.
bool UserIsLastRecipient(const EventAcceptanceFacts& f) {
  for (const CString& recipient : f.draft.recipients)
    if (recipient == f.userEmail) return true;
  return false;
}

bool Decide(int event, const EventAcceptanceFacts& f, int& reason) {
  using namespace ws_event;
  switch (event) {
    case kCreate: return true;
    case kEdit: return DecideEdit(f, reason);
    case kPublish:
      if (!Reachable(f) || !Editing(f) || !DraftLike(f)) return false;
      if (!Precheck(f, kEventPublish)) {
        reason = kBlockNoPublishRights;
        return false;
      }
      return ForSite(f, false);
    case kSaveAndPublish:
    case kSaveAsAndPublish: return Editing(f) && DraftLike(f) && ForSite(f, true);
    // ForSite would let a page without a site through; a revert needs a site, so hasSite is asked
    // for outright.
    case kRevert:
      return Reachable(f) && Editing(f) && f.fileState == kStateDraft && Precheck(f, kEventRevert) && f.hasSite &&
             !f.directEdit;
    case kClose: return Editing(f) && DraftLike(f) && Precheck(f, kEventClose) && ForSite(f, true);
    case kDelete:
      // Offline the precheck is not called at all, so a new page can be deleted without a
      // connection.
      return Editing(f) && f.fileState == kStateNew && (!f.online || Precheck(f, kEventDelete)) && ForSite(f, false);
    case kFinishLater: return Editing(f);
    case kOpenDraft: return f.online && (f.state == kWorkspaceBrowse || f.state == kWorkspaceInBox) && DraftLike(f);
    case kEmailReview: return DecideEmailReview(f);
    case kBrowserPreview: return f.connectionOK && f.online && Editing(f);
    case kPublishAs: {
      const bool computed = Reachable(f) && Editing(f) && f.fileState == kStateDraft;
      if (f.hasRole && !f.roleCanPublish) return false;
      return computed && ForSite(f, false);
    }
    case kRemovePage: return DecideRemovePage(f, reason);
    case kSend:
      // When the precheck fails, the event can still pass as an e-mail review, and the reason then
      // stays kBlockCannotSend beside a true answer.
      if (Reachable(f)) {
        if (Precheck(f, kEventSend)) return true;
        reason = kBlockCannotSend;
      }
      return DecideEmailReview(f);
    case kEditWIP: return DecideEditWIP(f);
    case kPublishWIP:
      if (!DecideEditWIP(f) || !Reachable(f) || f.state != kWorkspaceInBox) return false;
      if (f.fileState != kStateUnmodifiedWIP && f.fileState != kStateDraft) return false;
      if (!InTransitPrimary(f) || !f.userIsRecipient) return false;
      if (!Precheck(f, kEventPublish)) {
        reason = kBlockNoPublishRights;
        return false;
      }
      return true;
    case kSendWIP:
    case kCancelWIP: return Reachable(f) && InTransitPrimary(f) && f.state == kWorkspaceInBox && f.userIsRecipient;
    case kTakeBackWIP:
      // The sender is matched by e-mail; being in the inbox is not required, unlike for the other
      // review events.
      return Reachable(f) && InTransitPrimary(f) && f.draft.sender == f.userEmail && !UserIsLastRecipient(f);
    default: return false;
  }
}

}  // namespace

// The reason is reset first, so the caller's old value never shows through. A site manager failure
// replaces any reason already set; other exceptions pass to the caller. error may be null and is
// written only on such a failure.
bool DecideWorkspaceEvent(int event, const EventAcceptanceFacts& facts, int& reason, CString* error) {
  reason = kBlockNone;
  try {
    return Decide(event, facts, reason);
  } catch (const CZSiteManagerException& failure) {
    reason = kBlockSiteError;
    if (error) *error = failure.message;
    return false;
  }
}
