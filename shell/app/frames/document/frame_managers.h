// The managers a document frame owns: the page-state machine of the page it
// shows and its workspace, which switches it between browsing and editing;
// and the active-content offer made once its pages are open.
// The frame asks for them as it is created; their makers install the
// hooks at start-up, and a frame made without a hook has no such manager.
#pragma once

#include <memory>

class CWnd;
class CorvelFrame;
class FileStateManager;
class FrameWorkspace;

struct FrameManagerHooks {
  // The page-state machine of the frame's window, made once per window.
  std::unique_ptr<FileStateManager> (*makeFileStateManager)(CWnd* frame) = nullptr;
  // The frame's workspace; a frame that has one starts browsing and leaves
  // the switch to editing to it.
  std::unique_ptr<FrameWorkspace> (*makeWorkspaceManager)(CWnd* frame) = nullptr;
  // The offer to convert the active content of a page window just opened
  // (nothing).
  void (*fixUpActiveContent)(CorvelFrame* frame) = nullptr;
  // The site update dialog is still updating pages (no), and its closing
  // with the program's last page (nothing).
  bool (*siteUpdateRunning)() = nullptr;
  void (*closeSiteUpdateDialog)() = nullptr;
};

FrameManagerHooks& GetFrameManagerHooks();
