// Class CSSStylePalette: the styles panel's commands sent to its view as
// its buttons send them, its class list and selection read through the
// panel, the style dialogs opened for the page whose script runs, and the
// program's media type kept in the preferences.
#include <memory>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/matching/style_media.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/afx/wnd.h"
#include "platform/reg/profile.h"
#include "script/api/commands/command_call.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/panels/panel_classes.h"
#include "script/api/panels/style_panel.h"
#include "script/api/roles/role_settings.h"
#include "script/api/routines/command_probe.h"
#include "script/api/routines/page_windows.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

// No class hooks or flags: no native in the function table reads its this value, and each reaches
// the panel or the preferences through free functions instead, so a palette object carries no
// state of its own.
constexpr JSClass kCSSStylePaletteClass = {"CSSStylePalette", 0, nullptr, nullptr, nullptr, nullptr};

// The ids go out as WM_COMMAND to the panel's view, so they must stay equal to the ids in that
// view's message map; a changed number here would reach another handler or none.
constexpr UINT kDuplicateStyleCommand = 32022;
constexpr UINT kDeleteStyleCommand = 32023;
constexpr UINT kNewStyleCommand = 32024;
constexpr UINT kEditStyleCommand = 32025;
constexpr UINT kEditStyleInFloaterCommand = 32026;
constexpr UINT kApplyStyleCommand = 32028;

constexpr char16_t kStylePreferences[] = u"Style Sheet Preferences";

// For the natives that act through the panel: whether the program left the
// panel's slot empty, the call then reported as not carried out.
bool PanelSlotReported(JSContext* cx, const char* nativeName) {
  // Tests the slot only. A filled slot may still yield a null panel, which callers that use the
  // panel directly must handle after this check.
  if (GetStylePanelNeighbours().panel) return false;
  ReportEmptySlot(cx, "StylePanelNeighbours.panel", nativeName);
  return true;
}

// Without a panel or a view the question is asked of a null window. That has to come out as
// disabled, because RunStylePanelCommand follows the panel and its view without a further check
// once this answers true.
int IsStylePanelCommandEnabled(UINT command) {
  IStylePanel* panel = GetStylePanel();
  return IsWindowCommandEnabled(panel ? panel->View() : nullptr, command);
}

// Sends the command as the panel's button would; a disabled command is
// reported under the native's name when there is a script to tell.
bool RunStylePanelCommand(JSContext* cx, const char16_t* nativeName, UINT command) {
  if (IsStylePanelCommandEnabled(command)) {
    // The modal state is read once and kept, so that the busy mark set before the send is also
    // cleared after it, even if the command's handler opens or closes something modal.
    // SendMessageW returns only when the handler has finished, which keeps the mark on for the
    // whole command.
    const bool modal = IsModalStateActive();
    if (modal) SetAppBusy(true);
    ::SendMessageW(GetStylePanel()->View()->m_hWnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    if (modal) SetAppBusy(false);
    return true;
  }
  // A null context is how PanelEditCommand asks for silence; nativeName may then be null too, as
  // it is used only here.
  if (cx) JSReportErrorFormat(cx, kMsgCommandNotCarriedOut, nativeName);
  return false;
}

// There is no slot check here: an empty slot gives no panel, the command counts as disabled, and
// the script gets the same error under Name as for a greyed button. The false result stops the
// script.
template <UINT Command, const char16_t* Name>
bool PanelCommand(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  return RunStylePanelCommand(cx, Name, Command);
}

// Edit commands succeed whether or not the panel took them.
template <UINT Command, const char* Name>
bool PanelEditCommand(JSContext* cx, unsigned argc, JS::Value* vp) {
  // Here only the empty slot is an error, tested before the change scope opens. A disabled
  // command, or a slot that yields no panel, leaves the result undefined and the script runs on.
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (PanelSlotReported(cx, Name)) return false;
  ReportPendingSelectionChanges();
  JSDocChangeScope scope;
  RunStylePanelCommand(nullptr, nullptr, Command);
  return true;
}

// Leaves the result value untouched when the string cannot be made; the false return then ends the
// native as failed.
bool PaletteTextResult(JSContext* cx, const CString& text, JS::MutableHandleValue out) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  out.setString(string);
  return true;
}

