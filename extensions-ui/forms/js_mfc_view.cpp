/*
 * Runs a UI document as a live form in which child windows are the controls, each tied by a window
 * property to the Run that made it. User actions arrive as window messages; the view copies the
 * control's value into the document or the element's script object and then runs the handler in
 * the element's event attribute, so the handler sees the new value. The focused element and a flag
 * for an already committed blur are shared by the focus paths, which keeps onBlur from firing
 * twice. Timers and HTTP requests are made on first use and freed with the window.
 */
#include "extensions-ui/forms/js_mfc_view.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <unordered_map>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/forms/form_controls.h"
#include "engine/layout/forms/form_item_kind.h"
#include "engine/layout/forms/form_item_tree.h"
#include "engine/layout/forms/view_item_form.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/desktop/html_color.h"
#include "platform/dlg/control_styles.h"
#include "platform/win/system/message_box.h"
#include "script/api/forms/form_edits.h"
#include "script/api/window/script_timers.h"
#include "script/http/http_request_view.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_strings.h"

IMPLEMENT_DYNCREATE(JSMfcView, CZCorvelView)

namespace {

// A missing type attribute gives an empty string, which the callers treat as a text field.
// Lower-casing lets them compare with plain literals.
CString FormViewInputType(const Run* element) {
  CString type(element->GetAttribute(ATTR_TYPE, u"", false));
  type.MakeLower();
  return type;
}

// Finds only windows that already have a lasting C++ object and makes no temporary wrapper; any
// other window, or one that is not a form control, gives null.
FormControl* FormViewControl(HWND window) { return dynamic_cast<FormControl*>(CWnd::FromHandlePermanent(window)); }

// One write to the element's script object, made in the object's realm:
// the modal loop that copies a control's value has none entered.
template <class Write>
void WriteElementProperty(Run* element, CorvelDoc* document, Write write) {
  JSContext* cx = GetJSContext();
  // Without a script context or an object for the element there is nothing to write to, and the
  // value is dropped silently.
  JSObject* object = cx ? GetJSObjectForNode(element, document) : nullptr;
  if (!object) return;
  JSAutoRealm realm(cx, object);
  JS::RootedObject target(cx, object);
  // A pending exception left here would surface in whatever script runs next, so a failed write is
  // cleared and goes unreported.
  if (!write(cx, target)) JS_ClearPendingException(cx);
}

void FormViewSetProperty(Run* element, CorvelDoc* document, const char* name, const JS::Value& value) {
  WriteElementProperty(element, document, [&](JSContext* cx, JS::HandleObject target) {
    JS::RootedValue held(cx, value);
    return JS_SetProperty(cx, target, name, held);
  });
}

// The string is created inside the callback, so it is allocated with the object's realm already
// entered. If that fails, the callback returns false and the exception is cleared like any failed
// write.
void FormViewSetText(Run* element, CorvelDoc* document, const char* name, const CString& text) {
  WriteElementProperty(element, document, [&](JSContext* cx, JS::HandleObject target) {
    JSString* string = JSNewStringFromCString(cx, text);
    if (!string) return false;
    JS::RootedValue held(cx, JS::StringValue(string));
    return JS_SetProperty(cx, target, name, held);
  });
}

// Needs a SELECT whose EDITABLE attribute is "true" in any case; an empty attribute does not
// count.
bool FormViewIsEditableSelect(const Run* element) {
  return element->tag == TAG_SELECT &&
         CString(element->GetAttributeByName(u"EDITABLE", u"")).CompareNoCase(u"true") == 0;
}

}  // namespace

// Selects the controls whose typed text is copied when the focus leaves them. An INPUT without a
// type qualifies, while a check box, a radio button or a plain SELECT does not.
bool JSMfcView::CopiesOnBlur(const Run* element) {
  const CString type = FormViewInputType(element);
  return element->tag == TAG_TEXTAREA || FormViewIsEditableSelect(element) ||
         (element->tag == TAG_INPUT && (type.IsEmpty() || type == u"password" || type == u"text" || type == u"file"));
}

JSMfcView::JSMfcView(int mayEdit, int mayOpenDocuments, bool forwardDoubleClicks)
    : mayEdit_(mayEdit), mayOpenDocuments_(mayOpenDocuments), forwardDoubleClicks_(forwardDoubleClicks) {
  SetHideAllVisualAids(true);
}

