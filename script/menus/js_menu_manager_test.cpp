/*
 * Runs the menu manager against small menu files, a real frame window and recorded script calls. A
 * test writes its menu file, loads it through LoadMenus and then looks at the menus, the
 * accelerators or what the scripts recorded. FrameProc plays the application's frame and reaches
 * the manager through g_manager, which LoadMenus sets and TearDown clears. Choose opens a popup
 * with a hook in place of a person, so the update pass runs as it would on screen. A second group
 * swaps in a show-if registry that logs the calls it gets.
 */
#include "script/menus/js_menu_manager.h"

#include <chrono>
#include <filesystem>

#include "foundation/config/config_file_ops.h"
#include "foundation/encodings/code_pages.h"
#include "platform/afx/menu.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/input_state.h"
#include "platform/win/windows/window_automation.h"
#include "script/menus/menus_test_fixture.h"
#include "script/runtime/js_interp.h"

namespace {

using menus_test::MenusTest;
using menus_test::Recorded;

// Mixes entries that must survive with ones that must be filtered out: a loose item in a bar,
// entries for the mac platform, a menu of another app, empty bars, and two items that share both
// id and key. "Checked" builds its conditions by joining strings, so they give true and false only
// if they are evaluated as script.
constexpr char kMenuFile[] = R"xml(<?xml version="1.0" encoding="utf-8"?>
<MENUS>
  <MENUBAR id="Empty"></MENUBAR>
  <SHORTCUTLIST id="Panel">
    <SHORTCUT key="F5" command="record('refresh')" id="refresh"/>
    <SHORTCUT key="Ctrl+M" platform="mac" command="record('macKey')" id="macKey"/>
  </SHORTCUTLIST>
  <MENUBAR id="TLMainWindow">
    <MENUITEM name="Loose" id="loose" command="record('loose')"/>
    <MENU name="_Apply %_all" id="TLMenu_File">
      <MENUITEM name="_Bold" key="Ctrl+B" id="shared" command="record('first')"/>
      <MENUITEM name="Bold _again" key="Ctrl+B" id="shared" command="record('second')"/>
      <MENUITEM name="Mac only" key="Ctrl+M" platform="mac" id="mac" command="record('mac')"/>
      <MENUITEM name="Checked" id="checked" command="record('checked')" CHECKED="'tr' + 'ue'" enabled="'fal' + 'se'"/>
      <SEPARATOR/>
      <MENU name="Sub" id="Sub"><MENUITEM name="Deep" id="deep" key="Ctrl+D" command="record('deep')"/></MENU>
      <MENUITEM name="Recent" id="recent" dynamic="true" file="Menus/Test/recent.htm"/>
      <MENUITEM name="Reload" id="reload" file="Menus/Test/reload.htm" arguments="'now'"/>
    </MENU>
    <MENU name="Other" id="OtherMenu" app="other"><MENUITEM name="Hidden" key="Ctrl+K" id="hidden" command=""/></MENU>
    <MENU name="Windows" id="WinOnly" platform="WIN" app="Quillory"><MENUITEM name="Shown" id="shown" command=""/></MENU>
  </MENUBAR>
  <MENUBAR id="TLMainSite">
    <MENU name="Site" id="SiteMenu"><MENUITEM name="Put" key="Ctrl+Q" id="put" command="record('put')"/></MENU>
  </MENUBAR>
  <MENUBAR id="NoChildren"></MENUBAR>
</MENUS>
)xml";

// Reads by position because separators and submenus have no command id to ask for. A separator
// gives an empty string.
std::string MenuString(HMENU menu, UINT position) {
  char16_t text[256] = {};
  GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
  return pl::ToUtf8(text);
}

// The first copy call only counts the entries and the second one fills the vector.
std::vector<ACCEL> Entries(HACCEL table) {
  std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
  CopyAcceleratorTableW(table, entries.data(), static_cast<int>(entries.size()));
  return entries;
}

// The window procedure is a plain function, so it can reach the current test's manager only
// through a global.
JSMenuManager* g_manager = nullptr;

