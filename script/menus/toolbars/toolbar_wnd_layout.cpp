// Laying out and painting a toolbar window: the items in a row with their
// labels, joined button groups, separators only between shown items, labels
// dropped by priority when the row does not fit, and an item that expands
// to fill the row.
#include <algorithm>
#include <vector>

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"
#include "script/menus/toolbars/frame_layout_requests.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_host_services.h"

namespace {

// The gap between a painted label and its item. The layout pass reserves it and
// PaintItemDecorations draws with it, so both places must use the same value.
constexpr int kLabelGap = 2;
constexpr int kItemGap = 2;
// Added once to the tallest item's height, so it is the space above and below together: an item of
// 22 in a bar of 28 gets 3 on each side.
constexpr int kVerticalPadding = 6;

// Initializes the font table if nobody has yet, and gives null when it has no such font. Layout
// measures labels with this font and painting draws them with it, so the room reserved matches the
// text.
HFONT ToolbarFont() {
  UIFontTable& fonts = UIFontTable::Instance();
  if (!fonts.IsInitialized()) fonts.Initialize();
  CFont* font = fonts.GetFont(0, 0);
  return font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr;
}

int RectWidth(const RECT& rect) { return rect.right - rect.left; }
int RectHeight(const RECT& rect) { return rect.bottom - rect.top; }

// A null window or one without a handle counts as width 0.
int ClientWidth(const CWnd* window) {
  RECT client{};
  if (window && window->m_hWnd) window->GetClientRect(&client);
  return RectWidth(client);
}

// Whether the toolbar paints the item's label to its left.
bool PaintsLabel(JSToolbarItemWnd& item) {
  // Both the layout pass and PaintItemDecorations ask this, so a label is painted exactly where
  // room was left for it.
  return !item.Item().label.IsEmpty() && item.ShowLabel() && !item.DrawsOwnLabel();
}

}  // namespace

// One pass over the items: where each goes and whether it shows.
class ToolbarLayoutPass {
 public:
  // The visibility flags are sized here, so the toolbar's item list must not change while the pass
  // is in use.
  ToolbarLayoutPass(JSToolbarWnd& toolbar, CDC& dc, JSToolbarItemWnd* expand)
      : toolbar_(toolbar), dc_(dc), expand_(expand), visible_(toolbar.items_.size(), false) {}

  // The width the row takes.
  int Run() {
    auto& items = toolbar_.items_;
    int x = ToolbarSideMargin(toolbar_.barStyle_);
    // False at the start hides a leading separator, and clearing it after each shown one hides a
    // second in a row. In "| A | | B" the first and third separators are hidden.
    bool itemSinceSeparator = false;
    int lastSeparator = -1;
    JSToolbarItemWnd* previous = nullptr;
    bool pastExpand = false;
    for (size_t i = 0; i < items.size(); ++i) {
      JSToolbarItemWnd& item = *items[i];
      // Hidden items add their mask too, because this comes before the visibility test.
      toolbar_.updateUnion_ |= item.Item().updateMask;
      bool visible = item.Shown();
      if (visible && item.IsSeparator()) {
        visible = itemSinceSeparator;
        if (visible) {
          itemSinceSeparator = false;
          lastSeparator = static_cast<int>(i);
        }
      }
      visible_[i] = visible;
      if (!visible) continue;
      const bool joined = JoinGroup(item, previous);
      // The gap goes before each item that joins no group, the first included. With side margin m,
      // two loose items without labels, 20 and 30 wide, take m+2 to m+22 and m+24 to m+54.
      if (!joined) x += kItemGap;
      if (!item.IsSeparator()) itemSinceSeparator = true;
      // Room for the label comes before the item's own rectangle: a 40 wide label moves the item
      // 42 to the right.
      if (PaintsLabel(item)) x += LabelWidth(item.Item().label) + kLabelGap;
      RECT rect{};
      item.GetWindowRect(&rect);
      // The expand item is measured by its declared width, since its current rectangle may still
      // include the spare width of an earlier layout, which would then be added again.
      const int width = &item == expand_ ? item.Item().width : RectWidth(rect);
      const int height = RectHeight(rect);
      const int top = (toolbar_.height_ - height) / 2;
      const RECT at{x, top, x + width, top + height};
      if (&item == expand_) pastExpand = true;
      // From the expand item on, final positions depend on the spare width, which is known after
      // the whole row is measured. These rectangles are parked, and RecalcLayout moves the items.
      if (pastExpand)
        item.SetPendingRect(at);
      else
        item.MoveWindow(at);
      x += width;
      if (!item.Item().tooltip.IsEmpty()) toolbar_.SetItemTooltip(item, item.Item().tooltip);
      previous = &item;
    }
    // No item followed the last shown separator, so it would end the row and is hidden after the
    // fact.
    if (lastSeparator >= 0 && !itemSinceSeparator) visible_[static_cast<size_t>(lastSeparator)] = false;
    return x + ToolbarSideMargin(toolbar_.barStyle_);
  }

  bool Visible(size_t index) const { return visible_[index]; }