// Defined here because destroying the timer and request objects through their smart pointers needs
// both complete types, which this file includes.
JSMfcView::~JSMfcView() = default;

// The timers are created by the first script that asks for one. Code that only removes or
// dispatches tests the pointer instead, so it never creates them.
ScriptTimers& JSMfcView::Timers() {
  if (!timers_) timers_ = std::make_unique<ScriptTimers>(this, GetCorvelDocument());
  return *timers_;
}

HttpRequestView& JSMfcView::Requests() {
  if (!requests_) requests_ = std::make_unique<HttpRequestView>(GetCorvelDocument());
  return *requests_;
}

int JSMfcView::AddTimer(const CString& expression, UINT interval, bool once) {
  return Timers().Add(expression, interval, once);
}

// Before the first AddTimer there can be no timer to remove, so the call does nothing.
void JSMfcView::RemoveTimer(int timerId) {
  if (timers_) timers_->Clear(timerId);
}

int JSMfcView::AddHttpRequest(http* request) { return Requests().RegisterRequest(request); }

void JSMfcView::RemoveHttpRequest(int requestId) {
  if (requests_) requests_->UnregisterRequest(requestId);
}

// Script timers get the first look at the id; one they do not recognise belongs to the base view.
void JSMfcView::OnTimer(UINT_PTR id) {
  if (timers_ && timers_->OnTimer(id)) return;
  CZCorvelView::OnTimer(id);
}

void JSMfcView::OnDestroy() {
  // Timers go with the window; requests still running are stopped and
  // freed without their callbacks.
  timers_.reset();
  requests_.reset();
  // With no focused element, CommitFocusedControl and FireFocusAgain return at once, so neither
  // can reach a Run during or after the teardown.
  hover_ = nullptr;
  focused_ = nullptr;
  CZCorvelView::OnDestroy();
}

// The base class takes the new size first, so onResize runs afterwards. A size message can arrive
// before there is a script document, hence both checks.
void JSMfcView::OnSize(UINT type, int cx, int cy) {
  CZCorvelView::OnSize(type, cx, cy);
  if (GetJSCurrentDocument() && GetCorvelDocument()) FireEvent(nullptr, u"onResize", nullptr);
}

JSMfcDoc* JSMfcView::UIDocument() { return AsJSMfcDoc(GetCorvelDocument()); }

void JSMfcView::OnInitialUpdate() {
  if (JSMfcDoc* document = UIDocument()) document->OpenUIDocument();
  CZCorvelView::OnInitialUpdate();
}

// Runs the handler in the element's attribute of that name; a null element stands for the body.
// Layout and repaint follow even when there is no handler. The error text is written only on
// failure, so the caller must initialise it.
void JSMfcView::FireEvent(Run* element, const CString& eventName, CString* errorText) {
  if (!eventsEnabled_) return;
  CorvelDoc* document = GetCorvelDocument();
  if (!document) return;
  Run* body = document->GetBodyRun();
  if (!element || (element == body && eventName.CompareNoCase(u"onLoad") == 0)) {
    if (JSMfcDoc* ui = UIDocument()) ui->OpenUIDocument();
    // The body is read again after the open, so a null element resolves to the body as it stands
    // then.
    body = document->GetBodyRun();
    if (!element) element = body;
  }
  // An event name without an attribute id gives 0 and skips the lookup, as does a document that
  // has no body.
  const int attr = element ? AttrNameToId(eventName, false, false) : 0;
  const char16_t* handler = attr ? element->GetAttribute(attr, nullptr, false) : nullptr;
  if (handler && *handler) {
    JSMfcDoc* ui = UIDocument();
    CString result;
    // A handler on the body is evaluated without an element; for all others the element is passed
    // along. The view's two permissions travel with each evaluation.
    const int code = JSEvaluateInDocument(element == body ? nullptr : element, document, handler,
                                          ui ? ui->GetName() : CString(), CString(), 1, eventName, &result, 0,
                                          mayEdit_ != 0, mayOpenDocuments_ != 0, true, true, 0, false);
    if (code == kJSEvalFailed) {
      if (!result.IsEmpty()) ::MessageBoxW(m_hWnd, result, u"", MB_ICONHAND | MB_OK);
      if (errorText) *errorText = result;
    }
  }
  // The handler may have closed the window, so the handle is tested again before anything is laid
  // out or drawn.
  if (m_hWnd) {
    FlushPendingLayout();
    Invalidate();
  }
}