// The frame's part as the menus see it: commands of the menu range go to
// the manager, and a pop-up's items are updated by it as the pop-up opens.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The low word of wParam is the command id, whether it comes from a menu or from an accelerator.
  if (message == WM_COMMAND && g_manager) {
    g_manager->ExecuteCommand(LOWORD(wParam));
    return 0;
  }
  if (message == WM_INITMENUPOPUP && g_manager) {
    CMenu* popup = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam));
    CMenuCmdUI state;
    state.m_pMenu = popup;
    // The item count is read again on each pass because updating a dynamic item inserts lines
    // below it. The new lines are then visited and updated in the same loop.
    for (state.m_nIndex = 0; state.m_nIndex < static_cast<UINT>(popup->GetMenuItemCount()); ++state.m_nIndex) {
      state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
      // The two id ranges adjoin at 28999 and 29000, so one comparison covers items and dynamic
      // entries. Separators (id 0), submenus (id -1) and the program's Exit fall outside.
      if (state.m_nID >= JSMenuManager::kFirstCommandId && state.m_nID <= JSMenuManager::kLastDynamicId) {
        g_manager->OnUpdateCommand(&state);
      }
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class MenuManagerTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    // Qt reads the variable when the application object is created, so it has to be set before
    // EnsureGuiApplication.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &FrameProc;
    wc.lpszClassName = u"MenuManagerTestFrame";
    RegisterClassW(&wc);
    frame_ = CreateWindowExW(0, u"MenuManagerTestFrame", u"frame", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
    // The script's testEntries() returns what a test has put into menus_test::TestEntries(), so
    // the dynamic list can be changed between two openings. receiveArguments records its argument,
    // which shows the entry that was run.
    WriteConfig("Menus/Test/recent.htm",
                "<html><head><script>function getDynamicContent(id) { return testEntries(); }"
                "function receiveArguments(a) { record('recent ' + a); }</script></head><body></body></html>");
    // Asks for the reload first and records afterwards, so the order of the records shows whether
    // the reload interrupted the script.
    WriteConfig("Menus/Test/reload.htm",
                "<html><head><script>function receiveArguments(a) { requestMenuReload(); record('asked ' + a); }"
                "</script></head><body></body></html>");
  }
  void TearDown() override {
    // Cleared before the manager goes, because destroying the window and pumping messages can
    // still call FrameProc.
    g_manager = nullptr;
    // The hook can hold references to locals of the finished test, and the Ctrl state set by a key
    // test would otherwise carry over into the next one.
    pl::SetPopupMenuHook(nullptr);
    pl::NoteKey(VK_CONTROL, false);
    manager_.reset();
    DestroyWindow(frame_);
    PumpUntilIdle();
    MenusTest::TearDown();
  }

  // Each call makes a new manager, so ids start at 27000. The reference it returns is valid until
  // manager_ is replaced or TearDown runs.
  JSMenuManager& LoadMenus(const std::string& text) {
    WriteConfig("Menus/czmenus.xml", text);
    manager_ = std::make_unique<JSMenuManager>();
    g_manager = manager_.get();
    EXPECT_EQ(manager_->Load(), 1);
    return *manager_;
  }

  // Opens the File pop-up the way a person would, and answers the command
  // the hook picks.
  UINT Choose(HMENU popup, std::function<UINT(HMENU)> pick) {
    // With TPM_RETURNCMD the chosen id is returned and no WM_COMMAND reaches the frame, so
    // choosing an item here does not run it. A pick that answers 0 just opens the popup and closes
    // it again.
    pl::SetPopupMenuHook([pick](const pl::PopupMenuRequest& request) { return pick(request.menu); });
    return TrackPopupMenu(popup, TPM_RETURNCMD, 20, 20, 0, frame_, nullptr);
  }

  std::unique_ptr<JSMenuManager> manager_;
  HWND frame_ = nullptr;
};

