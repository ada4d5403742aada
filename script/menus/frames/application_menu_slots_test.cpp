// The application object's menu and insert-bar functions reach the
// program's script menus while they run, and nothing once they stopped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/view/selection/view_gesture_services.h"
#include "media/swf/testing/swf_fixture.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/menu/menu.h"
#include "script/api/application/environment/chooser_natives.h"
#include "script/commands/command_map.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/menus_test_fixture.h"

namespace {

// Holds a main bar with an enabled and a disabled item, and a separate bar for the text context
// menu. The commands call record, so a test can see which of them ran.
constexpr char kSlotMenuFile[] = R"xml(<?xml version="1.0" encoding="utf-8"?>
<MENUS>
  <MENUBAR id="TLMainWindow">
    <MENU name="_File" id="TLMenu_File">
      <MENUITEM name="On" id="slotOn" key="Ctrl+K" command="record('on ran')"/>
      <MENUITEM name="Off" id="slotOff" command="record('off ran')" enabled="false"/>
    </MENU>
    <MENU name="F_ormat" id="TLMenu_Format">
      <MENUITEM name="Plain" id="slotPlain" command="record('plain ran')"/>
    </MENU>
  </MENUBAR>
  <MENUBAR id="TLTextContext">
    <MENU name="Text" id="TLTextContextMenu">
      <MENUITEM name="Plain" id="contextPlain" command="record('context ran')"/>
    </MENU>
  </MENUBAR>
</MENUS>)xml";

// Runs each test against freshly started program menus, and reaches them through script calls on
// the tl object as well as directly.
class ApplicationMenuSlotsTest : public menus_test::MenusTest {
 protected:
  // The GUI application must exist before any test creates a window or a menu, and one serves the
  // whole suite.
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    MenusTest::SetUp();
    std::filesystem::create_directories(scratch_ / "run");
    // The runtime directory is meant to be accessible to its owner alone, so the permissions are
    // narrowed before the variable points to it.
    std::filesystem::permissions(scratch_ / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    WriteConfig("Menus/czmenus.xml", kSlotMenuFile);
    // Starting comes last: the menu file and both environment variables have to be in place when
    // the menus load.
    StartProgramMenus();
    started_ = true;
  }

  void TearDown() override {
    // A test that stops the menus itself clears the flag, so they are not stopped a second time
    // here.
    if (started_) StopProgramMenus();
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    MenusTest::TearDown();
  }

  bool started_ = false;
};

// An unknown id answers false for both questions instead of raising a script error.
TEST_F(ApplicationMenuSlotsTest, ItemsAreAskedAndRunByTheirIds) {
  EXPECT_EQ(ValueIn(current_,
                    u"[tl.isMenuItemEnabled('slotOn'), tl.isMenuItemEnabled('slotOff'), "
                    u"tl.isMenuItemEnabled('nothing')].join()"),
            "true,false,false");
  EXPECT_EQ(ValueIn(current_, u"[tl.doMenuCommand('slotOn'), tl.doMenuCommand('nothing')].join()"), "true,false");
  // One entry proves that the known command ran once and that the unknown id ran nothing.
  EXPECT_EQ(menus_test::Recorded(), std::vector<std::string>{"on ran"});
}

// A reload builds the menus again, so the frame has to be given the new bar and shortcuts; keeping
// the old handle would leave it with a menu that is gone.
TEST_F(ApplicationMenuSlotsTest, TheMainWindowShowsTheMainMenuBarAndItsShortcutsAgainAfterAReload) {
  CWinApp app(u"menus");
  // A frame window deletes itself once destroyed.
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, u"main"));
  app.m_pMainWnd = frame;
  JSMenuManager* menus = ProgramMenuManager();
  ASSERT_NE(menus, nullptr);
  InstallMainWindowMenus(frame);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), menus->FindMenu(u"TLMainWindow"));
  ASSERT_NE(frame->m_hAccelTable, nullptr);

  menus->Reload();
  // The handle is tested for life before it is compared, so a stale handle shows up as such.
  EXPECT_TRUE(::IsMenu(::GetMenu(frame->m_hWnd)));
  EXPECT_EQ(::GetMenu(frame->m_hWnd), menus->FindMenu(u"TLMainWindow"));
  EXPECT_NE(frame->m_hAccelTable, nullptr);
  ::SetMenu(frame->m_hWnd, nullptr);
  // The bar was detached just before, because in Win32 destroying a window also destroys the menu
  // attached to it, and this one is still the manager's.
  frame->DestroyWindow();
  // The frame has deleted itself by now, so the application must not keep pointing to it.
  app.m_pMainWnd = nullptr;
}

// A menu never recorded needs building. The two recorded texts differ just in the parentheses, and
// the one without them leaves its menu in need of building.
TEST_F(ApplicationMenuSlotsTest, AMenuNeedsBuildingUntilItsListIsRecordedAndAfterTheListChanged) {
  EXPECT_EQ(ValueIn(current_, u"tl.getMenuNeedsUpdating('SlotMenuA')"), "true");
  ValueIn(current_, u"tl.notifyMenuUpdated('SlotMenuA', 'tl.getFontList()')");
  EXPECT_EQ(ValueIn(current_, u"tl.getMenuNeedsUpdating('SlotMenuA')"), "false");
  // A text that names no list function records nothing.
  ValueIn(current_, u"tl.notifyMenuUpdated('SlotMenuB', 'tl.getFontList')");
  EXPECT_EQ(ValueIn(current_, u"tl.getMenuNeedsUpdating('SlotMenuB')"), "true");
}