// Goes from a window to its Run. The edit or list part inside a drop-down has no Run of its own,
// so its parent is tried and the drop-down's Run returned; a child of any other control gives
// null.
Run* JSMfcView::ControlRun(HWND control) {
  if (!control) return nullptr;
  if (auto* run = static_cast<Run*>(::GetPropW(control, kCreatorRunProperty))) return run;
  const HWND parent = ::GetParent(control);
  FormControl* combo = parent ? FormViewControl(parent) : nullptr;
  if (combo && (combo->kind == kFormDropDown || combo->kind == kFormEditableDropDown)) return combo->creatorRun;
  return nullptr;
}

// The reverse of ControlRun, by a search through the direct children. Elements that have no
// window, such as the body, give null.
HWND JSMfcView::ControlOf(Run* element) {
  if (!element || !m_hWnd) return nullptr;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::GetPropW(child, kCreatorRunProperty) == element) return child;
  return nullptr;
}

ViewItem* JSMfcView::ItemOfRun(Run* run) {
  ViewBlockList* top = run ? GetBlockList() : nullptr;
  ViewBlockList* list = top ? top->FindListForRun(run) : nullptr;
  // The conditional yields a copy of the block list, or an empty one when the run is in no list,
  // and the loop keeps that copy alive to its end.
  for (ViewBlock* block : list ? list->blocks : std::vector<ViewBlock*>()) {
    for (ViewItem* item : block->items)
      if (item->run == run) return item;
  }
  return nullptr;
}

// Carries values from the document to the controls, the opposite way to UpdateDOMFromControl.
// Children without a Run, or whose item is not a form item, are left alone.
void JSMfcView::ShowDocumentValues() {
  if (!m_hWnd) return;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ViewItem* item = ItemOfRun(static_cast<Run*>(::GetPropW(child, kCreatorRunProperty)));
    if (item && item->IsType(kItemForm)) static_cast<ViewItemForm*>(item)->RefreshFromDocument();
  }
}

std::vector<Run*> JSMfcView::BodyRuns() {
  std::vector<Run*> runs;
  CorvelDoc* document = GetCorvelDocument();
  Run* body = document ? document->GetBodyRun() : nullptr;
  if (!body) return runs;
  // Walks the tree depth first without recursion, parents before children. For a body holding a
  // form with a and b, then a paragraph, the order is form, a, b, paragraph.
  for (Run* run = body->GetFirstChild(); run;) {
    runs.push_back(run);
    if (run->IsContainer() && run->GetFirstChild()) {
      run = run->GetFirstChild();
      continue;
    }
    while (run && run != body && !run->GetNextSibling()) run = run->GetParent();
    // The climb stops at the nearest ancestor with a next sibling; reaching the body means the
    // walk is over. After b it climbs to the form and goes on to the paragraph.
    run = run && run != body ? run->GetNextSibling() : nullptr;
  }
  return runs;
}

// Filters the document walk by the runs that have a window, because Tab must follow document order
// and the window order need not match it.
std::vector<Run*> JSMfcView::FormElements() {
  std::vector<Run*> elements;
  if (!m_hWnd) return elements;
  std::unordered_map<Run*, bool> shown;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (auto* run = static_cast<Run*>(::GetPropW(child, kCreatorRunProperty))) shown[run] = true;
  for (Run* run : BodyRuns())
    if (shown.count(run)) elements.push_back(run);
  return elements;
}

void JSMfcView::LinkLabel(Run* label, HWND control) { labelLinks_.emplace_back(label, control); }

