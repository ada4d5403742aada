// An insert bar button of the running program: clicked with the mouse, its
// object goes into the page at the caret. The bar's category picker lists
// the categories with the current one checked and switches to the one
// chosen, and the buttons get their tooltips once the pointer moves over
// them, and the pointer is a hand over them. A category whose objects are
// all missing shows its help text as a link in place of buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "platform/menu/menu.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/cursor.h"
#include "platform/win/windows/window_automation.h"
#include "script/menus/insert_bar/pod.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/insert_bar/pod_view.h"
#include "shell/controls/buttons/popup_track.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "testing/running_program.h"

namespace {

class InsertBarButtonTest : public RunningProgramTest {
 protected:
  // The bar holds one object of its own, a rule, the shipped form fields,
  // and a category whose only object is not there yet.
  void AdjustConfiguration(const std::filesystem::path& configuration) override {
    // An ofstream does not create folders, so they are made first. Later stays empty, which leaves
    // its listed Soon.htm missing.
    std::filesystem::create_directories(configuration / "Objects/Common");
    std::filesystem::create_directories(configuration / "Objects/Later");
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement.
    std::ofstream(configuration / "Objects/insertbar.xml")
        << "<insertbar><category folder=\"Common\" name=\"Common\">"
           "<button id=\"rule\" file=\"Common/Rule.htm\"/></category>"
           "<category folder=\"Forms\" name=\"Fields\">"
           "<button id=\"field\" file=\"Forms/TextField.htm\"/></category>"
           "<category folder=\"Later\" name=\"Later\">"
           "<button id=\"soon\" file=\"Later/Soon.htm\"/></category></insertbar>";
    std::ofstream(configuration / "Objects/Common/Rule.htm")
        << "<html><head><title>Rule</title><script>function objectTag() { return '<hr class=\"clicked\">'; }"
           "</script></head><body></body></html>";
  }

  // The picker's menu as it opened: each item's text, with a "*" after it
  // when it is checked; the item named is chosen.
  std::vector<std::string> ChooseInPicker(CPodFrame& bar, const CString& name) {
    std::vector<std::string> items;
    // The hook answers in place of a user: it reads the open menu by position and returns the
    // command id of the named item. It returns 0, no choice, when no text matches.
    pl::SetPopupMenuHook([&](const pl::PopupMenuRequest& request) {
      UINT chosen = 0;
      for (int i = 0; i < ::GetMenuItemCount(request.menu); ++i) {
        // The buffer holds 63 characters and the terminator; a longer item text would be cut and
        // could not match its name.
        char16_t text[64] = {};
        ::GetMenuStringW(request.menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        const bool checked = (::GetMenuState(request.menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
        items.push_back(pl::ToUtf8(text) + (checked ? "*" : ""));
        if (name == text) chosen = ::GetMenuItemID(request.menu, i);
      }
      return chosen;
    });
    // SendMessage returns only after the press has been handled, so the hook has done its work
    // when the next line removes it.
    bar.Picker()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The hook refers to this call's locals and must not outlive it.
    pl::SetPopupMenuHook(nullptr);
    // Work left for idle time by the switch is finished here, so callers can check the bar's state
    // at once.
    PumpUntilIdle();
    return items;
  }
};

TEST_F(InsertBarButtonTest, ThePickerSwitchesCategoryAndTheButtonsGetTheirTooltipsUnderThePointer) {
  CPodFrame* bar = GetInsertBarFrame();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->Picker(), nullptr);
  CPodView* buttons = bar->ButtonView();
  ASSERT_NE(buttons, nullptr);

  // The list is taken while the menu is open, before the choice takes effect. That is why Common
  // is still the checked one here, and why the switch to Fields shows as a check only in the list
  // of the next call.
  const std::vector<std::string> listed = ChooseInPicker(*bar, u"Fields");
  // An assertion that ends the test, because the next lines index the list. Only a lower bound is
  // asked for, as the picker may list more than these two.
  ASSERT_GE(listed.size(), 2u);
  EXPECT_EQ(listed[0], "Common*") << testing::PrintToString(listed);
  EXPECT_EQ(listed[1], "Fields") << testing::PrintToString(listed);
  EXPECT_EQ(pl::ToUtf8(bar->ActiveName().View()), "Fields");
  const std::vector<std::string> again = ChooseInPicker(*bar, u"Common");
  ASSERT_GE(again.size(), 2u);
  EXPECT_EQ(again[1], "Fields*") << "the current category is checked";
  EXPECT_EQ(pl::ToUtf8(bar->ActiveName().View()), "Common");

  CPod* rule = bar->Doc()->ButtonOfFileName(u"Rule.htm");
  ASSERT_NE(rule, nullptr);
  const RECT cell = buttons->ButtonRect(rule);
  // The point is in the view's client coordinates, five pixels inside the cell. This move is what
  // brings the tooltips up to date, so it comes before the two checks below.
  panel_test::SendMouse(buttons->m_hWnd, panel_test::Mouse::kMove, QPoint(cell.left + 5, cell.top + 5));
  EXPECT_FALSE(buttons->TooltipsStale());
  EXPECT_EQ(buttons->TooltipCount(), bar->Doc()->ActiveCategory()->ButtonCount())
      << "one tooltip a button of the category shown";

  // Over a button the pointer is the program's own hand.
  POINT before{0, 0};
  ::GetCursorPos(&before);
  // ButtonRect gives client coordinates while SetCursorPos takes screen ones, hence the
  // conversion.
  POINT over{cell.left + 5, cell.top + 5};
  buttons->ClientToScreen(&over);
  ::SetCursorPos(over.x, over.y);
  // The message is sent by hand with the values Windows would use for a move in the client area,
  // so the test need not wait for real mouse input.
  buttons->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(buttons->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  // Read before the pointer goes back to its old place, which could change the cursor again.
  const HCURSOR shown = ::GetCursor();
  ::SetCursorPos(before.x, before.y);
  // LoadCursorW gives the same handle for a resource already loaded, so comparing handles is
  // enough to tell that it is the hand.
  const HCURSOR hand = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kHyperlinkHandCursor));
  ASSERT_NE(hand, nullptr) << "the resource library holds the hand";
  EXPECT_EQ(shown, hand);
}

TEST_F(InsertBarButtonTest, ACategoryWithoutObjectsShowsItsHelpTextAsALinkInPlaceOfButtons) {
  CFloaterManager* panels = GetFloaterManager();
  ASSERT_NE(panels, nullptr);
  // ToggleFloater would hide a panel that is already shown, so it is called only for a hidden one.
  // The panel must be on the screen because IsWindowVisible is false for a link whose parent is
  // hidden.
  if (!panels->IsFloaterVisible(kInsertBarPanelId)) panels->ToggleFloater(kInsertBarPanelId);
  ASSERT_TRUE(panels->IsFloaterVisible(kInsertBarPanelId));
  CPodFrame* bar = GetInsertBarFrame();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->Picker(), nullptr);
  CPodView* buttons = bar->ButtonView();
  ASSERT_NE(buttons, nullptr);
  CStaticHyperlink* link = buttons->HelpLink();
  ASSERT_NE(link, nullptr);
  // Whether the link is on the screen once the view has painted.
  const auto linkShown = [&] {
    // Invalidate alone would only mark the view; UpdateWindow makes it paint now, and the pump
    // then handles what the painting left behind.
    buttons->Invalidate(FALSE);
    buttons->UpdateWindow();
    PumpUntilIdle();
    return link->IsWindowVisible() != FALSE;
  };
  // Starting from a category with buttons makes sure that the link seen later comes from the
  // switch to Later.
  ChooseInPicker(*bar, u"Common");
  ASSERT_EQ(pl::ToUtf8(bar->ActiveName().View()), "Common");
  EXPECT_FALSE(linkShown()) << "a category with buttons shows none";

