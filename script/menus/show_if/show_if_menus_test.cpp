// Show-if conditions on the real menus of a menu file, on the offscreen
// platform: fixed words, server-model terms, scripts, when popups are
// evaluated again, and where hidden entries come back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/menu/menu.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_automation.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/menus_test_fixture.h"
#include "script/menus/show_if/js_menus_show_if_manager.h"
#include "script/menus/show_if/show_if_conditions.h"

namespace {

using menus_test::Recorded;
using menus_test::TestEntries;

// Each entry covers one kind of answer. The conditions built on testEntries() change their answer
// when a test fills that list, and the one with record() leaves a trace of each run. "'TR' + 'UE'"
// has to be computed by a script, so its result is the text "TRUE" and not the exact "true".
constexpr char kShowIfMenuFile[] = R"xml(<MENUS><MENUBAR id="TLMainWindow">
  <MENU name="_File" id="TLMenu_File"><SEPARATOR/></MENU>
  <MENU name="Optional" id="Optional" showIf="String(testEntries().length > 0)"><MENUITEM name="O" command=""/></MENU>
  <MENU name="Tools" id="Tools">
    <MENUITEM name="Plain" id="plain" command=""/>
    <MENUITEM name="Model" id="model" command="" showIf="!_SERVERMODEL_ASP, _X"/>
    <MENUITEM name="Caps" id="caps" command="" showIf="'TR' + 'UE'"/>
    <MENUITEM name="Broken" id="broken" command="" showIf="noSuchFunction()"/>
  </MENU>
  <MENU name="Static" id="Static">
    <MENUITEM name="Keep" id="keep" command=""/>
    <MENUITEM name="Never" id="never" command="" showIf="False"/>
    <MENUITEM name="Asp" id="asp" command="" showIf="_SERVERMODEL_ASP"/>
  </MENU>
  <MENU name="Between" id="Between">
    <MENUITEM name="Anchor" id="anchor" command=""/>
    <SEPARATOR/>
    <MENUITEM name="Flag" id="flag" command="" showIf="String(testEntries().length > 0)"/>
    <SEPARATOR/>
    <MENUITEM name="Last" id="last" command=""/>
  </MENU>
  <MENU name="Script only" id="ScriptOnly">
    <MENUITEM name="S" id="s" command="" showIf="record('evaluated'), 'true'"/>
  </MENU>
</MENUBAR></MENUS>)xml";

// ShowIfFrameProc is a plain function without access to the fixture, so it reaches the manager
// through this pointer. SetUp sets it after a successful load, and TearDown clears it before the
// manager is destroyed.
JSMenuManager* g_menus = nullptr;