// Takes a virtual key code, which for letters is the upper-case character. Only the attribute's
// first character counts, tried in both cases: "n" matches 'N' through its upper-case form. The
// first linked label that matches wins.
bool JSMfcView::ActivateLabelKey(int key) {
  for (const auto& [label, control] : labelLinks_) {
    const char16_t* accessKey = label->GetAttribute(ATTR_ACCESSKEY, nullptr, false);
    // A link whose control window is gone is passed over, so a later label with the same key can
    // still act.
    if (!accessKey || !*accessKey || !::IsWindow(control)) continue;
    const auto letter = static_cast<wint_t>(*accessKey);
    if (static_cast<int>(std::towupper(letter)) != key && static_cast<int>(std::towlower(letter)) != key) continue;
    ClickControl(control);
    return true;
  }
  return false;
}

// Copies what the control shows into the element, choosing the property by tag and input type. It
// fires no event; callers do that afterwards.
void JSMfcView::UpdateDOMFromControl(HWND control, Run* element) {
  FormControl* form = FormViewControl(control);
  CorvelDoc* document = GetCorvelDocument();
  if (!form || !element || !document) return;
  CString text;
  form->GetWindowText(text);
  const JSProgramWriteScope write;
  switch (element->tag) {
    case TAG_INPUT: {
      const CString type = FormViewInputType(element);
      if (type.IsEmpty() || type == u"password" || type == u"text") {
        FormViewSetText(element, document, "value", text);
      } else if (type == u"file") {
        // A file control is made of parts, and the path is in its edit part; the control's own
        // text is used only if that part is missing.
        auto* file = dynamic_cast<FormItemFile*>(form);
        if (file && file->edit) file->edit->GetWindowText(text);
        FormViewSetText(element, document, "value", text);
      } else if (type == u"checkbox") {
        FormViewSetProperty(element, document, "checked", JS::BooleanValue(form->GetCheck() != 0));
      } else if (type == u"radio") {
        FormViewSetProperty(element, document, "checked", JS::BooleanValue(true));
      } else if (type == u"qvcolorbutton") {
        auto* button = dynamic_cast<FormItemColorButton*>(form);
        CString value;
        // The value -1 means no colour has been chosen, and the element then gets an empty string.
        if (button && button->color != static_cast<COLORREF>(-1))
          FormatHTMLColor(HTMLColor{GetRValue(button->color), GetGValue(button->color), GetBValue(button->color), 0},
                          value);
        FormViewSetText(element, document, "value", value);
      }
      break;
    }
    case TAG_TEXTAREA: FormViewSetText(element, document, "value", text); break;
    case TAG_SELECT: {
      const bool comboBox = form->kind == kFormDropDown || form->kind == kFormEditableDropDown;
      // A selection below 0 means the typed text is not one of the options. Typing "Teal" into a
      // list without it sets editText to "Teal" and then selectedIndex to -1.
      if (comboBox && FormViewIsEditableSelect(element) && form->GetCurSel() < 0)
        FormViewSetText(element, document, "editText", text);
      if (form->kind == kFormMultiListBox) {
        // Each option's own flag: the list may hold several.
        int index = 0;
        // Rows are matched to options by position, so the list must hold one row per OPTION in
        // document order.
        for (Run* option : ElementsBelow(element, {TAG_OPTION}))
          FormViewSetProperty(option, document, "selected", JS::BooleanValue(form->GetSel(index++)));
      } else {
        FormViewSetProperty(element, document, "selectedIndex", JS::Int32Value(form->GetCurSel()));
      }
      break;
    }
    case TAG_QV_TREECONTROL: CopyTreeSelection(*document, element, form); break;
    default: break;
  }
}

// Trees keep their selection as attributes on the nodes, not as a script property, so this edits
// the document. Clicking About while Home is selected sets the attribute on About and removes it
// from Home.
void JSMfcView::CopyTreeSelection(CorvelDoc& document, Run* tree, FormControl* control) {
  auto* treeControl = dynamic_cast<FormItemTree*>(control);
  // Without an inner tree there is no selection to read; going on would strip the attribute from
  // every node.
  if (!treeControl || !treeControl->TreeView()) return;
  const std::vector<Run*> chosen = treeControl->SelectedNodes();
  RunAttributeEdit edit(document, tree);
  for (Run* node : ElementsBelow(tree, {TAG_QV_TREENODE})) {
    if (std::find(chosen.begin(), chosen.end(), node) != chosen.end())
      edit.Set(node, ATTR_SELECTED, u"selected");
    else if (node->GetAttribute(ATTR_SELECTED, nullptr, false))
      edit.Remove(node, ATTR_SELECTED);
  }
}

