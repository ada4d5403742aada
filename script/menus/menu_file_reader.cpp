/*
 * Turns the menu file's run tree into Win32 menus, item records and accelerator lists, all kept in
 * the manager. Shortcut lists and menu bars are read by separate walks; a bar adds its items' keys
 * to the list stored under its own id. ReadShortcutLists therefore has to run before ReadMenuBars,
 * since it replaces a list of the same id and would drop the keys a bar had added. Elements for
 * another platform or product are skipped with all they contain, and a menu whose id is already
 * taken is passed over.
 */
#include "script/menus/menu_file_reader.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/win/system/message_box.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/menu_labels.h"
#include "script/menus/menu_messages.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

// The menu bars that always take Ctrl+Q for the exit command.
constexpr const char16_t* kExitKeyBars[] = {u"TLMainWindow", u"TLMainSite", u"SitePanelOptions"};
constexpr ACCEL kExitKey = {FVIRTKEY | FNOINVERT | FCONTROL, 0x51, static_cast<WORD>(JSMenuManager::kExitCommand)};

bool IsElement(const Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// Serves as the test for an element with content: untagged runs do not count, so a menu holding
// nothing else is treated as empty.
Run* FirstElementChild(const Run* run) {
  for (Run* child = run->IsContainer() ? run->GetFirstChild() : nullptr; child; child = child->NextRaw()) {
    if (child->IsTagged()) return child;
  }
  return nullptr;
}

// The first child if there is one, else the next sibling of the run or of its nearest ancestor
// that has one. The climb stops at root, so a walk never leaves the tree it began in.
Run* NextInDocument(Run* run, Run* root) {
  if (run->IsContainer()) {
    if (Run* child = run->GetFirstChild()) return child;
  }
  for (Run* at = run; at && at != root; at = at->GetParent()) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

// Past the element and everything inside it.
Run* NextAfter(Run* run, Run* root) {
  for (Run* at = run; at && at != root; at = at->GetParent()) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

// A missing attribute sets no limit; otherwise the whole value has to match, ignoring case.
bool Accepts(const CString& value, const char16_t* ours) { return value.IsEmpty() || value.CompareNoCase(ours) == 0; }

CString CommandFile(const Run* element) {
  CString file = MenuAttribute(element, ATTR_FILE);
  file.Replace(u'/', u'\\');
  return file;
}

std::u16string ListKey(const CString& text) { return std::u16string(text.View()); }

}  // namespace

CString MenuAttribute(const Run* element, int attrId) {
  const char16_t* value = AttrList::GetStringValue(&element->attrs, attrId, nullptr);
  return value ? CString(value) : CString();
}

bool PassesMenuFilters(const Run* element) {
  return Accepts(MenuAttribute(element, ATTR_PLATFORM), u"win") &&
         Accepts(MenuAttribute(element, ATTR_APP), u"quillory");
}

void MenuFileReader::ReadShortcutLists(Run* root) {
  // Cleared so that no key lands in a list left current by an earlier read.
  m_.currentShortcuts_ = nullptr;
  for (Run* run = root ? root->GetFirstChild() : nullptr; run;) {
    if (IsElement(run, TAG_SHORTCUTLIST)) {
      const CString id = MenuAttribute(run, ATTR_ID);
      if (!PassesMenuFilters(run) || id.IsEmpty()) {
        // NextAfter, not NextInDocument: going inside would add a refused list's shortcuts to the
        // list read before it.
        run = NextAfter(run, root);
        continue;
      }
      auto& list = m_.shortcutLists_[ListKey(id)];
      // A later list with the same id replaces the earlier one and its keys.
      list = std::make_unique<ShortcutList>();
      m_.currentShortcuts_ = list.get();
    } else if (IsElement(run, TAG_SHORTCUT)) {
      if (!PassesMenuFilters(run)) {
        run = NextAfter(run, root);
        continue;
      }
      ReadShortcut(run);
    }
    run = NextInDocument(run, root);
  }
}

void MenuFileReader::ReadShortcut(Run* element) {
  const CString key = MenuAttribute(element, ATTR_KEY);
  // Tested before NewItem, so an element without a key uses up no command id.
  if (key.IsEmpty()) return;
  JSMenuItem* item = NewItem();
  if (!item) return;
  item->file = CommandFile(element);
  // A file wins over an inline command, which is read only when no file is named.
  if (item->file.IsEmpty()) item->command = MenuAttribute(element, ATTR_COMMAND);
  item->arguments = MenuAttribute(element, ATTR_ARGUMENTS);
  item->shortcutText = key;
  AddShortcut(m_.currentShortcuts_, item->shortcutText, static_cast<WORD>(item->commandId));
  item->id = MenuAttribute(element, ATTR_ID);
  // Only an explicit "false" sets this; a missing attribute means a document is required.
  item->noDocumentRequired = MenuAttribute(element, ATTR_DOMREQUIRED).CompareNoCase(u"false") == 0;
  if (!item->file.IsEmpty()) {
    CString lower = item->file;
    // Lower case lets spellings of one path that differ only in case share an entry.
    lower.MakeLower();
    m_.referencedFiles_[ListKey(lower)] = u"1";
  }
}

int MenuFileReader::ReadMenuBars(Run* root) {
  Run* first = nullptr;
  for (Run* run = root ? root->GetFirstChild() : nullptr; run && !first; run = NextInDocument(run, root)) {
    if (IsElement(run, TAG_MENUBAR) && FirstElementChild(run)) first = run;
  }
  if (!first) return 0;
  // The first bar with an element in it sets the level: further bars are looked for among its
  // later siblings only, not deeper or elsewhere in the tree.
  for (Run* bar = first; bar; bar = bar->NextRaw()) {
    if (IsElement(bar, TAG_MENUBAR)) ReadMenuBar(bar);
  }
  // Says that a bar with content was found; ReadMenuBar may still have refused it for its id or
  // its filters.
  return 1;
}

void MenuFileReader::ReadMenuBar(Run* bar) {
  const CString id = MenuAttribute(bar, ATTR_ID);
  // The first menu to take an id keeps it, and a later bar with the same id is dropped whole.
  if (!FirstElementChild(bar) || !PassesMenuFilters(bar) || id.IsEmpty() || m_.FindMenu(id)) return;
  auto& list = m_.shortcutLists_[ListKey(id)];
  // Shortcuts already read for this id are kept; a bar without a list of its own gets an empty one
  // for its items' keys.
  if (!list) list = std::make_unique<ShortcutList>();
  m_.currentShortcuts_ = list.get();
  for (const char16_t* exitBar : kExitKeyBars) {
    if (id.CompareNoCase(exitBar) == 0) list->push_back(kExitKey);
  }

  HMENU menuBar = ::CreateMenu();
  m_.menus_[ListKey(id)] = menuBar;
  m_.showIf_->AddMenuKey(menuBar, id);
  for (Run* child = bar->GetFirstChild(); child; child = child->NextRaw()) {
    // Items directly in a bar are not read.
    if (!IsElement(child, TAG_MENU) || !FirstElementChild(child) || !PassesMenuFilters(child)) continue;
    const CString menuId = MenuAttribute(child, ATTR_ID);
    if (menuId.IsEmpty() || m_.FindMenu(menuId)) continue;
    m_.insertMenu_ = menuId.CompareNoCase(u"TLMenu_Insert") == 0;
    NewPopup(child, menuBar, menuId);
  }
}

HMENU MenuFileReader::NewPopup(Run* menu, HMENU parent, const CString& id) {
  HMENU popup = ::CreatePopupMenu();
  // Registered before its items are read, so that a nested menu repeating this id is found and
  // skipped.
  m_.menus_[ListKey(id)] = popup;
  ReadPopupItems(menu, popup);
  const CString label = ConvertMenuLabel(MenuAttribute(menu, ATTR_NAME));
  ::AppendMenuW(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), label.GetString());
  const CString condition = MenuAttribute(menu, ATTR_SHOWIF);
  if (condition.IsEmpty()) {
    m_.showIf_->AddMenuKey(popup, id);
  } else {
    m_.showIf_->AddMenuCondition(parent, m_.MenusDocument(), id, popup, label, condition);
  }
  return popup;
}

void MenuFileReader::ReadPopupItems(Run* menu, HMENU popup) {
  for (Run* child = menu->GetFirstChild(); child; child = child->NextRaw()) {
    if (!child->IsTagged() || !PassesMenuFilters(child)) continue;
    if (child->tag == TAG_MENU) {
      const CString id = MenuAttribute(child, ATTR_ID);
      if (id.IsEmpty() || m_.FindMenu(id)) continue;
      const bool wasInsert = m_.insertMenu_;
      // Everything beneath an insert menu counts as part of it, whatever the submenu's id. The old
      // value is put back afterwards, so items following an insert submenu are read as ordinary
      // ones.
      if (!wasInsert) m_.insertMenu_ = id.CompareNoCase(u"TLMenu_Insert") == 0;
      NewPopup(child, popup, id);
      m_.insertMenu_ = wasInsert;
    } else if (child->tag == TAG_MENUITEM) {
      ReadMenuItem(child, popup);
    } else if (child->tag == TAG_SEPARATOR) {
      ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    }
  }
}

void MenuFileReader::ReadMenuItem(Run* element, HMENU popup) {
  JSMenuItem* item = NewItem();
  if (!item) return;
  const CString name = MenuAttribute(element, ATTR_NAME);
  item->file = CommandFile(element);
  // The enabled and checked attributes are read for inline commands; for a file item only enabled
  // is read, and only inside an insert menu.
  if (item->file.IsEmpty()) {
    item->command = MenuAttribute(element, ATTR_COMMAND);
    item->SetEnabled(MenuAttribute(element, ATTR_ENABLED));
    item->checked = MenuAttribute(element, ATTR_CHECKED);
  } else {
    CString referenced = item->file;
    referenced.MakeLower();
    if (m_.insertMenu_) {
      // With all separators turned into one kind, a single ReverseFind finds the bare name:
      // "common\table.htm" gives "table.htm". Without a separator it returns -1, and Mid(0) keeps
      // the whole text.
      referenced.Replace(u'\\', u'/');
      referenced.Replace(u':', u'/');
      referenced = referenced.Mid(referenced.ReverseFind(u'/') + 1);
      item->insertObject = 1;
      m_.insertObjectNames_.emplace_back(item->file, PlainMenuLabel(name));
      item->SetEnabled(MenuAttribute(element, ATTR_ENABLED));
    }
    m_.referencedFiles_[ListKey(referenced)] = u"1";
  }
  item->arguments = MenuAttribute(element, ATTR_ARGUMENTS);
  // Any value makes the item dynamic, whatever it says.
  item->dynamic = !MenuAttribute(element, ATTR_DYNAMIC).IsEmpty();
  // A dynamic item's key attribute is not read, so it adds no accelerator.
  if (!item->dynamic) {
    item->shortcutText = MenuAttribute(element, ATTR_KEY);
    if (!item->shortcutText.IsEmpty()) {
      AddShortcut(m_.currentShortcuts_, item->shortcutText, static_cast<WORD>(item->commandId));
    }
  }
  item->id = MenuAttribute(element, ATTR_ID);
  item->noDocumentRequired = MenuAttribute(element, ATTR_DOMREQUIRED).CompareNoCase(u"false") == 0;

  CString label = ConvertMenuLabel(name);
  // The label replaces an inline command read above.
  if (item->dynamic) item->command = label;
  // The shortcuts page relies on this tab to recognise an item that shows a key and to split the
  // name from it.
  if (!item->shortcutText.IsEmpty()) label += u"\t" + item->shortcutText;
  ::AppendMenuW(popup, MF_STRING, item->commandId, label.GetString());
  const CString condition = MenuAttribute(element, ATTR_SHOWIF);
  if (!condition.IsEmpty()) {
    // The label passed on is the appended text, with the tab and key included.
    m_.showIf_->AddItemCondition(popup, m_.MenusDocument(), item->id, item->commandId, label, condition);
  }
}

JSMenuItem* MenuFileReader::NewItem() { return m_.NewMenuItem(); }
