// What the frameset view takes from the workflow above it: the workspace
// of a document frame, asked before frames leave the window. The
// application installs it; until then the neutral answer beside each slot
// applies.
#pragma once

#include "platform/base/strings/cstring.h"

class CWnd;

struct FramesetServices {
  // The workspace of the frame window checks the page (its current page
  // text and the check flag): true when it wants the window's frameset
  // saved (false).
  bool (*workspaceChecksPage)(CWnd* frameWindow, const CString& pageText, bool check) = nullptr;
  // The workspace saves the window's frameset (nothing).
  void (*workspaceSavesFrameset)(CWnd* frameWindow) = nullptr;
};

FramesetServices& GetFramesetServices();
