// The script toolbars of one of the program's frames: the list the toolbar
// manager makes for it, remade when the toolbars are reloaded. Every live
// one is known, so that a document frame can take the layout of a visible
// neighbour and a reload reaches every frame.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "script/menus/toolbars/js_toolbar_wnd_list.h"
#include "shell/app/frames/frame_toolbars.h"

class JSToolbarManager;

class ScriptFrameToolbars : public FrameToolbars {
 public:
  // Makes the frame's toolbars of the containers (bits of ToolbarContainer),
  // with control ids from the counter, which the frame keeps: docked in the
  // frame, or, given the frame's toolbar row, hidden inside it for the
  // frame to show and stack.
  ScriptFrameToolbars(JSToolbarManager& manager, CFrameWnd* frame, CWnd* row, int containerMask, UINT& controlIds,
                      bool documentFrame);
  ~ScriptFrameToolbars() override;
  ScriptFrameToolbars(const ScriptFrameToolbars&) = delete;
  ScriptFrameToolbars& operator=(const ScriptFrameToolbars&) = delete;

  bool IsToolbarVisible(const CString& id) const override;
  void ShowToolbar(const CString& id, bool show) override;
  void ShowToolbarLayingOutLater(const CString& id, bool show) override;
  void ShowFloatingToolbars(bool show) override;
  void SaveLayout(int container) override;
  void SetItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                        const CString& value) override;
  bool HasItem(const CString& toolbarId, const CString& itemId) const override;
  void SetShowIconLabels(bool show) override;
  bool ShowsIconLabels() const override;
  int ToolbarClientHeight(const CString& id) const override;
  void UpdateAllItems() override;
  std::vector<std::pair<CString, CControlBar*>> RowToolbars() const override;
  CWnd* FindToolbar(const CString& id) const override;
  void ListenToBrowser(FrameBrowser* browser) override;

  // The declared order and positions alone.
  void ArrangeOnOwn() override;
  // The first layout: that of the neighbour's list when it is a visible
  // frame at its own size, else the declared one.
  void TakeFirstLayout(const FrameToolbars* neighbour) override;
  // Around a reload of the toolbar files: the windows go before the
  // definitions, and are made and arranged again from the new ones (in a
  // row, shown as their definitions say).
  void DestroyWindows();
  void RemakeWindows();

  JSToolbarWndList& List() const { return *list_; }
  CFrameWnd* Frame() const { return frame_; }
  bool IsDocumentFrame() const { return documentFrame_; }

  static const std::vector<ScriptFrameToolbars*>& Live();

 private:
  JSToolbarManager& manager_;
  CFrameWnd* frame_;
  CWnd* row_;
  int containerMask_;
  UINT& controlIds_;
  bool documentFrame_;
  std::unique_ptr<JSToolbarWndList> list_;
  std::unique_ptr<JSToolbarWndList> MakeList();
};