bool GetPanelStyles(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Without a panel scripts get the boolean false, not an empty array. An empty array means that
  // the panel exists but GetStyleListForPanel offered nothing, as when there are no role settings.
  if (!GetStylePanel()) {
    args.rval().setBoolean(false);
    return true;
  }
  // The rooted vector keeps the strings already made alive while later ones are allocated, since
  // any allocation may start a garbage collection.
  JS::RootedValueVector values(cx);
  for (const CString& name : GetStyleListForPanel(false)) {
    JSString* string = JSNewStringFromCString(cx, name);
    if (!string || !values.append(JS::StringValue(string))) return false;
  }
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

// A name the current role does not allow reads as no name.
CString PanelNameAllowedForRole(IStylePanel& panel, const CString& name) {
  RoleSettings* role = CurrentRoleSettings();
  const auto allowedStyles = GetRoleSettingsNeighbours().allowedStyles;
  // Without roles' style lists every style is allowed.
  if (!allowedStyles) NoteEmptySlot("RoleSettingsNeighbours.allowedStyles");
  std::vector<CString> allowed;
  // These cases need no filtering: no name, the "*" of an empty selection, no role, or no list to
  // filter by. The slot is called last, so allowed is filled only for a real name. Without a role
  // the name passes, while GetStyleListForPanel then lists nothing.
  if (name.IsEmpty() || name == u"*" || !role || !allowedStyles || !allowedStyles(*role, allowed)) return name;
  const CString selector = u"." + name;
  StyleFolder* holder = nullptr;
  int index = -1;
  StyleFolder* folder = panel.Folder();
  // A rule held by an embedded folder is exempt from the role's list, the same exemption
  // PassesRoleFilter makes for getStyles.
  if (folder && folder->FindRuleForSelector(selector, &holder, &index) && holder && holder->IsEmbedded()) return name;
  for (const CString& entry : allowed) {
    // An entry can hold several selectors, so the name is searched for inside it: "small" becomes
    // ".small" and is found in ".big,.small", while "hidden" is found nowhere and reads as "".
    if (entry.Find(selector.GetString()) >= 0) return name;
  }
  return CString();
}

// getSelectedStyle([class name]): "*" with no row selected, "" for the
// first row.
bool GetSelectedStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Stays false when the script passes no argument, which selects the row's text rather than the
  // class name.
  bool className = false;
  if (!ParseJSArgs(cx, args.length(), args.array(), "getSelectedStyle", u"%*B", &className)) return false;
  ReportPendingSelectionChanges();
  IStylePanel* panel = GetStylePanel();
  if (!panel) {
    args.rval().setBoolean(false);
    return true;
  }
  CString name;
  if (className) {
    name = panel->SelectedClassName();
  } else {
    // Row -1 gives "*", row 0 gives "" whatever text the row shows, and from row 1 on the row's
    // own text is the name.
    const int row = panel->SelectedRow();
    name = row < 0 ? CString(u"*") : row == 0 ? CString() : panel->RowText(row);
  }
  return PaletteTextResult(cx, PanelNameAllowedForRole(*panel, name), args.rval());
}

// The first rule of the folder: its own sheet's, else (a page's folder
// holds none of its own) that of its STYLE and LINK sheets in order; a
// sheet that cannot be read has none.
Rule* FirstRuleOf(StyleFolder& folder) {
  // Each recursive call has its own try, so an unreadable child sheet yields null and the parent's
  // loop goes on to the next one. If the folder's own rules cannot be read, its children are not
  // visited.
  try {
    if (folder.GetRuleCount() > 0) return folder.GetRuleAt(0);
  } catch (const StyleFolder::Exception&) {
    return nullptr;
  }
  for (int i = 0; i < folder.GetChildCount(); ++i) {
    StyleFolder* child = folder.GetChild(i);
    if (Rule* first = child ? FirstRuleOf(*child) : nullptr) return first;
  }
  return nullptr;
}

// Cuts at the first comma and trims: ".first, .second" gives ".first". A folder without any
// readable rule gives an empty text.
CString FirstSelectorText(StyleFolder& folder) {
  Rule* first = FirstRuleOf(folder);
  CString text;
  if (first) first->GetSelectorText(text);
  return text.SpanExcluding(u",").Trim();
}

