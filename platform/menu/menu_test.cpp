/*
 * Checks menus as plain data, as tracked pop-ups with a hook answering for the user, as a bar on a
 * window, and as loaded from a resource script. Messages that reach the owner window gather in
 * Log(), which is cleared before a step whose messages matter. Sent messages are there when the
 * call returns, posted ones only after PumpUntilIdle. Destroying a menu takes its attached pop-ups
 * along, so only roots and removed pop-ups need destroying.
 */
#include "platform/menu/menu.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <string>

#include "platform/base/system/last_error.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/wingdi.h"
#include "platform/menu/menu_test_window.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/window_widget_qt.h"

namespace {

using menu_test::Log;
using menu_test::MenuTest;
using menu_test::Messages;

TEST_F(MenuTest, ItemsAnswerWhatTheyHold) {
  HMENU bar = SampleMenu();
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 1), 102u);
  EXPECT_EQ(GetMenuItemID(file, 3), static_cast<UINT>(-1));  // a pop-up
  struct Case {
    UINT item;
    UINT flags;
    UINT state;
  } cases[] = {{201, MF_BYCOMMAND, MF_GRAYED | MF_DISABLED},
               {202, MF_BYCOMMAND, MF_CHECKED},
               {2, MF_BYPOSITION, MF_SEPARATOR},
               {104, MF_BYCOMMAND, 0},
               {999, MF_BYCOMMAND, static_cast<UINT>(-1)}};
  HMENU edit = GetSubMenu(bar, 1);
  for (const Case& c : cases) {
    // Item 2 is a position, the separator of the first pop-up. The others are commands asked of
    // the bar, so they are found only if the search enters pop-ups.
    HMENU where = c.item == 2 ? file : bar;
    EXPECT_EQ(GetMenuState(where, c.item, c.flags), c.state) << c.item;
  }
  // For a pop-up the high byte holds its item count: one item gives 1 << 8, or 256, on top of the
  // flags.
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), MF_POPUP | (1u << 8));
  // The return value is the state before the change. The call goes through the bar and the next
  // check through the pop-up, which shows that both reach the same item.
  EXPECT_EQ(EnableMenuItem(bar, 201, MF_ENABLED), static_cast<BOOL>(MF_GRAYED | MF_DISABLED));
  EXPECT_EQ(GetMenuState(edit, 201, MF_BYCOMMAND), 0u);
  EXPECT_EQ(CheckMenuItem(bar, 202, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_TRUE(CheckMenuRadioItem(edit, 201, 202, 201, MF_BYCOMMAND));
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STATE | MIIM_FTYPE;
  // Position 0 is command 201, the one picked from the radio range 201 to 202.
  ASSERT_TRUE(GetMenuItemInfoW(edit, 0, TRUE, &info));
  EXPECT_TRUE(info.fState & MFS_CHECKED);
  EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
  char16_t text[32] = {};
  // Four characters for "&New", one for the tab and six for "Ctrl+N"; the terminator is not
  // counted.
  EXPECT_EQ(GetMenuStringW(bar, 101, text, 32, MF_BYCOMMAND), 11);
  EXPECT_EQ(std::u16string(text), u"&New\tCtrl+N");
  // Owner-drawn items keep their data; inserting by command goes before it.
  MENUITEMINFOW owned{};
  owned.cbSize = sizeof(owned);
  owned.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
  owned.fType = MFT_OWNERDRAW;
  owned.wID = 150;
  owned.dwItemData = 0x5150;
  // The new item takes position 1 and moves the later ones down, so the pop-up that was at 3 is
  // found at 4 below.
  ASSERT_TRUE(InsertMenuItemW(bar, 102, FALSE, &owned));
  EXPECT_EQ(GetMenuItemID(file, 1), 150u);
  EXPECT_TRUE(DeleteMenu(bar, 104, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(bar, 104, MF_BYCOMMAND), static_cast<UINT>(-1));
  HMENU recent = GetSubMenu(file, 4);
  EXPECT_TRUE(RemoveMenu(file, 4, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(recent));  // removed, not destroyed
  EXPECT_TRUE(DestroyMenu(recent));
  EXPECT_TRUE(DestroyMenu(bar));
  // Still attached to the bar, this pop-up was destroyed with it.
  EXPECT_FALSE(IsMenu(file));
  EXPECT_EQ(GetMenuItemCount(bar), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

TEST_F(MenuTest, APopupAnsweredByTheHookReturnsItsCommand) {
  HMENU bar = SampleMenu();
  HMENU file = GetSubMenu(bar, 0);
  UINT asked = 0;
  // The hook captures asked by reference, so each step changes the answer without setting a new
  // hook.
  pl::SetPopupMenuHook([&](const pl::PopupMenuRequest& request) -> UINT {
    EXPECT_EQ(request.menu, file);
    EXPECT_EQ(request.at.x, 50);
    return asked;
  });
  asked = 102;
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD | TPM_RIGHTBUTTON, 50, 60, 0, owner_, nullptr), 102);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
  // Entry 1 is WM_INITMENUPOPUP, whose wParam names the pop-up that opens.
  EXPECT_EQ(Log()[1].wParam, reinterpret_cast<WPARAM>(file));
  // In a pop-up on the way, the owner hears of it opening first.
  Log().clear();
  asked = 104;
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 50, 60, 0, owner_, nullptr), 104);
  // Command 104 lies in the pop-up at position 3, so two pop-ups open, the outer one first.
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
  EXPECT_EQ(Log()[2].wParam, reinterpret_cast<WPARAM>(GetSubMenu(file, 3)));
  // Without TPM_RETURNCMD the command is posted.
  Log().clear();
  asked = 101;
  // TPM_NONOTIFY silences the menu's own messages but not the command, which shows up once the
  // queue is pumped.
  EXPECT_TRUE(TrackPopupMenu(file, TPM_NONOTIFY, 50, 60, 0, owner_, nullptr));
  EXPECT_TRUE(Log().empty());
  PumpUntilIdle();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_COMMAND}));
  EXPECT_EQ(LOWORD(Log()[0].wParam), 101);
  EXPECT_EQ(HIWORD(Log()[0].wParam), 0);
  DestroyMenu(bar);
}

