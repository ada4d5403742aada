// The link-target submenu rebuilt from the frames of the page's frameset
// when its first item's state is asked, in a real frame's menu.
#include "engine/view/commands/link_target_menu.h"

#include <string>
#include <vector>

#include "engine/view/frames/frameset_view_test_support.h"
#include "foundation/strings/string_tables.h"
#include "platform/menu/menu.h"

namespace {

// The pop-up's items as (id, text), a separator as (0, "").
std::vector<std::pair<UINT, std::u16string>> ItemsOf(HMENU popup) {
  std::vector<std::pair<UINT, std::u16string>> items;
  for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
    // Zeroed for each item, so a separator, which has no text, yields an empty string rather than
    // the text of the item before.
    char16_t text[128] = {};
    ::GetMenuStringW(popup, static_cast<UINT>(i), text, 127, MF_BYPOSITION);
    items.emplace_back(::GetMenuItemID(popup, i), text);
  }
  return items;
}

using LinkTargetMenuTest = FramesetViewTest;

TEST_F(LinkTargetMenuTest, TheSubmenuListsTheFramesOfTheFrameset) {
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->IsShowingFrameset());
  auto* navView = CorvelView::CastToCorvelView(pane->CollectFrameViews().at(0));
  ASSERT_NE(navView, nullptr);
  HMENU bar = ::CreateMenu();
  HMENU targets = ::CreatePopupMenu();
  ::AppendMenuW(targets, MF_STRING, kNoLinkTargetItem, u"none");
  ::AppendMenuW(targets, MF_STRING, kOtherLinkTargetItem, u"other");
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(targets), u"Target");
  // A window destroys the menu assigned to it, so the bar is taken off the frame before the test
  // destroys it. Destroying the bar takes its pop-up along.
  ASSERT_TRUE(::SetMenu(frame_->m_hWnd, bar));

  // The rebuild deletes the very item whose state is asked and adds it again under the same id,
  // which is why the second pass still finds the pop-up.
  for (int pass = 0; pass < 2; ++pass) {  // a second rebuild does not add again
    CCmdUI ui;
    ui.m_nID = kNoLinkTargetItem;
    ui.DoUpdate(navView, FALSE);
    // The two placeholder items are gone, and the frame names follow the four standard targets
    // without a gap in the ids, from 21805 on.
    const std::vector<std::pair<UINT, std::u16string>> expected = {
        {kNoLinkTargetItem, LookupNumberedString(2094)},
        {0, u""},
        {21801, LookupNumberedString(2093)},
        {21802, LookupNumberedString(2096)},
        {21803, LookupNumberedString(2097)},
        {21804, LookupNumberedString(2098)},
        {21805, u"nav"},
        {21806, u"main"},
        {kOtherLinkTargetItem, LookupNumberedString(2095)},
    };
    EXPECT_EQ(ItemsOf(FindPopupHolding(bar, kNoLinkTargetItem)), expected) << pass;
  }
  ::SetMenu(frame_->m_hWnd, nullptr);
  ::DestroyMenu(bar);
}

TEST(LinkTargetMenu, FrameNamesStopBeforeOtherTarget) {
  HMENU popup = ::CreatePopupMenu();
  // More names than the 94 ids between the standard targets and "other target" can serve.
  std::vector<CString> names(200, CString(u"f"));
  RebuildLinkTargetMenu(popup, names);
  const int count = ::GetMenuItemCount(popup);
  ASSERT_GT(count, 2);
  // The last name that fits takes 21898. The pop-up then has 101 items: no target, the separator,
  // four standard targets, 94 names and "other target".
  EXPECT_EQ(::GetMenuItemID(popup, count - 2), kOtherLinkTargetItem - 1);
  EXPECT_EQ(::GetMenuItemID(popup, count - 1), kOtherLinkTargetItem);
  ::DestroyMenu(popup);
}

}  // namespace
