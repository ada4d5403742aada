/*
 * Builds an HTML help page of the main window's menu keys and opens it. A walk over the menu
 * handles collects rows by top menu and notes, by command id, where each row sits; a pass over the
 * accelerator table then uses those notes to add further keys to rows already collected. The
 * markup is written only after both passes, with labels and keys escaped on the way out. The
 * showing function stores the page under the user's data folder and gives up with false when a
 * step fails.
 */
#include "script/menus/keyboard_shortcuts_page.h"

#include <map>
#include <vector>

#include "engine/readers/help_topic_map.h"
#include "foundation/files/folder_trees.h"
#include "foundation/files/tl_file.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/menu_text.h"
#include "foundation/strings/xml_entities.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_url.h"
#include "platform/menu/accelerators.h"
#include "platform/menu/menu.h"
#include "platform/shell/shell_folders.h"
#include "script/menus/js_menu_manager.h"

namespace {

constexpr char16_t kMainWindow[] = u"TLMainWindow";
constexpr char16_t kPageFile[] = u"Help\\KeyboardShortcuts.htm";
// In characters, terminator included; GetMenuStringW cuts a longer label to fit.
constexpr int kLabelCapacity = 512;
constexpr int kUTF8 = 65001;

struct ShortcutRow {
  CString item;  // "Save", under its menu's heading
  CString keys;  // "Ctrl+S", further keys after a comma
};

struct MenuShortcuts {
  CString heading;  // the top menu's name
  std::vector<ShortcutRow> rows;
};

CString Escaped(const CString& text) {
  CString escaped;
  EscapeXMLEntities(text, escaped);
  return escaped;
}

// A menu label without its access-key marks.
CString WithoutAccessMarks(CString label) {
  StripMnemonic(label);
  return label;
}

// Walks a menu in order: each item that shows a key becomes a row of the
// top menu it is under, its submenus' names leading ("Paragraph Format >
// Heading 1"); rowOf notes where each command's row is.
class MenuWalk {
 public:
  // Both containers belong to the caller. rowOf holds indices, which stay valid as the vectors
  // grow, where pointers to rows would not.
  MenuWalk(std::vector<MenuShortcuts>& menus, std::map<UINT, std::pair<size_t, size_t>>& rowOf)
      : menus_(menus), rowOf_(rowOf) {}

  void WalkBar(HMENU bar) {
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
      HMENU sub = ::GetSubMenu(bar, i);
      if (!sub) continue;
      // Pushed before the walk, because Walk adds its rows to menus_.back().
      menus_.push_back({WithoutAccessMarks(LabelOf(bar, i)), {}});
      Walk(sub, CString());
    }
  }

 private:
  static CString LabelOf(HMENU menu, int position) {
    char16_t text[kLabelCapacity] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(position), text, kLabelCapacity, MF_BYPOSITION);
    return CString(text);
  }

  void Walk(HMENU menu, const CString& path) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      const CString label = LabelOf(menu, i);
      // The label is name, tab, key text: "Redo\tCtrl+Y" gives tab 4, name "Redo" and keys
      // "Ctrl+Y".
      const int tab = label.Find(u'\t');
      const CString name = WithoutAccessMarks(tab < 0 ? label : label.Left(tab));
      if (HMENU sub = ::GetSubMenu(menu, i)) {
        Walk(sub, path + name + u" > ");
        continue;
      }
      if (tab < 0 || name.IsEmpty()) continue;
      const UINT command = ::GetMenuItemID(menu, i);
      std::vector<ShortcutRow>& rows = menus_.back().rows;
      // The row is not pushed yet, so rows.size() is the index it is about to get. A command met
      // twice keeps its last place.
      rowOf_[command] = {menus_.size() - 1, rows.size()};
      rows.push_back({path + name, label.Mid(tab + 1)});
    }
  }

  std::vector<MenuShortcuts>& menus_;
  std::map<UINT, std::pair<size_t, size_t>>& rowOf_;
};

std::vector<ACCEL> MainWindowKeys(const JSMenuManager& menus) {
  // The table is destroyed here once its entries are copied out, so the caller gets plain values
  // and no handle to free.
  HACCEL table = menus.CreateAcceleratorTable(kMainWindow);
  if (!table) return {};
  // With a null buffer the call returns the number of entries, which sizes the vector for the
  // second call.
  std::vector<ACCEL> keys(static_cast<size_t>(::CopyAcceleratorTableW(table, nullptr, 0)));
  ::CopyAcceleratorTableW(table, keys.data(), static_cast<int>(keys.size()));
  ::DestroyAcceleratorTable(table);
  return keys;
}

bool RunSameScript(const JSMenuItem& a, const JSMenuItem& b) {
  return a.file == b.file && a.command == b.command && a.arguments == b.arguments;
}

}  // namespace

CString MakeKeyboardShortcutsPage(const JSMenuManager& menus, const CString& styleSheetURL) {
  std::vector<MenuShortcuts> sections;
  std::map<UINT, std::pair<size_t, size_t>> rowOf;
  if (HMENU bar = menus.FindMenu(kMainWindow)) MenuWalk(sections, rowOf).WalkBar(bar);
  // A key of the shortcut list that no item shows joins the item running
  // the same script (Ctrl+Shift+Z beside Redo's Ctrl+Y).
  for (const ACCEL& key : MainWindowKeys(menus)) {
    if (rowOf.contains(key.cmd)) continue;
    const JSMenuItem* extra = menus.FindItem(key.cmd);
    // An accelerator whose command has no item, and so no script to compare, is left out.
    if (!extra) continue;
    for (const auto& [command, at] : rowOf) {
      const JSMenuItem* item = menus.FindItem(command);
      if (!item || !RunSameScript(*item, *extra)) continue;
      sections[at.first].rows[at.second].keys += u", " + extra->shortcutText;
      // One row at most takes the key: the map is ordered by command id, so it is the matching
      // item with the lowest id.
      break;
    }
  }
  CString page =
      u"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      u"<title>Keyboard Shortcuts - Quillory Help</title>\n<link rel=\"stylesheet\" href=\"" +
      Escaped(styleSheetURL) + u"\">\n</head>\n<body>\n<h1>Keyboard shortcuts</h1>\n";
  for (const MenuShortcuts& section : sections) {
    if (section.rows.empty()) continue;
    page += u"<h2>" + Escaped(section.heading) + u"</h2>\n<table class=\"keys\">\n";
    for (const ShortcutRow& row : section.rows)
      page += u"<tr><td>" + Escaped(row.item) + u"</td><td>" + Escaped(row.keys) + u"</td></tr>\n";
    page += u"</table>\n";
  }
  page += u"</body>\n</html>\n";
  return page;
}

bool ShowKeyboardShortcutsPage(const JSMenuManager& menus) {
  CString folder;
  if (!NeighbourGetUserDataFolder(folder) || folder.IsEmpty()) return false;
  if (folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
  const CString path = folder + kPageFile;
  // The page and its style sheet lie in different folders, so the link has to be a full file URL.
  const CString styleSheet(pl::PathToNativeFileURL(pl::GetConfigurationFolderPath() + u"Help\\guide\\guide.css"));
  TLFile file(kUTF8);
  // modeCreate makes or empties the file but does not make a missing folder, so the folders come
  // first.
  if (!CreateFolderPath(path) || !file.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
  try {
    file.WriteString(MakeKeyboardShortcutsPage(menus, styleSheet));
    // Closed inside the try, so a failure while closing also returns false and the browser gets
    // only a finished file.
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
  return ShowHelpPageURL(pl::PathToNativeFileURL(path.View()));
}
