// The status bar base of the page frames: five panes (the first
// stretching), two optional child windows in panes 0 and 4, the browser's
// status text without the program's own link schemes, and a menu of
// preset window sizes on the window-size pane.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/afx/status_bar.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/prefs/store/general_prefs.h"

inline constexpr UINT kWindowSizeFirstCommand = 21900;
inline constexpr UINT kWindowSizePrefsCommand = 21999;
inline constexpr UINT kWindowSizePrefsText = 2174;
inline constexpr UINT kWindowSizeTooBigText = 2176;
inline constexpr int kStatusPaneCount = 5;
inline constexpr int kStatusMinHeight = 22;
inline constexpr int kPaneFourChildWidth = 50;
// The preferences page of the window-size presets.
inline constexpr int kWindowSizePrefsPage = 349;

// The browser's status text, blank for a link of the program's own
// schemes ("qvjs:", "qv:", "qvbrowse:" followed by something).
CString FilterBrowserStatusText(const CString& text);

// The text of a preset's menu item; empty when it fixes neither size.
CString WindowSizePresetText(const WindowSizePrefs::Entry& entry);

struct WindowSizeMenuItem {
  UINT id;
  CString text;
  bool grayed;
};
// The window-size menu: the presets (grayed while the frame is maximised
// and not hidden), a separator (id 0) and the preferences item.
std::vector<WindowSizeMenuItem> WindowSizeMenuItems(const std::vector<WindowSizePrefs::Entry>& presets,
                                                    bool frameMaximised, const CString& prefsText);

// The frame's new size for a preset, so that its view gets the preset
// size, cut to the screen's maximised size; tooBig says the message shows.
struct WindowSizeChange {
  bool resize = false;
  SIZE size{};
  bool tooBig = false;
};
WindowSizeChange ComputeWindowSizeChange(const WindowSizePrefs::Entry& preset, const RECT& frame, const RECT& view,
                                         SIZE maximised);

class CorvelStatusBar : public CStatusBar {
 public:
  // The owning frame may be null.
  explicit CorvelStatusBar(CFrameWnd* frame);
  ~CorvelStatusBar() override;

  // Calls ResetPanes when the bar has a frame.
  BOOL CreateBar(UINT id = AFX_IDW_STATUS_BAR);
  // The panes set for the frame's view (browse or edit); called at creation
  // and at each switch between them.
  virtual void ResetPanes() {}
  // The panes take their states from the frame's update handlers, keeping
  // the texts the program put there.
  void UpdatePanes();
  // The browser's status text becomes the frame's message text.
  void ShowBrowserStatus(const CString& browserText);
  // The frame's browser changed its state: the panes are set up again.
  virtual void OnBrowserChanged(FrameBrowser* browser);
  // An expired status message of a shown frame goes before the panes update.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  // From now on the frame's browser tells the bar its status texts.
  void AttachToFrameBrowser(FrameBrowser* browser);
  void HidePaneZeroChild();
  void AllowPaneZeroChild();
  bool PaneZeroChildMayShow() const { return paneZeroChildMayShow_; }
  void SetPaneZeroChild(std::unique_ptr<CWnd> child);
  void SetPaneFourChild(std::unique_ptr<CWnd> child);
  void DestroyPaneZeroChild();
  void DestroyPaneFourChild();
  void ClearWindowSizePane();
  void ClearDownloadPane();
  void SetWindowSizePaneActive(bool active) { windowSizePaneActive_ = active; }
  void SetDownloadPaneActive(bool active) { downloadPaneActive_ = active; }
  // The page's download size, in pane 2 while the download pane is active.
  void ShowDownloadSize(const CString& text);

  // Carries out a command of the window-size menu.
  void OnWindowSizeCommand(UINT id);
  // The presets offered; by default the preferences' list.
  std::function<std::vector<WindowSizePrefs::Entry>()> presets;
  // Whether the frame counts as maximised; by default its style says.
  std::function<bool()> frameMaximised;
  // Shows the too-big message; by default a message box of the bar.
  std::function<void()> showTooBig;
  // Opens the preferences at the window-size page.
  std::function<void()> openPreferences;
  // The view whose size the presets name; by default the first view of the
  // frame's active page, none without one.
  std::function<CWnd*()> presetView;
  // The frame's link text gives way to the menu, and its panes follow a
  // preset taken; nothing without a frame that sets them.
  std::function<void()> clearFrameLinkText;
  std::function<void()> updateFramePanes;

  CString messageText;

 protected:
  // A status text of the frame's browser; shown as the frame's message.
  virtual void OnBrowserStatus(const CString& text) { ShowBrowserStatus(text); }
  void OnSize(UINT nType, int cx, int cy) override;
  // The pane-0 child goes and pane 0 is left blank.
  void OnDestroy() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()

 private:
  void ShowSizeMenu(CPoint screenPoint);
  // The owning frame is a page frame kept unseen, or shows its browser.
  bool FrameHidden() const;
  bool FrameBrowsing() const;

  class BrowserStatusListener : public Listener<FrameBrowser*, long> {
   public:
    explicit BrowserStatusListener(CorvelStatusBar& bar) : bar_(bar) {}
    int ListenToMessage(FrameBrowser* sender, long code) override;

   private:
    CorvelStatusBar& bar_;
  };
  BrowserStatusListener browserListener_{*this};

  CFrameWnd* frame_;
  std::unique_ptr<CWnd> paneZeroChild_;
  std::unique_ptr<CWnd> paneFourChild_;
  bool paneZeroChildMayShow_ = true;
  bool sizeMenuAllowed_ = true;
  bool windowSizePaneActive_ = false;
  bool downloadPaneActive_ = false;
};