// A frame hands its popups to the menu manager before they show.
LRESULT CALLBACK ShowIfFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // For this message wParam is the popup's handle, the low word of lParam its position in the
  // parent menu, and the high word tells whether it is the window menu. Messages that arrive while
  // no manager is set get the default handling.
  if (message == WM_INITMENUPOPUP && g_menus) {
    g_menus->OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam));
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Reads the menu as it stands at the moment of the call, one string per position, so a test can
// compare order and separators in one step.
std::vector<std::string> Entries(HMENU menu) {
  std::vector<std::string> entries;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char16_t text[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    // For an entry that opens a submenu, GetMenuState puts the submenu's item count in the high
    // byte. A submenu of 8 items would thus set the 0x800 bit that MF_SEPARATOR tests, which is
    // why the next line also asks for a submenu before it writes "-".
    const bool separator = (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    entries.push_back(separator && !::GetSubMenu(menu, i) ? "-" : pl::ToUtf8(text));
  }
  return entries;
}

class ShowIfMenusTest : public menus_test::MenusTest {
 protected:
  // The order matters: the menu file must exist before Load reads it, and the registry must be
  // installed before Load so that the conditions found in the file are handed to it.
  void SetUp() override {
    MenusTest::SetUp();
    gdi::EnsureGuiApplication();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ShowIfFrameProc;
    wc.lpszClassName = u"ShowIfTestFrame";
    RegisterClassW(&wc);
    frame_ = CreateWindowExW(0, u"ShowIfTestFrame", u"frame", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
    WriteConfig("Menus/czmenus.xml", kShowIfMenuFile);
    menus_ = std::make_unique<JSMenuManager>();
    showIf_ = std::make_unique<JSMenusShowIfManager>(*menus_);
    menus_->SetShowIfRegistry(showIf_.get());
    ASSERT_EQ(menus_->Load(), 1);
    g_menus = menus_.get();
  }
  // Takes things down in the reverse of their dependence. The frame stops forwarding first, then
  // the manager lets go of the registry before the registry is freed, and the registry goes before
  // the manager it was built on. The popup hook is global, so it must not stay behind for the next
  // test.
  void TearDown() override {
    g_menus = nullptr;
    pl::SetPopupMenuHook(nullptr);
    menus_->SetShowIfRegistry(nullptr);
    showIf_.reset();
    menus_.reset();
    DestroyWindow(frame_);
    PumpUntilIdle();
    MenusTest::TearDown();
  }

  // Opens the popup as a person would, and closes it again.
  void Open(HMENU popup) {
    // The hook stands in for the person at the menu and answers 0, no command chosen, so the call
    // comes back at once. The frame passed to TrackPopupMenu owns the popup, which is how the
    // opening reaches ShowIfFrameProc.
    pl::SetPopupMenuHook([](const pl::PopupMenuRequest&) { return 0u; });
    TrackPopupMenu(popup, TPM_RETURNCMD, 20, 20, 0, frame_, nullptr);
  }

  HMENU Menu(const char16_t* id) const { return menus_->FindMenu(id); }

  // Declared before showIf_, so that without a TearDown the members would still be destroyed in
  // the right order, the registry first.
  std::unique_ptr<JSMenuManager> menus_;
  std::unique_ptr<JSMenusShowIfManager> showIf_;
  HWND frame_ = nullptr;
};

// Pins down how terms match names. "ASP JavaScript" satisfies _SERVERMODEL_ASP but "ASP.NET C#"
// does not, so a plain prefix match would be wrong. A model named "jsp" fails because its case
// counts, whereas the word after the mark may be written "any". Without a model a negated term
// holds, and even _SERVERMODEL_ALL fails.
TEST(ShowIfConditions, ServerModelTerms) {
  struct Case {
    const char16_t* condition;
    const char16_t* model;
    bool oldStyle;
    bool holds;
  };
  const Case cases[] = {
      {u"!_SERVERMODEL_ASP, _X", u"", false, true},
      {u"_SERVERMODEL_ASP", u"", false, false},
      {u"_SERVERMODEL_ALL", u"", false, false},
      {u"_SERVERMODEL_any", u"PHP MySQL", false, true},
      {u"_SERVERMODEL_ASP", u"ASP JavaScript", false, true},
      {u"_SERVERMODEL_ASP", u"ASP.NET C#", false, false},
      {u"_SERVERMODEL_ASPNET", u"ASP.NET C#", false, true},
      {u"_SERVERMODEL_JSP", u"jsp", false, false},
      {u"_SERVERMODEL_BQML_VX4", u"Brimstack 5", true, true},
      {u"_SERVERMODEL_BQML_ZR", u"Brimstack 5", true, false},
      {u"_SERVERMODEL_BQML", u"Brimstack 5", false, true},
      {u" _SERVERMODEL_PHP , !_SERVERMODEL_JSP ", u"PHP MySQL", false, true},
      {u"_SERVERMODEL_PHP,_SERVERMODEL_JSP", u"PHP MySQL", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(IsServerModelCondition(c.condition));
    EXPECT_EQ(ServerModelConditionHolds(c.condition, c.model, c.oldStyle), c.holds) << pl::ToUtf8(c.condition);
  }
  EXPECT_FALSE(IsServerModelCondition(u"_servermodel_asp")) << "the mark is searched with its case";
}

// Of the four entries only Caps goes: its script yields "TRUE", which is not the exact "true".
// Broken stays because a failing script leaves its entry shown.
TEST_F(ShowIfMenusTest, FixedWordsServerModelsAndExactScriptAnswers) {
  HMENU tools = Menu(u"Tools");
  ASSERT_NE(tools, nullptr);
  Open(tools);
  EXPECT_EQ(Entries(tools), (std::vector<std::string>{"Plain", "Model", "Broken"}))
      << "TRUE in capitals hides; a broken script shows";
  ASSERT_EQ(Messages().size(), 1u) << "the script's error is shown";
  EXPECT_NE(Messages()[0].find("noSuchFunction"), std::string::npos);
  Open(tools);
  // One error from each of the two openings makes two messages; a remembered answer would have
  // left the count at one.
  EXPECT_EQ(Messages().size(), 2u) << "a script condition is evaluated at each opening";
}

TEST_F(ShowIfMenusTest, FixedAnswersStandUntilTheMenusAreMarked) {
  HMENU menu = Menu(u"Static");
  ASSERT_NE(menu, nullptr);
  // Called directly instead of through Open, because the return value is under test: true when
  // this opening changed the entries, as here where Never and Asp are removed.
  EXPECT_TRUE(menus_->OnInitMenuPopup(menu, 0, FALSE));
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"Keep"}));
  // Not looked at again: an entry put in by hand stays.
  const UINT never = static_cast<UINT>(menus_->GetCommandFlags(u"never"));
  ::AppendMenuW(menu, MF_STRING, never, u"Never");
  // No condition in this popup is a script, so after the first evaluation nothing asks for
  // another. Keep and the added Never make the two entries.
  EXPECT_FALSE(menus_->OnInitMenuPopup(menu, 0, FALSE));
  EXPECT_EQ(Entries(menu).size(), 2u);

  // A selection change without the menus' flag marks nothing.
  showIf_->SelectionChanged(0x10000, nullptr);
  EXPECT_FALSE(menus_->OnInitMenuPopup(menu, 0, FALSE));
  // Marked (server models left out), the popup is evaluated again.
  showIf_->SelectionChanged(JSMenusShowIfManager::kSelectionMarksMenus, nullptr);
  // The entry added by hand carries the number of the command "never", so the new evaluation takes
  // it for that entry and removes it again.
  EXPECT_TRUE(menus_->OnInitMenuPopup(menu, 0, FALSE));
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"Keep"}));
}

