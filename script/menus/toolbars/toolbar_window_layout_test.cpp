/*
 * Checks how a toolbar window arranges its items and answers a few messages. The tests build
 * toolbar definitions as XML from small helpers, and most of them put one toolbar into a plain
 * pop-up window of a chosen width through MakeInHost, then read back positions, visibility and
 * labels. The button group test uses a frame instead. The toolbar is a child of its host, so it
 * has to be destroyed first, both in TearDown and when a test builds a second one.
 */
#include <gtest/gtest.h>

#include "platform/menu/menu.h"
#include "script/menus/toolbars/toolbar_button.h"
#include "script/menus/toolbars/toolbar_windows_test_support.h"

namespace {

using toolbar_windows_test::ToolbarWindowsTest;

// Begins with a space so that it can follow another attribute directly.
constexpr const char* kPicture = " image=\"Toolbars/pic.png\"";

// An empty group leaves the buttonGroup attribute out altogether, which makes the button one of no
// group.
std::string Button(const std::string& id, const std::string& group) {
  return "<BUTTON id=\"" + id + "\" toolTip=\"" + id + "\" command=\"1\"" + kPicture +
         (group.empty() ? "" : " buttonGroup=\"" + group + "\"") + "/>";
}

// The field itself is 60 wide in each case, so the rest of an item's width comes from its label.
// The extra text is put in as further attributes, unescaped.
std::string Field(const std::string& id, const std::string& label, int priority, const std::string& extra = "") {
  return "<EDITCONTROL id=\"" + id + "\" toolTip=\"t\" command=\"1\" width=\"60\" label=\"" + label +
         "\" labelPriority=\"" + std::to_string(priority) + "\" " + extra + "/>";
}

class ToolbarWindowLayoutTest : public ToolbarWindowsTest {
 protected:
  void TearDown() override {
    // Child before parent, and both before the base class takes down what they were made with.
    toolbar_.reset();
    host_.reset();
    ToolbarWindowsTest::TearDown();
  }

  // A toolbar of the items, alone in a plain window of that width.
  JSToolbarWnd& MakeInHost(const std::string& items, int hostWidth) {
    LoadToolbars("<TOOLBAR id=\"t\" label=\"T\">" + items + "</TOOLBAR>");
    // Assigning here destroys any earlier host, so a test that calls this again resets toolbar_
    // beforehand.
    host_ = std::make_unique<CWnd>();
    host_->CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, hostWidth, 60, nullptr, nullptr);
    const RECT place{0, 0, hostWidth, 40};
    // The manager returns a plain pointer and toolbar_ becomes its owner.
    toolbar_.reset(manager_->CreateToolbarWindow(u"t", host_.get(), &place, false, false, 1, CBRS_BORDER_BOTTOM, true));
    EXPECT_TRUE(toolbar_);
    toolbar_->ShowWindow(SW_SHOW);
    // Brings the items up to date, showIf conditions included, so that tests can read their state
    // straight away.
    toolbar_->UpdateItems(true, false);
    return *toolbar_;
  }

  // The id must be one of the toolbar's items, as the result of the lookup is not checked.
  int Position(const char16_t* id) { return toolbar_->FindItemWnd(id)->GetGroupPosition(); }
  bool Visible(const char16_t* id) { return toolbar_->FindItemWnd(id)->IsVisible(); }

  std::unique_ptr<CWnd> host_;
  std::unique_ptr<JSToolbarWnd> toolbar_;
};

