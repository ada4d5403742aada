/*
 * Runs the child windows behind form fields such as buttons, edits, lists, images and file
 * pickers. A control is either live, meaning a system control class created because its host is a
 * script form, or painted here by PaintContent. Setters keep their own copy of the state and pass
 * it on to a live window, while getters such as GetCurSel ask the live window, which the user may
 * have changed. WindowProc routes mouse input to the view or the script form, and Forget takes the
 * window's properties and map entry away before the handle goes.
 */
#include "engine/layout/forms/form_controls.h"

#include <algorithm>

#include "engine/layout/forms/child_window_item_map.h"
#include "engine/layout/forms/form_item_kind.h"
#include "engine/layout/items/layer_pos.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "platform/afx/window_dc.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/dlg/control_styles.h"
#include "platform/gdi/afxgdi.h"

namespace {

constexpr DWORD kEditWantReturn = 0x1000;
constexpr DWORD kDefPushButton = 0x1;
constexpr COLORREF kFaceColor = RGB(0xF0, 0xF0, 0xF0);

FormHostView* HostOfWindow(HWND window) {
  return window ? dynamic_cast<FormHostView*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }

// Colours are stored as window property handles; the mask keeps the 24 colour bits.
COLORREF PlainColor(HANDLE value) { return static_cast<COLORREF>(reinterpret_cast<ULONG_PTR>(value)) & 0xFFFFFF; }

bool Swallows(const CString& answer) { return FormTextIs(answer, u"false") || answer == u"0"; }

// The closed drop-down's button: a face with a small down arrow.
void PaintDropButton(CDC& dc, const RECT& button) {
  dc.FillSolidRect(&button, kFaceColor);
  const int middle = (button.left + button.right) / 2;
  const int top = (button.top + button.bottom) / 2 - 2;
  for (int row = 0; row < 4; ++row) {
    const RECT line{middle - 3 + row, top + row, middle + 4 - row, top + row + 1};
    dc.FillSolidRect(&line, RGB(0, 0, 0));
  }
}

// A script form's dialog gives the access keys of its buttons itself: the
// toolkit's own mnemonics would take the keys first.
CString WithoutMnemonics(const CString& caption) {
  CString plain;
  for (int i = 0; i < caption.GetLength(); ++i) {
    if (caption[i] != u'&') {
      plain += caption[i];
    } else if (i + 1 < caption.GetLength() && caption[i + 1] == u'&') {
      // A doubled ampersand stands for a literal one and must stay doubled, while a single one is
      // dropped: "&Save && Exit" gives "Save && Exit".
      plain += u"&&";
      ++i;
    }
  }
  return plain;
}

}  // namespace

// Looks one level past the parent, because the parts of a file control sit inside that control and
// not directly in the host.
FormHostView* FormHostOf(HWND window) {
  HWND parent = window ? ::GetParent(window) : nullptr;
  if (FormHostView* host = HostOfWindow(parent)) return host;
  return HostOfWindow(parent ? ::GetParent(parent) : nullptr);
}

// Covers a control deleted while its window still exists; otherwise the map would keep an entry
// for a dead handle.
FormControl::~FormControl() {
  if (m_hWnd) Forget();
}

// Null marks the kinds without a system class here; CreateControl then leaves them to PaintContent
// even in a script form.
const char16_t* FormControl::LiveClass() const {
  switch (kind) {
    case kFormButton:
    case kFormRadio:
    case kFormCheckBox: return u"Button";
    case kFormText:
    case kFormPassword:
    case kFormTextArea: return u"Edit";
    case kFormDropDown:
    case kFormEditableDropDown: return u"ComboBox";
    case kFormListBox:
    case kFormMultiListBox: return u"ListBox";
    default: return nullptr;
  }
}

UINT FormControl::ListMessage(UINT listBox, UINT comboBox) const {
  return kind == kFormDropDown || kind == kFormEditableDropDown ? comboBox : listBox;
}

// The host decides between live and painted, so it is looked up from the given parent before the
// window exists.
bool FormControl::CreateControl(DWORD exStyle, DWORD style, const CString& text, const RECT& r, HWND parent, int id) {
  FormHostView* host = HostOfWindow(parent);
  if (!host && HostFromGrandparent() && parent) host = HostOfWindow(::GetParent(parent));
  const char16_t* liveClass = host && host->IsScriptForm() ? LiveClass() : nullptr;
  if (liveClass) pl::RegisterStandardControls();
  // Set before CreateEx, since WindowProc reads it for messages that arrive during creation; a
  // failed creation takes it back.
  live_ = liveClass != nullptr;
  const bool button = liveClass && CString(liveClass) == u"Button";
  if (!CreateEx(exStyle, liveClass, button ? WithoutMnemonics(text) : text, style | WS_CHILD, r.left, r.top,
                r.right - r.left, r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)))) {
    live_ = false;
    return false;
  }
  ::SetPropW(m_hWnd, kCreatorRunProperty, creatorRun);
  return true;
}

