// The workspace of a document frame as direct editing drives it: the page
// its browser shows, the picker of a frameset's pages, and the site's file
// states. The workspace's owner registers the lookup; a frame without a
// workspace gets a page handed over opened in a document window of its own.
#pragma once

#include "platform/base/strings/cstring.h"

class CFrameWnd;

class DirectEditWorkspace {
 public:
  virtual ~DirectEditWorkspace() = default;
  // Shows the frameset (waiting at most 5 seconds for the browser to load
  // it) and asks which of its pages to edit; empty when none was chosen.
  virtual CString PickFramesetPage(const CString& framesetAddress) = 0;
  // The page's file state; 0 in no site, 2 new, 3 unmodified, 5 draft.
  virtual int FileState(const CString& address) = 0;
  virtual bool ShowsPage() = 0;
  virtual void GoToStartPage() = 0;
  virtual void SwitchToBrowsing() = 0;
  // The site's file states: the page is being edited.
  virtual void BeginEditing(const CString& address) = 0;
  virtual CString CurrentAddress() = 0;
  virtual void GoTo(const CString& address) = 0;
  // Panes and toolbars refresh once, later.
  virtual void ScheduleRefresh() = 0;
};

constexpr int kFileStateNotInSite = 0;
constexpr int kFileStateNew = 2;
constexpr int kFileStateUnmodified = 3;
constexpr int kFileStateDraft = 5;

using DirectEditWorkspaceLookup = DirectEditWorkspace* (*)(CFrameWnd* frame);
// Null: no frame has a workspace.
void SetDirectEditWorkspaceLookup(DirectEditWorkspaceLookup lookup);
DirectEditWorkspace* DirectEditWorkspaceOf(CFrameWnd* frame);