TEST_F(ToolbarWindowLayoutTest, ButtonGroupsJoinNeighboursOnARealFrame) {
  // Groups of two and three cover the first, middle and last positions. "lone" and "c2" share
  // group C but have "plain" between them, so neither has a neighbour to join.
  LoadToolbars("<TOOLBAR id=\"groups\" label=\"G\" container=\"document\">" + Button("a1", "A") + Button("a2", "A") +
               Button("b1", "B") + Button("b2", "B") + Button("b3", "B") + Button("lone", "C") + Button("plain", "") +
               Button("c2", "C") + "</TOOLBAR>");
  CFrameWnd* frame = NewFrame();
  JSToolbarWndList& list = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
  list.ApplyInitialLayout();
  JSToolbarWnd* toolbar = list.FindToolbar(u"groups");
  ASSERT_TRUE(toolbar);
  toolbar->UpdateItems(true, false);
  auto position = [&](const char16_t* id) { return toolbar->FindItemWnd(id)->GetGroupPosition(); };
  EXPECT_EQ(position(u"a1"), kGroupFirst);
  EXPECT_EQ(position(u"a2"), kGroupLast);
  EXPECT_EQ(position(u"b1"), kGroupFirst);
  EXPECT_EQ(position(u"b2"), kGroupMiddle);
  EXPECT_EQ(position(u"b3"), kGroupLast);
  EXPECT_EQ(position(u"lone"), kGroupMember) << "a member whose neighbour is of no group stays alone";
  EXPECT_EQ(position(u"plain"), kGroupAlone);
  EXPECT_EQ(position(u"c2"), kGroupMember);
  // Joined buttons touch; others keep 2 pixels apart.
  EXPECT_EQ(ItemRect(*toolbar, u"a2").left, ItemRect(*toolbar, u"a1").right);
  // a2 and b1 are both grouped but in different groups, so the gap stays.
  EXPECT_EQ(ItemRect(*toolbar, u"b1").left, ItemRect(*toolbar, u"a2").right + 2);
  EXPECT_GE(toolbar->Height(), kMinToolbarHeight);
  EXPECT_TRUE(toolbar->IsWindowVisible());
}

TEST_F(ToolbarWindowLayoutTest, SeparatorsShowOnlyBetweenShownItems) {
  // Six separators: one before a, two between a and b, one on either side of the hidden item, and
  // one after c. The expected list below follows that order.
  MakeInHost("<SEPARATOR/>" + Button("a", "") + "<SEPARATOR/><SEPARATOR/>" + Button("b", "") +
                 "<SEPARATOR/><BUTTON id=\"gone\" toolTip=\"t\" command=\"1\" showIf=\"false\"/><SEPARATOR/>" +
                 Button("c", "") + "<SEPARATOR/>",
             800);
  std::vector<bool> separators;
  for (const auto& item : toolbar_->ItemWindows()) {
    if (item->IsSeparator()) separators.push_back(item->IsVisible());
  }
  // Leading: hidden; a pair: one shows; two around a hidden item: one; the
  // trailing one: hidden.
  EXPECT_EQ(separators, (std::vector<bool>{false, true, false, true, false, false}));
  EXPECT_FALSE(Visible(u"gone"));
  EXPECT_TRUE(Visible(u"c"));
}

TEST_F(ToolbarWindowLayoutTest, LabelsGoByPriorityWhenTheRowDoesNotFit) {
  const std::string items = Field("keep", "Always shown label", 0) + Field("one", "Priority one label", 1) +
                            Field("two", "Priority two label", 2) + Field("two2", "Also priority two", 2);
  // With 2000 pixels every label fits, so this is the full width of the row, and the narrower host
  // below is sized from it.
  const int full = MakeInHost(items, 2000).Width();
  const auto shows = [&](const char16_t* id) { return toolbar_->FindItemWnd(id)->ShowLabel(); };
  EXPECT_TRUE(shows(u"keep") && shows(u"one") && shows(u"two") && shows(u"two2"));

  // A little too narrow: the priority 2 labels go, priority 1 stays.
  toolbar_.reset();
  // Ten pixels short is enough to start dropping labels, and the highest number goes first. Labels
  // of one priority go together, so both of priority 2 disappear.
  MakeInHost(items, full - 10);
  EXPECT_TRUE(shows(u"keep"));
  EXPECT_TRUE(shows(u"one"));
  EXPECT_FALSE(shows(u"two"));
  EXPECT_FALSE(shows(u"two2"));
  EXPECT_LT(toolbar_->Width(), full);

  // Far too narrow: priority 1 goes as well, priority 0 never.
  toolbar_.reset();
  // The four fields alone take 4 * 60 = 240 pixels, so the row cannot fit even without labels. The
  // priority 0 label still stays, which shows that it is not given up for lack of room.
  MakeInHost(items, 100);
  EXPECT_TRUE(shows(u"keep"));
  EXPECT_FALSE(shows(u"one"));
  EXPECT_FALSE(shows(u"two"));
}