bool EditStyleSheet(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const auto edit = GetStylePanelNeighbours().editStyleSheet;
  if (!edit) return ReportEmptySlot(cx, "StylePanelNeighbours.editStyleSheet", "editStyleSheet");
  ReportPendingSelectionChanges();
  JSDocChangeScope scope;
  CorvelDoc* page = GetJSCurrentDocument();
  // The shared pointer is held until the native returns, so the folder outlives the dialog that
  // gets only a raw pointer. With no page or no folder, nothing opens and the script still gets
  // undefined.
  std::shared_ptr<StyleFolder> folder = page ? page->GetStyleLookupTable().GetStyleFolder(true) : nullptr;
  if (folder) edit(folder.get(), FirstSelectorText(*folder), page);
  return true;
}

bool RenameSelectedStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (PanelSlotReported(cx, "renameSelectedStyle")) return false;
  ReportPendingSelectionChanges();
  IStylePanel* panel = GetStylePanel();
  // A slot that is filled but has no panel to give answers false without an error, unlike the
  // empty slot reported above.
  if (!panel) {
    args.rval().setBoolean(false);
    return true;
  }
  args.rval().setUndefined();
  JSDocChangeScope scope;
  panel->RenameSelectedStyle(panel->SelectedClassName(), GetJSCurrentDocument(), 1);
  return true;
}

// Works without the panel, needing only the dialog's slot. Mode 0 renames and 1 deletes; the class
// name goes in empty because the script names none. Mode also picks the native's name for the
// report.
template <int Mode>
bool RenameOrDeleteStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const auto dialog = GetStylePanelNeighbours().renameOrDeleteStyle;
  if (!dialog) {
    return ReportEmptySlot(cx, "StylePanelNeighbours.renameOrDeleteStyle", Mode == 0 ? "renameStyle" : "deleteStyle");
  }
  ReportPendingSelectionChanges();
  JSDocChangeScope scope;
  dialog(GetJSCurrentDocument(), CString(), Mode);
  return true;
}

bool AttachStyleSheet(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The same two answers as in RenameSelectedStyle: an error for an empty slot, false for a panel
  // not made.
  if (PanelSlotReported(cx, "attachStyleSheet")) return false;
  ReportPendingSelectionChanges();
  IStylePanel* panel = GetStylePanel();
  if (!panel) {
    args.rval().setBoolean(false);
    return true;
  }
  args.rval().setUndefined();
  JSDocChangeScope scope;
  panel->AttachStyleSheet();
  return true;
}

// Reads the program's current value, not the preferences; the two agree after a successful
// setMediaType.
bool GetPanelMediaType(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  return PaletteTextResult(cx, GetProgramMediaType(), args.rval());
}

bool SetPanelMediaType(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString mediaType;
  if (!ParseJSArgs(cx, args.length(), args.array(), "setMediaType", u"%S", &mediaType)) return false;
  // The preference is written first and the program follows only if that succeeded, so a failed
  // write leaves the running value as it was. The script gets undefined either way.
  if (pl::AppProfile().WriteProfileString(kStylePreferences, u"Media Type", mediaType)) {
    SetProgramMediaType(mediaType);
  }
  return true;
}

// Serves as a template argument, giving each query its own native with the plain JSNative
// signature.
enum class PanelQuery { kEdit, kRename, kDuplicate, kDelete, kApply };

template <PanelQuery Query>
bool PanelCanDo(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  IStylePanel* panel = GetStylePanel();
  bool can = false;
  if (panel) {
    // Edit and delete read button states, which may lag behind the selection until UpdateButtons
    // has run, so the update must come first. The other queries ask the panel itself. Without a
    // panel the answer is false.
    switch (Query) {
      case PanelQuery::kEdit:
        panel->UpdateButtons();
        can = panel->IsEditButtonEnabled();
        break;
      case PanelQuery::kRename: can = panel->CanRename(panel->SelectedClassName()); break;
      case PanelQuery::kDuplicate: can = panel->CanDuplicate(); break;
      case PanelQuery::kDelete:
        panel->UpdateButtons();
        can = panel->IsDeleteButtonEnabled();
        break;
      case PanelQuery::kApply: can = panel->CanApply(); break;
    }
  }
  args.rval().setBoolean(can);
  return true;
}

