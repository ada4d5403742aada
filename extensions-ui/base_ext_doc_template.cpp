/*
 * Fills a menu from a configuration folder in two stages: BuildMenus first adds what the markup
 * file lists, then steps through the folder tree until the scan ends. The scan keeps one frame per
 * open folder on a stack and a relative path beside it, both shared by the whole process, so a
 * scan must finish before another starts. A subfolder's popup is filled first and joins its parent
 * menu only when its frame is closed. AddItem decides what an item is, and the paths it records in
 * addedFiles_ keep the scan from offering a file twice.
 */
#include "extensions-ui/base_ext_doc_template.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_folder_iterator.h"
#include "foundation/config/config_text_readers.h"
#include "script/translators/translation_scope.h"

// One level of the folder scan: the level's listing and its menu (the root
// menu at the top, else a popup the level owns until its parent takes it).
struct FolderScanFrame {
  ConfigFolderIterator iterator;
  CMenu* menu = nullptr;
  std::unique_ptr<CMenu> ownMenu;
  // Marks the frame whose end is the end of the scan; it has no parent menu to be inserted into.
  bool firstLevel = false;
  // Whether the iterator stands on an entry, as First or Next last reported.
  bool valid = false;
  // The folder's own name, used as the menu text when no other is given and to cut the relative
  // path back.
  CString name;
};

namespace {

constexpr DWORD kAnyFileKind = 0x2A2A2A2A;  // "****"
constexpr DWORD kScanFlags = 2;
constexpr int kSortedTextLimit = 1024;

// The scan is process-wide: one runs at a time, to its end.
std::vector<std::unique_ptr<FolderScanFrame>>& ScanStack() {
  static std::vector<std::unique_ptr<FolderScanFrame>> stack;
  return stack;
}

CString& ScanRelativePath() {
  // Empty at the top, otherwise ending in a backslash: inside Deep within Inner it is
  // "Inner\Deep\". Full paths are made by plain joining, so folder_ has to end in a separator as
  // well.
  static CString path;
  return path;
}

CString ExtMenuAttribute(const Run* element, int attrId) {
  const char16_t* value = element->GetAttribute(attrId, nullptr, false);
  return value ? CString(value) : CString();
}

// The markup file may be read as XML, whose elements carry tag ids of their
// own: elements are told apart by name.
bool IsExtMenuElement(const Run* run, const char16_t* name) {
  const char16_t* own = run->IsTagged() ? TagIdToName(run->tag) : nullptr;
  return own && CString(own).CompareNoCase(name) == 0;
}

// An HTML or XML file by its extension (after the last dot, which is not
// the first character; at least three characters long).
bool IsExtMenuFile(const CString& name) {
  const int dot = name.ReverseFind(u'.');
  // For "a.htm" the dot is at 1 and 5 - 1 - 1 = 3 characters follow, which is enough. "a.js" has
  // only 2, and ".htm" has its dot at 0, so both are refused.
  if (dot <= 0 || name.GetLength() - dot - 1 < 3) return false;
  CString extension = name.Mid(dot + 1);
  extension.MakeLower();
  const BlankDocumentProfile* type = DocumentTypeForFileName(name, nullptr);
  return type && type->HasExtension(extension) && (type->id == u"HTML" || type->id == u"XML");
}

}  // namespace

BaseExtDocTemplate::BaseExtDocTemplate(const CString& folder, const CString& markupFileName)
    : folder_(folder), markupFileName_(markupFileName) {}

// During destruction this call reaches this class's Clear and not an override, so a derived
// template has to free its own additions in its own destructor.
BaseExtDocTemplate::~BaseExtDocTemplate() { Clear(); }

bool BaseExtDocTemplate::IsForThisPlatform(const Run* element) {
  const char16_t* platform = element->GetAttribute(ATTR_PLATFORM, nullptr, false);
  return !platform || CString(platform).CompareNoCase(u"win") == 0;
}

void BaseExtDocTemplate::Clear() {
  if (menuDocument_) {
    menuDocument_->DeleteContents();
    menuDocument_.reset();
  }
  for (auto& menu : createdMenus_)
    if (menu->m_hMenu) menu->DestroyMenu();
  createdMenus_.clear();
  menuNames_.clear();
  addedFiles_.clear();
}

