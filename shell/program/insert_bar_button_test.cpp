// An insert bar button of the running program: clicked with the mouse, its
// object goes into the page at the caret. The bar's category picker lists
// the categories with the current one checked and switches to the one
// chosen, and the buttons get their tooltips once the pointer moves over
// them.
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
#include "platform/win/windows/window_automation.h"
#include "script/menus/insert_bar/pod.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/insert_bar/pod_view.h"
#include "shell/controls/buttons/popup_track.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/program/testing/running_program.h"

namespace {

// Tests the insert bar with a configuration of two categories holding one button each, so that
// menu positions and button counts are known beforehand. AdjustConfiguration writes that
// configuration, and ChooseInPicker answers the picker's popup menu through a hook, so no real
// menu waits for a user. One test switches category through the picker and moves the pointer over
// a button; the other sets a caret, clicks the button and looks for its markup in the page's
// source.
class InsertBarButtonTest : public RunningProgramTest {
 protected:
  // The bar holds one object of its own, a rule, and the shipped form
  // fields.
  void AdjustConfiguration(const std::filesystem::path& configuration) override {
    // The folder has to exist first, because an ofstream opened in a missing folder writes nothing
    // and raises no error.
    std::filesystem::create_directories(configuration / "Objects/Common");
    std::ofstream(configuration / "Objects/insertbar.xml")
        << "<insertbar><category folder=\"Common\" name=\"Common\">"
           "<button id=\"rule\" file=\"Common/Rule.htm\"/></category>"
           "<category folder=\"Forms\" name=\"Fields\">"
           "<button id=\"field\" file=\"Forms/TextField.htm\"/></category></insertbar>";
    // The class in the returned tag lets the test tell this rule from any other in the page's
    // source.
    std::ofstream(configuration / "Objects/Common/Rule.htm")
        << "<html><head><title>Rule</title><script>function objectTag() { return '<hr class=\"clicked\">'; }"
           "</script></head><body></body></html>";
  }

  // The picker's menu as it opened: each item's text, with a "*" after it
  // when it is checked; the item named is chosen.
  std::vector<std::string> ChooseInPicker(CPodFrame& bar, const CString& name) {
    std::vector<std::string> items;
    pl::SetPopupMenuHook([&](const pl::PopupMenuRequest& request) {
      // Stays 0 when no item has the wanted name.
      UINT chosen = 0;
      for (int i = 0; i < ::GetMenuItemCount(request.menu); ++i) {
        // Holds 63 characters and the terminator; a longer item would be cut and could not match
        // its full name.
        char16_t text[64] = {};
        ::GetMenuStringW(request.menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        const bool checked = (::GetMenuState(request.menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
        items.push_back(pl::ToUtf8(text) + (checked ? "*" : ""));
        if (name == text) chosen = ::GetMenuItemID(request.menu, i);
      }
      return chosen;
    });
    // The hook must run inside this SendMessage call, since it is removed straight after. It also
    // refers to locals of this method, so it may not stay set.
    bar.Picker()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    pl::SetPopupMenuHook(nullptr);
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

  const std::vector<std::string> listed = ChooseInPicker(*bar, u"Fields");
  // Guards the indexing below, and allows the menu more items than the two configured.
  ASSERT_GE(listed.size(), 2u);
  EXPECT_EQ(listed[0], "Common*") << testing::PrintToString(listed);
  EXPECT_EQ(listed[1], "Fields") << testing::PrintToString(listed);
  EXPECT_EQ(pl::ToUtf8(bar->ActiveName().View()), "Fields");
  // The menu is listed before its choice takes effect, so Fields is still the checked item
  // although Common is being chosen. The choice brings back the category that holds the rule
  // button used below.
  const std::vector<std::string> again = ChooseInPicker(*bar, u"Common");
  ASSERT_GE(again.size(), 2u);
  EXPECT_EQ(again[1], "Fields*") << "the current category is checked";
  EXPECT_EQ(pl::ToUtf8(bar->ActiveName().View()), "Common");

  CPod* rule = bar->Doc()->ButtonOfFileName(u"Rule.htm");
  ASSERT_NE(rule, nullptr);
  const RECT cell = buttons->ButtonRect(rule);
  panel_test::SendMouse(buttons->m_hWnd, panel_test::Mouse::kMove, QPoint(cell.left + 5, cell.top + 5));
  EXPECT_FALSE(buttons->TooltipsStale());
  // Common has one button in this configuration, so one tooltip is expected.
  EXPECT_EQ(buttons->TooltipCount(), bar->Doc()->ActiveCategory()->ButtonCount())
      << "one tooltip a button of the category shown";
}

TEST_F(InsertBarButtonTest, AClickOnTheButtonInsertsItsObjectAtTheCaret) {
  ASSERT_NE(OpenPage("page.html", "<html><body><p>first</p><p>last</p></body></html>"), nullptr);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  ::Run* first = nullptr;
  // Finds the text of the first block that begins with text, which is the word "first" in this
  // page.
  for (::Run* block = view->GetCorvelDocument()->GetBodyRun()->FirstChildRaw(); block; block = block->NextRaw())
    if (block->IsContainer() && block->FirstChildRaw() && block->FirstChildRaw()->IsText()) {
      first = block->FirstChildRaw();
      break;
    }
  ASSERT_NE(first, nullptr);
  // Both ends are at offset 5, the length of "first", so this is a caret after the last letter and
  // not a stretch of text.
  ASSERT_TRUE(view->SelectRunRange(RunRange({first, 5}, {first, 5}, 2)));
  view->GetCorvelDocument()->CommitSelection(RunRange({first, 5}, {first, 5}, 2));

  CPodFrame* bar = GetInsertBarFrame();
  ASSERT_NE(bar, nullptr) << "the program makes its insert bar";
  CPodView* buttons = bar->ButtonView();
  ASSERT_NE(buttons, nullptr);
  CPod* rule = bar->Doc()->ButtonOfFileName(u"Rule.htm");
  ASSERT_NE(rule, nullptr);
  const RECT cell = buttons->ButtonRect(rule);
  const QPoint inside(cell.left + 5, cell.top + 5);
  panel_test::SendMouse(buttons->m_hWnd, panel_test::Mouse::kPress, inside);
  // The click is complete with the release at the same point. The source is read next without
  // pumping messages, so the object must be in the page by the time this returns.
  panel_test::SendMouse(buttons->m_hWnd, panel_test::Mouse::kRelease, inside);

  CString source;
  ASSERT_TRUE(view->GetCorvelDocument()->WriteSource(source));
  const std::string page = pl::ToUtf8(source.View());
  const size_t rule_at = page.find("<hr class=\"clicked\">");
  ASSERT_NE(rule_at, std::string::npos) << page;
  // The rule has to lie between the two words, which shows that it went in at the caret and not at
  // the start or end of the page.
  EXPECT_LT(page.find("first"), rule_at);
  EXPECT_LT(rule_at, page.find("last"));
  // The insertion changed the page; with the flag cleared, closing it gives no cause to ask about
  // saving.
  view->GetCorvelDocument()->SetModifiedFlag(FALSE);
}

}  // namespace
