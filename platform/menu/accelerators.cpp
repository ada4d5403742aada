/*
 * Turns key messages into WM_COMMAND by means of tables of key entries. A script's ACCELERATORS
 * statement is parsed into a template in the module's resource bundle, and loading copies that
 * template into a new table. A handle is the table's address, kept in a mutex-guarded set of live
 * tables which creation, destruction and lookup share. Translation takes the first entry that fits
 * the key and modifiers, lets the window refresh its menu, and sends the command unless the menu
 * holds it disabled.
 */
#include "platform/menu/accelerators.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/menu/menu.h"
#include "platform/menu/menu_store.h"
#include "platform/res/rc_parser.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/window_input.h"

namespace {

struct AcceleratorTable {
  std::vector<ACCEL> entries;
};

std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}
// Allocated and not deleted, so the set is still there for calls made while static objects are
// being destroyed.
std::unordered_set<const void*>& Tables() {
  static auto* tables = new std::unordered_set<const void*>;
  return *tables;
}
// The handle is looked up by address before anything reads through it, so null or a destroyed
// table's handle gives null.
const AcceleratorTable* LiveTable(HACCEL handle) {
  std::lock_guard lock(TableMutex());
  return handle && Tables().count(handle) ? reinterpret_cast<const AcceleratorTable*>(handle) : nullptr;
}

struct AcceleratorTemplate : pl::ResourceItem {
  std::vector<ACCEL> entries;
};

// Key names a script may use without defining them.
bool VirtualKeyName(const std::u16string& name, ULONG& key) {
  static const struct {
    std::u16string_view name;
    ULONG key;
  } kKeys[] = {{u"VK_BACK", 0x08},     {u"VK_TAB", 0x09},      {u"VK_RETURN", 0x0D}, {u"VK_ESCAPE", 0x1B},
               {u"VK_SPACE", 0x20},    {u"VK_PRIOR", 0x21},    {u"VK_NEXT", 0x22},   {u"VK_END", 0x23},
               {u"VK_HOME", 0x24},     {u"VK_LEFT", 0x25},     {u"VK_UP", 0x26},     {u"VK_RIGHT", 0x27},
               {u"VK_DOWN", 0x28},     {u"VK_INSERT", 0x2D},   {u"VK_DELETE", 0x2E}, {u"VK_ADD", 0x6B},
               {u"VK_SUBTRACT", 0x6D}, {u"VK_MULTIPLY", 0x6A}, {u"VK_DIVIDE", 0x6F}};
  for (const auto& entry : kKeys) {
    if (name == entry.name) {
      key = entry.key;
      return true;
    }
  }
  // At least one digit must follow the prefix and the number must be 1 to 24: VK_F5 gives 0x70 + 5
  // - 1 = 0x74, while VK_F0 and VK_F25 are no key names.
  if (name.size() >= 5 && name.compare(0, 4, u"VK_F") == 0) {
    ULONG n = 0;
    for (size_t i = 4; i < name.size(); ++i) {
      if (name[i] < u'0' || name[i] > u'9') return false;
      n = n * 10 + (name[i] - u'0');
    }
    if (n >= 1 && n <= 24) {
      key = 0x70 + n - 1;
      return true;
    }
  }
  return false;
}

void ParseAccelerators(pl::RcStatement& statement) {
  pl::RcLexer& lexer = statement.Lexer();
  if (!statement.ReadToBlock()) return statement.Diagnostic(statement.Type(), "ACCELERATORS without BEGIN");
  auto table = std::make_shared<AcceleratorTemplate>();
  for (;;) {
    const pl::RcToken start = lexer.Peek();
    // The text ran out before END: the entries read so far are dropped, since the table is stored
    // after the loop.
    if (start.kind == pl::RcToken::Kind::kEnd) return statement.Diagnostic(start, "ACCELERATORS without END");
    if (start.IsEnd()) {
      lexer.Next();
      break;
    }
    ACCEL entry{};
    ULONG key = 0;
    bool character = false;
    if (start.kind == pl::RcToken::Kind::kString) {
      lexer.Next();
      const std::u16string& text = start.text;
      if (text.size() == 2 && text[0] == u'^') {
        // Clearing bit 0x20 folds lower case into upper, so ^c and ^C both give 0x43 - 0x40 = 3.
        key = static_cast<ULONG>((text[1] & ~0x20) - u'@');  // "^C" is the control character
      } else if (text.size() == 1) {
        key = text[0];
        character = true;
      } else {
        statement.Diagnostic(start, "an accelerator key is one character");
        statement.SkipLine(start.line);
        continue;
      }
    } else if (start.kind == pl::RcToken::Kind::kIdentifier && VirtualKeyName(start.text, key)) {
      ULONG defined = 0;
      // A script's own definition of the name wins over the built-in value.
      if (lexer.MacroValue(start.text, defined)) key = defined;
      lexer.Next();
    } else if (!statement.ReadNumber(key)) {
      statement.SkipLine(start.line);
      continue;
    }
    if (lexer.Peek().Is(u",")) lexer.Next();
    ULONG command = 0;
    if (!statement.ReadNumber(command)) {
      statement.SkipLine(start.line);
      continue;
    }
    BYTE flags = 0;
    // Options run to the end of the entry's line; a token on a later line begins the next entry.
    while (lexer.Peek().kind != pl::RcToken::Kind::kEnd && lexer.Peek().line == start.line) {
      const pl::RcToken option = lexer.Next();
      if (option.Is(u",")) continue;
      if (option.Is(u"VIRTKEY"))
        flags |= FVIRTKEY;
      else if (option.Is(u"ASCII"))
        flags &= static_cast<BYTE>(~FVIRTKEY);
      else if (option.Is(u"NOINVERT"))
        flags |= FNOINVERT;
      else if (option.Is(u"SHIFT"))
        flags |= FSHIFT;
      else if (option.Is(u"CONTROL"))
        flags |= FCONTROL;
      else if (option.Is(u"ALT"))
        flags |= FALT;
      else
        statement.Diagnostic(option, "unknown accelerator option " + pl::ToUtf8(option.text));
    }
    // A virtual key given as a letter is the letter's key.
    if ((flags & FVIRTKEY) && character && key >= u'a' && key <= u'z') key -= 0x20;
    entry.fVirt = flags;
    entry.key = static_cast<WORD>(key);
    entry.cmd = static_cast<WORD>(command);
    table->entries.push_back(entry);
  }
  statement.Bundle().Put(u"ACCELERATORS", statement.Name(), std::move(table));
}