// Arrays at namespace scope because a string literal cannot be a template argument. The wide names
// go to the script error format, the narrow ones to ReportEmptySlot.
constexpr char16_t kDuplicateName[] = u"duplicateSelectedStyle";
constexpr char16_t kDeleteName[] = u"deleteSelectedStyle";
constexpr char16_t kApplyName[] = u"applySelectedStyle";
constexpr char16_t kNewName[] = u"newStyle";
constexpr char kEditName[] = "editSelectedStyle";
constexpr char kEditInFloaterName[] = "editSelectedStyleInFloater";

// The parentheses around the two-argument templates keep their commas from splitting the macro's
// arguments. JS_FS_END must stay last, as the engine reads entries until it meets it.
constexpr JSFunctionSpec kCSSStylePaletteFunctions[] = {
    JS_GUARDED_FN("duplicateSelectedStyle", (PanelCommand<kDuplicateStyleCommand, kDuplicateName>), 0, 0),
    JS_GUARDED_FN("deleteSelectedStyle", (PanelCommand<kDeleteStyleCommand, kDeleteName>), 0, 0),
    JS_GUARDED_FN("applySelectedStyle", (PanelCommand<kApplyStyleCommand, kApplyName>), 0, 0),
    JS_GUARDED_FN("newStyle", (PanelCommand<kNewStyleCommand, kNewName>), 0, 0),
    JS_GUARDED_FN("getStyles", GetPanelStyles, 0, 0),
    JS_GUARDED_FN("getSelectedStyle", GetSelectedStyle, 0, 0),
    JS_GUARDED_FN("editStyleSheet", EditStyleSheet, 0, 0),
    JS_GUARDED_FN("editSelectedStyle", (PanelEditCommand<kEditStyleCommand, kEditName>), 0, 0),
    JS_GUARDED_FN("renameSelectedStyle", RenameSelectedStyle, 0, 0),
    JS_GUARDED_FN("editSelectedStyleInFloater", (PanelEditCommand<kEditStyleInFloaterCommand, kEditInFloaterName>), 0,
                  0),
    JS_GUARDED_FN("renameStyle", RenameOrDeleteStyle<0>, 0, 0),
    JS_GUARDED_FN("deleteStyle", RenameOrDeleteStyle<1>, 0, 0),
    JS_GUARDED_FN("attachStyleSheet", AttachStyleSheet, 0, 0),
    JS_GUARDED_FN("getMediaType", GetPanelMediaType, 0, 0),
    JS_GUARDED_FN("setMediaType", SetPanelMediaType, 1, 0),
    JS_GUARDED_FN("canEditSelectedStyle", PanelCanDo<PanelQuery::kEdit>, 0, 0),
    JS_GUARDED_FN("canRenameSelectedStyle", PanelCanDo<PanelQuery::kRename>, 0, 0),
    JS_GUARDED_FN("canDuplicateSelectedStyle", PanelCanDo<PanelQuery::kDuplicate>, 0, 0),
    JS_GUARDED_FN("canDeleteSelectedStyle", PanelCanDo<PanelQuery::kDelete>, 0, 0),
    JS_GUARDED_FN("canApplySelectedStyle", PanelCanDo<PanelQuery::kApply>, 0, 0),
    JS_FS_END,
};

}  // namespace

// One instance for the whole program, made at the first call. It is returned by reference so that
// the panel and the dialogs can fill their slots in it.
StylePanelNeighbours& GetStylePanelNeighbours() {
  static StylePanelNeighbours neighbours;
  return neighbours;
}

// Asks the slot anew at each call, so callers see a panel made or destroyed in between. Null
// covers both an empty slot and a panel not made; only the former is noted.
IStylePanel* GetStylePanel() {
  const auto panel = GetStylePanelNeighbours().panel;
  // A query finds no panel, as it would with the panel closed.
  if (!panel) NoteEmptySlot("StylePanelNeighbours.panel");
  return panel ? panel() : nullptr;
}

// The class and function tables are handed over by pointer and so need static storage. The last
// two null tables mean that the constructor carries no static properties or functions.
JSObject* InitCSSStylePaletteJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kCSSStylePaletteClass, JSNativeReturnTrue, 0, nullptr,
                      kCSSStylePaletteFunctions, nullptr, nullptr);
}
