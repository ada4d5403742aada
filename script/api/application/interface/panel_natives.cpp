/*
 * Turns panel, property and preference requests from scripts into calls on the neighbour slots.
 * Panel names become ids through PanelIdOfName, whose flag decides whether built-in panels can be
 * found as well. The FTP log and the site panel have their own slots and leave the common path in
 * SetFloaterVisibility. Property dialogs work on the view of the active editing frame and do
 * nothing without one. Some empty slots are passed over and others go to ReportEmptySlot, so check
 * each native before relying on either.
 */
#include "script/api/application/interface/panel_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/selection_iterator.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/afx/view.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/editing_settings.h"
#include "script/api/application/text_result.h"
#include "script/api/commands/command_call.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_watchdog.h"
#include "shell/controls/panels/panel_ids.h"

namespace {

// Also the page for names that are not in the table below.
constexpr int kGeneralPage = 611;

struct NamedPage {
  const char16_t* name;
  int page;
};

constexpr NamedPage kPreferencePages[] = {
    {u"general", kGeneralPage}, {u"external editors", 20521}, {u"site ftp", 902},
    {u"fonts", 20506},          {u"status bar", 349},
};

ApplicationNeighbours& Neighbours() { return GetApplicationNeighbours(); }

// Gives -1 when the lookup slot is empty. Callers pass the id on without testing it, so the panel
// slots must be able to take an id that no panel has.
int PanelIdOfName(const CString& name, bool scriptDefinedOnly) {
  const auto lookup = Neighbours().panelIdOfName;
  return lookup ? lookup(name, scriptDefinedOnly) : -1;
}

bool GetFloaterVisibility(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString name;
  if (!ParseJSArgs(cx, argc, args.array(), "getFloaterVisibility", u"%S", &name)) return false;
  const auto visible = Neighbours().isPanelVisible;
  // Looks among script-defined names only, so a built-in panel such as "css styles" answers false
  // even while it is shown.
  args.rval().setBoolean(visible && visible(PanelIdOfName(name, true)));
  return true;
}

bool SetFloaterVisibility(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString name;
  bool show = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setFloaterVisibility", u"%S%B", &name, &show)) return false;
  // Tested before the id lookup because the log is shown through its own slot, not as a numbered
  // panel.
  if (name.CompareNoCase(u"ftp log") == 0) {
    if (!Neighbours().showFTPLog) {
      return ReportEmptySlot(cx, "ApplicationNeighbours.showFTPLog", "setFloaterVisibility");
    }
    Neighbours().showFTPLog(show);
    return true;
  }
  const int panelId = PanelIdOfName(name, false);
  if (panelId != kSitePanelId) {
    // The name goes along with the id, so the slot still has it if the lookup found nothing. An
    // empty slot is passed over here, unlike those for the log and the site window.
    if (Neighbours().showPanel) Neighbours().showPanel(panelId, show ? 1 : 0, name);
    return true;
  }
  if (show) {
    // Several names can lead to the site panel, and the name picks the view: "Site Files" gives 1,
    // "site map" gives 2 and other names for it give 0. Hiding needs no view, so this is worked
    // out only when showing.
    const int view = name.CompareNoCase(u"site files") == 0 ? 1 : name.CompareNoCase(u"site map") == 0 ? 2 : 0;
    if (!Neighbours().showSiteWindow) {
      return ReportEmptySlot(cx, "ApplicationNeighbours.showSiteWindow", "setFloaterVisibility");
    }
    Neighbours().showSiteWindow(view);
    return true;
  }
  if (!Neighbours().hideSiteWindow) {
    return ReportEmptySlot(cx, "ApplicationNeighbours.hideSiteWindow", "setFloaterVisibility");
  }
  JSDocChangeScope change;
  Neighbours().hideSiteWindow();
  return true;
}

bool ToggleFloater(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString name;
  if (!ParseJSArgs(cx, argc, args.array(), "toggleFloater", u"%S", &name)) return false;
  JSDocChangeScope change;
  // As in GetFloaterVisibility, only script-defined names are looked up, so a built-in panel
  // cannot be toggled by its name.
  if (Neighbours().togglePanel) Neighbours().togglePanel(PanelIdOfName(name, true));
  return true;
}

bool BringAttentionToFloater(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString name;
  if (!ParseJSArgs(cx, argc, args.array(), "bringAttentionToFloater", u"%S", &name)) return false;
  if (Neighbours().bringAttentionToPanel) Neighbours().bringAttentionToPanel(PanelIdOfName(name, false), name);
  return true;
}

bool GetPreviousFloater(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const auto inSitePanel = Neighbours().previousFocusInSitePanel;
  // Without the site panel the focus cannot have been there.
  if (!inSitePanel) NoteEmptySlot("ApplicationNeighbours.previousFocusInSitePanel");
  return SetTextResult(cx, inSitePanel && inSitePanel() ? CString(u"site") : CString(), args.rval());
}

bool ShowResults(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString name, text;
  return ParseJSArgs(cx, argc, args.array(), "showResults", u"%S%*S", &name, &text);
}

// Null when the active target is not an editing frame, or when that frame has no active view;
// callers must allow for both.
CView* ActiveEditingView() {
  auto* frame = dynamic_cast<CorvelFrame*>(ActiveFrameTarget());
  return frame ? frame->GetActiveView() : nullptr;
}

// A set of cells: a table-cell selection, or a selection inside a data or
// header cell.
bool SelectionIsCells(CorvelDoc* page) {
  // The caller gets the page from a dynamic_cast, which gives null when the view shows some other
  // kind of document.
  if (!page) return false;
  RunRange range;
  page->GetSelection(&range);
  if (RangeSelectsCellBlock(range)) return true;
  // Only the start of the selection is examined. A caret in a paragraph inside a table cell counts
  // as cells, and so does a selection that starts in a cell and ends outside the table.
  Run* at = range.start.run;
  return at && (at->FindAncestorWithTag(TAG_TD) || at->FindAncestorWithTag(TAG_TH));
}

bool ShowProperties(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString what;
  if (!ParseJSArgs(cx, argc, args.array(), "showProperties", u"%S", &what)) return false;
  CView* view = ActiveEditingView();
  if (!view) return true;
  const ApplicationNeighbours& n = Neighbours();
  // Unlike the panel names, these are compared with case, so "Table" matches none of the three.
  // Text that is not matched opens nothing and is no error.
  if (what == u"image") {
    if (!n.showPictureProperties) {
      return ReportEmptySlot(cx, "ApplicationNeighbours.showPictureProperties", "showProperties");
    }
    n.showPictureProperties(view);
  }
  if (what == u"table cells") {
    if (!n.showCellProperties) return ReportEmptySlot(cx, "ApplicationNeighbours.showCellProperties", "showProperties");
    n.showCellProperties(view, SelectionIsCells(dynamic_cast<CorvelDoc*>(view->GetDocument())));
  }
  if (what == u"table") {
    if (!n.showTableProperties) {
      return ReportEmptySlot(cx, "ApplicationNeighbours.showTableProperties", "showProperties");
    }
    n.showTableProperties(view);
  }
  return true;
}

bool ShowPreferencesDialog(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString name;
  // Taken from argc because an omitted argument and an empty string both leave name empty. No
  // argument passes 0, "Fonts" passes 20506, and an empty or unknown name passes 611.
  bool named = argc > 0;
  if (!ParseJSArgs(cx, argc, args.array(), "showPreferencesDialog", u"%*S", &name)) return false;
  JSDocChangeScope change;
  if (Neighbours().runPreferencesDialog) Neighbours().runPreferencesDialog(named ? PreferencesPageOfName(name) : 0);
  // The time the user spent in the dialog is not the script's.
  ResetScriptLoopCounter();
  return true;
}

bool ShowInvisibles(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  ShowInvisibleElements();
  // Must follow ShowInvisibleElements, so that the views are refreshed with the change already
  // made.
  if (Neighbours().refreshViews) Neighbours().refreshViews();
  return true;
}

constexpr JSFunctionSpec kPanelFunctions[] = {
    JS_GUARDED_FN("getFloaterVisibility", GetFloaterVisibility, 1, 0),
    JS_GUARDED_FN("setFloaterVisibility", SetFloaterVisibility, 2, 0),
    JS_GUARDED_FN("toggleFloater", ToggleFloater, 1, 0),
    JS_GUARDED_FN("bringAttentionToFloater", BringAttentionToFloater, 1, 0),
    JS_GUARDED_FN("getPreviousFloater", GetPreviousFloater, 0, 0),
    JS_GUARDED_FN("showResults", ShowResults, 2, 0),
    JS_GUARDED_FN("showProperties", ShowProperties, 1, 0),
    JS_GUARDED_FN("showPreferencesDialog", ShowPreferencesDialog, 1, 0),
    JS_GUARDED_FN("showInvisibles", ShowInvisibles, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationPanelFunctions() { return kPanelFunctions; }

// Ignores case but needs the full name: "Site FTP" gives 902, while "ftp" falls through to the
// general page. The result is thus a usable page for whatever text a script passes.
int PreferencesPageOfName(const CString& name) {
  for (const NamedPage& entry : kPreferencePages) {
    if (name.CompareNoCase(entry.name) == 0) return entry.page;
  }
  return kGeneralPage;
}