  const std::vector<std::string> listed = ChooseInPicker(*bar, u"Later");
  ASSERT_GE(listed.size(), 3u);
  EXPECT_EQ(listed[2], "Later") << "the category is listed: " << testing::PrintToString(listed);
  ASSERT_EQ(pl::ToUtf8(bar->ActiveName().View()), "Later");
  // insertbar.xml lists one button for this category, but its file was never written, so none is
  // counted.
  EXPECT_EQ(bar->Doc()->ActiveCategory()->ButtonCount(), 0);
  EXPECT_TRUE(linkShown());
  ASSERT_EQ(link->Items().size(), 1u);
  EXPECT_TRUE(link->Items()[0].isLink);
  EXPECT_EQ(pl::ToUtf8(link->Items()[0].text.View()), "This category has no objects yet.");

  ChooseInPicker(*bar, u"Common");
  EXPECT_FALSE(linkShown()) << "gone with the buttons back";
}

TEST_F(InsertBarButtonTest, AClickOnTheButtonInsertsItsObjectAtTheCaret) {
  ASSERT_NE(OpenPage("page.html", "<html><body><p>first</p><p>last</p></body></html>"), nullptr);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  ::Run* first = nullptr;
  // Looks through the body's direct children for the first block that begins with text, which is
  // the run holding "first". Without such a block the pointer stays null and the assertion below
  // stops the test.
  for (::Run* block = view->GetCorvelDocument()->GetBodyRun()->FirstChildRaw(); block; block = block->NextRaw())
    if (block->IsContainer() && block->FirstChildRaw() && block->FirstChildRaw()->IsText()) {
      first = block->FirstChildRaw();
      break;
    }
  ASSERT_NE(first, nullptr);
  // Both ends are at offset 5, the end of the five letters of "first", so the range is a caret and
  // not a selection.
  ASSERT_TRUE(view->SelectRunRange(RunRange({first, 5}, {first, 5}, 2)));
  // The document is given the same caret as the view.
  view->GetCorvelDocument()->CommitSelection(RunRange({first, 5}, {first, 5}, 2));

  CPodFrame* bar = GetInsertBarFrame();
  ASSERT_NE(bar, nullptr) << "the program makes its insert bar";
  CPodView* buttons = bar->ButtonView();
  ASSERT_NE(buttons, nullptr);
  CPod* rule = bar->Doc()->ButtonOfFileName(u"Rule.htm");
  ASSERT_NE(rule, nullptr);
  const RECT cell = buttons->ButtonRect(rule);
  const QPoint inside(cell.left + 5, cell.top + 5);
  // Press and release at the same point inside the cell make up one click.
  panel_test::SendMouse(buttons->m_hWnd, panel_test::Mouse::kPress, inside);
  panel_test::SendMouse(buttons->m_hWnd, panel_test::Mouse::kRelease, inside);

  CString source;
  // The page is read back as source text, so the check covers what would be written and not just
  // the runs in memory.
  ASSERT_TRUE(view->GetCorvelDocument()->WriteSource(source));
  const std::string page = pl::ToUtf8(source.View());
  const size_t rule_at = page.find("<hr class=\"clicked\">");
  ASSERT_NE(rule_at, std::string::npos) << page;
  // The rule has to stand after "first" and before "last"; finding it anywhere in the page would
  // not prove that the caret was used.
  EXPECT_LT(page.find("first"), rule_at);
  EXPECT_LT(rule_at, page.find("last"));
  // The insertion changed the page; with the flag cleared the document no longer counts as
  // modified when the test ends.
  view->GetCorvelDocument()->SetModifiedFlag(FALSE);
}

}  // namespace