TEST_F(ToolbarWindowLayoutTest, AnExpandItemFillsTheRowAndMovesLaterItemsRight) {
  JSToolbarWnd& toolbar = MakeInHost(
      Button("before", "") + "<EDITCONTROL id=\"wide\" toolTip=\"t\" command=\"1\" width=\"100\" expand=\"true\"/>" +
          Button("after", ""),
      700);
  const RECT wide = ItemRect(toolbar, u"wide");
  const RECT after = ItemRect(toolbar, u"after");
  EXPECT_EQ(toolbar.Width(), 700) << "the row takes the container's width";
  // The declared width of 100 is only where the item starts from; the room left in the row is
  // added to it.
  EXPECT_GT(wide.right - wide.left, 100);
  EXPECT_EQ(after.left, wide.right + 2);
  // The last button ends at the side margin, so the expanding item has taken exactly the spare
  // room and no more.
  EXPECT_EQ(after.right, 700 - ToolbarSideMargin(CBRS_BORDER_BOTTOM));
}

TEST_F(ToolbarWindowLayoutTest, TheHeightIsNeverBelowThirty) {
  JSToolbarWnd& toolbar = MakeInHost("<STATICTEXT id=\"s\" toolTip=\"t\" label=\"x\"/>", 400);
  EXPECT_EQ(toolbar.Height(), kMinToolbarHeight);
  RECT text = ItemRect(toolbar, u"s");
  // The division rounds down. With a minimum of 30, as the test's name has it, and a text 13 high,
  // the top is (30 - 13) / 2 = 8, leaving 9 pixels below.
  EXPECT_EQ(text.top, (kMinToolbarHeight - (text.bottom - text.top)) / 2) << "items are centred vertically";
}

TEST_F(ToolbarWindowLayoutTest, HiddenItemsAreListedAndHiddenAgainByTheirIds) {
  JSToolbarWnd& toolbar =
      MakeInHost(Button("a", "") + "<BUTTON id=\"b c\" toolTip=\"t\" command=\"1\" showIf=\"false\"/>" +
                     "<BUTTON id=\"d\" toolTip=\"t\" command=\"1\" showIf=\"false\"/>",
                 400);
  // Each id is quoted, so one that contains a space still reads as a single id.
  EXPECT_EQ(toolbar.GetHiddenItemIds(), u"\"b c\" \"d\"");
  // The empty and the unknown id match no item and are passed over.
  toolbar.HideItems(u"\"\" \"a\" \"unknown\"");
  EXPECT_FALSE(toolbar.FindItemWnd(u"a")->Shown());
  // Hiding adds to what is already hidden, and the list follows the order of the items, not the
  // order in which they were hidden.
  EXPECT_EQ(toolbar.GetHiddenItemIds(), u"\"a\" \"b c\" \"d\"");
  toolbar.UpdateItems(true, false);
  EXPECT_TRUE(toolbar.FindItemWnd(u"a")->Shown()) << "the mark lasts until the next update";
}