void FormControl::SetCheck(int check) {
  check_ = check;
  if (live_ && m_hWnd) SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
  if (m_hWnd && redraw_) Invalidate();
}

// A click can change a live button without SetCheck, so check_ may be stale there.
int FormControl::GetCheck() const { return live_ && m_hWnd ? static_cast<int>(SendMessage(BM_GETCHECK)) : check_; }

int FormControl::AddString(const CString& text) {
  // strings_, selected_ and itemData_ grow and clear together, so one index fits all three.
  strings_.push_back(text);
  selected_.push_back(0);
  itemData_.push_back(0);
  if (live_ && m_hWnd)
    SendMessage(ListMessage(LB_ADDSTRING, CB_ADDSTRING), 0, reinterpret_cast<LPARAM>(text.GetString()));
  if (m_hWnd && redraw_) Invalidate();
  return GetCount() - 1;
}

void FormControl::ResetContent() {
  strings_.clear();
  selected_.clear();
  itemData_.clear();
  current_ = -1;
  top_ = 0;
  if (live_ && m_hWnd) SendMessage(ListMessage(LB_RESETCONTENT, CB_RESETCONTENT));
  if (m_hWnd && redraw_) Invalidate();
}

// An index out of range becomes -1, which clears the choice in a live single-choice list or combo
// box. LB_SETCURSEL doesn't serve multi-choice lists, so there the row is added to those already
// selected.
void FormControl::SetCurSel(int index) {
  current_ = index >= 0 && index < GetCount() ? index : -1;
  if (current_ >= 0 && kind != kFormMultiListBox) std::fill(selected_.begin(), selected_.end(), 0);
  if (current_ >= 0) selected_[static_cast<size_t>(current_)] = 1;
  if (!live_ || !m_hWnd) return;
  if (kind == kFormMultiListBox) {
    if (current_ >= 0) SendMessage(LB_SETSEL, TRUE, current_);
  } else {
    SendMessage(ListMessage(LB_SETCURSEL, CB_SETCURSEL), static_cast<WPARAM>(current_));
  }
}

// LB_GETCURSEL isn't meant for a multi-choice list, so its caret row stands in. LB_ERR and CB_ERR
// are negative and come back as -1.
int FormControl::GetCurSel() const {
  if (!live_ || !m_hWnd) return current_;
  const UINT message = kind == kFormMultiListBox ? LB_GETCARETINDEX : ListMessage(LB_GETCURSEL, CB_GETCURSEL);
  const auto index = static_cast<int>(SendMessage(message));
  return index < 0 ? -1 : index;
}

void FormControl::SetSel(int index, bool on) {
  if (index < 0 || index >= GetCount()) return;
  selected_[static_cast<size_t>(index)] = on ? 1 : 0;
  if (live_ && m_hWnd && kind == kFormMultiListBox) SendMessage(LB_SETSEL, on ? TRUE : FALSE, index);
}

bool FormControl::GetSel(int index) const {
  if (index < 0 || index >= GetCount()) return false;
  // Combo boxes know no LB_GETSEL, so drop-downs answer from selected_. Testing for more than 0
  // also turns LB_ERR into false.
  if (live_ && m_hWnd && kind != kFormDropDown && kind != kFormEditableDropDown)
    return SendMessage(LB_GETSEL, static_cast<WPARAM>(index)) > 0;
  return selected_[static_cast<size_t>(index)] != 0;
}

void FormControl::SetTopIndex(int index) {
  // For an empty list the upper bound is raised to 0, because std::clamp needs it no lower than
  // the lower bound.
  top_ = std::clamp(index, 0, std::max(0, GetCount() - 1));
  if (live_ && m_hWnd && kind != kFormDropDown && kind != kFormEditableDropDown)
    SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(top_));
}

int FormControl::GetTopIndex() const {
  if (live_ && m_hWnd && kind != kFormDropDown && kind != kFormEditableDropDown)
    return static_cast<int>(SendMessage(LB_GETTOPINDEX));
  return top_;
}