// Checks filtering, labels, ids and keys of one load together, since they depend on each other: a
// filtered entry must leave no menu line, no id and no accelerator.
TEST_F(MenuManagerTest, TheFileGivesItsMenusFilteredAndLabelled) {
  JSMenuManager& m = LoadMenus(kMenuFile);
  EXPECT_EQ(m.FindMenu(u"Empty"), nullptr);
  EXPECT_EQ(m.FindMenu(u"NoChildren"), nullptr);
  EXPECT_EQ(m.FindMenu(u"OtherMenu"), nullptr) << "a menu of another product";
  ASSERT_NE(m.FindMenu(u"WinOnly"), nullptr);
  ASSERT_NE(m.FindMenu(u"Sub"), nullptr);

  HMENU bar = m.FindMenu(u"TLMainWindow");
  ASSERT_NE(bar, nullptr);
  // The two entries are File and Windows; the loose item and the menu of the other app are
  // missing.
  ASSERT_EQ(GetMenuItemCount(bar), 2) << "an item directly in the bar is ignored";
  EXPECT_EQ(MenuString(bar, 0), "&Apply _all");
  HMENU file = m.FindMenu(u"TLMenu_File");
  ASSERT_EQ(GetSubMenu(bar, 0), file);
  // The name of the Ctrl key comes from the string resources, so the expected labels are built
  // from the same text and hold in any UI language.
  CString ctrl;
  ctrl.LoadString(3075);
  const std::string ctrlB = "\t" + api_test::Utf8(ctrl) + "+B";
  const std::vector<std::string> labels = {"&Bold" + ctrlB, "Bold &again" + ctrlB, "Checked", "", "Sub", "Recent",
                                           "Reload"};
  // Seven entries from the file, separator and submenu included, and the Exit that a full build
  // appends.
  ASSERT_EQ(GetMenuItemCount(file), static_cast<int>(labels.size()) + 1);
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(MenuString(file, static_cast<UINT>(i)), labels[i]) << i;
  EXPECT_EQ(GetMenuItemID(file, static_cast<int>(labels.size())), JSMenuManager::kExitCommand) << "the program's Exit";

  EXPECT_EQ(m.GetCommandFlags(u"mac"), -1);
  EXPECT_EQ(m.GetCommandFlags(u"hidden"), -1);
  EXPECT_EQ(m.GetCommandFlags(u"macKey"), -1);
  EXPECT_EQ(m.GetCommandFlags(u"refresh"), 27000) << "shortcuts are read first";
  // Directly after the shortcut's 27000, so neither the loose item nor the mac shortcut used up an
  // id. Of the two items named "shared" the first is the one found.
  EXPECT_EQ(m.GetCommandFlags(u"shared"), 27001);

  // Keys: the first Ctrl+B wins; filtered items add none; Ctrl+Q is the
  // exit command's on the main bars, the site bar's own Ctrl+Q only shows.
  const auto keys = [&](const char16_t* id) {
    std::vector<std::tuple<int, int, int>> out;
    HACCEL table = m.CreateAcceleratorTable(id);
    // A list without a table gives an empty result, which is what the check for "Other" relies on.
    if (!table) return out;
    for (const ACCEL& a : Entries(table)) out.emplace_back(a.fVirt, a.key, a.cmd);
    DestroyAcceleratorTable(table);
    return out;
  };
  using Keys = std::vector<std::tuple<int, int, int>>;
  const int deep = m.GetCommandFlags(u"deep");
  // fVirt is a sum of the Win32 flags: 11 is FVIRTKEY 1, FNOINVERT 2 and FCONTROL 8, while the
  // plain F5 of the panel has 3. Key 0x74 is VK_F5.
  EXPECT_EQ(keys(u"TLMainWindow"), (Keys{{11, 'Q', 0xE141}, {11, 'B', 27001}, {11, 'D', deep}}));
  EXPECT_EQ(keys(u"TLMainSite"), (Keys{{11, 'Q', 0xE141}}));
  EXPECT_EQ(keys(u"Panel"), (Keys{{3, 0x74, 27000}}));
  EXPECT_TRUE(keys(u"Other").empty());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MenuManagerTest, AnInjectedKeyRunsTheFirstItemOfIt) {
  JSMenuManager& m = LoadMenus(kMenuFile);
  HACCEL table = m.CreateAcceleratorTable(u"TLMainWindow");
  ASSERT_NE(table, nullptr);
  // The key message carries only "B"; the translation takes the Ctrl key from the recorded key
  // state.
  pl::NoteKey(VK_CONTROL, true);
  MSG msg{frame_, WM_KEYDOWN, 'B', 1, 0, {}};
  EXPECT_EQ(TranslateAcceleratorW(frame_, table, &msg), 1);
  PumpUntilIdle();
  DestroyAcceleratorTable(table);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"first"});
  // Recorded() is not emptied by reading it, so the second run adds to the first.
  ASSERT_TRUE(m.ExecuteCommand(static_cast<UINT>(m.GetCommandFlags(u"shared"))));
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"first", "first"})) << "doMenuCommand by a shared id";
}

