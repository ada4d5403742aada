/*
 * Lets a script read and operate the controls of the current dialog, named by control id or
 * resource symbol. The natives share one lookup, except for the drop-down list one, which parses
 * its own arguments and searches nested windows too. Arguments that do not parse, or an empty
 * symbol, fail the script call, while a missing dialog or control gives an ordinary answer such as
 * 0, false or an error text. The work is done with window messages: a sent message returns the
 * control's or handler's answer, a posted one tells just that it was queued.
 */
#include "script/api/application/autotest/dialog_control_natives.h"

#include <string_view>
#include <vector>

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/control_styles.h"
#include "platform/win/windows/window_class_name.h"
#include "script/api/application/environment/resource_symbols.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "shell/controls/buttons/color_holder.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/base/dialog_chain.h"

namespace {

// This text and the next come back as the control's value, not as a script error, so a script has
// to compare the text to notice them.
constexpr const char16_t* kControlNotFound = u"error: couldn't find control.";
constexpr const char16_t* kControlNotSupported = u"sorry, that control type isn't supported yet.";
// Selected entries of a multiple-selection list joined into its value.
constexpr int kMostListedSelections = 30;
constexpr DWORD kCheckOrRadioBits = 0x3;
constexpr UINT kHookCommandMessage = 0x0111;
constexpr UINT kHookButtonClick = 0x00F5;
constexpr UINT kHookButtonGetCheck = 0x00F0;
constexpr UINT kHookListSetSelection = 0x0185;
constexpr UINT kHookListSelectionChanged = 1;
// Also used in place of an answer when no window has the focus, so that case sends no notice
// either.
constexpr LRESULT kHookListError = -1;
// The case lists act on their choice at once, where the script that picks
// one reads what follows from it.
constexpr std::u16string_view kHookSentComboPrefix = u"IDC_COMBO_CASE";

// The control of the current dialog that the first argument names: an id,
// or a resource symbol looked up. Parses the remaining arguments by the
// format that follows the designation. Null when the arguments do not
// parse (the parser reported why) or, with found false, when there is no
// such dialog or control.
struct HookControlArgs {
  // When false, the native has to return false at once. When true, control may still be null, and
  // that is an ordinary answer.
  bool parsed = false;
  CWnd* control = nullptr;
};

// outs holds the places for the remaining values, in the order of the format in rest; they belong
// to the caller and are filled in here.
HookControlArgs ParseControlArgs(JSContext* cx, JS::CallArgs& args, const char* name, const char16_t* rest,
                                 std::vector<JSArgOut> outs) {
  HookControlArgs result;
  int id = 0;
  CString symbol;
  // Without any argument this is false, so the symbol format is used and the parser deals with the
  // missing value.
  const bool numeric = args.length() > 0 && args[0].isNumber();
  std::vector<JSArgOut> all;
  if (numeric) {
    all.emplace_back(&id);
  } else {
    all.emplace_back(&symbol);
  }
  all.insert(all.end(), outs.begin(), outs.end());
  // The designation's format goes in front, just as its target is first in the list. For a numeric
  // id and rest ",%d,%B" the result is "%d,%d,%B" with three targets: id, index and select.
  const CString format = CString(numeric ? u"%d" : u"%S") + rest;
  if (!ParseJSArgList(cx, args.length(), args.array(), name, format.GetString(), all)) return result;
  // Leaves parsed false although the parser was content, so the script call fails without a
  // message from here.
  if (!numeric && symbol.IsEmpty()) return result;
  result.parsed = true;
  if (!numeric) id = LookupResourceSymbol(symbol);
  CorvelDialog* dialog = GetCurrentDialog();
  // The dialog object can exist without its window, hence the IsWindow test. GetDlgItem looks at
  // the dialog's direct children and not inside nested windows.
  if (dialog && ::IsWindow(dialog->m_hWnd)) result.control = dialog->GetDlgItem(id);
  return result;
}

// A name longer than 63 characters is cut. If the call fails, the zeroed buffer gives an empty
// string, which matches none of the compared classes.
CString HookControlClass(CWnd* control) {
  char16_t name[64] = {};
  ::GetClassName(control->m_hWnd, name, 64);
  return CString(name);
}

bool IsCheckOrRadio(CWnd* control) {
  return HookControlClass(control).CompareNoCase(u"Button") == 0 && (control->GetStyle() & kCheckOrRadioBits) != 0;
}

// The cast does not check anything, so the caller has to know that the window is a list box;
// GetDialogControlValue compares the class name first.
CString ListBoxValue(CWnd* control) {
  CListBox* list = static_cast<CListBox*>(control);
  CString value;
  if (!(control->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) {
    const int current = list->GetCurSel();
    // Without a selection the index is negative and the value stays empty.
    if (current >= 0) list->GetText(current, value);
    return value;
  }
  int selected[kMostListedSelections];
  // Gives at most as many entries as the array holds, so with 31 selected the last is left out. An
  // error is a negative count, and the loop does not run.
  const int count = list->GetSelItems(kMostListedSelections, selected);
  for (int i = 0; i < count; ++i) {
    CString item;
    list->GetText(selected[i], item);
    // The separator goes before each entry but the first: entries 0 and 2 of a, b, c give "a, c".
    if (i > 0) value += u", ";
    value += item;
  }
  return value;
}

// False means that the string could not be created; out is then left as it was, and the native
// passes the failure on.
bool ReturnControlText(JSContext* cx, JS::MutableHandleValue out, const CString& text) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  out.setString(string);
  return true;
}

bool SetDialogFocus(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const HookControlArgs target = ParseControlArgs(cx, args, "setDialogFocus", u"", {});
  if (!target.parsed) return false;
  if (target.control) target.control->SetFocus();
  // True says that the control was found, not that it took the focus.
  args.rval().setBoolean(target.control != nullptr);
  return true;
}

bool GetDialogControlValue(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const HookControlArgs target = ParseControlArgs(cx, args, "getDialogControlValue", u"", {});
  if (!target.parsed) return false;
  CWnd* control = target.control;
  if (!control) return ReturnControlText(cx, args.rval(), kControlNotFound);
  // Tested before the window class, since a colour button is also a button. FromHandlePermanent
  // gives the program's own object for the window and not a temporary wrapper, which could not be
  // a ColorHolder.
  if (auto* holder = dynamic_cast<ColorHolder*>(CWnd::FromHandlePermanent(control->m_hWnd))) {
    const COLORREF color = holder->HeldColor();
    CString text;
    // A COLORREF keeps red in its lowest byte, so printing it as one number would swap red and
    // blue. RGB(255, 0, 0) is 0x0000ff and comes out as "#ff0000".
    text.Format(u"#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    return ReturnControlText(cx, args.rval(), text);
  }
  const CString kind = HookControlClass(control);
  CString text;
  if (kind.CompareNoCase(u"ComboBox") == 0 || kind.CompareNoCase(u"Edit") == 0 || kind.CompareNoCase(u"Static") == 0) {
    control->GetWindowText(text);
    return ReturnControlText(cx, args.rval(), text);
  }
  if (kind.CompareNoCase(u"ListBox") == 0) return ReturnControlText(cx, args.rval(), ListBoxValue(control));
  if (IsCheckOrRadio(control)) {
    // Answers with a boolean where the other kinds give text. An undetermined third state counts
    // as not checked.
    args.rval().setBoolean(control->SendMessage(kHookButtonGetCheck) == BST_CHECKED);
    return true;
  }
  return ReturnControlText(cx, args.rval(), kControlNotSupported);
}

bool SetDialogText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  const HookControlArgs target = ParseControlArgs(cx, args, "setDialogText", u",%S", {&text});
  if (!target.parsed) return false;
  LRESULT answer = 0;
  if (target.control) {
    target.control->SetFocus();
    // The text goes to the window that has the focus after the call above, which is another one if
    // the control hands its focus on. With no focus window the answer stays 0.
    if (CWnd* focus = CWnd::GetFocus()) {
      answer = focus->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
      if (answer == -2) answer = 0;
    }
  }
  args.rval().setInt32(static_cast<int32_t>(answer));
  return true;
}

// The selection-change notice goes to the list's parent only when the
// selection was made.
bool SelectDialogListbox(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int index = 0;
  bool select = false;
  const HookControlArgs target = ParseControlArgs(cx, args, "selectDialogListbox", u",%d,%B", {&index, &select});
  if (!target.parsed) return false;
  int32_t answer = 0;
  if (CWnd* list = target.control) {
    list->SetFocus();
    CWnd* focus = CWnd::GetFocus();
    // The message works on multiple-selection lists; a single-selection list answers with an
    // error, and no notice follows. An index of -1 applies to all entries.
    const LRESULT selected = focus ? focus->SendMessage(kHookListSetSelection, select ? 1 : 0, index) : kHookListError;
    CWnd* parent = list->GetParent();
    if (selected != kHookListError && parent) {
      // The low word is the control id and the high word the notice code: for id 1203 this is
      // 0x000104b3.
      const WPARAM notice = MAKEWPARAM(list->GetDlgCtrlID(), kHookListSelectionChanged);
      answer = parent->PostMessage(kHookCommandMessage, notice, reinterpret_cast<LPARAM>(list->m_hWnd));
    }
  }
  args.rval().setInt32(answer);
  return true;
}

// The selection-change notice reaches the list's parent only when the list
// took the index: sent for the case lists, posted for the others.
bool SetDialogCombo(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int id = 0, index = 0;
  bool sendNotice = false;
  // A numeric id leaves sendNotice false, so its notice is posted even when it names a case list.
  if (args.length() > 0 && args[0].isInt32()) {
    if (!ParseJSArgs(cx, argc, args.array(), "setDialogCombo", u"%d,%d", &id, &index)) return false;
  } else {
    CString symbol;
    if (!ParseJSArgs(cx, argc, args.array(), "setDialogCombo", u"%S,%d", &symbol, &index)) return false;
    if (symbol.IsEmpty()) return false;
    id = LookupResourceSymbol(symbol);
    // "IDC_COMBO_CASE_TAGS" has the prefix and is sent; "IDC_FILE_TYPE_LIST" has not and is
    // posted.
    sendNotice = symbol.View().starts_with(kHookSentComboPrefix);
  }
  LRESULT answer = 0;
  CorvelDialog* dialog = GetCurrentDialog();
  // Searches nested windows as well, so a list inside a group box is found.
  CWnd* combo = dialog && ::IsWindow(dialog->m_hWnd) ? dialog->GetDescendantWindow(id) : nullptr;
  if (combo) combo->SetFocus();
  // The focus is asked for only when the list was found; otherwise some unrelated focused window
  // would get the selection message.
  if (CWnd* focus = combo ? CWnd::GetFocus() : nullptr) {
    answer = focus->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
    CWnd* parent = focus->GetParent();
    // On a refused index the answer stays -1 and goes to the script. Without a parent it stays the
    // index that was selected.
    if (answer != CB_ERR && parent) {
      const WPARAM notice = MAKEWPARAM(id, CBN_SELCHANGE);
      const LPARAM from = reinterpret_cast<LPARAM>(focus->m_hWnd);
      // Sending runs the parent's handler before the script goes on and returns its result;
      // posting leaves the handler for a later turn of the message loop.
      answer = sendNotice ? parent->SendMessage(kHookCommandMessage, notice, from)
                          : parent->PostMessage(kHookCommandMessage, notice, from);
    }
  }
  args.rval().setInt32(static_cast<int32_t>(answer));
  return true;
}

bool ClickDialogButton(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const HookControlArgs target = ParseControlArgs(cx, args, "clickDialogButton", u"", {});
  if (!target.parsed) return false;
  // Posted, so the script is not held up while the button's handler runs, for instance when the
  // click closes the dialog.
  args.rval().setInt32(target.control ? target.control->PostMessage(kHookButtonClick) : 0);
  return true;
}

bool SetDialogCheckbox(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  bool wanted = false;
  const HookControlArgs target = ParseControlArgs(cx, args, "setDialogCheckbox", u",%B", {&wanted});
  if (!target.parsed) return false;
  LRESULT answer = 0;
  CWnd* box = target.control;
  // A click toggles the box, so it is sent only when the present state differs from the wanted
  // one. The answer is also 0 when no click was needed or the control is of another kind.
  if (box && IsCheckOrRadio(box) && (box->SendMessage(kHookButtonGetCheck) == BST_CHECKED) != wanted)
    answer = box->SendMessage(kHookButtonClick);
  args.rval().setInt32(static_cast<int32_t>(answer));
  return true;
}

// The counts include the control's designation, so setDialogText has 2.
constexpr JSFunctionSpec kDialogControlFunctions[] = {
    JS_GUARDED_FN("setDialogFocus", SetDialogFocus, 1, 0),
    JS_GUARDED_FN("getDialogControlValue", GetDialogControlValue, 1, 0),
    JS_GUARDED_FN("setDialogText", SetDialogText, 2, 0),
    JS_GUARDED_FN("selectDialogListbox", SelectDialogListbox, 3, 0),
    JS_GUARDED_FN("setDialogCombo", SetDialogCombo, 2, 0),
    JS_GUARDED_FN("clickDialogButton", ClickDialogButton, 1, 0),
    JS_GUARDED_FN("setDialogCheckbox", SetDialogCheckbox, 2, 0),
};

}  // namespace

// The span points at the table's static storage, so it stays valid for the whole run.
std::span<const JSFunctionSpec> ApplicationDialogControlFunctions() { return kDialogControlFunctions; }
