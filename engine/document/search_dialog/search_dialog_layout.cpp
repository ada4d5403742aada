// Layout of the find/replace window: controls follow its width by
// percentages of the row span, its height follows the rows, and its size
// and place are kept in the settings and brought back onto the screen.
#include <algorithm>

#include "engine/document/search_dialog/search_dialog.h"
#include "engine/document/search_dialog/search_dialog_ids.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window_pos.h"

using namespace search_dialog_ids;

namespace {

// The size used when no saved placement exists. MeasureGeometry also takes it as the lower bound
// for the measured window, so neither minWidth_ nor currentHeight_ starts below 530 by 219.
constexpr int kDefaultWidth = 530;
constexpr int kDefaultHeight = 219;
constexpr char16_t kSection[] = u"Find And Replace";
// Windows uses the low four bits of a system command itself, so OnSysCommandMessage compares these
// two values without them.
constexpr UINT kMinimiseCommand = 0xF020;
constexpr UINT kRestoreCommand = 0xF120;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// Gives the rectangle in this window's client coordinates, which MoveWindow expects for a child. A
// control without a window gives an empty rectangle, so its width and height count as zero.
RECT SearchDialog::ItemRect(CWnd* control) const {
  RECT r{};
  if (!control || !control->m_hWnd) return r;
  control->GetWindowRect(&r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void SearchDialog::AlignRight(CWnd* control, int x) {
  const RECT r = ItemRect(control);
  control->MoveWindow(x - Width(r), r.top, Width(r), Height(r));
  control->Invalidate();
}

void SearchDialog::StretchRight(CWnd* control, int x) {
  const RECT r = ItemRect(control);
  // A right edge left of the control gives width 0 rather than a negative one.
  control->MoveWindow(r.left, r.top, std::max(0, x - r.left), Height(r));
  control->Invalidate();
}

void SearchDialog::MoveUp(CWnd* control, int distance) {
  const RECT r = ItemRect(control);
  control->MoveWindow(r.left, r.top - distance, Width(r), Height(r));
  control->Invalidate();
}

// Places a control between p and q percent of the span x0 to x1 and keeps its top and height. With
// x0 = 100 and x1 = 500, 33 to 66 percent becomes 232 to 364, and a neighbour ending at 32 percent
// ends at 228, which leaves a gap of 4 pixels.
void SearchDialog::PlaceByPercent(CWnd* control, int x0, int x1, int p, int q) {
  if (!control || !control->m_hWnd) return;
  RECT r{};
  control->GetWindowRect(&r);
  // Mapped to the control's own parent, because MoveWindow takes coordinates relative to that
  // parent.
  const HWND parent = ::GetParent(control->m_hWnd);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  const int left = static_cast<int>(x0 + (x1 - x0) * p * 0.01);
  const int right = static_cast<int>(x0 + (x1 - x0) * q * 0.01);
  control->MoveWindow(left, r.top, right - left, Height(r));
  control->Invalidate();
}

// Takes the distances from the right edge that OnSize later keeps. It has to run while the
// controls still stand where they were first placed, since the margins are read from their current
// positions.
void SearchDialog::MeasureGeometry() {
  RECT client{}, window{};
  GetClientRect(&client);
  GetWindowRect(&window);
  buttonMargin_ = client.right - ItemRect(&close_).right;
  rowMargin_ = client.right - ItemRect(&rowPlaceholder_).right;
  minWidth_ = std::max(Width(window), kDefaultWidth);
  currentHeight_ = std::max(Height(window), kDefaultHeight);
  // The smallest height starts 10 above the current one, so FirstRowExtra begins at -10 in
  // find-only mode and -5 in replace mode, until the user drags the window taller.
  minHeight_ = currentHeight_ + 10;
  layoutList_.clear();
  layoutList_.push_back(CtlInfo{&matchCaseBox_, false, ItemRect(&matchCaseBox_).top});
}

// In find-only mode the find text takes all of the extra height, in
// replace mode the find and replace texts share it.
int SearchDialog::FirstRowExtra() const {
  if (!currentHeight_ || !minHeight_) return 0;
  const int extra = currentHeight_ - minHeight_;
  return findOnly_ ? extra : extra / 2;
}

void SearchDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // WM_SIZE also arrives while the window is being created, before the margins used below are
  // measured.
  if (!initialised_) return;
  RECT client{}, window{};
  GetClientRect(&client);
  GetWindowRect(&window);
  const int right = client.right - buttonMargin_;
  if (findOnly_) {
    // Close and Help stand where Replace and Replace All were; measured
    // from the hidden buttons the step would push Find Next off the window.
    const int step = ItemRect(&help_).right - ItemRect(&close_).right;
    AlignRight(&close_, right);
    AlignRight(&help_, right + step);
    AlignRight(&findNextButton_, right - step);
  } else {
    // The step is read before any button moves. All buttons shift by the same amount, so the next
    // WM_SIZE measures the same step again.
    const int step = ItemRect(&close_).right - ItemRect(&replaceAllButton_).right;
    AlignRight(&close_, right);
    AlignRight(&replaceAllButton_, right - step);
    AlignRight(&replaceButton_, right - 2 * step);
    AlignRight(&findNextButton_, right - 3 * step);
  }

  const int span = client.right - rowMargin_;
  // The placeholder is stretched even though it is hidden: RebuildRows reads the left, top and
  // right of the row area from it.
  StretchRight(&rowPlaceholder_, span);
  StretchRight(replaceText_.get(), span);
  StretchRight(actionText_.get(), span);
  AlignRight(&browse_, span);
  AlignRight(&loadQuery_, span);
  AlignRight(&saveQuery_, span - Width(ItemRect(&loadQuery_)) - 1);
  rowRight_ = span;

  // An equal height means that only the width changed or that ApplyHeight set the height itself,
  // and moving the controls is enough. Any other height comes from outside: it is adopted here and
  // the rows are rebuilt, because the text boxes take their height from FirstRowExtra. Without
  // this test, a rebuild that changes the height would post another rebuild.
  if (Height(window) == currentHeight_) {
    Relayout();
  } else {
    currentHeight_ = Height(window);
    PostMessage(kRebuildRowsMessage);
  }
}

// The rows start 5 pixels right of the wider of the two labels, so that a long translated text
// does not run under the controls.
void SearchDialog::Relayout() {
  RECT client{};
  GetClientRect(&client);
  const RECT replaceLabel = ItemRect(&replaceLabel_);
  const int labels = std::max(Width(ItemRect(&findLabel_)), Width(replaceLabel));
  LayoutRows(replaceLabel.left + labels + 5, client.right - rowMargin_);
}

void SearchDialog::LayoutRows(int x0, int x1) {
  for (QueryRow& row : rows_) {
    const int last = row.LastColumn();
    // A first row with a text condition: its kind list in column 0 is parked outside the window,
    // so the edit box gets the full span.
    if (last == 1 && dynamic_cast<CEdit*>(row.controls[1])) {
      PlaceByPercent(row.controls[1], x0, x1, 0, 100);
    } else {
      PlaceByPercent(row.controls[0], x0, x1, 0, 32);
      if (row.controls[1]) PlaceByPercent(row.controls[1], x0, x1, 33, 66);
      if (row.controls[2]) PlaceByPercent(row.controls[2], x0, x1, 67, 77);
      if (row.controls[3]) PlaceByPercent(row.controls[3], x0, x1, 78, 100);
    }
  }
  PlaceByPercent(&searchIn_, x0, x1, 0, 32);
  PlaceByPercent(rememberedKindList_, x0, x1, 0, 32);
  PlaceByPercent(&folderBox_, x0, x1, 33, 95);
  PlaceByPercent(&scopeDetail_, x0, x1, 33, 95);
  PlaceByPercent(replaceText_.get(), x0, x1, 0, 100);
  LayoutActionRow(x0, x1);
}

void SearchDialog::LayoutActionRow(int x0, int x1) {
  PlaceByPercent(actionList_.get(), x0, x1, 0, 32);
  // The parameter label gets 2 percent more in these four languages. It then ends at 41 instead of
  // 39 percent, and the control beside it starts at 42 instead of 40.
  const CString language = LoadText(kTextLanguage);
  const bool wide = language == CString(u"jpn") || language == CString(u"kor") || language == CString(u"chs") ||
                    language == CString(u"cht");
  const int c = wide ? 2 : 0;
  const bool label = parameterLabel_->IsWindowVisible();
  const bool text = actionText_->IsWindowVisible();
  const bool names = nameList_->IsWindowVisible();
  const bool values = valueList_->IsWindowVisible();
  // The layout is chosen by which controls are visible, so they must be shown or hidden before
  // this runs. The case with label, names and values has to come before the one with label and
  // names, which would match it too.
  if (label && text) {
    PlaceByPercent(parameterLabel_.get(), x0, x1, 33, 39 + c);
    PlaceByPercent(actionText_.get(), x0, x1, 40 + c, 100);
  } else if (label && names && values) {
    PlaceByPercent(nameList_.get(), x0, x1, 33, 66);
    PlaceByPercent(parameterLabel_.get(), x0, x1, 67, 77);
    PlaceByPercent(valueList_.get(), x0, x1, 78, 100);
  } else if (names && !label) {
    PlaceByPercent(nameList_.get(), x0, x1, 33, 100);
  } else if (label && names) {
    PlaceByPercent(parameterLabel_.get(), x0, x1, 33, 39 + c);
    PlaceByPercent(nameList_.get(), x0, x1, 40 + c, 100);
  } else if (text) {
    PlaceByPercent(actionText_.get(), x0, x1, 33, 100);
  }
}

// The window's height follows the rows; the controls of the layout list are
// hidden while it changes so that they do not flash at passing places.
void SearchDialog::ApplyHeight() {
  // Without a first row there is nothing to fit the height to, so the window keeps its size.
  if (!FirstRowHasCombo()) return;
  for (CtlInfo& info : layoutList_) {
    info.visibleBefore = info.control->IsWindowVisible();
    if (info.visibleBefore) info.control->ShowWindow(SW_HIDE);
  }
  RECT window{};
  GetWindowRect(&window);
  // currentHeight_ is already the target here, so the WM_SIZE from this call takes the cheap
  // branch in OnSize.
  if (Height(window) != currentHeight_)
    SetWindowPos(nullptr, 0, 0, Width(window), currentHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (CtlInfo& info : layoutList_)
    if (info.visibleBefore) info.control->ShowWindow(SW_SHOW);
}

void SearchDialog::RestorePlacement() {
  int y = 0, x = 0, height = 0, width = 0;
  if (show_ && settings_) {
    y = static_cast<int>(settings_->GetProfileInt(kSection, u"FindReplaceYPos", 0));
    x = static_cast<int>(settings_->GetProfileInt(kSection, u"FindReplaceXPos", 0));
    height = static_cast<int>(settings_->GetProfileInt(kSection, u"FindReplaceYSize", 0));
    width = static_cast<int>(settings_->GetProfileInt(kSection, u"FindReplaceXSize", 0));
  }
  // Zero is also the default for a missing setting, so the saved placement is used only when all
  // four numbers are nonzero.
  if (x && y && width && height) {
    const int screenRight = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int screenBottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Keeps at least 50 pixels of the width and 80 of the height inside the right and bottom edges
    // of the whole desktop. With a right edge of 1920, a saved x of 1900 becomes 1870.
    if (screenRight < x + 50) x = screenRight - 50;
    if (screenBottom < y + 80) y = screenBottom - 80;
    // Set before the window is resized, so that OnSize finds the height unchanged and posts no
    // rebuild.
    currentHeight_ = height;
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(nullptr, 0, 0, kDefaultWidth, kDefaultHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void SearchDialog::SavePlacement() {
  if (!settings_) return;
  RECT r{};
  // Windows parks a minimised window far off the screen, so its current rectangle would be useless
  // at the next start. The one noted before minimising is saved instead.
  if (minimised_)
    r = restoredRect_;
  else
    GetWindowRect(&r);
  settings_->WriteProfileInt(kSection, u"FindReplaceXPos", r.left);
  settings_->WriteProfileInt(kSection, u"FindReplaceYPos", r.top);
  settings_->WriteProfileInt(kSection, u"FindReplaceXSize", Width(r));
  settings_->WriteProfileInt(kSection, u"FindReplaceYSize", Height(r));
}

LRESULT SearchDialog::OnSysCommandMessage(WPARAM wParam, LPARAM) {
  const UINT command = static_cast<UINT>(wParam);
  if (command >= kMinimiseCommand && command <= kMinimiseCommand + 0xF) {
    // The rectangle must be taken before Default() carries out the command, while the window still
    // has its normal place.
    GetWindowRect(&restoredRect_);
    minimised_ = true;
  } else if ((command & 0xFFF0) == kRestoreCommand) {
    minimised_ = false;
  }
  return Default();
}

// No maximum: only the smallest size the user may drag the window to.
LRESULT SearchDialog::OnGetMinMaxInfo(WPARAM, LPARAM lParam) {
  auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
  // minHeight_ moves by one row pitch for each row that RebuildRows adds or drops, so this limit
  // follows the number of rows.
  limits->ptMinTrackSize = POINT{minWidth_, minHeight_};
  return 0;
}
