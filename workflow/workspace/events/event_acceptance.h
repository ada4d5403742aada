// Whether a workspace event may run now, and why not: the rules over the
// facts the workspace reads about its page, kept apart from the reading so
// that every rule answers the same whoever asks.
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"
#include "workflow/workspace/workspace_event_neighbours.h"

struct EventAcceptanceFacts {
  bool online = false;
  bool connectionOK = false;
  int state = 0;
  int fileState = 0;
  CString pageURL;
  bool hasSite = false;
  bool directEdit = false;
  // The page lies in its site's folder of work-in-progress messages.
  bool inWIPFolder = false;
  // The browse pane shows a frameset.
  bool framesetShown = false;
  int lastStatusCode = 200;
  bool hasDraftMessage = false;
  DraftMessageFacts draft;
  bool userIsRecipient = false;
  // The user's name and e-mail for the site.
  CString userName;
  CString userEmail;
  CString workflowLockName;
  // The current role: whether there is one, may publish, edits text only
  // outside templates.
  bool hasRole = false;
  bool roleCanPublish = true;
  bool roleTextOnly = false;
  bool hasEditRights = true;
  CString siteHomePage;
  // The site serving the primary file of the draft's last send is this
  // page's site.
  bool draftSiteIsPageSite = false;
  // The page-state machine has no lock on the server for the draft.
  bool noServerLockForDraft = false;
  // The lock query: 1 the page is not on the server, 3 locked by the owner
  // named. May throw the site manager's failure.
  std::function<int(CString& ownerName, CString& ownerEmail)> serverStatus;
  // The event's registered conditions without running it; code is the
  // failing condition's. May throw the site manager's failure.
  std::function<bool(int fileStateEvent, int& code)> precheck;
};

// The answer for the event; reason gets the block reason on every path, and
// error the site manager's text for reason 8.
bool DecideWorkspaceEvent(int event, const EventAcceptanceFacts& facts, int& reason, CString* error);