TEST_F(ToolbarWindowLayoutTest, TheContextMenuIsTheScriptToolbarMenuOwnedByTheMainWindow) {
  JSToolbarWnd& toolbar = MakeInHost(Button("a", ""), 300);
  // Static so that the service callbacks below can use them without capturing anything.
  static HMENU menu = nullptr;
  static CWnd* main = nullptr;
  menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING, 27001, u"Labels");
  main = host_.get();
  std::vector<pl::PopupMenuRequest> shown;
  // The hook takes the place of the real pop-up, which would wait for a user; it records the
  // request and returns 0.
  pl::SetPopupMenuHook([&](const pl::PopupMenuRequest& request) -> UINT {
    shown.push_back(request);
    return 0;
  });
  // Sent before findMenu and mainWindow are set here, to check that a toolbar whose menu cannot be
  // found asks for no pop-up.
  toolbar.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(toolbar.m_hWnd), MAKELPARAM(120, 80));
  EXPECT_TRUE(shown.empty()) << "without the menu nothing shows";

  GetToolbarHostServices().findMenu = [](const CString& id) { return id == u"TLContext_Toolbar" ? menu : nullptr; };
  GetToolbarHostServices().mainWindow = [] { return main; };
  toolbar.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(toolbar.m_hWnd), MAKELPARAM(120, 80));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].menu, menu);
  // The point is handed on just as the message carried it, without conversion to the toolbar's own
  // coordinates.
  EXPECT_EQ(shown[0].at.x, 120);
  EXPECT_EQ(shown[0].at.y, 80);
  EXPECT_EQ(shown[0].owner, host_->m_hWnd);
  EXPECT_TRUE(shown[0].flags & TPM_RIGHTBUTTON);
  pl::SetPopupMenuHook(nullptr);
  ::DestroyMenu(menu);
}

TEST_F(ToolbarWindowLayoutTest, EnterGivesTheFocusBackOnlyForDocumentToolbars) {
  static int focusCalls = 0;
  // A static is initialised only once per process, so the count is set back for a repeated run of
  // the test.
  focusCalls = 0;
  GetToolbarWindowServices().focusDocument = [](CWnd*) { ++focusCalls; };
  LoadToolbars("<TOOLBAR id=\"t\" label=\"T\">" + Button("a", "") + "</TOOLBAR>");
  host_ = std::make_unique<CWnd>();
  host_->CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 60, nullptr, nullptr);
  // The two toolbars differ only in whether they follow the document and in their control id,
  // which has to be distinct as they share one parent.
  auto make = [&](bool documentBound, UINT id) {
    return std::unique_ptr<JSToolbarWnd>(
        manager_->CreateToolbarWindow(u"t", host_.get(), nullptr, documentBound, false, id, CBRS_BORDER_BOTTOM, true));
  };
  // Both are locals, so they are destroyed at the end of the test, ahead of the host that TearDown
  // resets.
  std::unique_ptr<JSToolbarWnd> free = make(false, 1);
  std::unique_ptr<JSToolbarWnd> bound = make(true, 2);
  ASSERT_TRUE(free && bound);
  EXPECT_TRUE(free->SendMessage(WM_COMMAND, kToolbarFieldEnter, 0)) << "handled in any case";
  EXPECT_EQ(focusCalls, 0) << "a toolbar that follows no document keeps the focus where it is";
  EXPECT_TRUE(bound->SendMessage(WM_COMMAND, kToolbarFieldEnter, 0));
  EXPECT_EQ(focusCalls, 1);
  // A field's own control sends it with its window.
  EXPECT_TRUE(bound->SendMessage(WM_COMMAND, MAKEWPARAM(kToolbarFieldEnter, EN_CHANGE),
                                 reinterpret_cast<LPARAM>(host_->m_hWnd)));
  EXPECT_EQ(focusCalls, 2);
  // An id that is in no loaded definition gives null, not an empty toolbar.
  EXPECT_EQ(manager_->CreateToolbarWindow(u"none", host_.get(), nullptr, true, false, 3, 0, true), nullptr);
}

}  // namespace
