/*
 * Supplies the script menus with the state they test: the active editor frame and its document,
 * the kind of its view, the main window and whether a command is enabled. In the lookups written
 * here a missing frame, application or frame manager gives null or false, so the menus need not
 * check for them first.
 */
#include "shell/program/wiring/script_runtime_menu_host.h"

#include <array>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "platform/afx/win_app.h"
#include "platform/win/input/window_input.h"
#include "script/api/application/application_commands.h"
#include "script/menus/menu_host.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/frame_manager.h"

namespace {

CorvelDoc* ActiveEditorDocument() {
  CorvelFrame* frame = GetActiveCorvelFrame();
  return frame ? frame->DocumentViewDocument() : nullptr;
}

bool ActiveViewIsFrameset() {
  CorvelFrame* frame = GetActiveCorvelFrame();
  // The dynamic_cast gives null for a null view as well as for another kind, so a frame with no
  // active view answers false.
  return frame && dynamic_cast<CorvelFramesetView*>(frame->GetActiveView()) != nullptr;
}

bool MainWindowIsSiteWindow() {
  const CorvelApp* app = GetCorvelApp();
  const CorvelFrameManager* frames = app ? app->GetFrameManager() : nullptr;
  return frames && frames->IsSiteWindow(AfxGetMainWnd());
}

bool AutomatedTestMode() {
  const CorvelApp* app = GetCorvelApp();
  return app && app->automatedTest;
}

// Keys injected by a test driver may leave a modifier down that the
// command would read as held.
void ReleaseModifierKeys() {
  std::array<BYTE, 256> keys{};
  // If the state cannot be read, nothing is written back; the zeroed array would otherwise release
  // every key.
  if (!GetKeyboardState(keys.data())) return;
  // The high bit says that a key is down and the low bit that it is toggled, so masking with 0x7F
  // turns 0x81 into 0x01 and leaves the toggle state as it was.
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) keys[key] &= static_cast<BYTE>(~0x80);
  SetKeyboardState(keys.data());
}

}  // namespace

void WireScriptRuntimeMenuHost() {
  MenuHostServices& menus = GetMenuHostServices();
  menus.hasActiveEditorFrame = [] { return GetActiveCorvelFrame() != nullptr; };
  menus.activeEditorDocument = ActiveEditorDocument;
  menus.activeViewIsFrameset = ActiveViewIsFrameset;
  menus.mainWindowIsSiteWindow = MainWindowIsSiteWindow;
  menus.isFrameCommandEnabled = IsMainWindowCommandEnabled;
  menus.automatedTestMode = AutomatedTestMode;
  menus.releaseModifierKeys = ReleaseModifierKeys;
}

void UnwireScriptRuntimeMenuHost() {
  MenuHostServices& menus = GetMenuHostServices();
  menus.hasActiveEditorFrame = nullptr;
  menus.activeEditorDocument = nullptr;
  menus.activeViewIsFrameset = nullptr;
  menus.mainWindowIsSiteWindow = nullptr;
  menus.isFrameCommandEnabled = nullptr;
  menus.automatedTestMode = nullptr;
  menus.releaseModifierKeys = nullptr;
}