// The tree's own messages carry the tree window in lParam and, for a row, the node's Run in
// wParam.
LRESULT JSMfcView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kFormTreeRowExpanded:
    case kFormTreeRowCollapsed:
      OnTreeRowToggled(reinterpret_cast<HWND>(lParam), reinterpret_cast<Run*>(wParam), message == kFormTreeRowExpanded);
      return 0;
    case kFormTreeColumnsResized: OnTreeColumnsResized(reinterpret_cast<HWND>(lParam)); return 0;
    default: return CZCorvelView::WindowProc(message, wParam, lParam);
  }
}

void JSMfcView::OnTreeRowToggled(HWND tree, Run* node, bool expanded) {
  Run* element = ControlRun(tree);
  CorvelDoc* document = GetCorvelDocument();
  if (!element || !node || !document) return;
  // The edit is a temporary that ends with this statement, so the new state is complete before the
  // handler runs.
  RunAttributeEdit(*document, element).Set(node, ATTR_STATE, expanded ? u"expanded" : u"collapsed");
  FireEvent(element, expanded ? u"onNodeExpand" : u"onNodeCollapse", nullptr);
}

void JSMfcView::OnTreeColumnsResized(HWND tree) {
  Run* element = ControlRun(tree);
  auto* control = dynamic_cast<FormItemTree*>(FormViewControl(tree));
  CorvelDoc* document = GetCorvelDocument();
  if (!element || !control || !control->TreeView() || !document) return;
  const std::vector<int> widths = control->TreeView()->ColumnWidths();
  RunAttributeEdit edit(*document, element);
  size_t column = 0;
  for (Run* definition : ElementsBelow(element, {TAG_QV_TREECOLUMN})) {
    CString width;
    // Columns are matched to widths by position, and a definition beyond the last width gets 0:
    // widths 120 and 60 with three definitions give 120, 60 and 0.
    width.Format(u"%d", column < widths.size() ? widths[column] : 0);
    edit.Set(definition, ATTR_WIDTH, width);
    ++column;
  }
}

// Copies the value and fires onBlur while the focus stays where it is. Unlike a focus change, it
// copies every kind of control, not just the text ones.
void JSMfcView::CommitFocusedControl() {
  Run* element = focused_;
  if (!element) return;
  // Null while the handler runs: a nested commit returns at once, and a focus change made by the
  // handler finds nothing to blur.
  focused_ = nullptr;
  UpdateDOMFromControl(ControlOf(element), element);
  FireEvent(element, u"onBlur", nullptr);
  focused_ = element;
  // Tells the next FocusElement that this element has had its onBlur, so leaving it does not fire
  // a second one.
  commitDone_ = true;
}

// Needed because FocusElement returns early for the element that already has the focus.
void JSMfcView::FireFocusAgain() {
  if (focused_) FireEvent(focused_, u"onFocus", nullptr);
}

// The element being left is copied and blurred before the new one is recorded and gets onFocus. A
// repeated call for the same element does nothing, so several notices of one focus change are
// harmless.
void JSMfcView::FocusElement(Run* element) {
  if (element == focused_) return;
  if (focused_ && !commitDone_) {
    Run* left = focused_;
    focused_ = nullptr;
    if (CopiesOnBlur(left)) UpdateDOMFromControl(ControlOf(left), left);
    if (GetJSCurrentDocument()) FireEvent(left, u"onBlur", nullptr);
  }
  commitDone_ = false;
  // Taken after the old element's onBlur, whose script may have changed this control, and before
  // onFocus can change it.
  selectionSnapshot_ = SelectionOf(ControlOf(element));
  focused_ = element;
  FireEvent(element, u"onFocus", nullptr);
}