  // The highest label priority from `from` down to 1 that a shown item has,
  // 0 when none does.
  int NextPriorityToDrop(int from) const {
    // Unused priorities are passed over: with 5 and 2 on shown items, a call from 4 gives 2.
    for (int priority = from; priority >= 1; --priority) {
      for (size_t i = 0; i < visible_.size(); ++i) {
        if (visible_[i] && toolbar_.items_[i]->Item().labelPriority == priority) return priority;
      }
    }
    return 0;
  }

  // Positions are not updated here, so another Run has to follow.
  void DropLabels(int priority) {
    for (size_t i = 0; i < visible_.size(); ++i) {
      JSToolbarItemWnd& item = *toolbar_.items_[i];
      if (!visible_[i] || item.Item().labelPriority != priority) continue;
      item.SetShowLabel(false);
      item.RefreshLabel();
    }
  }

 private:
  // Group positions: a member next to the previous shown member of the same
  // group joins it (first, middle, last); a lone member stays a member.
  static bool JoinGroup(JSToolbarItemWnd& item, JSToolbarItemWnd* previous) {
    const CString& group = item.Item().buttonGroup;
    if (group.IsEmpty()) {
      item.SetGroupPosition(kGroupAlone);
      return false;
    }
    if (previous && previous->Item().buttonGroup == group) {
      // The newcomer is last until another member follows. Three members go from member, to first
      // and last, to first, middle and last.
      item.SetGroupPosition(kGroupLast);
      // Read once before either change, so the two tests below judge the same old position.
      const int before = previous->GetGroupPosition();
      if (before == kGroupMember) previous->SetGroupPosition(kGroupFirst);
      if (before == kGroupLast) previous->SetGroupPosition(kGroupMiddle);
      return true;
    }
    item.SetGroupPosition(kGroupMember);
    return false;
  }

  // Measures with whatever font the device context holds, so the toolbar font must be selected
  // before Run.
  int LabelWidth(const CString& label) const { return dc_.GetTextExtent(label.GetString(), label.GetLength()).cx; }

  JSToolbarWnd& toolbar_;
  CDC& dc_;
  JSToolbarItemWnd* expand_;
  // Parallel to the toolbar's items; each Run overwrites every entry.
  std::vector<bool> visible_;
};

// Places all items and sets the row's width. With measure it also finds the height anew and
// restores labels that earlier layouts dropped; without it those labels stay off.
void JSToolbarWnd::RecalcLayout(bool redraw, bool measure) {
  if (!m_hWnd) return;
  CClientDC dc(this);
  HGDIOBJ oldFont = dc.SelectObject(ToolbarFont());

  JSToolbarItemWnd* expand = nullptr;
  int priority = -1;
  for (const auto& item : items_) {
    if (!item->Shown()) continue;
    if (item->Item().expand) {
      expand = item.get();
      break;
    }
    priority = std::max(priority, item->Item().labelPriority);
  }
  // Items ahead of the expand item may have raised the priority already. Resetting it keeps the
  // label loop from running, so a row with an expand item drops no labels.
  if (expand) priority = -1;

  if (measure) {
    height_ = kVerticalPadding;
    for (const auto& item : items_) {
      if (!item->Shown()) continue;
      item->SetGroupPosition(item->Item().buttonGroup.IsEmpty() ? kGroupAlone : kGroupMember);
      item->SetShowLabel(showLabels_);
      item->RefreshLabel();
      RECT rect{};
      item->GetWindowRect(&rect);
      // Read after the label refresh, so a size change from it counts. The tallest item sets the
      // height, with kMinToolbarHeight as the floor.
      height_ = std::max(height_, RectHeight(rect) + kVerticalPadding);
    }
    height_ = std::max(height_, kMinToolbarHeight);
  }

  ToolbarLayoutPass pass(*this, dc, expand);
  width_ = pass.Run();
  // Labels go by priority, highest first, while the row is wider than the
  // window it sits in; priority 0 labels always stay.
  while (priority > 0 && ClientWidth(GetParent()) < width_) {
    const int drop = pass.NextPriorityToDrop(priority);
    if (drop == 0) break;
    pass.DropLabels(drop);
    // Going below the dropped priority makes the loop end. With priorities 3 and 1 the 3s go
    // first, then the 1s, and the row is laid out again after each.
    priority = drop - 1;
    width_ = pass.Run();
  }
  // Visibility is applied once, after the last pass, so items do not flicker between rounds.
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->Show(pass.Visible(i));

  if (expand) {
    const int containerWidth = ClientWidth(dockable_ ? GetParent() : this);
    // A row already wider than its container keeps the expand item at its
    // own width rather than shrinking it.
    const int spare = std::max(0, containerWidth - width_);
    bool after = false;
    for (size_t i = 0; i < items_.size(); ++i) {
      JSToolbarItemWnd& item = *items_[i];
      if (&item == expand) {
        RECT rect = item.GetPendingRect();
        rect.right += spare;
        item.MoveWindow(rect);
        after = true;
      } else if (after && pass.Visible(i)) {
        RECT rect = item.GetPendingRect();
        rect.left += spare;
        rect.right += spare;
        item.MoveWindow(rect);
        // A windowless item's tip covers a rectangle: the moved one.
        if (!item.Item().tooltip.IsEmpty()) SetItemTooltip(item, item.Item().tooltip);
      }
      // Cleared for every item, so no parked rectangle outlives this layout.
      item.SetPendingRect(RECT{0, 0, 0, 0});
    }
    width_ += spare;
  }

  // The old font goes back before the device context is released at the end of the function.
  dc.SelectObject(oldFont);
  if (redraw || measure) {
    Invalidate();
    if (dockable_) RequestFrameLayout(GetParentFrame());
  }
}

