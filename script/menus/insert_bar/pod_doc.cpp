/*
 * Turns the insert bar's pending items into buttons, one per step, and enters them in a command
 * table. An item waits in its category until CreateNextButton or CreateButtonByFileName takes it;
 * CreatePendingButton then builds the button with its child buttons, and RegisterButtonCommand
 * files them under command ids. The categories own the buttons, while the table holds plain
 * pointers to them. A lookup by file name makes a button that is still pending; a lookup by
 * command id does not.
 */
#include "script/menus/insert_bar/pod_doc.h"

#include "script/menus/cached_corvel_doc.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/object_packages.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/js_menu_manager.h"

namespace {

void RebuildFrameAccelerators() {
  if (auto rebuild = GetInsertBarServices().rebuildAccelerators) rebuild();
}

}  // namespace

CPodDoc::CPodDoc(const JSMenuManager* menus) : menus_(menus) {}

CPodDoc::~CPodDoc() {
  // Buttons go before the parsed file and the table that names them.
  categories_.clear();
  if (parsed_) parsed_->OnCloseDocument();
}

CPodList* CPodDoc::Category(int index) const {
  if (index < 0) index = 0;
  return index < CategoryCount() ? categories_[static_cast<size_t>(index)].get() : nullptr;
}

bool CPodDoc::SelectCategoryByName(const CString& displayName) {
  for (int i = 0; i < CategoryCount(); ++i) {
    if (categories_[static_cast<size_t>(i)]->DisplayName() == displayName) {
      activeIndex_ = i;
      return true;
    }
  }
  return false;
}

CString CPodDoc::DisplayNameOfFolder(const CString& folderName) const {
  for (const auto& category : categories_) {
    if (LastComponent(category->folder) == folderName) return category->DisplayName();
  }
  return CString();
}

void CPodDoc::ListCategories(CStringArray& names, std::vector<bool>& enabled) {
  for (const auto& category : categories_) {
    category->listed = category->shown;
    if (!category->shown) continue;
    const CString name = category->DisplayName();
    names.Add(name);
    // The two lists grow in step, so index i means the same category in both. A special-folder
    // category that has a name is listed but disabled; without a name it stays enabled.
    enabled.push_back(!category->inSpecialFolder || name.IsEmpty());
  }
}

void CPodDoc::MarkChanged(int bits) {
  for (auto& category : categories_) category->changedFlags |= bits;
}

bool CPodDoc::CreateSomeButtons() {
  // Set once a pass over all categories finds nothing pending, so later calls return without
  // scanning again.
  if (allCreated_) return false;
  if (CPodList* active = ActiveCategory(); active && CreateNextButton(*active)) return true;
  for (auto& category : categories_) {
    if (CreateNextButton(*category)) return true;
  }
  allCreated_ = true;
  return false;
}

int CPodDoc::ButtonCount(int index) {
  CPodList* category = Category(index);
  if (!category) return 0;
  // If this category has nothing left to make, the step goes to another one instead. Repeated
  // calls therefore finish the whole bar bit by bit, and this category's count can rise from one
  // call to the next.
  if (!CreateNextButton(*category)) CreateSomeButtons();
  return category->ButtonCount();
}

bool CPodDoc::CreateNextButton(CPodList& category) {
  if (category.allCreated) return false;
  if (category.pendingPaths.GetSize() == 0) {
    category.allCreated = true;
    return false;
  }
  CString path;
  std::unique_ptr<PodInfo> item = category.TakePending(0, path);
  CPod* button = CreatePendingButton(category, path, std::move(item));
  bool keysAppeared = false;
  if (!button->FileName().IsEmpty()) keysAppeared |= RegisterButtonCommand(button, button->FileName());
  // The |= does not short-circuit as || would, so every child is registered even after one has
  // reported a key. The accelerators are then rebuilt once for the whole group.
  for (const auto& child : button->children) keysAppeared |= RegisterButtonCommand(child.get(), child->FileName());
  if (keysAppeared) RebuildFrameAccelerators();
  return true;
}

