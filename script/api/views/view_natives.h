// The Document rows that read and switch what a page's window shows: design
// or browse mode, rulers, grid, table aids, invisible elements, the window's
// script toolbars and their items; and the rows that refresh the page's
// views.
#pragma once

#include <span>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CView;
class CWnd;
class CorvelDoc;
class CorvelFrame;

std::span<const JSFunctionSpec> ViewDocumentFunctions();

// The frame's switches for what it shows.
enum class FrameAid {
  kRulers,
  kGrid,
  kSnapToGrid,
  kLayoutView,
  kLayoutTableTabs,
  kTableWidths,
  kExpandedTables,
  kTableBorders,
  kHideAllVisualAids,
  kInvisibleElements,
};

// What the document frame and the editing view, not offering these yet, do
// for these rows; each owner installs its slot. Until then the frame shows
// the design view, no aid is on and switching changes nothing.
struct FrameViewNeighbours {
  // 0 design, 1 browse (0); switching redraws and updates the window title.
  int (*viewMode)(CorvelFrame* frame) = nullptr;
  void (*setViewMode)(CorvelFrame* frame, int mode) = nullptr;
  bool (*aid)(CorvelFrame* frame, FrameAid which) = nullptr;
  // Only a change of the value does something.
  void (*setAid)(CorvelFrame* frame, FrameAid which, bool on) = nullptr;
  // The ruler's unit code (0 px, 1 in, 2 cm) and origin; the origin set is
  // redrawn.
  int (*rulerUnits)(CorvelFrame* frame) = nullptr;
  POINT (*rulerOrigin)(CorvelFrame* frame) = nullptr;
  void (*setRulerOrigin)(CorvelFrame* frame, POINT origin) = nullptr;
  // The framework title of the page the frame's current view shows.
  CString (*windowTitle)(CorvelFrame* frame) = nullptr;
  // The view lays out again from the page, measures its source layout,
  // is invalidated and erased, and sends its pending notification.
  void (*relayoutView)(CView* view) = nullptr;
  // The view's drag-and-drop switch.
  void (*setDragAndDrop)(CView* view, bool on) = nullptr;
};
FrameViewNeighbours& GetFrameViewNeighbours();

// The script toolbars of a window (a document frame, or the main window
// when the application hosts the document toolbars there): what the
// toolbar layer offers, installed by it (nothing until then).
struct ToolbarNeighbours {
  // The application's main-window toolbar switch, and the main window.
  bool (*hostedInMainWindow)() = nullptr;
  CWnd* (*mainWindow)() = nullptr;
  bool (*visible)(CWnd* owner, const CString& toolbar) = nullptr;
  void (*setVisible)(CWnd* owner, const CString& toolbar, bool show) = nullptr;
  void (*setItemAttribute)(CWnd* owner, const CString& toolbar, const CString& item, const CString& name,
                           const CString& value) = nullptr;
  bool (*iconLabels)(CWnd* owner) = nullptr;
  void (*setIconLabels)(CWnd* owner, bool on) = nullptr;
  void (*activateItem)(CWnd* owner, const CString& toolbar, const CString& item, bool flag) = nullptr;
  // The application's toolbar set: the ids it lists for a name, a label.
  std::vector<CString> (*toolbarIds)(const CString& name) = nullptr;
  CString (*toolbarLabel)(const CString& toolbar) = nullptr;
};
ToolbarNeighbours& GetToolbarNeighbours();
