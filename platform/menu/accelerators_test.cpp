/*
 * Exercises accelerator tables against an owner window whose messages a shared log records. Tables
 * are built from arrays or loaded from a script, key state is set with NoteKey, and messages go to
 * the translator directly, or through the queue where typed characters matter. The tests compare
 * the commands logged with the answer returned, including the case where a key is taken but no
 * command goes out.
 */
#include "platform/menu/accelerators.h"

#include "platform/base/system/last_error.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/menu/menu_test_window.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/input_state.h"
#include "platform/win/input/window_input.h"

namespace {

using menu_test::Log;
using menu_test::Messages;

class AcceleratorTest : public menu_test::MenuTest {
 protected:
  // A modifier left down would upset the exact modifier match in the next test.
  void TearDown() override {
    pl::NoteKey(VK_CONTROL, false);
    pl::NoteKey(VK_SHIFT, false);
    MenuTest::TearDown();
  }
  // The commands a key message sends to the owner, and the translation's answer.
  std::pair<std::vector<UINT>, int> Press(HACCEL table, UINT message, WPARAM key) {
    Log().clear();
    MSG msg{owner_, message, key, 1, 0, {}};
    const int translated = TranslateAcceleratorW(owner_, table, &msg);
    std::vector<UINT> commands;
    for (const menu_test::Seen& seen : Log()) {
      if (seen.message == WM_COMMAND) {
        EXPECT_EQ(HIWORD(seen.wParam), 1);
        commands.push_back(LOWORD(seen.wParam));
      }
    }
    return {commands, translated};
  }
};

TEST_F(AcceleratorTest, AKeyOfTheTableSendsItsCommand) {
  // One entry of each kind: a key with a modifier, a bare virtual key and a typed character.
  const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'N', 101}, {FVIRTKEY, VK_DELETE, 201}, {0, 'x', 300}};
  HACCEL table = CreateAcceleratorTableW(entries, 3);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 3);
  // Delete with Ctrl held is refused because the modifiers must match exactly, and a key-up
  // message is not translated at all.
  struct Case {
    bool control;
    UINT message;
    WPARAM key;
    std::vector<UINT> commands;
    int translated;
  } cases[] = {{true, WM_KEYDOWN, 'N', {101}, 1},        {false, WM_KEYDOWN, 'N', {}, 0},
               {false, WM_KEYDOWN, VK_DELETE, {201}, 1}, {true, WM_KEYDOWN, VK_DELETE, {}, 0},
               {false, WM_CHAR, 'x', {300}, 1},          {false, WM_KEYUP, 'N', {}, 0}};
  for (const Case& c : cases) {
    pl::NoteKey(VK_CONTROL, c.control);
    const auto [commands, translated] = Press(table, c.message, c.key);
    EXPECT_EQ(commands, c.commands) << c.key;
    EXPECT_EQ(translated, c.translated) << c.key;
  }
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // The handle is stale by now; the translator must answer 0 instead of reading the freed table.
  MSG msg{owner_, WM_KEYDOWN, 'N', 1, 0, {}};
  EXPECT_EQ(TranslateAcceleratorW(owner_, table, &msg), 0);
}