// The scripts' answers have to be in the menu by the time the hook sees it, because the state of
// the line decides whether the hook's choice counts.
TEST_F(MenuManagerTest, APopupIsUpdatedBeforeItsCommandIsChosen) {
  JSMenuManager& m = LoadMenus(kMenuFile);
  HMENU file = m.FindMenu(u"TLMenu_File");
  const UINT checked = static_cast<UINT>(m.GetCommandFlags(u"checked"));
  const UINT bold = static_cast<UINT>(m.GetCommandFlags(u"shared"));
  UINT stateSeen = 0;
  EXPECT_EQ(Choose(file,
                   [&](HMENU menu) {
                     stateSeen = GetMenuState(menu, checked, MF_BYCOMMAND);
                     return checked;
                   }),
            0u)
      << "the item its enabled script disables cannot be chosen";
  EXPECT_TRUE(stateSeen & MF_CHECKED);
  EXPECT_TRUE(stateSeen & MF_GRAYED);
  EXPECT_EQ(Choose(file, [&](HMENU) { return bold; }), bold);
  EXPECT_TRUE(m.IsCommandEnabled(bold));
  EXPECT_FALSE(m.IsCommandChecked(bold));
  // 40000 lies outside both id ranges, so FindCommand gives null and each query takes its way out
  // for an unknown id.
  EXPECT_FALSE(m.IsCommandEnabled(40000)) << "unknown ids are disabled";
  EXPECT_FALSE(m.ExecuteCommand(40000));
  EXPECT_TRUE(m.GetMenuText(40000).IsEmpty());
}

// Opens the same popup four times with different entries, so each expansion has to clear up what
// the one before it left.
TEST_F(MenuManagerTest, DynamicItemsExpandAndShrink) {
  JSMenuManager& m = LoadMenus(kMenuFile);
  HMENU file = m.FindMenu(u"TLMenu_File");
  const UINT recent = static_cast<UINT>(m.GetCommandFlags(u"recent"));
  const int base = GetMenuItemCount(file);
  const auto open = [&] { Choose(file, [](HMENU) { return 0u; }); };
  const auto labels = [&] {
    std::vector<std::string> out;
    // The dynamic item stands at position 5, behind two Bold items, Checked, the separator and
    // Sub. Reload and Exit close the menu, so the last two lines are left out.
    for (int i = 5; i < GetMenuItemCount(file) - 2; ++i) out.push_back(MenuString(file, static_cast<UINT>(i)));
    return out;
  };

  // Covers the kinds of entry: one for the item itself, a separator, a plain one, one with a key
  // and a quote in its id, and one without an id, which is skipped.
  menus_test::TestEntries() = {"Alpha;id=a", "-", "Beta;id=b", "Gamma\tCtrl+G;id=it's", "no id"};
  open();
  CString ctrl;
  ctrl.LoadString(3075);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Alpha", "", "Beta", "Gamma\t" + api_test::Utf8(ctrl) + "+G"}));
  // Four lines are shown, but the first is the item that was there before, so the menu grows by
  // three. Only Beta and Gamma have records; the separator has none.
  EXPECT_EQ(GetMenuItemCount(file), base + 3);
  EXPECT_EQ(m.DynamicEntryCount(), 2);
  // Position 5 plus three inserted lines.
  const UINT gamma = GetMenuItemID(file, 8);
  EXPECT_GE(gamma, JSMenuManager::kFirstDynamicId);
  ASSERT_TRUE(m.ExecuteCommand(gamma));
  ASSERT_TRUE(m.ExecuteCommand(recent));
  // The quote in "it's" reaches the script unharmed, and the item itself runs with the id of entry
  // 0.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"recent it's", "recent a"}));

  // A single entry changes only the item's own line, so the three lines of the last opening must
  // go and none are added.
  menus_test::TestEntries() = {"Zeta;id=z"};
  open();
  EXPECT_EQ(labels(), std::vector<std::string>{"Zeta"});
  EXPECT_EQ(GetMenuItemCount(file), base);
  EXPECT_EQ(m.DynamicEntryCount(), 0) << "the removed entries' records go with them";

  menus_test::TestEntries() = {"Plain first", "Delta;id=d"};
  open();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Recent", "Delta"})) << "an entry 0 without an id keeps the label";
  EXPECT_EQ(m.DynamicEntryCount(), 1);

  // With an empty list the item returns to the label from the menu file and keeps its command id.
  menus_test::TestEntries().clear();
  open();
  EXPECT_EQ(labels(), std::vector<std::string>{"Recent"});
  EXPECT_EQ(m.DynamicEntryCount(), 0);
  EXPECT_EQ(GetMenuItemID(file, 5), recent);
}

