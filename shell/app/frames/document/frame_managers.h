// The managers a document frame owns: the page-state machine of the page it
// shows and its workspace, which switches it between browsing and editing.
// The frame asks for them as it is created; their makers install the
// hooks at start-up, and a frame made without a hook has no such manager.
#pragma once

#include <memory>

class CWnd;
class FileStateManager;
class FrameWorkspace;

struct FrameManagerHooks {
  // The page-state machine of the frame's window, made once per window.
  std::unique_ptr<FileStateManager> (*makeFileStateManager)(CWnd* frame) = nullptr;
  // The frame's workspace; a frame that has one starts browsing and leaves
  // the switch to editing to it.
  std::unique_ptr<FrameWorkspace> (*makeWorkspaceManager)(CWnd* frame) = nullptr;
};

FrameManagerHooks& GetFrameManagerHooks();
