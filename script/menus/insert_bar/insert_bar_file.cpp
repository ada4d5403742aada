// Reading "insertbar.xml": categories, their items and the object files
// their folders hold without being listed.
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_name_lookup.h"
#include "engine/model/runs/run.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_folder_iterator.h"
#include "platform/reg/profile.h"
#include "script/menus/cached_corvel_doc.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/toolbars/toolbar_attributes.h"

namespace {

// Categories whose folder lies inside a folder of this name are listed
// disabled.
constexpr const char16_t* kSpecialFolderName = u"Retired";
// In this profile section the entry named by a menu button's id holds the id of the item that
// button shows.
constexpr const char16_t* kRememberedChoices = u"Insert Panel Defaults\\MenuButtons\\Defaults";

bool NameIs(const Run* element, const char16_t* name) {
  const char16_t* tag = LookupTagName(element->tag);
  return tag && CString(tag).CompareNoCase(name) == 0;
}

// Text runs and elements without children both fail, so a category with nothing in it is never
// read.
bool HasContent(const Run* element) { return element->kind == RUN_ELEMENT && element->GetFirstChild(); }

CString Attribute(const Run* element, int attrId) { return ToolbarAttribute(element, attrId); }

CString NamedAttribute(const Run* element, const char16_t* name) {
  return ToolbarAttribute(element, AttrNameToIdIgnoringCase(name, true));
}

bool IsTrue(const CString& value) { return value.CompareNoCase(u"TRUE") == 0; }

// "cmd+" becomes "Ctrl+" and "opt+" "Alt+", each once, at its first
// occurrence in any case.
CString ReplaceMacKeys(CString name) {
  static const char16_t* const kPairs[][2] = {{u"cmd+", u"Ctrl+"}, {u"opt+", u"Alt+"}};
  for (const auto& pair : kPairs) {
    // The lowered copy serves only the search; the cut is made in the name itself, so the rest
    // keeps its case. "Table (Cmd+T) opt+x" becomes "Table (Ctrl+T) Alt+x".
    CString lower = name;
    lower.MakeLower();
    const int at = lower.Find(pair[0]);
    if (at >= 0) name = name.Left(at) + pair[1] + name.Mid(at + CString(pair[0]).GetLength());
  }
  return name;
}

// Steps through the tree in document order: to the first child, else to the next sibling of the
// run or of its nearest ancestor that has one. The climb stops at root, so the walk never leaves
// it and null marks its end.
Run* NextRun(Run* run, Run* root) {
  if (run->IsContainer()) {
    if (Run* child = run->GetFirstChild()) return child;
  }
  for (Run* at = run; at && at != root; at = at->GetParent()) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

bool ContainsPath(const CStringArray& paths, const CString& path) {
  for (int i = 0; i < paths.GetSize(); ++i) {
    if (paths[i].CompareNoCase(path) == 0) return true;
  }
  return false;
}

}  // namespace

// Appends to found the full path of each object file directly in the folder that known does not
// hold. Subfolders are not entered, and known is left alone, so a caller that goes on scanning
// must add the finds itself.
void ScanUnlistedObjects(const CString& folder, const CStringArray& known, CStringArray& found) {
  CString base = folder;
  // Callers pass the folder with or without a final backslash. Trimming it gives paths with a
  // single one, which can match those in known.
  base.TrimRight(u'\\');
  ConfigFolderIterator entries;
  entries.SetPattern(base + u"\\*", 0, 0, 0);
  for (bool more = entries.First(); more; more = entries.Next()) {
    if (entries.m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const CString path = base + u"\\" + entries.m_findData.cFileName;
    if (!IsObjectFileName(path) || IsPackageFileName(path) || ContainsPath(known, path)) continue;
    // A file can keep itself out of the bar this way, even though its name is that of an object.
    if (GetMenuLocation(path) == u"none") continue;
    found.Add(path);
  }
}

// Reads the categories in document order, then shares out the files none of them lists. When the
// file is missing or cannot be read, no category is added and parsed_ keeps its value, but
// objectsFolder_ is already set.
void CPodDoc::LoadInsertBarFile(const CString& objectsFolder) {
  objectsFolder_ = objectsFolder;
  const CString file = objectsFolder + u"\\insertbar.xml";
  if (!ConfigurationFileExists(file)) return;
  auto parsed = std::make_unique<CachedCorvelDoc>();
  parsed->SetLookupLoadWords(1, 2);
  if (parsed->ReadConfigurationFile(file) < 0) return;
  parsed_ = std::move(parsed);
  Run* root = parsed_->GetRootRun();
  // The walk covers every level below the root, so a category is found however deep it lies.
  for (Run* run = root ? root->GetFirstChild() : nullptr; run; run = NextRun(run, root)) {
    if (HasContent(run) && NameIs(run, u"category")) ReadCategoryElement(run);
  }
  // This waits until all categories are read, because a file left over in one may be listed by a
  // later one.
  AdoptUnlistedObjects();
}

// A category without a folder attribute, or whose folder does not exist, is dropped with all its
// items, even those that need no file.
void CPodDoc::ReadCategoryElement(Run* element) {
  const CString relative = NamedAttribute(element, u"folder");
  if (relative.IsEmpty()) return;
  const CString folder = JoinObjectPath(objectsFolder_, relative);
  if (!ConfigurationFileExists(folder)) return;
  auto category = std::make_unique<CPodList>();
  category->folder = folder;
  category->id = Attribute(element, ATTR_ID);
  category->name = Attribute(element, ATTR_NAME);
  category->showIf = Attribute(element, ATTR_SHOWIF);
  category->viewFlags = ParseViewGatingFlags(category->showIf);
  BuildCategoryItems(*category, element);
  category->inSpecialFolder = FolderOf(folder).Find(kSpecialFolderName) >= 0;
  categories_.push_back(std::move(category));
}

// Turns one child element into an item, or returns null for text, unknown tags and separators with
// content. It does not check whether the item can do anything or its file exists; that is left to
// the callers.
std::unique_ptr<PodInfo> CPodDoc::ReadItemElement(Run* element) const {
  if (!element->IsTagged()) return nullptr;
  static const std::pair<const char16_t*, int> kKinds[] = {{u"button", kPodButton},
                                                           {u"checkbutton", kPodCheckButton},
                                                           {u"radiobutton", kPodRadioButton},
                                                           {u"menubutton", kPodMenuButton}};
  for (const auto& [name, kind] : kKinds) {
    if (!NameIs(element, name)) continue;
    auto item = std::make_unique<PodInfo>();
    item->kind = kind;
    item->id = Attribute(element, ATTR_ID);
    item->name = ReplaceMacKeys(Attribute(element, ATTR_NAME));
    const CString image = Attribute(element, ATTR_IMAGE);
    // An item without an image keeps an empty path instead of getting one made from the folder
    // alone.
    if (!image.IsEmpty()) item->image = JoinObjectPath(objectsFolder_, image);
    item->disabledImage = Attribute(element, ATTR_DISABLEDIMAGE);
    item->showIf = Attribute(element, ATTR_SHOWIF);
    item->enabled = Attribute(element, ATTR_ENABLED);
    item->command = Attribute(element, ATTR_COMMAND);
    item->tag = NamedAttribute(element, u"tag");
    item->checked = Attribute(element, ATTR_CHECKED);
    item->file = Attribute(element, ATTR_FILE);
    item->file.Replace(u'/', u'\\');
    item->folder = NamedAttribute(element, u"folder");
    item->label = Attribute(element, ATTR_LABEL);
    item->codeOnly = IsTrue(NamedAttribute(element, u"codeOnly"));
    const CString canDrag = NamedAttribute(element, u"canDrag");
    // A missing canDrag means true, whereas a missing codeOnly means false.
    item->canDrag = canDrag.IsEmpty() || IsTrue(canDrag);
    return item;
  }
  // A separator is one only without content.
  if (NameIs(element, u"separator") && !element->GetFirstChild()) {
    auto item = std::make_unique<PodInfo>();
    item->kind = kPodSeparator;
    item->showIf = Attribute(element, ATTR_SHOWIF);
    return item;
  }
  return nullptr;
}

// Fills the menu with its listed items, then with the unlisted objects of its folder. Each file
// goes into known, so the category's own folder scan, which runs later, does not offer it a second
// time.
void CPodDoc::ReadMenuButtonItems(PodInfo& menu, Run* element, CStringArray& known) const {
  // The button's own name and condition are saved before TakeCurrentItem below can replace them
  // with those of the remembered item.
  menu.currentName = menu.name;
  menu.menuEnabled = menu.enabled;
  for (Run* child = element->GetFirstChild(); child; child = child->NextRaw()) {
    std::unique_ptr<PodInfo> item = ReadItemElement(child);
    // Check buttons, radio buttons and nested menu buttons are not kept in a menu.
    if (!item || (item->kind != kPodSeparator && item->kind != kPodButton)) continue;
    if (!item->file.IsEmpty()) known.Add(JoinObjectPath(objectsFolder_, item->file));
    menu.children.push_back(std::move(item));
  }
  if (!menu.folder.IsEmpty()) {
    CStringArray listed;
    ScanUnlistedObjects(JoinObjectPath(objectsFolder_, menu.folder) + u"\\", known, listed);
    if (listed.GetSize() > 0) {
      auto separator = std::make_unique<PodInfo>();
      separator->kind = kPodSeparator;
      menu.children.push_back(std::move(separator));
    }
    for (int i = 0; i < listed.GetSize(); ++i) {
      known.Add(listed[i]);
      auto item = std::make_unique<PodInfo>();
      item->kind = kPodButton;
      // Makes the path relative to the objects folder, as in listed items; the 1 skips the
      // backslash. With "C:\Objects", 10 characters long, "C:\Objects\Media\Scanned.htm" is cut at
      // 11 and leaves "Media\Scanned.htm".
      item->file = listed[i].Mid(objectsFolder_.GetLength() + 1);
      item->image = WithoutExtension(listed[i]) + u".gif";
      // The file name serves as id, so an unlisted object can be the remembered choice too.
      item->id = LastComponent(WithoutExtension(listed[i]));
      menu.children.push_back(std::move(item));
    }
  }
  const CString remembered = pl::AppProfile().GetProfileString(kRememberedChoices, menu.id, u"");
  if (remembered.IsEmpty()) return;
  for (const auto& child : menu.children) {
    // The ids must agree in case. If no item has the remembered id, the button keeps its own name
    // and has no current item.
    if (child->kind != kPodSeparator && child->id == remembered) {
      menu.TakeCurrentItem(*child);
      return;
    }
  }
}

// Keeps the children that can do something, in their order, and drops the rest. The folder scan at
// the end only collects candidates in unlistedPaths; AdoptUnlistedObjects decides which of them
// join.
void CPodDoc::BuildCategoryItems(CPodList& category, Run* element) {
  CStringArray known;
  PodInfo* lastAccepted = nullptr;
  for (Run* child = element->GetFirstChild(); child; child = child->NextRaw()) {
    std::unique_ptr<PodInfo> item = ReadItemElement(child);
    if (!item) continue;
    CString path;
    bool accepted = false;
    if (item->kind == kPodSeparator) {
      path = kSeparatorPath;
      accepted = true;
    } else {
      // This comes before the item is accepted, so the menu's files count as known even if the
      // button itself is dropped.
      if (item->IsMenuButton()) ReadMenuButtonItems(*item, child, known);
      const CString file = item->file.IsEmpty() ? CString() : JoinObjectPath(objectsFolder_, item->file);
      // An existing file decides alone: one that is no object drops the item even if it has a
      // command. Only without an existing file can a command, a tag or being a menu button save
      // the item, and its path is then empty.
      if (!file.IsEmpty() && ConfigurationFileExists(file)) {
        accepted = IsObjectFileName(file);
        path = file;
      } else {
        accepted = !item->command.IsEmpty() || !item->tag.IsEmpty() || item->IsMenuButton();
      }
    }
    // Radio places count every radio button read, kept or not.
    const bool followsRadio = lastAccepted && lastAccepted->kind == kPodRadioButton;
    // Each radio button is marked last until another follows. For three in a row the first stays
    // first, the second is marked last and then middle, and the third is last. A lone one stays
    // first, and an accepted item of another kind ends the group.
    if (item->kind == kPodRadioButton) {
      if (followsRadio) {
        if (lastAccepted->radioPosition != kRadioFirst) lastAccepted->radioPosition = kRadioMiddle;
        item->radioPosition = kRadioLast;
      } else {
        item->radioPosition = kRadioFirst;
      }
    }
    if (!accepted) continue;
    // The pointer outlives the move below only because the category keeps the item, and the next
    // radio button may still change it.
    lastAccepted = item.get();
    known.Add(path);
    category.AppendPending(path, std::move(item));
  }
  ScanUnlistedObjects(category.folder, known, category.unlistedPaths);
}

void CPodDoc::AdoptUnlistedObjects() {
  for (auto& category : categories_) {
    for (int i = 0; i < category->unlistedPaths.GetSize(); ++i) {
      const CString& path = category->unlistedPaths[i];
      bool elsewhere = false;
      // Adopted files become pending too, so when two categories share a folder the earlier one
      // takes the file.
      for (const auto& other : categories_) {
        if (other != category && other->HasPendingPath(path)) elsewhere = true;
      }
      if (elsewhere || category->HasPendingPath(path)) continue;
      auto item = std::make_unique<PodInfo>();
      item->image = WithoutExtension(path) + u".gif";
      category->AppendPending(path, std::move(item));
    }
    category->unlistedPaths.RemoveAll();
  }
}