TEST_F(MenuManagerTest, ACommandFileCanNameItsItem) {
  // The function answers only for the argument 1, so one file serves both the item that is renamed
  // and the one that keeps its label.
  WriteConfig("Menus/Test/named.htm",
              "<html><head><script>function setMenuText(n) { return n == 1 ? 'Undo _Typing' : ''; }"
              "</script></head><body></body></html>");
  JSMenuManager& m = LoadMenus(
      "<MENUS><MENUBAR id=\"TLMainWindow\"><MENU name=\"Edit\" id=\"Edit\">"
      "<MENUITEM name=\"Undo\" file=\"Menus/Test/named.htm\" arguments=\"1\" key=\"Ctrl+Z\" id=\"undo\"/>"
      "<MENUITEM name=\"Redo\" file=\"Menus/Test/named.htm\" arguments=\"2\" id=\"redo\"/>"
      "</MENU></MENUBAR></MENUS>");
  HMENU edit = m.FindMenu(u"Edit");
  Choose(edit, [](HMENU) { return 0u; });
  CString ctrl;
  ctrl.LoadString(3075);
  // The key is back behind the new label although the script returned only the text, and the
  // underscore has become the access key mark.
  EXPECT_EQ(MenuString(edit, 0), "Undo &Typing\t" + api_test::Utf8(ctrl) + "+Z");
  EXPECT_EQ(MenuString(edit, 1), "Redo") << "an empty text keeps the label";
}

TEST_F(MenuManagerTest, AScriptsReloadWaitsForTheOutermostCommand) {
  JSMenuManager& m = LoadMenus(kMenuFile);
  const UINT reload = static_cast<UINT>(m.GetCommandFlags(u"reload"));
  ASSERT_TRUE(m.ExecuteCommand(reload));
  // The record made at the request still shows no reload, and the script went on to its next
  // statement. The reload is counted once the command has returned.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"reloads 0", "asked now"}));
  EXPECT_EQ(host_.reloads, 1);
}

// Opens a command document before the reload and then replaces the menu file, so whatever survives
// from the old menus would show up in the checks.
TEST_F(MenuManagerTest, AReloadRebuildsEverythingAndInstallsTheMenusAgain) {
  JSMenuManager& m = LoadMenus(kMenuFile);
  const UINT recent = static_cast<UINT>(m.GetCommandFlags(u"recent"));
  CStringArray entries;
  menus_test::TestEntries() = {"One;id=1"};
  ASSERT_TRUE(m.GetDynamicContent(recent, entries));
  // Asking for the dynamic entries has opened the item's command file, and that document stays
  // open until the reload.
  EXPECT_EQ(UICommandDocuments().Count(), 1);
  const std::string changed =
      WriteConfig("Menus/czmenus.xml",
                  "<MENUS><MENUBAR id=\"TLMainWindow\"><MENU name=\"Only\" id=\"Only\">"
                  "<MENUITEM name=\"One\" id=\"one\" command=\"record('one')\"/></MENU></MENUBAR></MENUS>");
  // The file cache knows a file by its time, to the second.
  std::filesystem::last_write_time(changed, std::filesystem::last_write_time(changed) + std::chrono::seconds(5));
  m.Reload();
  EXPECT_EQ(host_.menuInstalls, 1);
  EXPECT_EQ(UICommandDocuments().Count(), 0) << "the command documents are closed";
  EXPECT_EQ(m.FindMenu(u"TLMenu_File"), nullptr);
  EXPECT_EQ(m.GetCommandFlags(u"recent"), -1);
  EXPECT_EQ(m.GetCommandFlags(u"one"), 27000) << "ids count from the start again";
  ASSERT_TRUE(m.ExecuteCommand(27000));
  EXPECT_EQ(Recorded(), std::vector<std::string>{"one"}) << "inline scripts run in the new menus document";
}

TEST_F(MenuManagerTest, ItemsPastTheCommandRangeAreLeftOutAndReportedOnce) {
  std::string text = "<MENUS><MENUBAR id=\"TLMainWindow\"><MENU name=\"Many\" id=\"Many\">";
  // Two items too many, so that a message for each of them would be noticed. There is no shortcut
  // list, so item i gets the id 27000 + i and i1999 takes the last one, 28999.
  for (int i = 0; i < 2002; ++i) text += "<MENUITEM name=\"i\" id=\"i" + std::to_string(i) + "\" command=\"\"/>";
  text += "</MENU></MENUBAR></MENUS>";
  JSMenuManager& m = LoadMenus(text);
  EXPECT_EQ(m.GetCommandFlags(u"i1999"), 28999);
  EXPECT_EQ(m.GetCommandFlags(u"i2000"), -1);
  EXPECT_EQ(m.GetCommandFlags(u"i2001"), -1);
  EXPECT_EQ(GetMenuItemCount(m.FindMenu(u"Many")), 2001) << "2000 items and the program's Exit";
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("2000"), std::string::npos) << Messages()[0];
}