void FormControl::LimitText(int chars) {
  limit_ = chars;
  if (live_ && m_hWnd) SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(chars));
}

void FormControl::SetItemData(int index, int value) {
  if (index >= 0 && index < GetCount()) itemData_[static_cast<size_t>(index)] = value;
}

int FormControl::GetItemData(int index) const {
  return index >= 0 && index < GetCount() ? itemData_[static_cast<size_t>(index)] : 0;
}

// The handle is kept, not the font behind it, and PaintContent selects it at each paint, so the
// font must stay alive as long as the control uses it.
void FormControl::SetFont(HFONT font) {
  font_ = font;
  if (live_ && m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw_ ? TRUE : FALSE);
  if (m_hWnd && redraw_) Invalidate();
}

// Holds back only the repaints this class asks for; state messages to a live window still go out.
// Switching on repaints once, to show what changed meanwhile.
void FormControl::SetRedraw(bool on) {
  redraw_ = on;
  if (on && m_hWnd) Invalidate();
}

// Leaves the colours on the window, where PaintContent reads them. A use value of 1 applies the
// colour; a back value of 2 leaves the background unfilled. Zero is stored as a null handle and
// reads the same as a missing property.
void FormControl::SetColorProperties(int useBack, COLORREF back, int useText, COLORREF text) {
  if (!m_hWnd) return;
  auto put = [this](const char16_t* name, ULONG_PTR value) {
    ::SetPropW(m_hWnd, name, reinterpret_cast<HANDLE>(value));
  };
  put(kUseBackColorProperty, static_cast<ULONG_PTR>(useBack));
  put(kBackColorProperty, back);
  put(kUseTextColorProperty, static_cast<ULONG_PTR>(useText));
  put(kTextColorProperty, text);
}

void FormControl::RemoveColorProperties() {
  if (!m_hWnd) return;
  for (const char16_t* name : {kUseBackColorProperty, kBackColorProperty, kUseTextColorProperty, kTextColorProperty})
    ::RemovePropW(m_hWnd, name);
}

// Needs a handle that is still valid. Both WM_DESTROY and the destructor can lead here; a repeat
// finds nothing to remove.
void FormControl::Forget() {
  ::RemovePropW(m_hWnd, kCreatorRunProperty);
  RemoveColorProperties();
  ChildWindowItemMap::Instance().Remove(m_hWnd);
}

FormHostView* FormControl::Host() const {
  if (!m_hWnd) return nullptr;
  return HostFromGrandparent() ? FormHostOf(m_hWnd) : HostOfWindow(::GetParent(m_hWnd));
}

// True also means that Host() is not null, which callers count on when they use it right after.
bool FormControl::InScriptForm() const {
  FormHostView* host = Host();
  return host && host->IsScriptForm();
}

// True means the message is used up, and WindowProc skips the default handling.
bool FormControl::OnScriptFormMouse(UINT, WPARAM, LPARAM) { return false; }

