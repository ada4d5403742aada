// The form dialog's sizes: the bottom row of command buttons, the size a
// document asks for, and the growth around the laid-out form.
#include <algorithm>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/forms/js_mfc_dialog.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/window_dc.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/monitors.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_pos.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_evaluate.h"

namespace {

// Works out pixel sizes and places for the dialog, its form view and its command buttons.
// SizeToContents drives the sizing: it takes the size from GetWindowDimensions or measures the
// laid-out form and fits it with ClampDialogGrowth, then moves the buttons and resizes the frame.
// For a bottom row it goes on through BottomRowWidth, LayoutBottomButtons and PlaceRowSeparator,
// in that order, because the separator is placed from the rectangles the layout wrote. A spec's
// rect supplies the button's size before layout and its place afterwards, so sizes must be filled
// in first.
constexpr int kBottomRowGap = 7;

int SpecWidth(const CommandButtonSpec& spec) { return spec.rect.right - spec.rect.left; }
int SpecHeight(const CommandButtonSpec& spec) { return spec.rect.bottom - spec.rect.top; }

SIZE WindowSize(CWnd* window) {
  RECT rect;
  window->GetWindowRect(&rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Takes changes, not sizes; negative values shrink. The top left corner stays where it is.
void GrowWindow(CWnd* window, int dx, int dy) {
  const SIZE size = WindowSize(window);
  window->SetWindowPos(nullptr, 0, 0, size.cx + dx, size.cy + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Swaps the marked buttons among the slots they already hold, so unmarked ones keep their
// positions. Apply, Cancel, OK becomes Cancel, Apply, OK, then Cancel, OK, Apply, then OK, Cancel,
// Apply. If a modifier is repeated, its last holder counts.
void JSMfcDialog::OrderBottomButtons(std::vector<CommandButtonSpec>& specs) {
  int ok = -1;
  int cancel = -1;
  int apply = -1;
  for (size_t i = 0; i < specs.size(); ++i) {
    const CString& modifier = specs[i].modifier;
    const int index = static_cast<int>(i);
    if (modifier.Find(u"OkButton") >= 0) {
      ok = index;
    } else if (modifier.Find(u"CancelButton") >= 0) {
      cancel = index;
    } else if (modifier.Find(u"ApplyButton") >= 0) {
      apply = index;
    }
  }
  auto swap = [&specs](int& a, int& b) {
    std::swap(specs[static_cast<size_t>(a)], specs[static_cast<size_t>(b)]);
    // The indexes must follow their buttons, as the later comparisons use them.
    std::swap(a, b);
  };
  if (cancel >= 0 && apply >= 0 && apply < cancel) swap(apply, cancel);
  if (ok < 0) return;
  if (apply >= 0 && apply < ok) swap(apply, ok);
  if (cancel >= 0 && cancel < ok) swap(cancel, ok);
}

void JSMfcDialog::LayoutBottomButtons(std::vector<CommandButtonSpec>& specs, const RECT& client, int rowHeight) {
  const int top = client.bottom - rowHeight - 5;
  int left = client.left + kBottomRowGap;
  int right = client.right - kBottomRowGap;
  // Walks backwards so that the last listed button lands at the right edge. With client.right 400
  // and two buttons 75 wide, the last spans 318 to 393 and the one before it 236 to 311.
  for (auto spec = specs.rbegin(); spec != specs.rend(); ++spec) {
    const int width = SpecWidth(*spec);
    const int height = SpecHeight(*spec);
    if (spec->modifier.Find(u"PutButtonOnLeft") >= 0) {
      spec->rect = RECT{left, top, left + width, top + height};
      left += width + kBottomRowGap;
    } else {
      spec->rect = RECT{right - width, top, right, top + height};
      right -= width + kBottomRowGap;
    }
  }
}

int JSMfcDialog::BottomRowWidth(const std::vector<CommandButtonSpec>& specs) {
  // Two buttons 75 wide give 37 + 82 + 82 = 201; an empty row gives 37.
  int width = 37;
  for (const CommandButtonSpec& spec : specs) width += SpecWidth(spec) + kBottomRowGap;
  return width;
}

SIZE JSMfcDialog::MeasureBottomButton(const CommandButtonSpec& spec) {
  auto sizeOf = [this](int id) {
    const RECT rect = ItemRect(id);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
  };
  if (spec.modifier.Find(u"OkButton") >= 0) return sizeOf(kBottomOkButton);
  if (spec.modifier.Find(u"ApplyButton") >= 0) return sizeOf(kApplySizeButton);
  if (spec.modifier.Find(u"CancelButton") >= 0) return sizeOf(kBottomCancelButton);
  // Other buttons start from the OK size and widen if the label needs it: a text of 90 beside an
  // OK width of 75 gives 90. The height stays that of OK.
  SIZE size = sizeOf(kBottomOkButton);
  CWnd* ok = Item(IDOK);
  if (!ok) return size;
  CClientDC dc(ok);
  UIFontTable& fonts = UIFontTable::Instance();
  CFont* font = fonts.IsInitialized() ? fonts.GetFont(0, 0) : nullptr;
  HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font->GetSafeHandle()) : nullptr;
  SIZE text{0, 0};
  ::GetTextExtentPoint32W(dc.m_hDC, spec.label, spec.label.GetLength(), &text);
  // The font must be selected out again before the CClientDC releases its device context.
  if (old) ::SelectObject(dc.m_hDC, old);
  size.cx = std::max(size.cx, text.cx);
  return size;
}

SIZE GetWindowDimensions(JSMfcDoc* document) {
  if (!document) return SIZE{0, 0};
  const CString name = JSDocDefinesFunction(document, u"WindowDimensions") ? u"WindowDimensions" : u"windowDimensions";
  const char16_t* platform[] = {u"windows"};
  CString answer;
  if (JSCallFunctionWithStrings(nullptr, document, name, 1, platform, &answer, true, true, true, true, 0, 0) !=
      kJSEvalDone)
    return SIZE{0, 0};
  const int comma = answer.Find(u',');
  // An answer without a comma counts as not given. "400, 300" gives 400 by 300, while "150,20" is
  // raised to 200 by 50; text that is not a number reads as 0 and ends at the minimum too.
  if (comma < 0) return SIZE{0, 0};
  CString width = answer.Left(comma);
  CString height = answer.Mid(comma + 1);
  width.Trim();
  height.Trim();
  return SIZE{std::max(JSMfcDialog::kDefaultMinimumWidth, static_cast<int>(_wtoi(width))),
              std::max(JSMfcDialog::kMinimumHeight, static_cast<int>(_wtoi(height)))};
}

bool ClampDialogGrowth(SIZE& wanted, SIZE& growth, CWnd* dialog, SIZE available, int minimumWidth, int minimumHeight) {
  const SIZE dialogSize = WindowSize(dialog);
  RECT work{0, 0, 0, 0};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const SIZE screen{work.right - work.left, work.bottom - work.top};
  growth = SIZE{wanted.cx - available.cx, wanted.cy - available.cy};
  const SIZE asked = growth;
  // The minimum is applied last, so it wins over the screen limit. With a dialog 400 wide on a
  // work area of 1024, a growth of 700 is cut to 624; a growth of -250 with a minimum of 200
  // becomes -200.
  growth.cx = std::max(std::min<int>(growth.cx, screen.cx - dialogSize.cx), minimumWidth - dialogSize.cx);
  growth.cy = std::max(std::min<int>(growth.cy, screen.cy - dialogSize.cy), minimumHeight - dialogSize.cy);
  if (growth.cx == asked.cx && growth.cy == asked.cy) return false;
  // Keeps the view in step with the dialog: 300 available plus a growth of 624 makes wanted 924.
  wanted = SIZE{available.cx + growth.cx, available.cy + growth.cy};
  return true;
}

void JSMfcDialog::SizeToContents(int minimumWidth) {
  if (!view_) return;
  const int minWidth = minimumWidth < 0 ? kDefaultMinimumWidth : minimumWidth;
  const bool hasButtons = !buttons_.empty();
  RECT client;
  GetClientRect(&client);
  RECT area = client;
  if (hasButtons) area.right = ItemRect(kColumnSeparator).left - 2;
  ::InflateRect(&area, -2, -2);
  // Room for scroll bars is held back here, so the dialog grows enough to show the form beside
  // them.
  if (hasButtons && !ShowsSetupSteps()) {
    area.right -= ::GetSystemMetrics(SM_CXVSCROLL) + 1;
    area.bottom -= ::GetSystemMetrics(SM_CYHSCROLL) + 1;
  }
  const SIZE available{area.right - area.left, area.bottom - area.top};
  auto sizeView = [this](SIZE size) {
    view_->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // The initial update is sent once and before anything is measured; later calls skip it.
  if (!viewInitialised_) {
    view_->SendMessage(WM_INITIALUPDATE, 0, 0);
    viewInitialised_ = true;
  }
  SIZE growth{0, 0};
  const SIZE given = GetWindowDimensions(document_);
  SIZE content{0, 0};
  // A given width is at least 200, so zero can only mean that the document gave none.
  if (given.cx > 0) {
    sizeView(given);
    view_->MeasureSourceLayout(&content);
    growth = SIZE{given.cx - available.cx, given.cy - available.cy};
  } else {
    RECT frame;
    RECT inner;
    view_->GetWindowRect(&frame);
    view_->GetClientRect(&inner);
    // The part of the view's window outside its client area; the content size must be increased by
    // it to get a window size.
    const SIZE border{frame.right - frame.left - inner.right, frame.bottom - frame.top - inner.bottom};
    view_->MeasureSourceLayout(&content);
    view_->ScrollToPosition(POINT{0, 0});
    SIZE wanted{content.cx + border.cx, content.cy + border.cy};
    ClampDialogGrowth(wanted, growth, this, available, minWidth, kMinimumHeight);
    // The new width can change how the form flows, so it is laid out and measured a second time.
    // If that result is clamped, the view keeps the size set here.
    sizeView(wanted);
    view_->MeasureSourceLayout(&content);
    wanted = SIZE{content.cx + border.cx, content.cy + border.cy};
    const bool clamped = ClampDialogGrowth(wanted, growth, this, available, minWidth, kMinimumHeight);
    if (!clamped) sizeView(wanted);
  }
  LinkLabels();
  if (hasButtons) {
    if (rightColumn_) {
      const RECT first = ItemRect(::GetDlgCtrlID(buttons_.front()->m_hWnd));
      const RECT last = ItemRect(::GetDlgCtrlID(buttons_.back()->m_hWnd));
      const int topMargin = first.top - client.top;
      // Leaves at least as much space below the last button as above the first: with a top margin
      // of 10 and 5 left below, the dialog grows by 5 or more.
      growth.cy = std::max<int>(growth.cy, topMargin - (client.bottom - last.bottom));
    }
    std::vector<CWnd*> moved(buttons_);
    if (CWnd* separator = Item(kColumnSeparator)) moved.push_back(separator);
    for (CWnd* window : moved) {
      RECT rect;
      window->GetWindowRect(&rect);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
      // The separator shifts sideways with the buttons and also stretches with the dialog's
      // height.
      const int extra = window == Item(kColumnSeparator) ? growth.cy : 0;
      window->MoveWindow(rect.left + growth.cx, rect.top, rect.right - rect.left, rect.bottom - rect.top + extra,
                         FALSE);
    }
  }
  GrowWindow(this, growth.cx, growth.cy);
  if (rightColumn_) return;
  GrowWindow(this, 0, 20);
  GetClientRect(&client);
  // The separator has already moved with the growth, so its left edge marks where the form's part
  // ends. Cutting there drops the empty right column: a client width of 500 with the separator at
  // 410 shrinks to 410, unless the row needs more.
  const int cut = ItemRect(kColumnSeparator).left;
  const int width = std::max(cut - client.left, BottomRowWidth(specs_));
  GrowWindow(this, width - (client.right - client.left), 0);
  // The row is laid out from the right and bottom edges, so the client area must be read again
  // after the last resize.
  GetClientRect(&client);
  const RECT rowButton = ItemRect(kBottomOkButton);
  LayoutBottomButtons(specs_, client, rowButton.bottom - rowButton.top);
  for (size_t i = 0; i < specs_.size() && i < buttons_.size(); ++i) buttons_[i]->MoveWindow(specs_[i].rect, TRUE);
  PlaceRowSeparator(client);
}

void JSMfcDialog::LinkLabels() {
  // Sizing can run more than once, so old links are dropped before new ones are made. The caller
  // has already checked view_.
  view_->ForgetLabelLinks();
  const std::vector<Run*> runs = view_->BodyRuns();
  for (Run* input : view_->FormElements()) {
    const char16_t* id = input->tag == TAG_INPUT ? input->GetAttribute(ATTR_ID, nullptr, false) : nullptr;
    if (!id || !*id) continue;
    for (Run* label : runs) {
      const char16_t* target =
          label->IsTagged() && label->tag == TAG_LABEL ? label->GetAttribute(ATTR_FOR, nullptr, false) : nullptr;
      if (!target || CString(target) != id) continue;
      view_->LinkLabel(label, view_->ControlOf(input));
      break;
    }
  }
}

void JSMfcDialog::PlaceRowSeparator(const RECT& client) {
  CWnd* separator = Item(kRowSeparator);
  if (!separator) return;
  const RECT line = ItemRect(kRowSeparator);
  const int top = (specs_.empty() ? client.bottom : specs_.front().rect.top) - kBottomRowGap;
  separator->MoveWindow(client.left + kBottomRowGap, top, client.right - client.left - 2 * kBottomRowGap,
                        line.bottom - line.top, FALSE);
}