// Goes through both ways out of a missing file. The first load finds the backup and puts the file
// back; for the second one that restored copy and the backup are both removed.
TEST_F(MenuManagerTest, AMissingMenuFileComesBackFromTheBackupOrFallsBack) {
  const std::filesystem::path menus = std::filesystem::path(Native("program")) / "Menus";
  std::filesystem::remove(menus / "czmenus.xml");
  manager_ = std::make_unique<JSMenuManager>();
  EXPECT_EQ(manager_->Load(), 1);
  EXPECT_NE(manager_->FindMenu(u"TLMainSite"), nullptr) << "the shipped backup";
  EXPECT_TRUE(ConfigurationFileExists(JSMenuManager::GetMenuFilePath()));
  EXPECT_TRUE(Messages().empty());

  manager_ = std::make_unique<JSMenuManager>();
  // The first load created this copy, and as long as it exists the second load would never reach
  // the fallback.
  DeleteConfigurationFile(JSMenuManager::GetMenuFilePath());
  std::filesystem::remove(menus / "czmenus.bak");
  EXPECT_EQ(manager_->Load(), 1);
  CString missing;
  missing.LoadString(3100);
  EXPECT_EQ(Messages(), std::vector<std::string>{api_test::Utf8(missing)});
  HMENU bar = manager_->FindMenu(u"TLMainWindow");
  ASSERT_NE(bar, nullptr);
  HMENU file = GetSubMenu(bar, 0);
  // The fallback has just Open and Exit. Exit appears once, since BuildMenus, which would append
  // another, is not run for a missing file.
  ASSERT_EQ(GetMenuItemCount(file), 2);
  EXPECT_EQ(GetMenuItemID(file, 0), JSMenuManager::kOpenCommand);
  EXPECT_EQ(GetMenuItemID(file, 1), JSMenuManager::kExitCommand);
}

// Loads both shipped files, the menu file and its backup, under the name that Load reads. The
// manager is local to the loop, so each file starts with fresh ids and maps.
TEST_F(MenuManagerTest, TheShippedMenuFileHasTheMainBars) {
  for (const char* name : {"czmenus.xml", "czmenus.bak"}) {
    WriteConfig("Menus/czmenus.xml", Read(pl::SourceDir() + "/config/Menus/" + name));
    JSMenuManager m;
    EXPECT_EQ(m.Load(), 1) << name;
    EXPECT_NE(m.FindMenu(u"TLMainWindow"), nullptr) << name;
    EXPECT_NE(m.FindMenu(u"TLMainSite"), nullptr) << name;
    HACCEL table = m.CreateAcceleratorTable(u"TLMainWindow");
    EXPECT_NE(table, nullptr);
    DestroyAcceleratorTable(table);
  }
  EXPECT_TRUE(Messages().empty());
}

