// The site map itself, under the site-map pane's breadcrumb strip: a
// scrolling view that would draw the current site's pages as a tree. With
// no current site the model holds no node, so the view is an empty pane in
// the window colour that still keeps its zoom, takes part in the site
// window's focus tracking, shows its context menu, answers link-button
// drags and dropped files, follows site edits and site-file notices, and
// keeps the map's commands disabled but for the few it forwards to the
// local files view.
#pragma once

#include <vector>

#include "foundation/drawing/scroll_view32.h"
#include "platform/base/strings/cstring.h"
#include "siteviews/map/site_map_site_window.h"

class SiteMapNode;

// The site files' notices to every map view (wParam the site file).
constexpr UINT kSiteFileChangedMessage = 8000;
constexpr UINT kSiteFileRemovedMessage = 8001;
// The answer to a link button over a window without a file at that point.
constexpr LRESULT kLinkButtonNoFileHere = 2;
// The context menu of the configuration menus.
inline constexpr const char16_t* kSiteMapContextMenu = u"TLSiteMapContext";

constexpr float kSiteMapZoomLeast = 0.125f;
constexpr float kSiteMapZoomStep = 0.25f;

class CSiteView : public CScrollView32 {
  DECLARE_DYNCREATE(CSiteView)

 public:
  CSiteView() = default;
  ~CSiteView() override;

  // Rebuilds the map of the site window's map view with the reset
  // settings; needs a site window.
  static void RefreshSiteMap();

  void SetZoom(float zoom);
  void ZoomIn();
  void ZoomOut();
  float GetZoom() const { return zoom_; }
  // The scroll sizes follow the map's extent at the zoom.
  void UpdateScrollSizes();

  // A site edit or cache scan begins or ends; the view does not paint while
  // busy.
  void BeginSiteOperation(CDC* dc, const RECT& windowRect);
  void SetBusy(bool busy) { busy_ = busy; }
  bool IsBusy() const { return busy_; }
  void EndSiteOperation(bool rebuild);
  void NoteLocalPathChanged(const CString& path);
  void SelectPaths(const std::vector<CString>& paths);
  void RepaintBreadcrumb();

  // The handlers the site bar and the script reach directly, without the
  // enabling rules. The site bar's get and check-out would work on the
  // current site's server folder, and there is no current site.
  void OnPutSelection();
  void OnCheckInSelection();
  void OnToggleLinkVisibility();

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  void OnInitialUpdate() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDraw(CDC* dc) override;
  void DrawView(CDC32* dc) override;
  virtual void PaintBuffered();

  int extentWidth = 0;
  int extentHeight = 0;
  RECT updateRect = {0, 0, 0, 0};

 protected:
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnSetFocus(CWnd* former) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  LRESULT OnDropFiles(WPARAM drop, LPARAM);
  LRESULT OnSiteFileChanged(WPARAM file, LPARAM);
  LRESULT OnSiteFileRemoved(WPARAM file, LPARAM);
  LRESULT OnLinkButtonGetUrl(WPARAM, LPARAM record);
  LRESULT OnLinkButtonQuiet(WPARAM, LPARAM);
  // Shows the context menu at a screen point; by default tracks it for the
  // parent frame.
  virtual void TrackContextMenu(HMENU popup, POINT screen);

  DECLARE_MESSAGE_MAP()

 private:
  // The view takes the click: the last site view, the focus window and the
  // active view of the site window.
  void TakeSiteFocus();
  void ScrollByPage(bool down);
  void SwitchFocusToFileTree();
  // The shared shape of the forwarded commands: the map's selection goes
  // to the local files view, which runs the operation (none: only the
  // selection), and the view is activated with the focus.
  void Forward(const SiteMapLocalOperation* operation);
  bool UpdateCommand(UINT id, CCmdUI* ui);
  bool RunCommand(UINT id);
  // A single selected node, or null.
  SiteMapNode* SingleSelectedNode() const;

  bool busy_ = false;
  float zoom_ = 1.0f;
};

// theSiteMapViews: the map views the site files notify.
const std::vector<CWnd*>& SiteMapViews();
