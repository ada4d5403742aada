// Keyboard and input-method messages: typed characters go into the page as
// one text insertion per burst, Backspace and the Enter keys run the
// document's key edits, and a composition's committed text arrives as
// characters through the window's default processing.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/markup/doc_character_markup.h"
#include "engine/layout/items/view_item.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/role_edit_rules.h"
#include "engine/view/selection/motion_step.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"
#include "foundation/drawing/ime_helper.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_state.h"

namespace {

constexpr UINT kKeyDownMessage = 0x0100;
constexpr UINT kKeyUpMessage = 0x0101;
constexpr UINT kCharMessage = 0x0102;
constexpr UINT kCancelModeMessage = 0x001F;
// The script calls pageUp and pageDown; the Shift forms follow 14 on.
constexpr int kPageUpOpcode = 284;
constexpr int kPageDownOpcode = 285;
constexpr int kShiftedMotionOffset = 14;

// Ctrl with an arrow aligns the selected layers on that side.
UINT LayerAlignCommandForKey(UINT key) {
  constexpr UINT kAlignTop = 32332;
  constexpr UINT kAlignBottom = 32333;
  constexpr UINT kAlignLeft = 32334;
  constexpr UINT kAlignRight = 32335;
  switch (key) {
    case VK_LEFT: return kAlignLeft;
    case VK_UP: return kAlignTop;
    case VK_RIGHT: return kAlignRight;
    default: return kAlignBottom;
  }
}

void TypingPause() {
  ViewSetTypingDelay(
      static_cast<DWORD>(ViewProfileInt(u"General Preferences", u"Typing OnIdle Delay", CorvelView::kTypingIdleDelay)));
}

}  // namespace

bool CorvelView::NoEditingFrame() const {
  if (BrowsesOnly()) return true;
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  return frame && (frame->IsNoEditing() || !frame->ViewTakesInput(this));
}

void CorvelView::AfterKeyEdit(HRESULT result) {
  if (FAILED(result)) ::MessageBeep(MB_OK);
}

bool CorvelView::RefusesTypingAfterLockedClick() {
  if (!typingRefusedAt_.type) return false;
  if (!(selection_->range == typingRefusedAt_)) {
    typingRefusedAt_ = RunRange();
    return false;
  }
  CString text;
  AfxMessageBox(GetLocalizedString(text, u"locker/lockedRegionChanged"), MB_OK | MB_ICONEXCLAMATION);
  return true;
}

void CorvelView::OnChar(UINT ch, UINT repeat, UINT) {
  if (NoEditingFrame() || !document_) return;
  const bool ctrl = IsKeyHeld(VK_CONTROL);
  TakeSelectionForKeys();
  if (ch != 27 && RefusesTypingAfterLockedClick()) return;
  if (selection_->range.QuerySelectedObject(0)) {
    // A block of table cells takes only the cell commands.
    if (ch == 8 || ch == 127)
      SendMessage(WM_COMMAND, kClearCommand, 0);
    else if (ch == 'M' || ch == 'm')
      SendMessage(WM_COMMAND, kMergeCellsCommand, 0);
    else
      ::MessageBeep(MB_OK);
    return;
  }
  // A table selected whole in layout mode can only be cleared.
  ViewItem* object = layoutMode_ ? selection_->GetSelectedObjectItem() : nullptr;
  if (object && object->IsType(kItemTable)) {
    if (ch == 8 || ch == 127)
      SendMessage(WM_COMMAND, kClearCommand, 0);
    else
      ::MessageBeep(MB_OK);
    return;
  }
  // A selected image in the middle of its crop takes every character;
  // Enter and Esc end the crop.
  ViewItem* selected = selection_->GetSelectedObjectItem();
  if (selected && selected->IsType(kItemGraphic) && selected->run && selected->run->GetHostRun() == selected->run &&
      selected->OnEditKey(static_cast<int>(ch)))
    return;
  ::SetCursor(nullptr);
  layoutAll_ = 1;
  RunRange& range = selection_->range;
  switch (ch) {
    case 8:
    case 127:
      FlushTypedChars();
      if (!ctrl && !RoleRefusesDeletion(*this, range, false))
        AfterKeyEdit(document_->BackspaceKey(range, selection_->IsMarginSelection() ? 1 : 0));
      break;
    case 9:
      FlushTypedChars();
      if (!selection_->HandleTabKey(this, static_cast<int>(ch), static_cast<int>(repeat), IsKeyHeld(VK_SHIFT)))
        TypeCharacters(ch, repeat);
      break;
    case 10:
      FlushTypedChars();
      AfterKeyEdit(document_->ExitBlock(range));
      selection_->ResetViewSide();
      break;
    case 13:
      FlushTypedChars();
      AfterKeyEdit(IsKeyHeld(VK_SHIFT) ? document_->InsertLineBreak(range) : document_->NewBlock(range, 0));
      break;
    default:
      if (ch >= 32) TypeCharacters(ch, repeat);
      break;
  }
  TypingPause();
  OnUpdate(nullptr, 0, nullptr);
  UpdateWindow();
  layoutAll_ = 0;
  selection_->ScrollIntoView(this, true, false);
}