// Items below TLMenu_Insert count as objects even inside a submenu. Running one inserts the object
// instead of running a menu command, and its label is kept for GetInsertObjectName.
TEST_F(MenuManagerTest, InsertMenuItemsAreObjectsNamedWithoutTheirAccessKeys) {
  JSMenuManager& m = LoadMenus(
      "<MENUS><MENUBAR id=\"TLMainWindow\"><MENU name=\"_Insert\" id=\"TLMenu_Insert\">"
      "<MENUITEM name=\"Table (_T)\" file=\"Objects/Common/Table.htm\" id=\"table\" enabled=\"true\"/>"
      "<MENU name=\"Media\" id=\"Media\"><MENUITEM name=\"(_M)\" file=\"Objects/Media.htm\" id=\"m\"/></MENU>"
      "</MENU><MENU name=\"Edit\" id=\"Edit\"><MENUITEM name=\"Page\" file=\"Menus/Test/recent.htm\" "
      "enabled=\"false\" id=\"page\"/></MENU></MENUBAR></MENUS>");
  const UINT table = static_cast<UINT>(m.GetCommandFlags(u"table"));
  ASSERT_NE(m.FindItem(table), nullptr);
  EXPECT_EQ(m.FindItem(table)->insertObject, 1);
  EXPECT_EQ(m.FindItem(static_cast<UINT>(m.GetCommandFlags(u"m")))->insertObject, 1) << "a submenu of Insert";
  EXPECT_EQ(m.FindItem(static_cast<UINT>(m.GetCommandFlags(u"page")))->insertObject, 0);
  EXPECT_TRUE(m.FindItem(static_cast<UINT>(m.GetCommandFlags(u"page")))->enabled.IsEmpty())
      << "outside the Insert menu a file item's enabled text is not used";
  EXPECT_TRUE(m.ExecuteCommand(table));
  // The host is given "Table", not the label "Table (T)".
  EXPECT_EQ(host_.inserted, std::vector<std::string>{"Table"});

  // The menu file writes the path with forward slashes, but the name is looked up with
  // backslashes.
  EXPECT_EQ(m.GetInsertObjectName(u"Objects\\Common\\Table.htm"), u"Table (T)");
  EXPECT_EQ(m.GetInsertObjectName(u"Objects\\Unknown.htm"), u"");
  // The character set is shared by the whole process, so it is saved here and put back at the end
  // for the tests that follow.
  const int charSet = GetUICharSet();
  OverrideUICharSet(SHIFTJIS_CHARSET);
  // Only the three characters of the access key are cut, so the space before them stays.
  EXPECT_EQ(m.GetInsertObjectName(u"Objects\\Common\\Table.htm"), u"Table ");
  EXPECT_EQ(m.GetInsertObjectName(u"Objects\\Media.htm"), u"(M)") << "three characters keep their key";
  OverrideUICharSet(charSet);
}

TEST_F(MenuManagerTest, ChecksumsTellWhetherAListChanged) {
  // Static because a list source is a plain function pointer, and a lambda that captured the array
  // could not be passed as one.
  static CStringArray recentFiles;
  recentFiles.RemoveAll();
  recentFiles.Add(u"file:///C|/a.htm");
  menu_lists::SetListSource([](int type, CStringArray& out) {
    if (type != 1) return false;
    for (INT_PTR i = 0; i < recentFiles.GetSize(); ++i) out.Add(recentFiles[i]);
    return true;
  });
  // Without a stored checksum a menu counts as out of date. NotifyMenuUpdated stores the present
  // one, and adding a file then makes the two differ.
  EXPECT_TRUE(GetMenuNeedsUpdating(u"recentMenu")) << "never notified";
  NotifyMenuUpdated(u"recentMenu", 1);
  EXPECT_FALSE(GetMenuNeedsUpdating(u"recentMenu"));
  recentFiles.Add(u"file:///C|/b.htm");
  EXPECT_TRUE(GetMenuNeedsUpdating(u"recentMenu"));
  // The source answers false for type 2, which is reported as -1.
  EXPECT_EQ(menu_lists::CurrentChecksum(2), -1);
  CStringArray ab;
  ab.Add(u"ab");
  // With 97 for "a" and 98 for "b" the sum is 97 * 2 + 98 = 292, so the position of a character
  // counts as well as its value.
  EXPECT_EQ(menu_lists::ChecksumOfStrings(ab), (('a' * 2) + 'b'));
  // The source stays set across tests, so it is taken out again.
  menu_lists::SetListSource(nullptr);
}

}  // namespace

namespace {

// Records what the menus hand to their show-if conditions.
class RecordingShowIf : public ShowIfRegistry {
 public:
  // Puts all the arguments into one line of text, so that a single comparison checks the values
  // together with the order of the calls.
  void AddItemCondition(HMENU parent, CorvelDoc* document, const CString& itemKey, UINT commandId, const CString& label,
                        const CString& condition) override {
    log.push_back("item " + Utf8(itemKey) + " " + std::to_string(commandId) + " '" + Utf8(label) + "' if " +
                  Utf8(condition) + Where(parent, document));
  }
  // Looks the submenu up by its key during the call, so it also checks that the menu is already
  // registered when its condition arrives.
  void AddMenuCondition(HMENU parent, CorvelDoc* document, const CString& menuKey, HMENU submenu, const CString& label,
                        const CString& condition) override {
    log.push_back("menu " + Utf8(menuKey) + " '" + Utf8(label) + "' if " + Utf8(condition) + Where(parent, document) +
                  (submenu == manager->FindMenu(menuKey) ? "" : " (wrong submenu)"));
  }
  void AddMenuKey(HMENU menu, const CString& key) override {
    log.push_back("key " + Utf8(key) + (menu == manager->FindMenu(key) ? "" : " (wrong menu)"));
  }
  void AddTopLevelMenu(HMENU menu) override {
    log.push_back(menu == manager->FindMenu(u"TLMainWindow") ? "top TLMainWindow" : "top other");
  }
  // Returns true, unlike the neutral registry, so the test can see that the manager passes the
  // answer on.
  bool EvaluatePopup(HMENU popup) override {
    log.push_back(popup == manager->FindMenu(u"Tools") ? "evaluate Tools" : "evaluate other");
    return true;
  }
  void MarkForEvaluation(int mask, bool install) override {
    log.push_back("mark " + std::to_string(mask) + (install ? " install" : ""));
  }
  void Clear() override { log.push_back("clear"); }
  void StartTracking() override { log.push_back("track"); }