bool JSMfcView::IsTabStop(HWND control) {
  if (!control || !::IsWindowEnabled(control)) return false;
  // A hidden parent makes every child read as invisible, so the control's own visibility counts
  // only while the form itself is shown.
  if (!::IsWindowVisible(control) && ::IsWindowVisible(m_hWnd)) return false;
  FormControl* form = FormViewControl(control);
  if (!form) return false;
  switch (form->kind) {
    // Of the radio buttons only a checked one is a stop.
    case kFormRadio: return form->GetCheck() != 0;
    case kFormColorButton: return false;
    case kFormImage: {
      auto* image = static_cast<FormItemImage*>(form);
      // A negative number on either side means no paging, and the image is a stop. With page 1
      // current, images of pages 0 and 2 are skipped.
      return image->pageNumber < 0 || currentPage_ < 0 || image->pageNumber == currentPage_;
    }
    case kFormParameterList: return form->GetCount() > 0;
    default: return true;
  }
}

// Returns 1 once a control has taken the focus and 0 if none could. The button result is set only
// when that control is a push button, and is null otherwise.
int JSMfcView::MoveFocus(HWND current, bool backwards, bool wrap, HWND* button) {
  if (button) *button = nullptr;
  const std::vector<Run*> elements = FormElements();
  const int count = static_cast<int>(elements.size());
  if (count == 0) return 0;
  Run* currentRun = ControlRun(current);
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (elements[static_cast<size_t>(i)] == currentRun) at = i;
  const int step = backwards ? -1 : 1;
  // If the current window is not one of the form's controls, the search starts at the first
  // element, or at the last when going backwards.
  const int start = at < 0 ? (backwards ? count - 1 : 0) : at + step;
  for (int n = 0; n < count; ++n) {
    int i = start + step * n;
    if (i < 0 || i >= count) {
      if (!wrap || at < 0) break;
      // With three elements, going forward from index 2 turns 3 into 0, and going back from 0
      // turns -1 into 2. The last try is the starting element itself.
      i = (i + count) % count;
    }
    HWND control = ControlOf(elements[static_cast<size_t>(i)]);
    if (!IsTabStop(control)) continue;
    FocusControl(control);
    FormControl* form = FormViewControl(control);
    if (button && form && form->kind == kFormButton) *button = control;
    return 1;
  }
  return 0;
}

void JSMfcView::FocusControl(HWND control) {
  Run* element = ControlRun(control);
  if (!element) return;
  ::SetFocus(control);
  FormControl* form = FormViewControl(control);
  if (form && (form->kind == kFormText || form->kind == kFormPassword || form->kind == kFormTextArea))
    ::SendMessageW(control, EM_SETSEL, 0, -1);
  // Setting the focus may already have brought a notice that called FocusElement; this second call
  // then returns at once.
  FocusElement(element);
}

// The id tells only what kind of control sent the notice; which one it was comes from the window
// in lParam. Field notices that are not handled go on to the base class.
BOOL JSMfcView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  const auto control = reinterpret_cast<HWND>(lParam);
  switch (id) {
    case kFormIdTree: return OnTreeNotice(code, control);
    case kFormIdListBox: return OnListNotice(code, control);
    case kFormIdComboBox: return OnComboNotice(code, control);
    case kFormIdButton:
    case kFormIdImage:
    case kFormIdFileEdit:
    case kFormIdFileButton:
    case kFormIdColorButton:
      if (OnFieldNotice(id, code, control)) return TRUE;
      break;
    default: break;
  }
  return CZCorvelView::OnCommand(wParam, lParam);
}

BOOL JSMfcView::OnTreeNotice(int code, HWND tree) {
  switch (code) {
    case kTreeGotFocusCode:
      if (Run* element = ControlRun(tree)) FocusElement(element);
      return TRUE;
    case kTreeLostFocusCode:
      // The focus going to another control of the form blurs the tree there.
      return TRUE;
    case kTreeActivatedCode: {
      // If the tree does not hold the focus, the activation is credited to the control of the
      // focused element.
      HWND control = tree && ::GetFocus() == tree ? tree : ControlOf(focused_);
      Run* element = ControlRun(control);
      if (!element) return TRUE;
      // Runs first so that the element being left gets its onBlur before the tree's change is
      // reported.
      if (control == tree) FocusElement(element);
      // The selection goes into the document before onChange, so a handler reading selectedNodes
      // sees the node just clicked.
      UpdateDOMFromControl(ControlOf(element), element);
      FireEvent(element, u"onChange", nullptr);
      return TRUE;
    }
    default: return TRUE;
  }
}