void CorvelView::TypeCharacters(UINT ch, UINT repeat) {
  AppendTypedChar(ch, repeat);
  MSG msg;
  // Keys pressed during the burst are translated (accelerators still work)
  // but not acted on.
  while (::PeekMessage(&msg, m_hWnd, kKeyDownMessage, kKeyUpMessage, PM_REMOVE | PM_NOYIELD)) {
    if (!PreTranslateMessage(&msg)) ::TranslateMessage(&msg);
  }
  while (::PeekMessage(&msg, m_hWnd, kCharMessage, kCharMessage, PM_REMOVE | PM_NOYIELD)) {
    const auto c = static_cast<UINT>(msg.wParam);
    const UINT count = LOWORD(msg.lParam);
    if (c == 8 || c == 9 || c == 10 || c == 13 || c == 127)
      OnChar(c, count, HIWORD(msg.lParam));
    else if (c >= 32)
      AppendTypedChar(c, count);
  }
  FlushTypedChars();
}

void CorvelView::AppendTypedChar(UINT ch, UINT repeat) {
  if (ch == 27) return;
  for (UINT i = 0; i < repeat; ++i) {
    typedChars_[typedCount_++] = static_cast<char16_t>(ch);
    if (typedCount_ == kTypedBufferSize) {
      FlushTypedChars();
      UpdateWindow();
    }
  }
}

void CorvelView::FlushTypedChars() {
  if (typedCount_ == 0 || !document_) return;
  typedChars_[typedCount_] = 0;
  const int count = typedCount_;
  typedCount_ = 0;
  TakeSelectionForKeys();
  RunRange& range = selection_->range;
  if (!range.type) {
    AfterKeyEdit(E_FAIL);
    return;
  }
  // A caret placed before the page's locks were known may stand on the
  // locked side of an editable region's edge: it takes its legal place, as
  // a moved caret does, so the keys go where the caret shows.
  if (!range.IsNonEmpty() && document_->GetLockedRegionSet()) selection_->Validate(this, 0, true);
  if (range.IsNonEmpty() && RoleRefusesDeletion(*this, range, false)) return;
  const int kept = CharactersRoleLetsType(*this, range, typedChars_, count);
  if (kept == 0) return;
  ApplyPendingCharacterTags(*document_, range);
  const HRESULT result = document_->InsertText(range, typedChars_, kept);
  AfterKeyEdit(result);
}

// Keys that come before the view has had its first update have no selection
// yet: they go where the first caret goes, at the start of the BODY, rather
// than nowhere.
void CorvelView::TakeSelectionForKeys() {
  if (selection_->range.type || !document_->GetBodyRun()) return;
  PutSelectionAtBodyStart();
  keysPlacedSelection_ = 1;
}