// With testEntries() empty the condition gives "false" and Flag goes. The separators on either
// side of it would then meet, so just one is left: five entries become three. Filling the list
// must bring back both Flag and the second separator, at their old places.
TEST_F(ShowIfMenusTest, AHiddenEntryLeavesOneSeparatorAndComesBackAfterItsAnchor) {
  HMENU menu = Menu(u"Between");
  ASSERT_NE(menu, nullptr);
  Open(menu);
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"Anchor", "-", "Last"}));
  TestEntries().push_back("on");
  Open(menu);
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"Anchor", "-", "Flag", "-", "Last"}));
  TestEntries().clear();
  Open(menu);
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"Anchor", "-", "Last"}));
}

// The comma expression runs record() first and then yields 'true', so the entry stays shown while
// each evaluation leaves one "evaluated". Three openings must give exactly three.
TEST_F(ShowIfMenusTest, APopupWithOnlyAScriptIsEvaluatedAtEveryOpening) {
  HMENU menu = Menu(u"ScriptOnly");
  ASSERT_NE(menu, nullptr);
  Open(menu);
  Open(menu);
  Open(menu);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"evaluated", "evaluated", "evaluated"}));
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"S"}));
}

TEST_F(ShowIfMenusTest, MarkingEvaluatesTheMenuBarAtOnceAndInstallsTheMenus) {
  HMENU bar = Menu(u"TLMainWindow");
  ASSERT_NE(bar, nullptr);
  // Loading alone leaves the entry in the bar although its condition is already false; the marking
  // below is what removes it.
  ASSERT_EQ(Entries(bar)[1], "Optional");
  // No popup is opened here, as a menu bar is always visible and cannot wait for an opening. Each
  // of the two changes to the bar is followed by one install.
  showIf_->SelectionChanged(JSMenusShowIfManager::kSelectionMarksMenus, nullptr);
  EXPECT_EQ(Entries(bar)[1], "Tools");
  EXPECT_EQ(host_.menuInstalls, 1);
  TestEntries().push_back("on");
  showIf_->OnActionFrameChanged();
  EXPECT_EQ(Entries(bar)[1], "Optional") << "back at its place, after the File menu";
  EXPECT_EQ(host_.menuInstalls, 2);
  menus_->Reload();
  // The bar is looked up by its id again, since the handle taken before the reload need not be the
  // current one.
  EXPECT_EQ(Entries(Menu(u"TLMainWindow"))[1], "Optional") << "a reload marks and evaluates everything";
}

}  // namespace