const bool acceleratorStatementRegistered = (pl::RegisterResourceStatement(u"ACCELERATORS", &ParseAccelerators), true);

// All three modifiers must agree both ways: an entry with FCONTROL alone does not fit Ctrl+Shift.
// GetKeyState is negative while a key is down.
bool ModifiersMatch(BYTE fVirt, bool altDown) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  return control == ((fVirt & FCONTROL) != 0) && shift == ((fVirt & FSHIFT) != 0) && altDown == ((fVirt & FALT) != 0);
}

// Brings the window's menu up to date for the command; false when the menu
// holds the command disabled.
bool CommandEnabled(HWND hwnd, WORD command) {
  HMENU menu = GetMenu(hwnd);
  // With no menu, or a command the menu lacks, nothing can disable the command, and it is sent
  // without the menu messages.
  if (!menu) return true;
  const auto path = pl::PathToCommand(menu, command);
  if (path.empty()) return true;
  SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  // The last step of the path is the command itself, so the loop announces the pop-ups before it,
  // outermost first. Each is looked up afresh, because a handler may have changed the menu.
  for (size_t step = 0; step + 1 < path.size(); ++step) {
    const pl::MenuItem* holder = pl::FindMenuItem(path[step].first, static_cast<UINT>(path[step].second), true);
    if (!holder || !holder->submenu) return true;
    SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(holder->submenu),
                 MAKELPARAM(path[step].second, FALSE));
  }
  // Found again after the messages, so that an enable or disable made by their handlers counts; an
  // item they removed counts as enabled. MFS_GRAYED covers two bits, so a merely disabled item is
  // held back too.
  const pl::MenuItem* item = pl::FindMenuItem(menu, command, false);
  return !item || !(item->state & MFS_GRAYED);
}

}  // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* paccel, int cAccel) {
  if (!paccel || cAccel <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* table = new AcceleratorTable;
  table->entries.assign(paccel, paccel + cAccel);
  std::lock_guard lock(TableMutex());
  Tables().insert(table);
  return reinterpret_cast<HACCEL>(table);
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  {
    std::lock_guard lock(TableMutex());
    // Erasing decides who deletes: a second call with the same handle finds nothing and returns
    // FALSE.
    if (!Tables().erase(hAccel)) return FALSE;
  }
  delete reinterpret_cast<AcceleratorTable*>(hAccel);
  return TRUE;
}

int CopyAcceleratorTableW(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
  const AcceleratorTable* table = LiveTable(hAccelSrc);
  if (!table) return 0;
  if (!lpAccelDst) return static_cast<int>(table->entries.size());
  const int n = std::min(cAccelEntries, static_cast<int>(table->entries.size()));
  std::copy_n(table->entries.begin(), std::max(0, n), lpAccelDst);
  return std::max(0, n);
}

HACCEL LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName) {
  (void)acceleratorStatementRegistered;
  const pl::ResourceBundle* bundle = pl::GetResourceBundle(hInstance ? hInstance : pl::ProgramResourceHandle());
  // A value up to 0xFFFF is a resource number carried in the pointer; anything above is the
  // address of a name.
  const auto number = reinterpret_cast<ULONG_PTR>(lpTableName);
  const pl::ResourceId id = number <= 0xFFFF ? pl::ResourceId::Number(static_cast<UINT>(number))
                                             : pl::ResourceId{0, std::u16string(lpTableName)};
  const auto* found = bundle ? bundle->Find<AcceleratorTemplate>(u"ACCELERATORS", id) : nullptr;
  if (!found || found->entries.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return CreateAcceleratorTableW(found->entries.data(), static_cast<int>(found->entries.size()));
}

int TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, MSG* lpMsg) {
  const AcceleratorTable* table = LiveTable(hAccTable);
  if (!table || !lpMsg || !IsWindow(hWnd)) return 0;
  const UINT message = lpMsg->message;
  const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool character = message == WM_CHAR || message == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  const bool alt = message == WM_SYSKEYDOWN || message == WM_SYSCHAR || GetKeyState(VK_MENU) < 0;
  for (const ACCEL& entry : table->entries) {
    bool match = false;
    if (entry.fVirt & FVIRTKEY) {
      match = keyDown && entry.key == static_cast<WORD>(lpMsg->wParam) && ModifiersMatch(entry.fVirt, alt);
    } else {
      // A typed character already reflects Shift and Ctrl, so Alt alone is compared.
      match = character && entry.key == static_cast<WORD>(lpMsg->wParam) && alt == ((entry.fVirt & FALT) != 0);
    }
    if (!match) continue;
    // Done before the menu check, so the key types nothing even when its command is disabled.
    if (keyDown) DropCharactersOfKey(*lpMsg);
    if (CommandEnabled(hWnd, entry.cmd)) SendMessageW(hWnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
    // Still 1 for a disabled command, so the caller can tell that the key was taken; entries
    // further down are not tried.
    return 1;
  }
  return 0;
}