  // Names the parent menu and adds a remark only if the document is not the menus document. A
  // correct call therefore leaves a short line, and a wrong one makes the comparison fail with its
  // reason in the text.
  std::string Where(HMENU parent, CorvelDoc* document) const {
    std::string where;
    for (const char16_t* id : {u"TLMainWindow", u"Tools"}) {
      if (parent == manager->FindMenu(id)) where = " in " + Utf8(id);
    }
    return where + (document == manager->MenusDocument() ? "" : " (not the menus document)");
  }
  static std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

  // Has to be set before Load, because the callbacks look menus up through it while the file is
  // being read.
  JSMenuManager* manager = nullptr;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(MenuManagerTest, EntriesWithAConditionAndEveryMenuReachTheShowIfConditions) {
  WriteConfig("Menus/czmenus.xml",
              "<MENUS><MENUBAR id=\"TLMainWindow\">"
              "<MENU name=\"_Tools\" id=\"Tools\">"
              "<MENUITEM name=\"Always\" id=\"always\" command=\"record('a')\"/>"
              "<MENUITEM name=\"_Sometimes\" id=\"sometimes\" command=\"record('s')\" showIf=\"dw.x()\"/>"
              "<MENU name=\"More\" id=\"More\" showIf=\"false\"><MENUITEM name=\"M\" command=\"record('m')\"/></MENU>"
              "</MENU></MENUBAR></MENUS>");
  RecordingShowIf showIf;
  manager_ = std::make_unique<JSMenuManager>();
  showIf.manager = manager_.get();
  // Installed before Load, as conditions are handed over only while the menus are built.
  manager_->SetShowIfRegistry(&showIf);
  ASSERT_EQ(manager_->Load(), 1);
  // "Always" has no condition and is not logged, but it takes 27000, which leaves 27001 for
  // "Sometimes". "More" is reported before the key of its parent Tools. Only one bar is reported
  // as top level because the file has no site bar.
  EXPECT_EQ(showIf.log,
            (std::vector<std::string>{"key TLMainWindow", "item sometimes 27001 '&Sometimes' if dw.x() in Tools",
                                      "menu More 'More' if false in Tools", "key Tools", "top TLMainWindow"}));
  showIf.log.clear();
  EXPECT_TRUE(manager_->OnInitMenuPopup(manager_->FindMenu(u"Tools"), 0, FALSE));
  EXPECT_FALSE(manager_->OnInitMenuPopup(manager_->FindMenu(u"Tools"), 0, TRUE)) << "a system menu is left alone";
  EXPECT_FALSE(manager_->OnInitMenuPopup(nullptr, 0, FALSE));
  manager_->StartShowIfTracking();
  EXPECT_EQ(showIf.log, (std::vector<std::string>{"evaluate Tools", "track"}));
  showIf.log.clear();
  manager_->Reload();
  // Stops the test here if the log is too short, since front and back of an empty vector are
  // undefined.
  ASSERT_GE(showIf.log.size(), 2u);
  EXPECT_EQ(showIf.log.front(), "clear") << "the conditions of the old menus go first";
  EXPECT_EQ(showIf.log.back(), "mark 255") << "every menu of the new file is evaluated";
  // The log registry is a local and ends with this test, while the manager lives until TearDown,
  // so the manager goes back to the neutral one first.
  manager_->SetShowIfRegistry(nullptr);
  EXPECT_FALSE(manager_->OnInitMenuPopup(manager_->FindMenu(u"Tools"), 0, FALSE)) << "the neutral registry";
}
