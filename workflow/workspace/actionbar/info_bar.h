// The action bar of an editor window: a thin bar in the window's toolbar
// row, above both panes, that shows what the user can do with the page and
// why not when something is refused. It rebuilds its text at every state
// change of its window's workspace, hides while it has nothing to say, and
// hands its links to the workspace. The rebuild waits for idle time, after
// the page-state machines have taken the background checks' results, so that
// it shows what they bring and never settles the page's address ahead of
// them.
#pragma once

#include <memory>

#include "foundation/support/idle_handler.h"
#include "foundation/support/listener.h"
#include "platform/afx/control_bar.h"
#include "platform/gdi/afxgdi.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/controls/texts/floater_statics.h"
#include "shell/controls/texts/static_hyperlink.h"

class WorkspaceManager;
class ActionBarFacts;
struct IdleNode;

inline constexpr COLORREF kInfoBarBackground = RGB(255, 255, 204);
inline constexpr COLORREF kInfoBarImageTransparent = RGB(0, 255, 0);

class InfoBar final : public CControlBar,
                      private IdleHandler,
                      private Listener<FrameWorkspace*, const StateChangeMsg*>,
                      private Listener<WorkspaceManager*, bool> {
 public:
  InfoBar();
  ~InfoBar() override;

  // The text built from the facts of the bar's window, and shown.
  void Update();
  void Update(ActionBarFacts& facts);
  void Show(bool show);
  void Layout(int width);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  CStaticHyperlink& Link() { return link_; }
  int ImageId() const { return imageId_; }

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnLinkClicked(WPARAM, LPARAM address);

  DECLARE_MESSAGE_MAP()

 private:
  int ListenToMessage(FrameWorkspace* workspace, const StateChangeMsg* message) override;
  int ListenToMessage(WorkspaceManager* workspace, bool switched) override;
  BOOL OnIdle(LONG count) override;
  void QueueUpdate();
  WorkspaceManager* Workspace() const;
  void RelayoutFrame();

  CFloaterStaticBitmap icon_;
  CStaticHyperlink link_{false, false};
  CBrush background_;
  bool fixedLayout_ = false;
  int barWidth_ = 0;
  int barHeight_ = 0;
  RECT linkPlace_{};
  int imageId_ = 0;
  IdleNode* updateNode_ = nullptr;
};

std::unique_ptr<CControlBar> MakeInfoBar(CWnd* frame);