TEST_F(ApplicationMenuSlotsTest, AMoviesFrameSizeIsReadByTheInsertBar) {
  const std::string movie = scratch_.Write("site/movie.swf", swf_fixture::Movie(6, swf_fixture::End(), 550, 400));
  const std::string notMovie = scratch_.Write("site/movie.txt", "not a movie at all, just text");
  // String() turns the returned pair into "550,400", so one comparison covers both the movie and
  // the text file, whose null shows after the bar.
  const std::u16string read = u"String(tl.extractWidthAndHeightFromSWF('" + pl::FromUtf8(movie) +
                              u"')) + '|' + tl.extractWidthAndHeightFromSWF('" + pl::FromUtf8(notMovie) + u"')";
  EXPECT_EQ(ValueIn(current_, read.c_str()), "550,400|null");
  StopProgramMenus();
  started_ = false;
  const std::u16string unread = u"tl.extractWidthAndHeightFromSWF('" + pl::FromUtf8(movie) + u"')";
  // The same movie file gave a size a moment ago, so the null comes from the stopped menus and not
  // from the file.
  EXPECT_EQ(ValueIn(current_, unread.c_str()), "null");
}

// The file is written after the menus started, so it stays unknown until the script call has the
// folder listed again.
TEST_F(ApplicationMenuSlotsTest, EditingTheCommandListListsTheCommandFilesAgain) {
  HMENU format = ProgramMenuManager()->FindMenu(u"TLMenu_Format");
  ASSERT_NE(format, nullptr);
  const int before = ::GetMenuItemCount(format);
  EXPECT_FALSE(IsJSCommandAvailable(u"Later"));
  WriteConfig("Commands/Later.htm", "<html><head><script>function runCommand() {}</script></head><body></body></html>");
  ValueIn(current_, u"tl.editCommandList()");
  EXPECT_EQ(::GetMenuItemCount(format), before + 1);
  EXPECT_TRUE(IsJSCommandAvailable(u"Later"));
}

TEST_F(ApplicationMenuSlotsTest, InsertObjectsLeadTheChoosersByTheInsertBarsDialogSetting) {
  // The setting outlives the menus, so the old value is kept and put back at the end for the tests
  // that follow.
  const bool savedSetting = InsertDialogSetting();
  SetInsertDialogSetting(true);
  EXPECT_EQ(ValueIn(current_, u"tl.getShowDialogsOnInsert()"), "true");
  SetInsertDialogSetting(false);
  EXPECT_EQ(ValueIn(current_, u"tl.getShowDialogsOnInsert()"), "false");
  // The choosers start enabled while the setting is off, so a false inside the scope can only come
  // from the setting, and the true afterwards shows that the earlier state returned.
  SetObjectDialogsEnabled(true);
  {
    BrowseDialogScope insertObject;
    EXPECT_FALSE(ObjectDialogsEnabled()) << "the choosers follow the setting while the object runs";
  }
  EXPECT_TRUE(ObjectDialogsEnabled());
  StopProgramMenus();
  started_ = false;
  // The setting is still false here, so this true is the answer given when no insert bar is there
  // to ask.
  EXPECT_EQ(ValueIn(current_, u"tl.getShowDialogsOnInsert()"), "true") << "without an insert bar";
  SetInsertDialogSetting(savedSetting);
}

// The editing view's context menus are script menus found by name.
TEST_F(ApplicationMenuSlotsTest, TheViewsContextMenusAreTheScriptMenus) {
  JSMenuManager* menus = ProgramMenuManager();
  ASSERT_NE(menus, nullptr);
  HMENU text = GestureFindContextMenu(u"TLTextContext");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text, menus->FindMenu(u"TLTextContext"));
  // The bar found by name is only a holder; what the user sees is its first submenu, which
  // therefore has to exist.
  EXPECT_NE(::GetSubMenu(text, 0), nullptr) << "the view shows the first submenu";
  EXPECT_EQ(GestureFindContextMenu(u"TLNoSuchContext"), nullptr);
  StopProgramMenus();
  started_ = false;
  EXPECT_EQ(GestureFindContextMenu(u"TLTextContext"), nullptr) << "no menu once the menus stopped";
}

// SlotMenuC was never recorded, which would mean true while the menus run; once they are stopped
// the answer is false, so scripts don't try to build a menu.
TEST_F(ApplicationMenuSlotsTest, StoppedMenusAnswerNothing) {
  StopProgramMenus();
  started_ = false;
  EXPECT_EQ(ValueIn(current_,
                    u"[tl.isMenuItemEnabled('slotOn'), tl.doMenuCommand('slotOn'), "
                    u"tl.getMenuNeedsUpdating('SlotMenuC')].join()"),
            "false,false,false");
  EXPECT_TRUE(menus_test::Recorded().empty());
}

}  // namespace
