/*
 * Joins the messaging code to the status bar, the workspace pages, the script API and the main
 * window. Most of the calls start from a page address, look up the draft metadata message for it
 * and copy what they need into plain records, with user ids turned into names where the site knows
 * them. Two objects with a life of their own, the draft source and the review settings, are held
 * here because other code is given plain pointers to them. UnwireMessaging therefore withdraws
 * each pointer before its object is destroyed and removes the message store last.
 */
#include "shell/program/wiring/messaging_wiring.h"

#include <memory>
#include <set>

#include "SiteFTP/definitions/site_info.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/workflow/script_workspace.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/role_lookups.h"
#include "shell/app/frames/program_frame_neighbours.h"
#include "shell/app/frames/status/draft_metadata.h"
#include "siteviews/shared/entry/site_window_entry.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/draft_metadata_views.h"
#include "workflow/messaging/message_store.h"
#include "workflow/messaging/review_workflow_services.h"
#include "workflow/messaging/sent_published_list.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/messaging/ui/document_tracking_dialog.h"
#include "workflow/messaging/ui/recipient_picker_dialog.h"
#include "workflow/messaging/ui/review_mail.h"
#include "workflow/messaging/ui/workflow_console_dialog.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// The status bar's tracking pane opens the draft's tracking dialog.
class TrackedDraftMetadataSource final : public StoredDraftMetadataSource {
 public:
  // The leading :: is needed: without it the name would find this method, which would then call
  // itself without end.
  void ShowDocumentTracking(const CString& pageAddress) override { ::ShowDocumentTracking(pageAddress); }
};

// The main window's workflow message opens the console.
// The window routines' one set of neighbours: the workflow console here,
// and the site files panel through the site window's entry points.
class ConsoleFrameNeighbours final : public ProgramFrameNeighbours {
 public:
  void ShowWorkflowTracking() override { OpenWorkflowConsole(); }
  void ShowSiteFilesPanel(int mode) override { ::ShowSiteFilesPanel(mode); }
};

// Owns the source that SetDraftMetadataSource is given as a plain pointer, so it may be reset only
// after that pointer is withdrawn.
std::unique_ptr<StoredDraftMetadataSource> draftSource;

bool HasDraftTracking(const CString& pageURL) { return FindWIPMetaDataForFile(pageURL) != nullptr; }

// Drafts of the active page's site go to other users for review once the
// site's shared settings were read from its file in a version that knows
// the review; otherwise they go by e-mail.
bool SiteUsesPageWorkflow() {
  const CZAdminSettings* settings = GetActivePageAdminSettings();
  // Both conditions must hold: settings read from a file with minor version 0 give false, and so
  // do settings with minor version 1 that did not come from a file. No settings at all also means
  // e-mail.
  return settings && settings->read_vers_minor > 0 && settings->WasLoadedFromFile();
}

CString NameOrId(CSiteInfo& site, const CString& userId) {
  const CString name = site.GetSiteUserName(userId);
  // A user the site has no name for is shown by the id, so the field is blank only if the id is.
  return name.IsEmpty() ? userId : name;
}

SentDraft::Kind KindOf(SentItemState state) {
  if (state == SentItemState::published_WIP) return SentDraft::kPublished;
  if (state == SentItemState::canceled_WIP) return SentDraft::kCancelled;
  // Every state other than published and cancelled counts as tracked, including any state added to
  // the enum later.
  return SentDraft::kTracked;
}

// A sent item is tracked while its page's draft holds a send of the user's.
void TrackDraft(SentDraft& sent) {
  const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(sent.address);
  CSiteInfo* site = SiteServing(sent.address);
  // On this early return the record keeps kind kTracked, but its tracked flag and draft details
  // stay as they were made. A reader must look at the flag and not only at the kind.
  if (!metaData || !site || !metaData->HasVersionFrom(site->m_EmailAddress)) return;
  sent.tracked = true;
  sent.state = metaData->state;
  sent.draftAddress = metaData->GetPrimaryFileLocation(false);
  for (const CString& recipient : metaData->GetLastRecipients()) sent.recipients.push_back(NameOrId(*site, recipient));
  sent.holder = NameOrId(*site, metaData->recipient);
}

// What the draft metadata message naming the address tells the workspace.
bool FindDraftMessage(const CString& address, DraftMessageFacts& facts) {
  bool draftCopy = false;
  const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(address, &draftCopy);
  if (!metaData) return false;
  facts.primaryDraftAddress = metaData->GetPrimaryFileLocation(false);
  facts.primaryAddress = metaData->GetPrimaryFileLocation(true);
  facts.isDraftCopy = draftCopy;
  // A draft copy whose address differs from the primary draft's is reported with isDraftCopy true
  // and isPrimary false.
  facts.isPrimary = draftCopy && URLsEqual(address, facts.primaryDraftAddress);
  facts.inTransit = metaData->state == static_cast<int>(DraftState::in_transit);
  facts.title = metaData->GetPrimaryFileTitle();
  facts.sender = metaData->GetLastSender();
  // Held in a variable so that begin and end below belong to the same set. Being a set, it gives
  // each recipient once, in sorted order.
  const std::set<CString> recipients = metaData->GetLastRecipients();
  facts.recipients.assign(recipients.begin(), recipients.end());
  // For "drafts/page.htm" the last slash is at 6, so Mid(7) gives "page.htm". Without a slash
  // ReverseFind answers -1, Mid starts at 0 and the whole string is the name.
  facts.draftFileName = facts.primaryDraftAddress.Mid(facts.primaryDraftAddress.ReverseFind(u'/') + 1);
  return true;
}

