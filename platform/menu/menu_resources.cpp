// MENU statements of resource scripts, and LoadMenu over them.
#include <memory>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/menu/menu.h"
#include "platform/res/rc_parser.h"
#include "platform/res/resource_library.h"

namespace {

// One item of a MENU statement; a pop-up holds its own items.
struct MenuTemplateItem {
  // MF_ bits, passed to AppendMenuW as they are. MF_POPUP tells Build to use the children and
  // ignore the id.
  UINT flags = 0;
  UINT id = 0;
  std::u16string text;
  std::vector<MenuTemplateItem> children;
};

// Holds only parsed data and no handles, so every LoadMenuW call can build a separate menu from
// the same template.
struct MenuTemplate : pl::ResourceItem {
  std::vector<MenuTemplateItem> items;
};

// Zero means that the token is no option, which is how ReadOptions knows where to stop.
UINT OptionFlag(const pl::RcToken& token) {
  static const struct {
    std::u16string_view word;
    UINT flag;
  } kOptions[] = {{u"CHECKED", MF_CHECKED},           {u"GRAYED", MF_GRAYED},       {u"INACTIVE", MF_DISABLED},
                  {u"MENUBARBREAK", MF_MENUBARBREAK}, {u"MENUBREAK", MF_MENUBREAK}, {u"HELP", MF_RIGHTJUSTIFY}};
  for (const auto& option : kOptions) {
    if (token.Is(option.word)) return option.flag;
  }
  return 0;
}

// Options after an item, on the same line, with or without commas.
UINT ReadOptions(pl::RcLexer& lexer, int line) {
  UINT flags = 0;
  for (;;) {
    const pl::RcToken& next = lexer.Peek();
    if (next.kind == pl::RcToken::Kind::kEnd || next.line != line) return flags;
    if (next.Is(u",")) {
      lexer.Next();
      continue;
    }
    const UINT flag = OptionFlag(next);
    // An unknown word stays unread for the caller: after a MENUITEM it is reported as unexpected,
    // after a POPUP as a missing BEGIN. For ", GRAYED, CHECKED" the result is MF_GRAYED |
    // MF_CHECKED.
    if (!flag) return flags;
    flags |= flag;
    lexer.Next();
  }
}

// Reads items up to and including the END of this block. A fault within one line is reported and
// the line skipped; false is kept for faults that lose the nesting, and it ends the whole menu.
bool ReadItems(pl::RcStatement& statement, std::vector<MenuTemplateItem>& out, int depth) {
  pl::RcLexer& lexer = statement.Lexer();
  for (;;) {
    // A copy, since next.line is still needed once the lexer has moved on.
    const pl::RcToken next = lexer.Peek();
    if (next.kind == pl::RcToken::Kind::kEnd) {
      statement.Diagnostic(next, "MENU without END");
      return false;
    }
    lexer.Next();
    if (next.IsEnd()) return true;
    MenuTemplateItem item;
    if (next.Is(u"MENUITEM")) {
      if (lexer.Peek().Is(u"SEPARATOR")) {
        lexer.Next();
        item.flags = MF_SEPARATOR;
        out.push_back(item);
        continue;
      }
      if (lexer.Peek().kind != pl::RcToken::Kind::kString) {
        statement.Diagnostic(lexer.Peek(), "expected the text of a MENUITEM");
        statement.SkipLine(next.line);
        continue;
      }
      item.text = lexer.Next().text;
      if (lexer.Peek().Is(u",")) lexer.Next();
      ULONG id = 0;
      if (!statement.ReadNumber(id)) {
        statement.SkipLine(next.line);
        continue;
      }
      item.id = static_cast<UINT>(id);
      item.flags = ReadOptions(lexer, next.line);
      out.push_back(std::move(item));
    } else if (next.Is(u"POPUP")) {
      // The outermost block has depth 0, so pop-ups can nest 17 deep before this bound on the
      // recursion refuses one.
      if (lexer.Peek().kind != pl::RcToken::Kind::kString || depth > 16) {
        statement.Diagnostic(lexer.Peek(), "expected the text of a POPUP");
        return false;
      }
      item.text = lexer.Next().text;
      item.flags = MF_POPUP | ReadOptions(lexer, next.line);
      if (!lexer.Peek().IsBegin()) {
        statement.Diagnostic(lexer.Peek(), "POPUP without BEGIN");
        return false;
      }
      lexer.Next();
      // The inner call consumes the END of the pop-up, so the loop goes on with the item after it.
      if (!ReadItems(statement, item.children, depth + 1)) return false;
      out.push_back(std::move(item));
    } else {
      statement.Diagnostic(next, "unexpected " + pl::ToUtf8(next.text) + " in a MENU");
      statement.SkipLine(next.line);
    }
  }
}

void ParseMenu(pl::RcStatement& statement) {
  if (!statement.ReadToBlock()) return statement.Diagnostic(statement.Type(), "MENU without BEGIN");
  auto menu = std::make_shared<MenuTemplate>();
  // Nothing is stored on failure, so a half-read menu can never be loaded.
  if (!ReadItems(statement, menu->items, 0)) return;
  statement.Bundle().Put(u"MENU", statement.Name(), std::move(menu));
}

// The initializer registers the parser as a side effect; the value itself carries nothing.
const bool menuStatementRegistered = (pl::RegisterResourceStatement(u"MENU", &ParseMenu), true);

// Each pop-up is filled before it is attached. Until AppendMenuW succeeds it belongs to nobody
// else and is destroyed here; afterwards it goes with its parent, which LoadMenuW destroys if a
// later item fails.
bool Build(HMENU target, const std::vector<MenuTemplateItem>& items) {
  for (const MenuTemplateItem& item : items) {
    if (item.flags & MF_POPUP) {
      HMENU popup = CreatePopupMenu();
      if (!Build(popup, item.children) ||
          !AppendMenuW(target, item.flags, reinterpret_cast<UINT_PTR>(popup), item.text.c_str())) {
        DestroyMenu(popup);
        return false;
      }
    } else if (!AppendMenuW(target, item.flags, item.id, item.text.c_str())) {
      return false;
    }
  }
  return true;
}

}  // namespace

HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
  (void)menuStatementRegistered;
  const pl::ResourceBundle* bundle = pl::GetResourceBundle(hInstance ? hInstance : pl::ProgramResourceHandle());
  const auto number = reinterpret_cast<ULONG_PTR>(lpMenuName);
  // A value up to 0xFFFF is a number cast to a pointer, such as 200 for "200 MENU", and must not
  // be read as a string.
  const pl::ResourceId id = number <= 0xFFFF ? pl::ResourceId::Number(static_cast<UINT>(number))
                                             : pl::ResourceId{0, std::u16string(lpMenuName)};
  const auto* menu = bundle ? bundle->Find<MenuTemplate>(u"MENU", id) : nullptr;
  if (!menu) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HMENU result = CreateMenu();
  if (!Build(result, menu->items)) {
    DestroyMenu(result);
    return nullptr;
  }
  return result;
}
