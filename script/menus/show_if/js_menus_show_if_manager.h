// The show-if conditions of the menus: entries whose condition is false are
// taken out of their popup and put back where they stood once it holds
// again, with the separators around them tidied. Popups are evaluated
// before they show and when the program reports changes.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/model/selection/selection_manager.h"
#include "script/menus/show_if_registry.h"

class JSMenuManager;
struct SelectionListenerNode;

class JSMenusShowIfManager : public ShowIfRegistry, public ICorvelSelectionListener {
 public:
  // The selection change that marks the menus.
  static constexpr DWORD kSelectionMarksMenus = 0x20000;

  struct ShowIfInfo {
    bool active = true;
    CString condition;
    CorvelDoc* document = nullptr;
    UINT commandId = 0;
    HMENU submenu = nullptr;
    CString key;
    bool neighboursRecorded = false;
    // The keys of the entries above it, up to its first stable anchor.
    std::vector<CString> neighbours;
    CString label;
  };

  explicit JSMenusShowIfManager(JSMenuManager& menus);
  ~JSMenusShowIfManager() override;
  JSMenusShowIfManager(const JSMenusShowIfManager&) = delete;
  JSMenusShowIfManager& operator=(const JSMenusShowIfManager&) = delete;

  void AddItemCondition(HMENU parent, CorvelDoc* document, const CString& itemKey, UINT commandId, const CString& label,
                        const CString& condition) override;
  void AddMenuCondition(HMENU parent, CorvelDoc* document, const CString& menuKey, HMENU submenu, const CString& label,
                        const CString& condition) override;
  void AddMenuKey(HMENU menu, const CString& key) override;
  void AddTopLevelMenu(HMENU menu) override;
  bool EvaluatePopup(HMENU popup) override;
  void MarkForEvaluation(int mask, bool install) override;
  void Clear() override;
  void StartTracking() override;

  // A frame's state changed.
  void OnActionFrameChanged();
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;

 private:
  void Register(HMENU parent, std::unique_ptr<ShowIfInfo> info);
  // The key of the entry at the position: a submenu's menu key, an item's
  // id, "separator"; empty when it has none.
  CString KeyAt(HMENU popup, int position) const;
  // -1 when the entry is not in the popup.
  static int PositionOf(HMENU popup, const ShowIfInfo& info);
  void RecordNeighbours(HMENU popup, int position, ShowIfInfo& info) const;
  bool IsConditional(const CString& key) const;
  void PutBack(HMENU popup, const ShowIfInfo& info) const;
  static void TidySeparators(HMENU popup);
  void StopTracking();

  JSMenuManager& menus_;
  std::map<HMENU, std::vector<std::unique_ptr<ShowIfInfo>>> conditions_;
  std::map<HMENU, CString> keys_;
  std::map<HMENU, BYTE> needsEvaluation_;
  std::set<HMENU> topLevel_;
  std::map<std::u16string, ShowIfInfo*> byKey_;
  CString serverModel_;
  bool oldStyleServerModel_ = false;
  ICorvelSelectionManager* selection_ = nullptr;
  SelectionListenerNode* selectionNode_ = nullptr;
};