void BaseExtDocTemplate::BuildMenus() {
  // With an empty folder name the scan pattern would be a bare "*", which names no configuration
  // folder.
  if (folder_.IsEmpty()) return;
  const CString markupPath = folder_ + markupFileName_;
  if (!markupFileName_.IsEmpty() && ConfigurationFileExists(markupPath)) {
    if (!menuDocument_) menuDocument_ = std::make_unique<CZCorvelDoc>();
    // The menu file is read outside an open translation scope: no
    // translator runs over it.
    const bool scoped = IsTranslationScopeOpen();
    if (scoped) EndJSDeferredUpdates();
    const bool read = menuDocument_->OnOpenDocument(markupPath) != FALSE;
    // Reopened before the result is looked at, so the failure return below also leaves the scope
    // as it was found.
    if (scoped) BeginJSDeferredUpdates();
    // A markup file that exists but cannot be read ends the build here, without a folder scan. A
    // missing one only skips this stage.
    if (!read) {
      menuDocument_->DeleteContents();
      menuDocument_.reset();
      return;
    }
    BuildMenusFromMarkup(menuDocument_->GetRootRun(), rootMenu_);
  }
  while (ScanNextFolderEntry()) {
  }
}

void BaseExtDocTemplate::BuildMenusFromMarkup(Run* root, CMenu* menu) {
  Run* bar = nullptr;
  // Walks the tree in document order without recursion: down to the first child, else on to the
  // next sibling of the run or of its nearest ancestor that has one. Climbing back to the root
  // ends the search with no bar, and then no items are added.
  for (Run* run = root; run && !bar;) {
    if (IsExtMenuElement(run, u"MENUBAR")) {
      bar = run;
      break;
    }
    if (run->IsContainer() && run->GetFirstChild()) {
      run = run->GetFirstChild();
      continue;
    }
    while (run && run != root && !run->NextRaw()) run = run->GetParent();
    run = run && run != root ? run->NextRaw() : nullptr;
  }
  // Goes on past the bar over its later siblings without testing their names, so the items inside
  // any tagged container that follows the bar are added as well.
  for (Run* element = bar; element; element = element->NextRaw())
    if (element->IsTagged() && element->kind != RUN_EMPTY_TAG) AddMenuElements(element, menu);
}

void BaseExtDocTemplate::AddEmptyItem(CMenu* menu) {
  menu->AppendMenu(MF_STRING | MF_DISABLED | MF_GRAYED, 0, emptyMenuText_);
}

void BaseExtDocTemplate::AddMenuElements(Run* container, CMenu* menu) {
  for (Run* child = container->GetFirstChild(); child; child = child->NextRaw()) {
    // The platform test comes before the element's kind is looked at, so a MENU for another
    // platform is dropped with everything inside it.
    if (!child->IsTagged() || !IsForThisPlatform(child)) continue;
    if (IsExtMenuElement(child, u"MENUITEM")) {
      const CString file = ExtMenuAttribute(child, ATTR_FILE);
      // The path has the same form as the one the scan builds, folder, relative path and name, so
      // that the scan's lookup in addedFiles_ can match it.
      if (!file.IsEmpty()) AddItem(folder_ + file, file, menu, 1);
    } else if (IsExtMenuElement(child, u"SEPARATOR")) {
      menu->AppendMenu(MF_SEPARATOR);
    } else if (IsExtMenuElement(child, u"MENU")) {
      const CString name = ExtMenuAttribute(child, ATTR_NAME);
      if (name.IsEmpty()) continue;
      auto submenu = std::make_unique<CMenu>();
      if (!submenu->CreatePopupMenu()) continue;
      CMenu* made = submenu.get();
      // Ownership moves into the list before the recursion. The pointer stays good when nested
      // menus make the vector grow, because only the unique_ptr objects move, not the menus.
      createdMenus_.push_back(std::move(submenu));
      menuNames_.push_back(name);
      AddMenuElements(child, made);
      if (made->GetMenuItemCount() == 0) AddEmptyItem(made);
      menu->AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(made->m_hMenu), name);
    }
  }
}

