/*
 * Turns the facts about a page into the one text and image of the action bar. BuildActionBarText
 * first settles whether the page's site can be used, then hands over to one of three builders, for
 * editing, for an unmodified draft in the inbox, or for browsing. Each builder asks which events
 * may run and has RefusalText word the reason when they may not. Nothing is kept between calls;
 * all data comes through ActionBarFacts, so the order of the checks alone decides which message
 * wins.
 */
#include "workflow/workspace/actionbar/action_bar_text.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/drafts/local_files.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "shell/app/frames/status/workspace_state.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

CString BarLocalized(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// Leaves the link open: OwnerMailLink appends the closing tag itself, while the localized messages
// take it as a second argument.
CString BarOpeningLink(const CString& address) { return u"<a href=\"" + address + u"\">"; }

// The break goes in only when there is text already, so the first line never starts with an empty
// one.
void BarAddLine(CString& text, const CString& line) {
  if (!text.IsEmpty()) text += u"\n";
  text += line;
}

bool BarIsNewLike(int fileState) { return fileState == kStateNew || fileState == kStateDraft; }

// Only a site administrator is offered to break the lock; others get the text unchanged.
CString BarWithBreakLock(ActionBarFacts& facts, CString text) {
  if (facts.CanAdministerSite()) text += u"  " + BarLocalized(u"workspace/break lock");
  return text;
}

// Empty unless the lock is held by somebody who can be named and mailed. The user's own lock
// counts as his only when both e-mail and name match: Ann's address under the name "Ann at home"
// is reported as another editor. The site's user list gives the shown name first, and the name
// stored in the lock is the fallback.
CString BarSomeoneEditingText(ActionBarFacts& facts) {
  CString ownerName;
  CString ownerEmail;
  if (facts.LockStatus(ownerName, ownerEmail) != FileStateManager::kLockHeld) return CString();
  if (ownerName.IsEmpty() || ownerEmail.IsEmpty()) return CString();
  if (ownerEmail == facts.UserEmail() && ownerName == facts.UserName()) return CString();
  CString shown = facts.UserListName(ownerEmail);
  if (shown.IsEmpty()) shown = ownerName;
  CString text;
  FormatLocalizedString(text, u"workspace/error/someone editing", OwnerMailLink(ownerEmail, shown));
  return BarWithBreakLock(facts, text);
}

// The page's file name without the new-page marker.
CString BarReviewFileName(const CString& address) {
  CString name = address.Mid(address.ReverseFind(u'/') + 1);
  RemoveNewPageMarker(name);
  return name;
}

CString BarSiteDisabledText(const CString& reason) {
  return reason.IsEmpty() ? BarLocalized(u"action bar/site disbled/unknown reason") : reason;
}

// Line breaks of a site's reason read as blanks on the one-line bar.
CString BarOneLine(CString reason) {
  // The pair must go first, or it would turn into two blanks: "off\n\rby" becomes "off by".
  reason.Replace(u"\n\r", u" ");
  reason.Replace(u"\n", u" ");
  reason.Replace(u"\r", u" ");
  return reason;
}

// Null when neither event may run, and the caller then adds no hint line.
const char16_t* BarPublishHintKey(bool publish, bool send, bool isNew) {
  if (publish) {
    if (send)
      return isNew ? u"action bar/info/startup publish or send new hint"
                   : u"action bar/info/startup publish or send hint";
    return isNew ? u"action bar/info/startup publish new hint" : u"action bar/info/startup publish hint";
  }
  if (send) return isNew ? u"action bar/info/startup send new hint" : u"action bar/info/startup send hint";
  return nullptr;
}

// What BuildActionBarText found out about the page's site, handed to the builders; the defaults
// stand when the page has no site.
struct BarSiteUse {
  // A page no site serves has no connection to be switched off: its page
  // state alone says what the user can do with it.
  bool usable = true;
  CString disabledText;
  int disabledImage = kActionBarWarningImage;
};

// One main message comes first, in the order offline, unusable site, publish refusal, send
// refusal. The further lines are then appended below it.
void BarEditText(ActionBarFacts& facts, const BarSiteUse& site, ActionBarText& out) {
  int publishReason = kBlockNone;
  int sendReason = kBlockNone;
  CString publishDetail;
  CString sendDetail;
  const bool publish = facts.CanProcessEvent(ws_event::kPublish, publishReason, publishDetail);
  const bool send = facts.CanProcessEvent(ws_event::kSend, sendReason, sendDetail);
  const int fileState = facts.PageFileState();
  if (!facts.Online()) {
    out.text = BarLocalized(u"action bar/info/offline");
  } else if (!site.usable) {
    out.text = site.disabledText;
    // The only case here that may change the image; offline and refusal texts keep the information
    // image.
    out.image = site.disabledImage;
  } else if (!publish && publishReason != kBlockNone && !send) {
    // A refusal is told only when neither event may run, since one open way is enough to finish
    // the page. The publish reason wins over the send reason when both exist.
    out.text = RefusalText(facts, publishReason, publishDetail);
  } else if (!send && sendReason != kBlockNone && !publish) {
    out.text = RefusalText(facts, sendReason, sendDetail);
  }
  CString reviewDate;
  if (facts.PageDesignNote(note_keys::kLastEmailReviewDate, reviewDate)) {
    CString reviewFolder;
    facts.PageDesignNote(note_keys::kEmailReviewURL, reviewFolder);
    CString line;
    // The link target is the folder from the note with the page's file name put directly behind
    // it.
    BarAddLine(out.text, FormatLocalizedString(line, u"action bar/info/last email review", reviewDate,
                                               reviewFolder + BarReviewFileName(facts.PageAddress())));
  }
  if (facts.TextOnlyOutsideTemplates()) BarAddLine(out.text, BarLocalized(u"action bar/info/text only"));
  if (facts.Preference(u"ShowCZPublishHint") && facts.Online()) {
    // Only kStateNew counts as new here; a page in kStateDraft gets the ordinary hint.
    if (const char16_t* key = BarPublishHintKey(publish, send, fileState == kStateNew))
      BarAddLine(out.text, BarLocalized(key));
  }
  if (facts.TemplatePropertiesOffered()) BarAddLine(out.text, BarLocalized(u"action bar/info/template properties"));
}

// Tells a received draft from a sent one by comparing the sender's e-mail with the user's. Without
// a draft message the bar stays empty.
void BarInboxText(ActionBarFacts& facts, const BarSiteUse& site, ActionBarText& out) {
  if (!site.usable) {
    out.text = site.disabledText;
    out.image = site.disabledImage;
    return;
  }
  DraftMessageFacts message;
  if (!facts.FindDraftMessage(message)) return;
  const CString user = facts.UserEmail();
  if (message.sender != user) {
    out.text = BarLocalized(u"action bar/info/inbox");
    const CString& primary = message.primaryAddress;
    // The link to the live page appears only if that page exists on the server; a draft of a brand
    // new page has none.
    if (!primary.IsEmpty() && facts.ExistsOnServer(primary)) {
      CString link;
      out.text += u" " + FormatLocalizedString(link, u"action bar/info/inbox live link", BarOpeningLink(primary),
                                               CString(u"</a>"));
    }
    CString otherSite;
    bool managed = false;
    if (!primary.IsEmpty() && facts.OtherSiteServes(primary, otherSite, managed)) {
      CString conflict;
      if (managed)
        GetLocalizedString(conflict, u"action bar/info/conflicting workflow draft/qhs site");
      else
        FormatLocalizedString(conflict, u"action bar/info/conflicting workflow draft/optin site", otherSite);
      out.text += u" " + conflict;
    }
  } else if (std::find(message.recipients.begin(), message.recipients.end(), user) == message.recipients.end()) {
    out.text = BarLocalized(u"action bar/info/inbox sent");
  }
}

// Later findings replace earlier ones: out of site and an unusable site end the work, and a
// refusal overwrites the connection texts set at the start.
void BarBrowseText(ActionBarFacts& facts, const BarSiteUse& site, ActionBarText& out) {
  const CString address = facts.PageAddress();
  if (IsInfoPage(address) || IsInternalMessageURL(address)) return;
  if (!facts.AnySiteDefined()) out.text = BarLocalized(u"action bar/info/not connected");
  // Appended, not assigned, because a user with no site defined can be offline too.
  if (!facts.Online()) out.text += BarLocalized(u"action bar/info/offline");
  const int fileState = facts.PageFileState();
  if (fileState == kStateNotInSite) {
    out.text = BarLocalized(u"action bar/error/out of site") + u"  " + facts.AdministratorContact(false);
    out.image = kActionBarWarningImage;
    return;
  }
  if (!site.usable) {
    out.text = site.disabledText;
    out.image = site.disabledImage;
    return;
  }
  int editReason = kBlockNone;
  int createReason = kBlockNone;
  CString editDetail;
  CString createDetail;
  const bool edit = facts.CanProcessEvent(ws_event::kEdit, editReason, editDetail);
  const bool create = facts.CanProcessEvent(ws_event::kCreate, createReason, createDetail);
  CString refusal;
  // An event can be allowed and still carry a reason. The edit reason is used when edit is
  // refused, or when both events may run but edit has a reason. The create reason is used only
  // when edit may run and create may not.
  if (!edit || (create && editReason != kBlockNone))
    refusal = RefusalText(facts, editReason, editDetail);
  else if (!create)
    refusal = RefusalText(facts, createReason, createDetail);
  if (!refusal.IsEmpty()) {
    out.text = refusal;
    out.image = kActionBarWarningImage;
    // An administrator is not sent to himself for help.
    if (!facts.CanAdministerSite()) out.text += u"  " + facts.AdministratorContact(true);
    if (BarIsNewLike(fileState)) {
      CString draft;
      FormatLocalizedString(draft, u"action bar/info/have unpublished draft", BarOpeningLink(u"draft:" + address),
                            CString(u"</a>"));
      // The link to the unpublished draft goes on the line above the refusal, as it is what the
      // user can still open.
      out.text = draft + u"\n" + out.text;
    }
  }
  // The hint fills an otherwise empty bar only, so it never hides an offline message or a refusal.
  if (out.text.IsEmpty() && facts.Preference(u"ShowCZBrowseHint"))
    out.text = BarLocalized(u"action bar/info/startup browse hint");
}

}  // namespace

