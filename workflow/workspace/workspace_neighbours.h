// What the workspace needs of the connection setup, the messaging of
// drafts, the welcome page and the outside programs; the program installs
// each as its subsystem comes. An empty slot leaves the workspace on its
// neutral path: no offline page, no tutorial site, no welcome page (the
// start is the last site), no drafts, nothing opened outside.
#pragma once

#include <set>
#include <vector>

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class WorkspaceManager;

// One draft of the user's on the drafts page.
struct OwnDraft {
  CString address;
  CString title;
  bool isNew = false;
};

// A draft another user sent for review, by site.
struct DraftToReview {
  int siteIndex = -1;
  CString draftAddress;
  CString title;
  CString sender;
  long received = 0;
};

// A draft the user sent or published, as the sent items list keeps it,
// with what its tracking message tells.
struct SentDraft {
  enum Kind { kPublished, kCancelled, kTracked };
  Kind kind = kTracked;
  CString address;
  CString title;
  CString person;
  long time = 0;
  // Tracked drafts: found among the user's sends, in transit (0) or being
  // edited (1), to whom and by whom.
  bool tracked = false;
  int state = 0;
  CString draftAddress;
  std::vector<CString> recipients;
  CString holder;
};

// What the user chose in the recipient picker.
struct RecipientChoice {
  std::set<CString> recipients;
  CString comment;
  // A mail goes to the recipients as well.
  bool notifyByMail = false;
  // The page goes out by e-mail for review instead.
  bool emailReview = false;
};

struct WorkspaceNeighbours {
  // The connection setup's page shown while the program works offline.
  CString (*offlinePageURL)() = nullptr;
  // The built-in tutorial site's definition.
  CSiteInfo* (*tutorialSite)() = nullptr;
  // The welcome page built afresh by the workspace that shows it; its
  // address, empty when none could be made.
  CString (*buildWelcomePage)(WorkspaceManager& workspace) = nullptr;
  // The drafts page's three lists.
  void (*ownDrafts)(std::vector<OwnDraft>& drafts) = nullptr;
  void (*draftsToReview)(std::vector<DraftToReview>& drafts) = nullptr;
  void (*sentDrafts)(std::vector<SentDraft>& drafts) = nullptr;
  // The sent and published items list read in, as each window starts.
  void (*loadSentItems)() = nullptr;
  // An http, https or mailto address opened in the outside browser or mail
  // program; false when none could be started.
  bool (*openOutside)(const CString& address) = nullptr;
  // The connection wizard for a new site; the same run over the welcome
  // page, for the page's start; the import of a "connect:" address.
  void (*createSite)() = nullptr;
  void (*createSiteOverWelcomePage)() = nullptr;
  void (*importConnection)(const CString& address) = nullptr;
  // The site a new connection's wizard is setting up, while it runs; null
  // otherwise.
  CSiteInfo* (*pendingNewSite)() = nullptr;
  // The outside editor the preferences register for the file's extension,
  // when its program exists; and an editor started on a file, detached (0
  // when it started).
  bool (*findEditorForFile)(CString& editor, const CString& file) = nullptr;
  int (*launchExternalEditor)(const CString& editor, const CString& file) = nullptr;
  // The connection wizard on a site of the site list.
  void (*editSiteConnection)(int siteIndex) = nullptr;
  // The publishing server of the site logged in to when it is not, asking
  // the user as needed; false when that was refused.
  bool (*openPublishingServer)(CSiteInfo& site) = nullptr;
  // The recipient picker over the site's users under the title; false
  // when cancelled.
  bool (*pickRecipients)(CSiteInfo* site, const CString& title, bool offerEmailReview,
                         RecipientChoice& choice) = nullptr;
  // The review mail to the recipients composed in the mail program.
  void (*sendWorkflowEmail)(const std::set<CString>& recipients, const CString& comment, CSiteInfo* site,
                            const CString& title) = nullptr;
};

WorkspaceNeighbours& GetWorkspaceNeighbours();