LRESULT FormControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && !live_) {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    PaintContent(dc, client);
    return 0;
  }
  if (message == WM_DESTROY) Forget();
  if (message == WM_SETTEXT && live_ && LiveClass() == CString(u"Button") && lParam) {
    // Captions set later need the same stripping as in CreateControl. The string must live until
    // the call returns, as its buffer is the new lParam.
    const CString plain = WithoutMnemonics(reinterpret_cast<const char16_t*>(lParam));
    return CWnd::WindowProc(message, wParam, reinterpret_cast<LPARAM>(plain.GetString()));
  }
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) OnFocusChange(message == WM_SETFOCUS);
  if (IsMouseMessage(message)) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Outside a script form the view handles the mouse, and the control's default handling is
    // skipped.
    if (!InScriptForm()) {
      ForwardMouseToView(this, message, wParam, point);
      return 0;
    }
    // The view hears of the left press first, and the control still handles it afterwards; file
    // controls and trees are left out of this.
    if (message == WM_LBUTTONDOWN && kind != kFormFile && kind != kFormTree)
      ForwardMouseToView(this, message, wParam, point);
    if (OnScriptFormMouse(message, wParam, lParam)) return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void FormControl::PaintContent(CDC& dc, const RECT& client) {
  const bool ownBack = reinterpret_cast<ULONG_PTR>(::GetPropW(m_hWnd, kUseBackColorProperty)) == 1;
  // The range test depends on the numeric order of the kinds from kFormText to kFormMultiListBox.
  // These get a white background, the others the face colour.
  const bool field = kind >= kFormText && kind <= kFormMultiListBox;
  const COLORREF back =
      ownBack ? PlainColor(::GetPropW(m_hWnd, kBackColorProperty)) : (field ? RGB(255, 255, 255) : kFaceColor);
  if (reinterpret_cast<ULONG_PTR>(::GetPropW(m_hWnd, kUseBackColorProperty)) != 2) dc.FillSolidRect(&client, back);
  if (reinterpret_cast<ULONG_PTR>(::GetPropW(m_hWnd, kUseTextColorProperty)) == 1)
    ::SetTextColor(dc.m_hDC, PlainColor(::GetPropW(m_hWnd, kTextColorProperty)));
  ::SetBkMode(dc.m_hDC, TRANSPARENT);
  // Selected before GetTextMetrics, so that row heights follow the font. The old font goes back at
  // the end, since a font must not be deleted while a DC holds it.
  HGDIOBJ oldFont = font_ ? ::SelectObject(dc.m_hDC, font_) : nullptr;
  CString text;
  GetWindowText(text);
  RECT inner{client.left + 2, client.top + 1, client.right - 2, client.bottom - 1};
  TEXTMETRICW tm{};
  dc.GetTextMetrics(&tm);
  switch (kind) {
    case kFormRadio:
    case kFormCheckBox: {
      const int box = std::min<int>(client.bottom - client.top, 13);
      RECT mark{client.left, client.top, client.left + box, client.top + box};
      dc.FillSolidRect(&mark, RGB(0, 0, 0));
      RECT hole{mark.left + 1, mark.top + 1, mark.right - 1, mark.bottom - 1};
      dc.FillSolidRect(&hole, check_ ? RGB(0, 0, 0) : RGB(255, 255, 255));
      break;
    }
    case kFormPassword: text = CString(u'*', text.GetLength()); [[fallthrough]];
    case kFormText:
    case kFormTextArea: ::DrawTextW(dc.m_hDC, text, text.GetLength(), &inner, DT_LEFT | DT_TOP | DT_NOPREFIX); break;
    case kFormDropDown:
    case kFormEditableDropDown: {
      // The chosen row wins over the window text, which shows only while nothing is chosen.
      if (current_ >= 0) text = strings_[static_cast<size_t>(current_)];
      const int arrow = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), client.right - client.left);
      inner.right = std::max(inner.left, client.right - arrow);
      ::DrawTextW(dc.m_hDC, text, text.GetLength(), &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      PaintDropButton(dc, RECT{client.right - arrow, client.top, client.right, client.bottom});
      break;
    }
    case kFormListBox:
    case kFormMultiListBox:
    case kFormParameterList:
    case kFormTree:
      // Starts at the scrolled row and stops once a row would begin below the inner area, so the
      // last one may be cut off.
      for (int i = top_; i < GetCount() && inner.top < inner.bottom; ++i) {
        const CString& row = strings_[static_cast<size_t>(i)];
        if (selected_[static_cast<size_t>(i)]) {
          RECT band{client.left + 1, inner.top, client.right - 1, inner.top + tm.tmHeight};
          dc.FillSolidRect(&band, RGB(0xCC, 0xCC, 0xCC));
        }
        ::DrawTextW(dc.m_hDC, row, row.GetLength(), &inner, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        inner.top += tm.tmHeight;
      }
      break;
    case kFormColorButton: {
      // The chosen colour as a swatch; none leaves the face empty.
      const COLORREF chosen = static_cast<FormItemColorButton*>(this)->color;
      const RECT swatch{client.left + 4, client.top + 4, client.right - 4, client.bottom - 4};
      if (chosen != static_cast<COLORREF>(-1) && !RectIsEmpty(swatch)) dc.FillSolidRect(&swatch, chosen);
      break;
    }
    // Without DT_NOPREFIX an ampersand underlines the access key; the field texts above show it as
    // it is.
    default: ::DrawTextW(dc.m_hDC, text, text.GetLength(), &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE); break;
  }
  if (kind != kFormRadio && kind != kFormCheckBox && kind != kFormImage) {
    CBrush frame;
    frame.CreateSolidBrush(RGB(0x80, 0x80, 0x80));
    dc.FrameRect(&client, &frame);
  }
  if (oldFont) ::SelectObject(dc.m_hDC, oldFont);
}

