// Makes a template dialog (or form page) resizable without code of its
// own: invisible marker controls in the template (see layout_markers.h)
// give reference lines, and Layout derives from them, once, how each edge
// of every control follows a change of the client size. Edges beyond a
// divide stick to the far border, edges beyond an anchor or splitter keep
// their distance from it while it moves in proportion; without markers
// nothing moves. The engine also turns splitter markers into draggable
// bars, keeps the window from getting smaller than designed, puts a size
// grip in the corner, and folds a section of the dialog away and back.
//
// A member of the laid-out window, driven by its host: Layout after the
// controls exist (and again after the host made or moved controls itself),
// OnSizing for WM_SIZING, OnSize for WM_SIZE.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/wnd.h"
#include "shell/dialogs/layout/corner_hashes.h"
#include "shell/dialogs/layout/splitter_ctrl.h"

// How one child follows the client size: per edge (left, top, right,
// bottom) its reference line as a part of the client extent, the splitter
// marker it hangs on (or none), and the line's distance from the edge.
struct ControlAnchor {
  HWND control = nullptr;
  float ratio[4] = {};
  HWND follows[4] = {};
  int offset[4] = {};
};

// A control moved by a folded section: 0 hidden, 1 shifted, 2 shortened.
struct SectionControl {
  HWND control = nullptr;
  int state = 0;
};

struct CollapsedSection {
  int id = 0;
  std::vector<SectionControl> controls;
  int size = 0;
  int axis = 0;  // 0 width, 1 height
};

class GADialogLayout : public SplitterCallback {
 public:
  explicit GADialogLayout(bool withSizeGrip);
  ~GADialogLayout() override;
  GADialogLayout(const GADialogLayout&) = delete;
  GADialogLayout& operator=(const GADialogLayout&) = delete;

  void Layout(CWnd* window);
  // Reads the client rectangle itself; the arguments are not used.
  void OnSize(int cx, int cy, int ignored);
  // Keeps the proposed window rectangle at least at the designed size,
  // moving the edge being dragged.
  void OnSizing(int edge, RECT* rect);
  // Shows or hides the divide, anchor and splitter-block markers.
  void ShowMarkers(bool show);
  bool CollapseSection(int id);
  bool ExpandSection(int id);
  void SplitterMoved(HWND marker, float ratio, bool apply) override;

  void SetMinScale(float x, float y) {
    minScaleX_ = x;
    minScaleY_ = y;
  }
  CWnd* Window() const { return window_; }
  int MinWidth() const { return minWidth_; }
  int MinHeight() const { return minHeight_; }
  bool LayoutPending() const { return layoutPending_; }
  const std::vector<ControlAnchor>& Anchors() const { return anchors_; }
  const std::vector<std::unique_ptr<CSplitterCtrl>>& Splitters() const { return splitters_; }
  const CCornerHashes* SizeGrip() const { return sizeGrip_.get(); }

 private:
  ControlAnchor AnchorOf(HWND child, int kind) const;
  void DestroySplitters();
  void SetClientSize(int cx, int cy);
  void Relayout();

  CWnd* window_ = nullptr;
  std::vector<ControlAnchor> anchors_;
  std::vector<CollapsedSection> sections_;  // newest last
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int minWidth_ = 0;
  int minHeight_ = 0;
  float minScaleX_ = 1.0f;
  float minScaleY_ = 1.0f;
  bool resizingSelf_ = false;
  bool layoutPending_ = false;
  std::vector<std::unique_ptr<CSplitterCtrl>> splitters_;
  std::unique_ptr<CCornerHashes> sizeGrip_;
  bool withSizeGrip_;
};