CPod* CPodDoc::CreatePendingButton(CPodList& category, const CString& pendingPath, std::unique_ptr<PodInfo> item) {
  CString path = pendingPath;
  if (IsPackageFileName(path)) path = ExtractObjectPackage(*item, path, objectsFolder_);
  auto make = [&](const CString& objectPath, std::unique_ptr<PodInfo> info) {
    auto button = std::make_unique<CPod>(objectPath, std::move(info));
    const CString fileName = LastComponent(objectPath);
    button->InitButtonState(menus_ && !fileName.IsEmpty() ? menus_->GetInsertObjectName(fileName) : CString());
    // The category gathers the view flags of its buttons as they are made.
    // CPodFrame::ShowActiveCategory tests this union to skip a category none of whose buttons
    // depends on what changed.
    category.buttonFlags |= button->viewFlags;
    return button;
  };
  // Taken out before item is moved into the parent button, because item is null after that move.
  std::vector<std::unique_ptr<PodInfo>> children = std::move(item->children);
  auto button = make(path, std::move(item));
  for (auto& child : children) {
    CString childPath = child->kind == kPodSeparator ? CString(kSeparatorPath)
                        : child->file.IsEmpty()      ? CString()
                                                     : JoinObjectPath(objectsFolder_, child->file);
    if (IsPackageFileName(childPath)) childPath = ExtractObjectPackage(*child, childPath, objectsFolder_);
    // The description keeps its items for the menu; the buttons get copies.
    button->info->children.push_back(child->CopyWithoutChildren());
    button->children.push_back(make(childPath, std::move(child)));
  }
  // The category holds its buttons through unique_ptr, so the plain pointer returned here and kept
  // in the command table stays valid while the vector grows.
  category.buttons.push_back(std::move(button));
  return category.buttons.back().get();
}

// An entry that already has the file name is reused and pointed at this button; it keeps its id
// unless that is 0. A new entry takes the next id, so from 22000 two new names get 22000 and
// 22001. It has no key text yet, hence the false.
bool CPodDoc::RegisterButtonCommand(CPod* button, const CString& fileName) {
  for (InsertBarCommand& entry : commands_) {
    if (entry.fileName.CompareNoCase(fileName) != 0) continue;
    if (entry.commandId == 0) entry.commandId = nextCommandId_++;
    entry.button = button;
    return !entry.keyText.IsEmpty();
  }
  InsertBarCommand entry;
  entry.displayName = button->displayName;
  entry.fileName = fileName;
  entry.commandId = nextCommandId_++;
  entry.button = button;
  commands_.push_back(entry);
  return false;
}

CPod* CPodDoc::CreateButtonByFileName(const CString& fileName) {
  for (auto& category : categories_) {
    for (int i = 0; i < category->pendingPaths.GetSize(); ++i) {
      if (LastComponent(category->pendingPaths[i]).CompareNoCase(fileName) != 0) continue;
      CString path;
      // Taking the item changes the list being walked, so the function returns from inside the
      // loop and never continues it.
      std::unique_ptr<PodInfo> item = category->TakePending(i, path);
      CPod* button = CreatePendingButton(*category, path, std::move(item));
      bool keysAppeared = RegisterButtonCommand(button, button->FileName());
      for (const auto& child : button->children) keysAppeared |= RegisterButtonCommand(child.get(), child->FileName());
      if (keysAppeared) RebuildFrameAccelerators();
      return button;
    }
  }
  return nullptr;
}

CPod* CPodDoc::ButtonOfFileName(const CString& fileName) {
  for (const InsertBarCommand& entry : commands_) {
    if (entry.fileName.CompareNoCase(fileName) == 0 && entry.button) return entry.button;
  }
  return CreateButtonByFileName(fileName);
}

// Null also for a known id whose button has not been made yet.
CPod* CPodDoc::ButtonOfCommand(UINT commandId) const {
  for (const InsertBarCommand& entry : commands_) {
    if (entry.commandId == commandId) return entry.button;
  }
  return nullptr;
}
