/*
 * Learns a command's state by sending CN_UPDATE_COMMAND_UI through a window's OnCmdMsg with a
 * DummyUI that records what the handlers set. The Document variants find the page's frame and then
 * use the window variants. Each question gets a new probe, so nothing carries over from one to the
 * next.
 */
#include "script/api/routines/command_probe.h"

#include "foundation/desktop/modal_state.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/msg_map.h"
#include "script/api/routines/page_windows.h"

namespace {

// The busy flag is held for the length of a probe.
class BusyScope {
 public:
  // The choice is kept in held_ so that the destructor clears the busy flag only if this object
  // set it, on early returns too.
  explicit BusyScope(bool hold) : held_(hold) {
    if (held_) SetAppBusy(true);
  }
  ~BusyScope() {
    if (held_) SetAppBusy(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool held_;
};

}  // namespace

void DummyUI::Enable(BOOL on) {
  enabled = on;
  enableChanged = true;
  m_bEnableChanged = TRUE;
}

void DummyUI::SetCheck(int check) { checked = check; }

void DummyUI::SetRadio(BOOL on) { radio = on; }

void DummyUI::SetText(LPCTSTR newText) { text = newText ? CString(newText) : CString(); }

int IsWindowCommandEnabled(CWnd* window, UINT commandId) {
  BusyScope busy(IsModalStateActive());
  if (!window) return 0;
  // Done before the handlers run, so that those which depend on the selection judge the present
  // one.
  ReportPendingSelectionChanges();
  DummyUI probe(commandId);
  window->OnCmdMsg(commandId, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  auto* frame = dynamic_cast<CFrameWnd*>(window);
  if (!probe.enableChanged && frame && frame->m_bAutoMenuEnable) {
    // With a handler info passed, OnCmdMsg only reports whether a command handler exists and does
    // not run it, so the probe does not carry out the command.
    AFX_CMDHANDLERINFO info = {nullptr, nullptr};
    probe.enabled = frame->OnCmdMsg(commandId, CN_COMMAND, &probe, &info) ? 1 : 0;
  }
  return probe.enabled;
}

int IsDocumentCommandEnabled(UINT commandId, JSObject* object) {
  return IsWindowCommandEnabled(GetDocumentParentFrame(object), commandId);
}

int IsWindowCommandChecked(CWnd* window, UINT commandId) {
  BusyScope busy(true);
  if (!window) return 0;
  DummyUI probe(commandId);
  window->OnCmdMsg(commandId, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  return probe.checked;
}

int IsDocumentCommandChecked(UINT commandId, JSObject* object) {
  return IsWindowCommandChecked(GetDocumentParentFrame(object), commandId);
}