bool CorvelView::IsKeyHeld(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; }

// A tracked item hears the keys first, at the pointer's place.
bool CorvelView::KeyTakenByTrackedItem(UINT key, bool pressed) {
  if (!trackedItem_) return false;
  CClientDC32 dc(this);
  PrepareDC32(&dc, nullptr);
  POINT at{0, 0};
  ::GetCursorPos(&at);
  ::ScreenToClient(m_hWnd, &at);
  return trackedItem_->OnTrackKey(&dc, ClientToPagePoint(at), static_cast<int>(key), pressed) != 0;
}

void CorvelView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (NoEditingFrame() || !ready_) return;
  if (KeyTakenByTrackedItem(key, true)) return;
  switch (key) {
    case VK_BACK: break;
    case VK_ESCAPE: SendMessage(kCancelModeMessage, 0, 0); break;
    case VK_INSERT: overtype_ = !overtype_; break;
    case VK_DELETE: SendMessage(WM_COMMAND, kClearCommand, 0); break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (IsKeyHeld(VK_CONTROL) && IsLayerAlignmentAvailable()) {
        SendMessage(WM_COMMAND, LayerAlignCommandForKey(key), 0);
        break;
      }
      for (UINT step = 0; step < std::max(repeat, 1u); ++step)
        selection_->ArrowKey(this, static_cast<int>(key), 1, IsKeyHeld(VK_SHIFT), IsKeyHeld(VK_CONTROL), true);
      break;
    case VK_HOME:
    case VK_END:
      for (UINT step = 0; step < std::max(repeat, 1u); ++step) {
        if (key == VK_HOME)
          selection_->HomeKey(this, static_cast<int>(key), 1, IsKeyHeld(VK_SHIFT), IsKeyHeld(VK_CONTROL));
        else
          selection_->EndKey(this, static_cast<int>(key), 1, IsKeyHeld(VK_SHIFT), IsKeyHeld(VK_CONTROL));
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
      for (UINT step = 0; step < std::max(repeat, 1u); ++step) PageKey(static_cast<int>(key));
      break;
    case VK_SHIFT:
    case VK_CONTROL: RefreshCursorShape(); break;
    default: CScrollView32::OnKeyDown(key, repeat, flags); break;
  }
}

void CorvelView::PageKey(int key) {
  const bool shift = IsKeyHeld(VK_SHIFT);
  const bool ctrl = IsKeyHeld(VK_CONTROL);
  const int opcode = (key == VK_PRIOR ? kPageUpOpcode : kPageDownOpcode) + (shift ? kShiftedMotionOffset : 0);
  MotionStep step(this, *selection_, opcode, 1, true);
  if (key == VK_PRIOR)
    selection_->PageUp(this, key, 1, shift, ctrl);
  else
    selection_->PageDown(this, key, 1, shift, ctrl);
}

void CorvelView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (NoEditingFrame()) return;
  if (KeyTakenByTrackedItem(key, false)) return;
  // Letting Ctrl go ends a drawing gesture that needs it held.
  if (key == VK_CONTROL && (trackingMode_ == 2 || trackingMode_ == 8) && !::GetCapture()) {
    SendMessage(kCancelModeMessage, 0, 0);
    return;
  }
  if (key == VK_CONTROL || key == VK_SHIFT || key == VK_MENU) {
    RefreshCursorShape();
    return;
  }
  CScrollView32::OnKeyUp(key, repeat, flags);
}

LRESULT CorvelView::OnImeStartComposition(WPARAM, LPARAM) {
  ResetIMEWindows(TRUE, m_hWnd);
  TypingPause();
  return Default();
}

LRESULT CorvelView::OnImeComposition(WPARAM, LPARAM) { return Default(); }

LRESULT CorvelView::OnImeEndComposition(WPARAM, LPARAM) { return Default(); }

LRESULT CorvelView::OnImeNotify(WPARAM, LPARAM) { return Default(); }
