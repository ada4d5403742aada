/*
 * Checks what a frame's list of toolbars does with real windows: docking and floating places,
 * rearranging, attributes set by scripts, saving, and copying the layout of another frame. A test
 * writes toolbar markup, has LoadToolbars read it into the manager, then makes a frame and asks
 * that manager for the frame's list; only after that can a layout be applied. Saved state goes
 * through the application profile, which the fixture turns to a directory and key of its own, so
 * values a test needs at the start are written before LoadToolbars.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "script/menus/toolbars/toolbar_saved_layout.h"
#include "script/menus/toolbars/toolbar_windows_test_support.h"

namespace {

using menus_test::TestEntries;
using toolbar_windows_test::ToolbarWindowsTest;

// Without items the toolbar gets one button named after it, "first" giving "first-b", so it has
// something to show. The strings go into the markup unescaped, and the container is fixed to
// document, which matches the kToolbarInDocumentFrames the tests ask for.
std::string Toolbar(const std::string& id, const std::string& attributes, const std::string& items = "") {
  return "<TOOLBAR id=\"" + id + "\" label=\"" + id + "\" container=\"document\" " + attributes + ">" +
         (items.empty() ? "<BUTTON id=\"" + id + "-b\" toolTip=\"t\" image=\"Toolbars/pic.png\" command=\"1\"/>"
                        : items) +
         "</TOOLBAR>";
}

class ToolbarWindowListsTest : public ToolbarWindowsTest {
 protected:
  void SetUp() override {
    ToolbarWindowsTest::SetUp();
    const char* outer = getenv("QUILLORY_REGISTRY_DIR");
    // Copied because the pointer from getenv may not survive the setenv below; nullopt keeps an
    // unset variable apart from an empty one.
    outerRegistry_ = outer ? std::optional<std::string>(outer) : std::nullopt;
    setenv("QUILLORY_REGISTRY_DIR", Native("registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory toolbar lists test");
  }

  void TearDown() override {
    // The lists and frames go first, while the profile still points at the test's own key and
    // directory.
    ToolbarWindowsTest::TearDown();
    pl::AppProfile().SetRegistryKey(u"", u"");
    if (outerRegistry_)
      setenv("QUILLORY_REGISTRY_DIR", outerRegistry_->c_str(), 1);
    else
      unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // Null when the frame has no such bar or it is of another class. DockPlace uses the result
  // unchecked, so it is for frames whose top dock bar exists.
  static CDockBar* TopDock(CFrameWnd* frame) { return dynamic_cast<CDockBar*>(frame->GetControlBar(kTopDockBarId)); }

  // Where the toolbar lies on its frame's top dock bar (row, place); -1s
  // when it is not there.
  static std::pair<int, int> DockPlace(CFrameWnd* frame, JSToolbarWnd* toolbar) {
    int row = -1, index = -1;
    if (!TopDock(frame)->Find(toolbar, row, index)) return {-1, -1};
    return {row, index};
  }

  // Every value a save writes for the container, as name=value lines.
  static std::vector<std::string> SavedValues(int container) {
    const pl::Profile& profile = pl::AppProfile();
    const CString group = ToolbarLayoutGroup(container);
    std::vector<std::string> values;
    // A missing value reads as -99, so it can be told from a stored 0 or -1.
    auto number = [&](const CString& name) {
      values.push_back(api_test::Utf8(name) + "=" +
                       std::to_string(static_cast<int>(profile.GetProfileInt(group, name, -99))));
    };
    const int count = static_cast<int>(profile.GetProfileInt(group, u"Num Toolbars", 0));
    number(u"Num Toolbars");
    // The count comes first, then nine entries for each toolbar: the id, seven numbers and the
    // hidden items. Toolbar i therefore starts at 1 + 9 * i, so the second one's id is entry 10
    // and its floating flag entry 12. With nothing saved the loop adds no entry.
    for (int i = 0; i < count; ++i) {
      values.push_back("id=" + api_test::Utf8(profile.GetProfileString(group, IndexedValueName(u"ToolbarID", i), u"")));
      for (const char16_t* name : {u"Visibility", u"Toolbar Floating", u"Toolbar Dock ID", u"Toolbar Rect Left",
                                   u"Toolbar Rect Top", u"Toolbar Rect Right", u"Toolbar Rect Bottom"}) {
        number(IndexedValueName(name, i));
      }
      values.push_back("hidden=" + api_test::Utf8(profile.GetProfileString(
                                       group, IndexedValueName(u"Toolbar Hidden Items", i), u"(none)")));
    }
    number(u"Toolbar Rect Left Parent 59419");
    // Kept last, so a test can reach it with back() whatever the number of toolbars.
    values.push_back("labels=" +
                     api_test::Utf8(profile.GetProfileString(kToolbarSettingsGroup, u"Show Icon Labels", u"")));
    return values;
  }

  std::optional<std::string> outerRegistry_;
};

TEST_F(ToolbarWindowListsTest, ToolbarsDockByOrderAndBelowTheToolbarTheyName) {
  LoadToolbars(Toolbar("first", "") + Toolbar("second", "") + Toolbar("third", "initiallyVisible=\"false\"") +
               Toolbar("under", "initialPosition=\"below\" relativeTo=\"FIRST\"") +
               Toolbar("under2", "initialPosition=\"below\" relativeTo=\"first\"") +
               Toolbar("orphan", "initialPosition=\"below\" relativeTo=\"nothing\""));
  CFrameWnd* frame = NewFrame();
  JSToolbarWndList& list = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
  list.ApplyInitialLayout();
  // The name in relativeTo matches whatever its case. under goes right after first, and under2
  // after under, so toolbars naming the same one keep their declared order. orphan names no
  // toolbar and simply docks in its turn.
  const char16_t* expected[] = {u"first", u"under", u"under2", u"second", u"third", u"orphan"};
  // Places count hidden toolbars too, so third takes place 4 and orphan 5.
  int place = 0;
  for (const char16_t* id : expected) {
    SCOPED_TRACE(api_test::Utf8(CString(id)));
    JSToolbarWnd* toolbar = list.FindToolbar(id);
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(DockPlace(frame, toolbar), std::make_pair(0, place++)) << "one row, in docking order";
  }
  EXPECT_FALSE(list.IsToolbarVisible(u"third")) << "docked, but hidden as declared";
  EXPECT_TRUE(list.IsToolbarVisible(u"under2"));
  // Left to right on the screen, the hidden one taking no room.
  int left = -1;
  for (const char16_t* id : {u"first", u"under", u"under2", u"second", u"orphan"}) {
    const RECT rect = ScreenRect(list.FindToolbar(id));
    EXPECT_GT(rect.left, left);
    left = rect.left;
  }
  // On the screen the toolbar declared below stands directly to the right, with no gap between the
  // edges.
  EXPECT_EQ(ScreenRect(list.FindToolbar(u"under")).left, ScreenRect(list.FindToolbar(u"first")).right);
}

TEST_F(ToolbarWindowListsTest, FloatingToolbarsCascadeAndFollowTheFramesActivity) {
  LoadToolbars(Toolbar("docked", "") + Toolbar("float1", "initialPosition=\"floating\"") +
               Toolbar("float2", "initialPosition=\"floating\" initiallyVisible=\"false\""));
  CFrameWnd* frame = NewFrame(100, 80);
  JSToolbarWndList& list = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
  list.ApplyInitialLayout();
  JSToolbarWnd* one = list.FindToolbar(u"float1");
  JSToolbarWnd* two = list.FindToolbar(u"float2");
  ASSERT_TRUE(one->IsFloating() && two->IsFloating());
  const RECT frameRect = ScreenRect(frame);
  // A floating toolbar's dock bar belongs to a small frame of its own, and it is that frame the
  // cascade places. With the document frame's corner at 100, 80 the two corners come to 130, 110
  // and 160, 140.
  const RECT oneRect = ScreenRect(one->m_pDockBar->GetParentFrame());
  const RECT twoRect = ScreenRect(two->m_pDockBar->GetParentFrame());
  EXPECT_EQ(oneRect.left, frameRect.left + 30);
  EXPECT_EQ(oneRect.top, frameRect.top + 30);
  EXPECT_EQ(twoRect.left, oneRect.left + 30);
  EXPECT_EQ(twoRect.top, oneRect.top + 30);
  EXPECT_TRUE(list.IsToolbarVisible(u"float2")) << "floating toolbars show whatever they declare";

  // Hidden on its own before the frame goes inactive, so the return below can show that float2 is
  // not brought back with float1.
  list.ShowToolbar(u"float2", false, false, false);
  list.ShowFloatingToolbars(false);
  EXPECT_FALSE(list.IsToolbarVisible(u"float1"));
  EXPECT_FALSE(one->m_pDockBar->GetParentFrame()->IsWindowVisible());
  EXPECT_TRUE(list.IsToolbarVisible(u"docked")) << "docked toolbars stay";
  list.ShowFloatingToolbars(true);
  EXPECT_TRUE(list.IsToolbarVisible(u"float1"));
  EXPECT_TRUE(one->m_pDockBar->GetParentFrame()->IsWindowVisible());
  EXPECT_FALSE(list.IsToolbarVisible(u"float2")) << "only what was visible comes back";

  // The handle is taken now because the toolbar must not be used after DestroyAll.
  const HWND floatingFrame = one->m_pDockBar->GetParentFrame()->m_hWnd;
  list.DestroyAll();
  EXPECT_FALSE(::IsWindow(floatingFrame)) << "a floating toolbar's small frame goes with it";
  EXPECT_EQ(list.FindToolbar(u"float1"), nullptr);
}

TEST_F(ToolbarWindowListsTest, ArrangingAgainCanLeaveShownToolbarsWhereTheUserPutThem) {
  LoadToolbars(Toolbar("first", "") + Toolbar("second", "") + Toolbar("late", "initiallyVisible=\"false\""));
  CFrameWnd* frame = NewFrame();
  JSToolbarWndList& list = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
  list.ApplyInitialLayout();
  JSToolbarWnd* first = list.FindToolbar(u"first");
  // Docking to the bottom stands for the user moving the toolbar. The top row is left with second
  // at place 0, which is why late comes to place 1 below.
  frame->DockControlBar(first, AFX_IDW_DOCKBAR_BOTTOM);
  list.ArrangeToolbars(true);
  EXPECT_EQ(first->m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_BOTTOM)) << "shown before: kept";
  EXPECT_EQ(DockPlace(frame, list.FindToolbar(u"late")), std::make_pair(0, 1)) << "after the kept one";
  // With false the toolbars already shown are arranged as well, so first leaves the bottom bar and
  // pushes second from place 0 to 1.
  list.ArrangeToolbars(false);
  EXPECT_EQ(DockPlace(frame, first), std::make_pair(0, 0)) << "all arranged: back in its declared place";
  EXPECT_EQ(DockPlace(frame, list.FindToolbar(u"second")), std::make_pair(0, 1));
}

TEST_F(ToolbarWindowListsTest, ScriptsSetTooltipsAndPicturesButNoOtherAttribute) {
  // The button has no picture to begin with, so the width of 20 checked below, that of the
  // fixture's pic.png, can only come from the attribute set.
  LoadToolbars(Toolbar("t", "", "<BUTTON id=\"b\" label=\"Label\" toolTip=\"old\" command=\"1\"/>"));
  CFrameWnd* frame = NewFrame();
  JSToolbarWndList& list = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
  list.ApplyInitialLayout();
  // The reference stays on the live item, so the checks see what the calls did without finding it
  // again.
  JSToolbarItem& item = list.FindToolbar(u"t")->FindItemWnd(u"b")->Item();
  // Attribute names match whatever their case, as the capitals here and in IMAGE show.
  list.SetItemAttribute(u"t", u"b", u"TOOLTIP", u"new tip");
  EXPECT_EQ(item.tooltip, u"new tip");
  list.SetItemAttribute(u"t", u"b", u"label", u"changed");
  EXPECT_EQ(item.label, u"Label");
  list.SetItemAttribute(u"t", u"b", u"IMAGE", u"Toolbars/pic.png");
  ASSERT_TRUE(item.GetImage());
  EXPECT_EQ(item.GetImage()->GetSize().cx, 20);
  // An unknown item, or a known item name under an unknown toolbar, changes nothing.
  list.SetItemAttribute(u"t", u"missing", u"tooltip", u"x");
  list.SetItemAttribute(u"nothing", u"b", u"tooltip", u"x");
  EXPECT_EQ(item.tooltip, u"new tip");
}

TEST_F(ToolbarWindowListsTest, TheLayoutIsSavedAndItsHiddenItemsComeBack) {
  // Written before the manager is made, so that it finds the switch already on.
  pl::AppProfile().WriteProfileBool(kToolbarSettingsGroup, u"Ignore Positions", true);
  const std::string items =
      "<BUTTON id=\"keep\" toolTip=\"t\" image=\"Toolbars/pic.png\" command=\"1\"/>"
      "<BUTTON id=\"maybe\" toolTip=\"t\" image=\"Toolbars/pic.png\" command=\"1\" "
      "showIf=\"testEntries()[0] == 'show'\"/>";
  const std::string toolbars = Toolbar("a", "", items) + Toolbar("b", "initialPosition=\"floating\"");
  // showIf compares the first entry with 'show', so "hide" makes maybe a hidden item once
  // UpdateAll has asked the script; the save must come after that.
  TestEntries() = {"hide"};
  LoadToolbars(toolbars);
  EXPECT_TRUE(manager_->IgnorePositions());
  CFrameWnd* frame = NewFrame();
  JSToolbarWndList& list = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
  list.ApplyInitialLayout();
  list.UpdateAll();
  // The number picks the profile group, so the save and SavedValues must be given the same one.
  list.SaveLayout(2);
  const std::vector<std::string> first = SavedValues(2);
  list.SaveLayout(2);
  EXPECT_EQ(SavedValues(2), first) << "saving twice writes the same";
  EXPECT_EQ(first[1], "id=a");
  EXPECT_EQ(first[9], "hidden=\"maybe\"");
  EXPECT_EQ(first[10], "id=b");
  EXPECT_EQ(first[12], "Toolbar Floating1=1");
  EXPECT_EQ(first[13], "Toolbar Dock ID1=-99") << "floating toolbars have no dock bar";
  EXPECT_EQ(first[4], "Toolbar Dock ID0=59419");
  EXPECT_EQ(first.back(), "labels=TRUE");
  EXPECT_FALSE(manager_->IgnorePositions()) << "a save resets it";
  // The default is true, so false here means that the save stored false and did not just drop the
  // value.
  EXPECT_FALSE(pl::AppProfile().GetProfileBool(kToolbarSettingsGroup, u"Ignore Positions", true));
  // Read from the file itself, as the profile could answer from memory.
  std::ifstream file(Native("registry") + "/user.reg");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("Toolbar Hidden Items0"), std::string::npos) << "written through to the file";

  // The next start: the item hidden at the save stays out of the first
  // layout, until the first update decides again.
  lists_.clear();
  // The script would now show the item, so the hidden state found before the update can only come
  // from the saved list. The old lists had to go first because LoadToolbars replaces the manager
  // that made them.
  TestEntries() = {"show"};
  LoadToolbars(toolbars);
  JSToolbarWndList& again = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
  EXPECT_FALSE(again.FindToolbar(u"a")->FindItemWnd(u"maybe")->Shown());
  EXPECT_TRUE(again.FindToolbar(u"a")->FindItemWnd(u"keep")->Shown());
  again.ApplyInitialLayout();
  again.UpdateAll();
  EXPECT_TRUE(again.FindToolbar(u"a")->FindItemWnd(u"maybe")->Shown());

  // An emptied list leaves no value behind for the next start.
  again.SaveLayout(2);
  // The text (none) is the default SavedValues asks with, so the value is gone from the profile,
  // not stored as an empty string.
  EXPECT_EQ(SavedValues(2)[9], "hidden=(none)");
  EXPECT_EQ(FindSavedHiddenItems(2, u"a"), u"");
}

TEST_F(ToolbarWindowListsTest, IconLabelsStartAsSaved) {
  pl::AppProfile().WriteProfileBool(kToolbarSettingsGroup, u"Show Icon Labels", false);
  LoadToolbars(Toolbar("t", "", "<BUTTON id=\"b\" label=\"Label\" toolTip=\"t\" command=\"1\"/>"));
  CFrameWnd* frame = NewFrame();
  JSToolbarWndList& list = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
  list.ApplyInitialLayout();
  JSToolbarWnd* toolbar = list.FindToolbar(u"t");
  // The saved switch has to reach the list, the toolbar and the item, so each is asked on its own.
  EXPECT_FALSE(list.ShowLabels());
  EXPECT_FALSE(toolbar->ShowLabels());
  EXPECT_FALSE(toolbar->FindItemWnd(u"b")->ShowLabel());
  // Taken while the label is hidden. SetShowLabels must change the width itself, since no update
  // runs before it is read again.
  const int without = toolbar->Width();
  list.SetShowLabels(true);
  EXPECT_TRUE(toolbar->FindItemWnd(u"b")->ShowLabel());
  EXPECT_GT(toolbar->Width(), without) << "the label takes room";
}

TEST_F(ToolbarWindowListsTest, AFrameOpenedBesideAVisibleOneCopiesItsLayout) {
  LoadToolbars(Toolbar("first", "") + Toolbar("second", "") + Toolbar("third", "") +
               Toolbar("floater", "initialPosition=\"floating\""));
  CFrameWnd* shown = NewFrame(40, 40);
  JSToolbarWndList& shownList = MakeFrameToolbars(shown, kToolbarInDocumentFrames);
  shownList.ApplyInitialLayout();
  // Both changes differ from the declared layout, so a copy can be told from a fresh arrangement.
  shownList.ShowToolbar(u"second", false, false, false);
  shownList.SetShowLabels(false);

  CFrameWnd* opened = NewFrame(80, 80);
  JSToolbarWndList& openedList = MakeFrameToolbars(opened, kToolbarInDocumentFrames);
  openedList.ApplyFirstLayout(shown, &shownList);
  for (const char16_t* id : {u"first", u"second", u"third", u"floater"}) {
    SCOPED_TRACE(api_test::Utf8(CString(id)));
    EXPECT_EQ(openedList.IsToolbarVisible(id), shownList.IsToolbarVisible(id));
    // For floater both sides are -1, -1, which only says that neither is on the top dock bar;
    // IsFloating is checked separately below.
    EXPECT_EQ(DockPlace(opened, openedList.FindToolbar(id)), DockPlace(shown, shownList.FindToolbar(id)));
  }
  EXPECT_FALSE(openedList.IsToolbarVisible(u"second"));
  EXPECT_TRUE(openedList.FindToolbar(u"floater")->IsFloating());
  EXPECT_FALSE(openedList.ShowLabels()) << "the label switch comes along";

  // Beside no visible frame, the declared layout.
  shown->ShowWindow(SW_HIDE);
  CFrameWnd* alone = NewFrame(120, 120);
  JSToolbarWndList& aloneList = MakeFrameToolbars(alone, kToolbarInDocumentFrames);
  // The source frame is passed again but is hidden now. second is hidden in its list and visible
  // by declaration, so finding it visible shows that the declaration was followed.
  aloneList.ApplyFirstLayout(shown, &shownList);
  EXPECT_TRUE(aloneList.IsToolbarVisible(u"second"));
}

}  // namespace