// An item with its own window is registered by that window, a windowless one by a rectangle of the
// toolbar and its control id. The old tool is removed first, so repeated layouts do not pile up
// tools.
void JSToolbarWnd::SetItemTooltip(JSToolbarItemWnd& item, const CString& text) {
  if (!tooltips_.m_hWnd) return;
  if (CWnd* control = item.GetWnd()) {
    tooltips_.RemoveWindowTool(control, true);
    tooltips_.AddWindowTool(control, text.GetString());
    return;
  }
  RECT rect{};
  item.GetWindowRect(&rect);
  tooltips_.RemoveRectTool(this, item.ControlId(), true);
  tooltips_.AddRectTool(this, text.GetString(), rect, item.ControlId());
}

// ---------------------------------------------------------------------------
// Painting.

void JSToolbarWnd::OnPaint() {
  CPaintDC dc(this);
  // Tells OnEraseBkgnd that it runs inside a paint, where it must leave the items' areas alone.
  painting_ = true;
  OnEraseBkgnd(&dc);
  painting_ = false;
}

BOOL JSToolbarWnd::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  if (painting_) {
    for (const auto& item : items_) {
      // Separators stay inside the clip region because the toolbar draws them itself, further
      // down.
      if (!item->IsVisible() || item->IsSeparator()) continue;
      RECT rect{};
      item->GetWindowRect(&rect);
      dc->ExcludeClipRect(&rect);
    }
  }
  if (definition_.gradientBackground) {
    COLORREF light = 0, base = 0;
    toolbar_host::ToolbarColors(&light, &base);
    // On an 8-bit palette display a flat fill replaces the gradient.
    if (dc->GetDeviceCaps(BITSPIXEL) == 8) {
      dc->FillSolidRect(&client, base);
    } else {
      // Gradient vertices take 16-bit channels, so each 8-bit value is shifted up: 0xC0 becomes
      // 0xC000. The light color is at the top and the base color at the bottom.
      TRIVERTEX corners[2] = {
          {client.left, client.top, static_cast<COLOR16>(GetRValue(light) << 8),
           static_cast<COLOR16>(GetGValue(light) << 8), static_cast<COLOR16>(GetBValue(light) << 8), 0},
          {client.right, client.bottom, static_cast<COLOR16>(GetRValue(base) << 8),
           static_cast<COLOR16>(GetGValue(base) << 8), static_cast<COLOR16>(GetBValue(base) << 8), 0}};
      GRADIENT_RECT mesh{0, 1};
      ::GradientFill(dc->GetSafeHdc(), corners, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    }
  } else {
    FillRectWithColor(dc, &client, 0, GetSysColor(COLOR_BTNFACE));
  }
  PaintItemDecorations(dc);
  // Tells Windows that the background is done, so it is not erased again.
  return TRUE;
}

void JSToolbarWnd::PaintItemDecorations(CDC* dc) {
  HGDIOBJ oldFont = dc->SelectObject(ToolbarFont());
  dc->SetBkColor(GetSysColor(COLOR_BTNFACE));
  // Label text must not paint a box over the gradient.
  dc->SetBkMode(TRANSPARENT);
  CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  for (const auto& item : items_) {
    if (!item->IsVisible()) continue;
    RECT rect{};
    item->GetWindowRect(&rect);
    if (item->IsSeparator()) {
      // The dark line sits just left of the middle with the light one beside it: a separator 6
      // wide gets them at left+2 and left+3.
      const int x = rect.left + (RectWidth(rect) + 1) / 2 - 1;
      CPen* old = dc->SelectObject(&shadow);
      dc->MoveTo(x, 3);
      dc->LineTo(x, height_ - 3);
      dc->SelectObject(&highlight);
      dc->MoveTo(x + 1, 3);
      dc->LineTo(x + 1, height_ - 3);
      // The old pen is selected again before the two local pens are destroyed.
      dc->SelectObject(old);
    } else if (PaintsLabel(*item)) {
      const CString& label = item->Item().label;
      const int width = dc->GetTextExtent(label.GetString(), label.GetLength()).cx;
      // Mirrors the layout: an item at 100 with a 40 wide label has its text from 58 to 98.
      RECT at{rect.left - kLabelGap - width, 0, rect.left - kLabelGap, height_};
      dc->DrawText(label.GetString(), label.GetLength(), &at, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  dc->SelectObject(oldFont);
}