bool PickRecipients(CSiteInfo* site, const CString& title, bool offerEmailReview, RecipientChoice& choice) {
  return PickWorkflowRecipients(site, choice.recipients, CString(), choice.comment, offerEmailReview,
                                choice.notifyByMail, choice.emailReview, title, CString());
}

// The review workflow answers the site's workflow settings above the
// role's (its page-state answers are among the program's clients).
struct ReviewServices {
  // The members are initialised in the order they are declared: settings is first built over the
  // settings in force, and only then installed in their place, with the former pointer kept.
  // Swapping the two declarations would install an object that is not built yet.
  ReviewServices() : settings(GetSiteWorkflowSettings()), formerSettings(SetSiteWorkflowSettings(&settings)) {}
  // The body runs before the members are destroyed, so the former settings are back in force while
  // this object's settings still exist.
  ~ReviewServices() { SetSiteWorkflowSettings(formerSettings); }
  // A copy would put the former settings back a second time when it is destroyed, so copying is
  // ruled out.
  ReviewServices(const ReviewServices&) = delete;
  ReviewServices& operator=(const ReviewServices&) = delete;

  ReviewSiteWorkflowSettings settings;
  SiteWorkflowSettings* formerSettings;
};
std::unique_ptr<ReviewServices> reviewServices;

void SentDrafts(std::vector<SentDraft>& drafts) {
  for (const SentPublishedItem& item : GetSentPublishedItemsList().GetList(true)) {
    // The new record is filled in place at the end of the list. The reference is used only within
    // this round, as the next emplace_back may move the records.
    SentDraft& sent = drafts.emplace_back();
    sent.kind = KindOf(item.state);
    sent.address = item.url;
    sent.title = item.title;
    sent.person = item.fullName;
    sent.time = static_cast<long>(item.date);
    // Comes after the address is set, since TrackDraft finds the draft by it. Published and
    // cancelled items need no lookup.
    if (sent.kind == SentDraft::kTracked) TrackDraft(sent);
  }
}

void LoadSentItems() { GetSentPublishedItemsList().Load(); }

void DraftsToReview(std::vector<DraftToReview>& drafts) {
  std::vector<InboxDraftItem> inbox;
  CollectInboxDrafts(inbox);
  for (const InboxDraftItem& item : inbox) {
    // The values are matched to the fields of DraftToReview by position, so a change of their
    // order there must be repeated here. Drafts are added to the caller's list, which is not
    // emptied first.
    drafts.push_back({item.siteIndex, item.metaData->GetPrimaryFileLocation(false),
                      item.metaData->GetPrimaryFileTitle(), NameOrId(*item.site, item.metaData->GetLastSender()),
                      static_cast<long>(item.metaData->GetLastTimeSent())});
  }
}

}  // namespace

FrameNeighbours& ConsoleFrameNeighboursOfProgram() {
  // Made on the first call and kept until the program ends, so the reference stays good after
  // UnwireMessaging.
  static ConsoleFrameNeighbours neighbours;
  return neighbours;
}

void WireMessaging() {
  InstallMessageStore();
  draftSource = std::make_unique<TrackedDraftMetadataSource>();
  SetDraftMetadataSource(draftSource.get());
  GetWorkflowNeighbours().hasDraftTracking = HasDraftTracking;
  GetWorkflowNeighbours().showDraftTracking = ShowDocumentTracking;
  GetWorkflowNeighbours().siteUsesPageWorkflow = SiteUsesPageWorkflow;
  GetSiteScriptNeighbours().openWorkflowConsole = OpenWorkflowConsole;
  GetWorkspaceNeighbours().draftsToReview = DraftsToReview;
  GetWorkspaceNeighbours().sentDrafts = SentDrafts;
  GetWorkspaceNeighbours().loadSentItems = LoadSentItems;
  GetWorkspaceEventNeighbours().findDraftMessage = FindDraftMessage;
  GetWorkspaceNeighbours().pickRecipients = PickRecipients;
  GetWorkspaceNeighbours().sendWorkflowEmail = SendReviewMail;
  // The constructor takes over from whatever workflow settings are installed at this moment, so
  // the settings it is to stand above must be in place before WireMessaging runs.
  reviewServices = std::make_unique<ReviewServices>();
}

void UnwireMessaging() {
  // Puts the former settings back. Settings installed on top of these after WireMessaging have to
  // be removed before this point, or they would be replaced here too.
  reviewServices.reset();
  GetWorkspaceNeighbours().sendWorkflowEmail = nullptr;
  GetWorkspaceNeighbours().pickRecipients = nullptr;
  GetWorkspaceEventNeighbours().findDraftMessage = nullptr;
  GetWorkspaceNeighbours().sentDrafts = nullptr;
  GetWorkspaceNeighbours().loadSentItems = nullptr;
  GetWorkspaceNeighbours().draftsToReview = nullptr;
  GetSiteScriptNeighbours().openWorkflowConsole = nullptr;
  GetWorkflowNeighbours().siteUsesPageWorkflow = nullptr;
  GetWorkflowNeighbours().showDraftTracking = nullptr;
  GetWorkflowNeighbours().hasDraftTracking = nullptr;
  // The pointer is withdrawn first, so nobody is left holding a source that the next line
  // destroys.
  SetDraftMetadataSource(nullptr);
  draftSource.reset();
  RemoveMessageStore();
}