// Moves the point from the control's client area to the target's by way of the screen: 5,5 in a
// control whose client area starts at 100,40 arrives as 105,45. A button whose parent is no host,
// as in a file control, sends to the grandparent.
void ForwardMouseToView(CWnd* control, UINT message, WPARAM flags, POINT point) {
  if (!control || !control->m_hWnd) return;
  HWND target = ::GetParent(control->m_hWnd);
  if (dynamic_cast<FormItemButton*>(control) && !HostOfWindow(target) && target) target = ::GetParent(target);
  if (!target) return;
  ::ClientToScreen(control->m_hWnd, &point);
  ::ScreenToClient(target, &point);
  ::SendMessageW(target, message, flags, MAKELPARAM(point.x, point.y));
}

// Lets the form's script see the left press and release before the button does. When the handler
// call succeeds and answers false or 0, TRUE keeps the message from the button.
BOOL FormItemButton::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd || (msg->message != WM_LBUTTONDOWN && msg->message != WM_LBUTTONUP) || !InScriptForm())
    return FALSE;
  const bool down = msg->message == WM_LBUTTONDOWN;
  CString answer;
  return Host()->RunFormEventHandler(creatorRun, down ? u"mousedown" : u"mouseup", down ? u"onMouseDown" : u"onMouseUp",
                                     *msg, &answer) &&
                 Swallows(answer)
             ? TRUE
             : FALSE;
}

// Moves the default-button look with the focus. The low four style bits hold the button type, and
// types other than the two push buttons are left alone. A live button takes the change by
// BM_SETSTYLE, a painted one in its style bits.
void FormItemButton::OnFocusChange(bool gained) {
  const DWORD type = GetStyle() & 0xF;
  if (!InScriptForm() || (type != kFormStylePushButton && type != kDefPushButton)) return;
  if (IsLive())
    SendMessage(BM_SETSTYLE, gained ? kDefPushButton : kFormStylePushButton, TRUE);
  else
    ModifyStyle(gained ? 0 : kDefPushButton, gained ? kDefPushButton : 0);
  Invalidate();
}

FormItemImage::FormItemImage(Run* creator, int formKind) : FormControl(creator, formKind) {
  const char16_t* onClick = creator ? creator->GetAttribute(ATTR_ONCLICK, nullptr, false) : nullptr;
  if (!onClick) return;
  const CString text(onClick);
  const int call = text.Find(u"showPageNum(");
  if (call < 0) return;
  // 12 is the length of the search text. _wtoi stops at the first character that is no digit, so
  // "showPageNum(3)" gives 3, and a call without a number gives 0.
  CString rest = text.Mid(call + 12);
  rest.Trim();
  pageNumber = rest.IsEmpty() ? 0 : _wtoi(rest);
}

void FormItemImage::OnFocusChange(bool gained) {
  if (!InScriptForm()) return;
  if (gained) {
    if (pageNumber >= 0) Host()->OnPageNumberFocus(pageNumber);
    return;
  }
  // The focus frame inside the picture goes with the focus.
  RECT r;
  GetWindowRect(&r);
  // Only the corner needs converting to the parent's coordinates; the size stays the same.
  POINT corner{r.left, r.top};
  ::ScreenToClient(::GetParent(m_hWnd), &corner);
  const RECT area{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
  ::InvalidateRect(::GetParent(m_hWnd), &area, TRUE);
}

// Offers keys to the form's script before the edit gets them, system keys under the same event
// names as plain ones. An answer of false or 0 keeps the key from the edit.
BOOL FormItemEdit::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd || !InScriptForm()) return FALSE;
  const char16_t* event = nullptr;
  const char16_t* handler = nullptr;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      event = u"keydown";
      handler = u"onKeyDown";
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      event = u"keyup";
      handler = u"onKeyUp";
      break;
    case WM_CHAR:
      event = u"keypress";
      handler = u"onKeyPress";
      break;
    default: return FALSE;
  }
  CString answer;
  return Host()->RunFormEventHandler(creatorRun, event, handler, *msg, &answer) && Swallows(answer) ? TRUE : FALSE;
}

FormItemFile::~FormItemFile() {
  delete edit;
  delete button;
}

// Needs the file control's own window, which becomes the parent. The parts start with empty
// rectangles and get their places from Arrange, which does nothing until both have windows.
bool FormItemFile::CreateParts(const CString& buttonCaption) {
  edit = new FormItemEdit(creatorRun, kFormText);
  button = new FormItemButton(creatorRun, kFormButton);
  const RECT none{0, 0, 0, 0};
  return edit->CreateControl(WS_EX_CLIENTEDGE, WS_BORDER | kEditWantReturn | kFormStyleAutoHScroll, CString(), none,
                             m_hWnd, kFormIdFileEdit) &&
         button->CreateControl(0, kFormStylePushButton, buttonCaption, none, m_hWnd, kFormIdFileButton);
}