// Ctrl+I types a tab character as well: the shortcut takes the key, and
// the character it typed is never delivered. A key of no shortcut keeps it.
TEST_F(AcceleratorTest, AKeyTakenAsAShortcutTypesNothing) {
  const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'I', 102}};
  HACCEL table = CreateAcceleratorTableW(entries, 1);
  ASSERT_NE(table, nullptr);
  struct Case {
    WPARAM key;
    char16_t typed;
    bool shortcut;
  } cases[] = {{'I', u'\t', true}, {'J', u'\n', false}};
  for (const Case& c : cases) {
    pl::NoteKey(VK_CONTROL, true);
    pl::PostKeyboardMessage(owner_, WM_KEYDOWN, c.key, 1);
    pl::PostKeyCharacter(owner_, WM_CHAR, c.typed);
    MSG msg{};
    // The filter takes the key-down alone and leaves the typed character queued, where the
    // translator can still drop it.
    ASSERT_TRUE(PeekMessage(&msg, owner_, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(TranslateAcceleratorW(owner_, table, &msg), c.shortcut ? 1 : 0) << c.key;
    MSG typed{};
    EXPECT_EQ(PeekMessage(&typed, owner_, WM_CHAR, WM_CHAR, PM_REMOVE) != 0, !c.shortcut) << c.key;
    if (!c.shortcut) EXPECT_EQ(typed.wParam, static_cast<WPARAM>(c.typed));
  }
  EXPECT_TRUE(DestroyAcceleratorTable(table));
}

// The sample menu holds command 201 disabled inside a pop-up. The key still counts as translated
// and both menu messages reach the owner, but WM_COMMAND does not until a handler enables the
// item.
TEST_F(AcceleratorTest, ACommandTheMenuHoldsDisabledIsNotSent) {
  HMENU bar = SampleMenu();
  SetMenu(owner_, bar);
  const ACCEL entries[] = {{FVIRTKEY, VK_DELETE, 201}, {FVIRTKEY, VK_INSERT, 202}};
  HACCEL table = CreateAcceleratorTableW(entries, 2);
  auto [commands, translated] = Press(table, WM_KEYDOWN, VK_DELETE);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(translated, 1);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_INITMENU, WM_INITMENUPOPUP}));
  // The owner enables it as the menu is brought up to date.
  menu_test::OnMessage() = [&](UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITMENUPOPUP) EnableMenuItem(reinterpret_cast<HMENU>(wParam), 201, MF_ENABLED);
  };
  // Sends the command this time because the item's state is read after the menu messages.
  std::tie(commands, translated) = Press(table, WM_KEYDOWN, VK_DELETE);
  EXPECT_EQ(commands, (std::vector<UINT>{201}));
  DestroyAcceleratorTable(table);
  // Taken off the window first, so that it does not hold a destroyed menu.
  SetMenu(owner_, nullptr);
  DestroyMenu(bar);
}

// The script mixes the key forms: a letter, a key name, a control character, and a lower-case
// letter made a virtual key. Command 57634 comes through a macro.
TEST_F(AcceleratorTest, ResourceScriptsGiveTables) {
  pl::ScratchFolder scratch;
  scratch.Write("keys.rc",
                "#define ID_COPY 57634\n"
                "300 ACCELERATORS\nBEGIN\n  \"C\", ID_COPY, VIRTKEY, CONTROL, NOINVERT\n"
                "  VK_F5, 32771, VIRTKEY\n  \"^Z\", 57643\n  \"a\", 500, VIRTKEY, SHIFT\nEND\n");
  HINSTANCE library = pl::LoadResourceLibrary(pl::FromNative(scratch / "keys.rc").c_str());
  ASSERT_NE(library, nullptr);
  HACCEL table = LoadAcceleratorsW(library, reinterpret_cast<LPCWSTR>(300));
  ASSERT_NE(table, nullptr);
  ACCEL entries[4] = {};
  ASSERT_EQ(CopyAcceleratorTableW(table, entries, 4), 4);
  EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL | FNOINVERT);
  EXPECT_EQ(entries[0].key, 'C');
  EXPECT_EQ(entries[0].cmd, 57634);
  EXPECT_EQ(entries[1].key, 0x74);  // F5
  EXPECT_EQ(entries[2].fVirt, 0);
  EXPECT_EQ(entries[2].key, 26);  // control-Z
  // VIRTKEY turns 'a' (0x61) into the letter's key, 0x41.
  EXPECT_EQ(entries[3].key, 'A');
  pl::NoteKey(VK_CONTROL, true);
  EXPECT_EQ(Press(table, WM_KEYDOWN, 'C').first, (std::vector<UINT>{57634}));
  pl::NoteKey(VK_CONTROL, false);
  DestroyAcceleratorTable(table);
  EXPECT_EQ(LoadAcceleratorsW(library, reinterpret_cast<LPCWSTR>(301)), nullptr);
}

}  // namespace