TEST_F(MenuTest, ADisabledItemCannotBeChosen) {
  HMENU bar = SampleMenu();
  HMENU edit = GetSubMenu(bar, 1);
  HMENU file = GetSubMenu(bar, 0);
  UINT asked = 201;
  pl::SetPopupMenuHook([&](const pl::PopupMenuRequest&) { return asked; });
  // Command 201 starts out greyed in the sample. With TPM_RETURNCMD the refusal is a zero command,
  // without it a FALSE result.
  EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr), 0);
  EXPECT_FALSE(TrackPopupMenu(edit, 0, 0, 0, 0, owner_, nullptr));
  // The owner greys an item as its pop-up opens: it can no longer be chosen.
  menu_test::OnMessage() = [&](UINT message, WPARAM wParam, LPARAM) {
    // Only the inner pop-up is acted on. This passes only if the item's state is read after the
    // init messages have been handled, since 104 could be chosen until then.
    if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == GetSubMenu(file, 3)) {
      EnableMenuItem(reinterpret_cast<HMENU>(wParam), 104, MF_GRAYED);
    }
  };
  asked = 104;
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr), 0);
  // Separators, pop-up items and missing commands are no choice either.
  for (UINT none : {0u, 999u}) {
    asked = none;
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr), 0);
  }
  // A command posted by mistake would reach the log only now, including one from the call without
  // TPM_RETURNCMD.
  PumpUntilIdle();
  for (const menu_test::Seen& seen : Log()) EXPECT_NE(seen.message, static_cast<UINT>(WM_COMMAND));
  // Without a hook and without a display, the menu is dismissed.
  pl::SetPopupMenuHook(nullptr);
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr), 0);
  DestroyMenu(bar);
}

