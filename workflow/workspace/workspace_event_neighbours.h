// What the workspace's events hand to the parts of the workflow that come
// with later subsystems: the new-page dialog, review copies, the draft
// messages of the review workflow, publishing, sending and the publishing
// server's notices. The program installs each as its part comes; an empty slot makes the event that needs it answer 0,
// and a missing notice or draft message is none.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class WorkspaceManager;

// What the draft metadata message of an address tells.
struct DraftMessageFacts {
  // The address is the draft file name of the primary file of the last send.
  bool isPrimary = false;
  // The address is the draft file name of one of the send's files.
  bool isDraftCopy = false;
  // In transit (state 0), not being edited (1).
  bool inTransit = false;
  CString title;
  CString sender;
  std::vector<CString> recipients;
  // The primary file of the last send: its deployed address and its draft's.
  CString primaryAddress;
  CString primaryDraftAddress;
  // The draft's file name, for its extension.
  CString draftFileName;
};

// The publishing server's notice kinds.
enum WorkspaceNotice : int {
  kNoticeEdit = 0,
  kNoticePublish = 1,
  kNoticeCancel = 2,
  kNoticeDelete = 3,
  kNoticeTempPosting = 5,
  kNoticeSendForReview = 9,
  kNoticeUndoSend = 11,
  kNoticeInboxEdit = 13,
  kNoticeCancelInboxEdit = 15,
};

struct WorkspaceEventNeighbours {
  // The new-page dialog: the chosen page's address; false when not
  // confirmed. With openPage the active window's page-state machine takes it.
  bool (*showNewDocumentDialog)(CString& newURL, bool openPage) = nullptr;
  // A temporary copy for review by e-mail or in the outside browser; the
  // address it got. Failures throw.
  void (*emailReviewPage)(const CString& url, CString& result) = nullptr;
  void (*browserPreviewPage)(const CString& url, CString& result) = nullptr;
  // The draft metadata message of the address; false when there is none.
  bool (*findDraftMessage)(const CString& address, DraftMessageFacts& facts) = nullptr;
  // The draft may be published or sent now; editable: its title may be
  // asked for.
  bool (*canPublishPage)(WorkspaceManager& workspace, bool& editable) = nullptr;
  bool (*publishDraft)(WorkspaceManager& workspace, bool askTitle) = nullptr;
  bool (*cancelDraft)(WorkspaceManager& workspace, bool inbox) = nullptr;
  // A received draft given back to its sender; 1 when done.
  int (*revertReceivedDraft)(WorkspaceManager& workspace, const CString& address) = nullptr;
  // The naming dialog of a new page before it is published or sent; false
  // when cancelled, else finalURL is the name chosen.
  bool (*runFileNamingDialog)(const CString& pageAddress, const CString& mainText, bool hasNextStep, bool askTitle,
                              const CString& titleKey, bool sendMode, const CString& defaultExtension,
                              CString& finalURL) = nullptr;
  // A folder of the site chosen by the user, starting at the address;
  // false when none was chosen.
  bool (*chooseSiteFolder)(const CString& start, CString& chosen) = nullptr;
  // The pages of the address's site that link to it (the page itself
  // left out).
  void (*findReferringPages)(const CString& address, std::vector<CString>& referrers) = nullptr;
  // A notice for the publishing server: queued (1 when the server's test
  // failed and the action must not run), sent with the draft's location, or
  // discarded.
  int (*queueNotice)(const CString& address, int notice) = nullptr;
  void (*sendNotice)(const CString& draftLocation) = nullptr;
  void (*discardNotice)() = nullptr;
};

WorkspaceEventNeighbours& GetWorkspaceEventNeighbours();
