// What the sidebar asks of the workspace and the messaging, which are built
// above this library: the program fills the table at start-up.
#pragma once

#include <ctime>
#include <vector>

#include "platform/base/strings/cstring.h"

class FrameWorkspace;

// A draft another user sent to this user, as its row shows it.
struct SentDraftRow {
  int siteIndex = -1;
  std::time_t timeSent = 0;  // of the draft's last version
  CString address;           // the notification's page address
  CString title;             // of the draft's primary file
  CString key;               // the notification: mailbox followed by id
};

// What a draft's tooltip tells of its metadata.
struct DraftFacts {
  CString deployedAddress;  // of the primary file
  CString sender;           // display name of the last version's sender
  std::time_t timeSent = 0;
};

struct SidebarServices {
  // The workspace's browse title: the page's while online, else the
  // offline text.
  CString (*browseTitle)(FrameWorkspace* workspace) = nullptr;
  void (*showBrowser)(FrameWorkspace* workspace) = nullptr;
  void (*showDraftTrackingPage)(FrameWorkspace* workspace) = nullptr;
  // Throws when the refresh fails.
  void (*refreshDraftsAndInbox)(FrameWorkspace* workspace, int flags) = nullptr;
  void (*scheduleRefresh)(FrameWorkspace* workspace) = nullptr;
  CString (*friendlyAddress)(FrameWorkspace* workspace, const CString& address) = nullptr;
  // Any site of the list has shared settings read from its settings file.
  bool (*anySiteHasSharedSettings)() = nullptr;
  // False when the address has no draft metadata.
  bool (*findDraftFacts)(const CString& address, DraftFacts& out) = nullptr;
  // The in-box drafts of every online site with a user name, shared
  // settings and an enabled connection, in site-list order.
  void (*collectSentDrafts)(std::vector<SentDraftRow>& out) = nullptr;
};

SidebarServices& GetSidebarServices();