TEST_F(MenuTest, TheMenuBarTakesRoomAndOpensItsPopupsThroughTheOwner) {
  RECT before{};
  GetClientRect(owner_, &before);
  HMENU bar = SampleMenu();
  HMENU file = GetSubMenu(bar, 0);
  MENUITEMINFOW owned{};
  owned.cbSize = sizeof(owned);
  owned.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
  owned.fType = MFT_OWNERDRAW;
  owned.wID = 150;
  owned.dwItemData = 0x5150;
  // Going in at position 0, the owner-drawn item moves 101 to position 1 and 102 to position 2.
  InsertMenuItemW(file, 0, TRUE, &owned);
  Log().clear();
  ASSERT_TRUE(SetMenu(owner_, bar));
  EXPECT_EQ(GetMenu(owner_), bar);
  RECT after{};
  GetClientRect(owner_, &after);
  auto* widget = pl::WidgetOf(owner_)->findChild<QMenuBar*>();
  ASSERT_NE(widget, nullptr);
  // The client area loses exactly the height of the bar, and gets it back when the menu is removed
  // at the end.
  EXPECT_EQ(before.bottom - after.bottom, widget->sizeHint().height());
  // The window hears its smaller client area, so that its layout follows.
  ASSERT_FALSE(Log().empty());
  // No pumping is needed, as the size message is sent while SetMenu changes the frame.
  EXPECT_EQ(Log().back().message, static_cast<UINT>(WM_SIZE));
  EXPECT_EQ(HIWORD(Log().back().lParam), after.bottom);
  RECT item{};
  ASSERT_TRUE(GetMenuItemRect(owner_, bar, 1, &item));
  EXPECT_GT(item.right, item.left);
  RECT window{};
  GetWindowRect(owner_, &window);
  EXPECT_GT(item.top, window.top);  // under the caption
  menu_test::OnMessage() = [](UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      EXPECT_EQ(measure->itemData, 0x5150u);
      // The height given here is checked against the laid-out item below; the drawn colour is
      // checked in the grabbed image.
      measure->itemWidth = 80;
      measure->itemHeight = 24;
    } else if (message == WM_DRAWITEM) {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      EXPECT_EQ(draw->CtlType, ODT_MENU);
      HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
      FillRect(draw->hDC, &draw->rcItem, green);
      DeleteObject(green);
    }
  };
  QMenu* popup = widget->actions()[0]->menu();
  ASSERT_NE(popup, nullptr);
  Log().clear();
  // Emitting the signal by hand runs the bar's opening handler without showing the pop-up, which
  // sends the two init messages and then fills it again.
  popup->aboutToShow();
  EXPECT_EQ(Messages().front(), static_cast<UINT>(WM_INITMENU));
  EXPECT_EQ(Messages()[1], static_cast<UINT>(WM_INITMENUPOPUP));
  EXPECT_EQ(Log()[1].wParam, reinterpret_cast<WPARAM>(file));
  popup->adjustSize();
  const QImage shot = popup->grab().toImage();
  // The action is fetched after the refill, as pointers taken before it may no longer be valid.
  const QRect first = popup->actionGeometry(popup->actions()[0]);
  EXPECT_EQ(first.height(), 24);
  EXPECT_EQ(QColor(shot.pixel(first.center())), QColor(0, 160, 0));
  // Choosing from the bar posts the command.
  Log().clear();
  // Index 2 is command 102, because of the item inserted in front.
  popup->actions()[2]->trigger();
  PumpUntilIdle();
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back().message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(LOWORD(Log().back().wParam), 102);
  // Detaching leaves the menu alive, so the test still has to destroy it.
  ASSERT_TRUE(SetMenu(owner_, nullptr));
  GetClientRect(owner_, &after);
  EXPECT_EQ(after.bottom, before.bottom);
  DestroyMenu(bar);
}

TEST_F(MenuTest, AClosedPopupAnswersItsItemsAsTheyWouldOpen) {
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, 1, u"First");
  AppendMenuW(popup, MF_STRING, 2, u"Second");
  AppendMenuW(popup, MF_STRING, 3, u"Third");
  RECT first{}, third{};
  // The pop-up is neither attached nor open, so the answer comes from a temporary layout.
  ASSERT_TRUE(GetMenuItemRect(owner_, popup, 0, &first));
  ASSERT_TRUE(GetMenuItemRect(owner_, popup, 2, &third));
  const int height = first.bottom - first.top;
  EXPECT_GT(height, 0);
  EXPECT_EQ(third.bottom - third.top, height);
  // With items 20 high, the third begins 40 below the first, which leaves no gaps between them.
  EXPECT_EQ(third.top - first.top, 2 * height) << "one item below the other";
  RECT none{};
  // Position 3 is one past the last item.
  EXPECT_FALSE(GetMenuItemRect(owner_, popup, 3, &none));
  DestroyMenu(popup);
  EXPECT_FALSE(GetMenuItemRect(owner_, popup, 0, &none));
}

TEST_F(MenuTest, ResourceScriptsGiveMenus) {
  pl::ScratchFolder scratch;
  // The script covers a defined name used as an id, a numbered menu, a separator, options and a
  // pop-up within a pop-up.
  scratch.Write("menus.rc",
                "#define ID_NEW 101\n"
                "200 MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"&New\", ID_NEW\n"
                "    MENUITEM SEPARATOR\n    MENUITEM \"E&xit\", 102, GRAYED\n"
                "    POPUP \"More\"\n    BEGIN\n      MENUITEM \"Deep\", 103, CHECKED\n    END\n  END\nEND\n");
  HINSTANCE library = pl::LoadResourceLibrary(pl::FromNative(scratch / "menus.rc").c_str());
  ASSERT_NE(library, nullptr);
  HMENU menu = LoadMenuW(library, reinterpret_cast<LPCWSTR>(200));
  ASSERT_NE(menu, nullptr);
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 0), 101u);
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
  // The script says only GRAYED, yet the state reads back with MF_DISABLED as well.
  EXPECT_EQ(GetMenuState(file, 102, MF_BYCOMMAND), MF_GRAYED | MF_DISABLED);
  // Asked of the root, so the search has to go down two pop-ups.
  EXPECT_EQ(GetMenuState(menu, 103, MF_BYCOMMAND), MF_CHECKED);
  DestroyMenu(menu);
  EXPECT_EQ(LoadMenuW(library, reinterpret_cast<LPCWSTR>(201)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

}  // namespace