CString OwnerMailLink(const CString& email, const CString& name) {
  const std::string encoded = QVVerIR::URI::Escape(pl::ToUtf8(email.View()), "@");
  CString shown;
  WorkspaceManager::EscapeXML(name, shown);
  return BarOpeningLink(u"mailto:" + CString(pl::FromUtf8(encoded))) + shown + u"</a>";
}

// An empty result means there is nothing to tell, and callers treat it as no refusal text. On a
// direct edit site the missing publish and send rights are passed over this way.
CString RefusalText(ActionBarFacts& facts, int reason, const CString& detail) {
  switch (reason) {
    case kBlockNotOnServer: return BarLocalized(u"workspace/error/file not found");
    case kBlockNoEditRights: return BarLocalized(u"workspace/error/no edit perms");
    case kBlockNotEditable: return BarLocalized(u"workspace/error/noneditable file");
    case kBlockWorkflowLock: return BarLocalized(u"czWorkflow/in progress warning");
    case kBlockSomeoneEditing: return BarSomeoneEditingText(facts);
    case kBlockNoPublishRights:
      return facts.IsDirectEditSite() ? CString() : BarLocalized(u"action bar/error/no publish permission");
    case kBlockCannotSend: return facts.IsDirectEditSite() ? CString() : BarLocalized(u"workspace/error/cannot send");
    // The site's own error text is already worded, so it is shown as it came.
    case kBlockSiteError: return detail;
    case kBlockNoServerLock: return BarLocalized(u"workspace/error/no remote lock");
    case kBlockOwnLockElsewhere: return BarWithBreakLock(facts, BarLocalized(u"workspace/error/no local lock"));
    default: return CString();
  }
}

ActionBarText BuildActionBarText(ActionBarFacts& facts) {
  ActionBarText out;
  BarSiteUse site;
  // A page without a site is not asked for a connection state; the defaults of BarSiteUse keep it
  // usable.
  if (facts.PageHasSite()) {
    CString reason;
    const int state = facts.SiteConnectionState(reason);
    site.usable = state == kSiteEnabled;
    site.disabledText = BarSiteDisabledText(BarOneLine(reason));
    // A site the user switched off himself is information; any other unusable state is a warning.
    site.disabledImage = state == kSiteSwitchedOff ? kActionBarInfoImage : kActionBarWarningImage;
  }
  const int workspaceState = facts.WorkspaceState();
  if (workspaceState == kWorkspaceEdit)
    BarEditText(facts, site, out);
  else if (workspaceState == kWorkspaceInBox && facts.PageFileState() == kStateUnmodifiedWIP)
    BarInboxText(facts, site, out);
  else
    BarBrowseText(facts, site, out);
  return out;
}
