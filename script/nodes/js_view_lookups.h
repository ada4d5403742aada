// From a document to its editing views, and from a form-field object to the
// live control that shows the field in the editing view. The view classes
// live above the script layer: what the lookups need of them comes through
// services their owners install (neutral answers beside each slot).
#pragma once

#include <vector>

class CView;
class CWnd;
class CorvelDoc;
class JSObject;
class ViewItem;
struct Run;

struct ScriptViewServices {
  // The document's views in the framework's order (none).
  std::vector<CView*> (*documentViews)(CorvelDoc* document) = nullptr;
  // The view's class: an editing view, its header view, its frameset view
  // (false).
  bool (*isCorvelView)(CView* view) = nullptr;
  bool (*isHeaderView)(CView* view) = nullptr;
  bool (*isFramesetView)(CView* view) = nullptr;
  // Whether the view's idle handler has work left, and one step of it that
  // answers whether more is left (false).
  bool (*hasPendingIdleWork)(CView* view) = nullptr;
  bool (*runIdleStep)(CView* view) = nullptr;
  // Shows and takes back the wait cursor (nothing).
  void (*showWaitCursor)(bool show) = nullptr;
  // Selects the run as an object in the editing view, with source mode on
  // for the call, and answers the view's selected object item (null).
  ViewItem* (*selectRunAsObject)(CView* view, Run* run) = nullptr;
  // The item's kind (0), whether its run lies inside translated server
  // markup (false), its source run (null) and its control window (null).
  int (*itemKind)(ViewItem* item) = nullptr;
  bool (*isUntranslatedRun)(ViewItem* item) = nullptr;
  Run* (*itemSourceRun)(ViewItem* item) = nullptr;
  CWnd* (*itemControl)(ViewItem* item) = nullptr;
  // Whether the program shows source only (false).
  bool (*sourceMode)() = nullptr;
};

ScriptViewServices& GetScriptViewServices();

// The view item kind of form controls.
constexpr int kFormControlItemKind = 5;

// The document's first editing view; with wait, its pending idle work is
// run to the end first, under the wait cursor. Null without one.
CView* FindFirstDocOfKind(CorvelDoc* document, bool wait);
CView* GetDocumentHeaderView(CorvelDoc* document);
CView* GetDocumentFramesetView(CorvelDoc* document);

// The view item of the form element: null for a hidden field or when the
// run cannot be selected (the view's selection changes).
ViewItem* GetFormElementItem(CView* view, Run* run);
// A form control, and, unless the program shows source, not inside
// translated server markup.
bool IsFormControlItem(ViewItem* item);
// The live control of the form element in the view, or null.
CWnd* GetFormElementControl(CView* view, Run* run);
// The live control of a form-element object, through its document's first
// view; null when the document has no view.
CWnd* GetJSFormElementControl(JSObject* object);