void FormItemFile::Arrange() {
  if (!edit || !button || !edit->m_hWnd || !button->m_hWnd) return;
  // The part that reaches less far below its baseline moves down so both
  // bottoms line up.
  const int editReach = editMargins.top + editSize.cy + editMargins.bottom + editBaseline;
  const int buttonReach = buttonMargins.top + buttonSize.cy + buttonMargins.bottom + buttonBaseline;
  // At most one shift is non-zero. An edit of 1 + 20 + 1 and a button of 1 + 24 + 1, with
  // baselines 0, reach 22 and 26: the edit moves down 4, and both bottoms lie at 25.
  const int dy1 = editReach < buttonReach ? buttonReach - editReach : 0;
  const int dy2 = buttonReach < editReach ? editReach - buttonReach : 0;
  edit->MoveWindow(editMargins.left, editMargins.top + dy1, editSize.cx, editSize.cy, FALSE);
  button->MoveWindow(editSize.cx + editMargins.left + editMargins.right + buttonMargins.left + 4,
                     buttonMargins.top + dy2, buttonSize.cx - 2, buttonSize.cy, FALSE);
  // SW_SHOWNA shows the parts without activating them, so arranging doesn't move the focus.
  edit->ShowWindow(SW_SHOWNA);
  button->ShowWindow(SW_SHOWNA);
}

void FormItemFile::Browse() {
  // The chosen path goes to the element as a string value; it is never
  // pasted into script source.
  CString path;
  FormHostView* host = Host();
  // The value is assigned only when the script call succeeds; otherwise the element keeps what it
  // had.
  if (host && host->CallFormScript(creatorRun, u"browseForFileURL", &path)) host->AssignFormValue(creatorRun, path);
}

LRESULT FormItemFile::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The parts tell the form as its other controls do.
  if (message == WM_COMMAND && InScriptForm()) {
    // Browse comes first, so a newly chosen path is already assigned when the form hears of the
    // click.
    if (LOWORD(wParam) == kFormIdFileButton && HIWORD(wParam) == BN_CLICKED) Browse();
    return ::SendMessageW(::GetParent(m_hWnd), message, wParam, lParam);
  }
  return FormControl::WindowProc(message, wParam, lParam);
}

// Handles a left press on the file control itself. A strip at the right edge, as wide as the
// button, calls Browse: in 200 pixels with a button of 60, from x = 140 on. Other presses go to
// the edit in its own coordinates.
bool FormItemFile::OnScriptFormMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_LBUTTONDOWN) return false;
  RECT client;
  GetClientRect(&client);
  const int x = GET_X_LPARAM(lParam);
  if (x >= client.right - buttonSize.cx) {
    Browse();
    return true;
  }
  if (edit && edit->m_hWnd) {
    POINT p{x, GET_Y_LPARAM(lParam)};
    ::ClientToScreen(m_hWnd, &p);
    ::ScreenToClient(edit->m_hWnd, &p);
    ::SendMessageW(edit->m_hWnd, message, wParam, MAKELPARAM(p.x, p.y));
  }
  return true;
}

LRESULT FormItemComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WINDOWPOSCHANGING) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    // Whatever height is asked for, the window is held to that of the closed field. With
    // SWP_NOSIZE the size isn't changing, so cy is left alone.
    if (!(pos->flags & SWP_NOSIZE)) pos->cy = ClosedHeight();
  }
  return FormControl::WindowProc(message, wParam, lParam);
}

void FormItemComboBox::SetFont(HFONT font) {
  // Cleared first, so a size change set off by the new font measures again instead of reusing the
  // old height.
  closedHeight_ = 0;
  FormControl::SetFont(font);
}

// Measured once per font and then kept: a text height of 16 gives 16 + 6 = 22.
int FormItemComboBox::ClosedHeight() {
  if (closedHeight_ > 0) return closedHeight_;
  // A field's frame and margins round one line, as the system draws it.
  constexpr int kFieldInsets = 6;
  TEXTMETRICW tm{};
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = GetFont() ? ::SelectObject(dc, GetFont()) : nullptr;
  ::GetTextMetricsW(dc, &tm);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  closedHeight_ = tm.tmHeight + kFieldInsets;
  return closedHeight_;
}
