// The built insert bar: its categories read from the objects folder's
// "insertbar.xml", the active category, and the command table through
// which menus, shortcuts and scripts reach the buttons.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/collections/afxcoll.h"
#include "platform/menu/accelerators.h"
#include "script/menus/insert_bar/pod_list.h"

class CachedCorvelDoc;
class JSMenuManager;
struct Run;

struct InsertBarCommand {
  CString displayName;
  CString keyText;
  CString fileName;
  UINT commandId = 0;
  CPod* button = nullptr;
  CString flags = u"4 | -1";
};

class CPodDoc {
 public:
  // The menu manager names the objects its menus insert (may be null).
  explicit CPodDoc(const JSMenuManager* menus = nullptr);
  ~CPodDoc();
  CPodDoc(const CPodDoc&) = delete;
  CPodDoc& operator=(const CPodDoc&) = delete;

  // Reads the file and builds every category with its pending items; a
  // missing or unreadable file leaves the bar empty.
  void LoadInsertBarFile(const CString& objectsFolder);

  int CategoryCount() const { return static_cast<int>(categories_.size()); }
  // A negative index reads as 0; none past the end.
  CPodList* Category(int index) const;
  CPodList* ActiveCategory() const { return Category(activeIndex_); }
  int ActiveIndex() const { return activeIndex_; }
  bool SelectCategoryByName(const CString& displayName);
  CString DisplayNameOfFolder(const CString& folderName) const;
  void ListCategories(CStringArray& names, std::vector<bool>& enabled);
  void MarkChanged(int bits);
  const CString& ObjectsFolder() const { return objectsFolder_; }

  // Makes one more pending button, the active category's first; false
  // when none is left.
  bool CreateSomeButtons();
  // Counts after one more making step, that category tried first.
  int ButtonCount(int category);
  // Makes the pending button of that file name now; null when none.
  CPod* CreateButtonByFileName(const CString& fileName);

  const std::vector<InsertBarCommand>& Commands() const { return commands_; }
  UINT NextCommandId() const { return nextCommandId_; }
  void SetNextCommandId(UINT id) { nextCommandId_ = id; }
  // The entry of the file name (extension included, any case), its
  // button made on demand; null when none.
  CPod* ButtonOfFileName(const CString& fileName);
  CPod* ButtonOfCommand(UINT commandId) const;

  // Activates the button of the command; false when there is none.
  bool RunCommandId(UINT commandId);
  // The first object whose file name without extension is the name (any
  // case), activated; false when none ran.
  bool InsertObjectByName(const CString& objectName);
  // An entry of the file name (any case) whose button exists or can be made.
  bool HasObjectNamed(const CString& fileName);
  // A new table adding Ctrl+Alt+(first key character) for the entries with
  // a button and a key text; the old one is destroyed. Unchanged when
  // nothing is added.
  HACCEL MergeInsertBarAccelerators(HACCEL table) const;
  // For the owners of the entries' keys (the bar itself fills none).
  void SetCommandKeyText(UINT commandId, const CString& keyText);

 private:
  bool CreateNextButton(CPodList& category);
  CPod* CreatePendingButton(CPodList& category, const CString& path, std::unique_ptr<PodInfo> item);
  // True when the entry has a key text: the frames' shortcuts change.
  bool RegisterButtonCommand(CPod* button, const CString& fileName);

  void ReadCategoryElement(Run* element);
  std::unique_ptr<PodInfo> ReadItemElement(Run* element) const;
  void BuildCategoryItems(CPodList& category, Run* element);
  void ReadMenuButtonItems(PodInfo& menu, Run* element, CStringArray& known) const;
  void AdoptUnlistedObjects();

  const JSMenuManager* menus_;
  CString objectsFolder_;
  std::unique_ptr<CachedCorvelDoc> parsed_;
  std::vector<std::unique_ptr<CPodList>> categories_;
  int activeIndex_ = 0;
  bool allCreated_ = false;
  std::vector<InsertBarCommand> commands_;
  UINT nextCommandId_ = 22000;
};

// The object files of the folder that are not among the known paths and
// whose header does not keep them out of scans, in listing order.
void ScanUnlistedObjects(const CString& folder, const CStringArray& known, CStringArray& found);