// Expects the finished frame to be off the stack already, so that the stack's last frame is the
// parent.
void BaseExtDocTemplate::CloseSubfolder(FolderScanFrame& frame) {
  CString& relative = ScanRelativePath();
  CString shown;
  // Read while the relative path still names the subfolder. A missing or empty name file leaves
  // the folder's own name.
  if (!ReadConfigurationFileText(folder_ + relative + u"_foldername.txt", shown) || shown.IsEmpty()) shown = frame.name;
  // Takes off the name and its backslash: "Inner\Deep\" has 11 characters, and 11 - 4 - 1 = 6
  // leaves "Inner\".
  relative = relative.Left(relative.GetLength() - frame.name.GetLength() - 1);
  if (frame.ownMenu->GetMenuItemCount() == 0) AddEmptyItem(frame.ownMenu.get());
  CMenu* parent = ScanStack().back()->menu;
  // The parent menu owns the popup once it is inserted. Without Detach, the frame's CMenu would
  // destroy the popup along with itself.
  const HMENU popup = frame.ownMenu->Detach();
  UINT position = parent->GetMenuItemCount();
  if (SortsItems()) {
    // Stops at the first item whose text sorts after the new one: "Alpha" goes in front of
    // "m.htm", while "zeta" finds no such item and stays at the end. An equal text is passed, so
    // the new menu follows it.
    for (UINT i = 0; i < parent->GetMenuItemCount(); ++i) {
      CString text;
      parent->GetMenuString(i, text, MF_BYPOSITION);
      if (text.Left(kSortedTextLimit).CompareNoCase(shown) > 0) {
        position = i;
        break;
      }
    }
  }
  parent->InsertMenu(position, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), shown);
}

bool BaseExtDocTemplate::ScanNextFolderEntry() {
  auto& stack = ScanStack();
  // An empty stack means that a new scan begins. A top folder with no entries is never pushed, so
  // the stack stays empty for the next scan.
  if (stack.empty()) {
    auto top = std::make_unique<FolderScanFrame>();
    top->iterator.SetPattern(folder_ + u"*", kAnyFileKind, kAnyFileKind, kScanFlags);
    top->menu = rootMenu_;
    top->firstLevel = true;
    top->valid = top->iterator.First();
    if (!top->valid) return false;
    ScanRelativePath().Empty();
    stack.push_back(std::move(top));
  } else {
    FolderScanFrame& top = *stack.back();
    // An empty subfolder arrives here with valid already false, so its iterator is not advanced
    // and the frame is closed at once.
    if (top.valid) top.valid = top.iterator.Next();
    if (!top.valid) {
      std::unique_ptr<FolderScanFrame> done = std::move(stack.back());
      stack.pop_back();
      if (done->firstLevel) return false;
      CloseSubfolder(*done);
      return true;
    }
  }
  // Goes round again only after entering a subfolder that has entries. Its first entry must be
  // handled in this same step, because the next step begins with Next and would pass over it.
  for (;;) {
    FolderScanFrame& level = *stack.back();
    const CString name(level.iterator.m_findData.cFileName);
    if (level.iterator.m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (name == u"." || name == u".." || name.CompareNoCase(u"_notes") == 0) return true;
      CString& relative = ScanRelativePath();
      relative += name + u"\\";
      auto sub = std::make_unique<FolderScanFrame>();
      sub->ownMenu = std::make_unique<CMenu>();
      sub->ownMenu->CreatePopupMenu();
      sub->menu = sub->ownMenu.get();
      sub->name = name;
      sub->iterator.SetPattern(folder_ + relative + u"*", kAnyFileKind, kAnyFileKind, kScanFlags);
      sub->valid = sub->iterator.First();
      const bool hasEntry = sub->valid;
      stack.push_back(std::move(sub));
      if (hasEntry) continue;
      return true;
    }
    const CString path = folder_ + ScanRelativePath() + name;
    if (name.CompareNoCase(u"_foldername.txt") != 0 && IsExtMenuFile(name) && !addedFiles_.count(path))
      AddItem(path, name, level.menu, 0);
    return true;
  }
}
