/*
 * Takes menu entries out of their popups and puts them back as their conditions change. Entries
 * are registered under their parent popup with the label and the id or submenu needed to insert
 * them again, since a removed entry leaves nothing behind in the menu. EvaluatePopup compares each
 * active entry's answer with its presence and applies the differences. MarkForEvaluation makes
 * entries active again and evaluates top-level popups at once, while other popups wait for their
 * next EvaluatePopup. Selection changes arrive only after StartTracking has found a selection
 * manager.
 */
#include "script/menus/show_if/js_menus_show_if_manager.h"

#include <algorithm>

#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "platform/menu/menu.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/menu_host.h"
#include "script/menus/show_if/show_if_conditions.h"

namespace {

constexpr const char16_t* kSeparatorKey = u"separator";

// For a submenu GetMenuState returns the entry count in the high byte, so a submenu of 8 entries
// has 0x800, the MF_SEPARATOR bit, set. The GetSubMenu test rules these out.
bool IsSeparatorAt(HMENU popup, int position) {
  return (::GetMenuState(popup, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0 &&
         !::GetSubMenu(popup, position);
}

std::u16string KeyText(const CString& key) { return std::u16string(key.View()); }

}  // namespace

JSMenusShowIfManager::JSMenusShowIfManager(JSMenuManager& menus) : menus_(menus) {}

// The listener goes first, so that no selection change reaches an object whose tables are being
// emptied.
JSMenusShowIfManager::~JSMenusShowIfManager() {
  StopTracking();
  Clear();
}

// byKey_ points to the ShowIfInfo that conditions_ owns. The pointer is taken before the move and
// stays valid as the vector grows, because only the unique_ptr moves. If a key is registered
// twice, conditions_ keeps both entries and byKey_ the later one.
void JSMenusShowIfManager::Register(HMENU parent, std::unique_ptr<ShowIfInfo> info) {
  byKey_[KeyText(info->key)] = info.get();
  conditions_[parent].push_back(std::move(info));
}

void JSMenusShowIfManager::AddItemCondition(HMENU parent, CorvelDoc* document, const CString& itemKey, UINT commandId,
                                            const CString& label, const CString& condition) {
  auto info = std::make_unique<ShowIfInfo>();
  info->condition = condition;
  info->document = document;
  info->commandId = commandId;
  info->key = itemKey;
  info->label = label;
  Register(parent, std::move(info));
}

// A set submenu makes PositionOf compare handles and PutBack insert a popup. The key also goes
// into keys_, so that KeyAt can name this submenu as a neighbour of other entries.
void JSMenusShowIfManager::AddMenuCondition(HMENU parent, CorvelDoc* document, const CString& menuKey, HMENU submenu,
                                            const CString& label, const CString& condition) {
  auto info = std::make_unique<ShowIfInfo>();
  info->condition = condition;
  info->document = document;
  info->submenu = submenu;
  info->key = menuKey;
  info->label = label;
  keys_[submenu] = menuKey;
  Register(parent, std::move(info));
}

void JSMenusShowIfManager::AddMenuKey(HMENU menu, const CString& key) { keys_[menu] = key; }

void JSMenusShowIfManager::AddTopLevelMenu(HMENU menu) { topLevel_.insert(menu); }

// conditions_ and byKey_ must be emptied together, as the second points into the first. Selection
// tracking goes on.
void JSMenusShowIfManager::Clear() {
  conditions_.clear();
  keys_.clear();
  needsEvaluation_.clear();
  topLevel_.clear();
  byKey_.clear();
}

CString JSMenusShowIfManager::KeyAt(HMENU popup, int position) const {
  if (HMENU sub = ::GetSubMenu(popup, position)) {
    auto found = keys_.find(sub);
    return found == keys_.end() ? CString() : found->second;
  }
  if (IsSeparatorAt(popup, position)) return kSeparatorKey;
  const JSMenuItem* item = menus_.FindItem(::GetMenuItemID(popup, position));
  return item ? item->id : CString();
}

int JSMenusShowIfManager::PositionOf(HMENU popup, const ShowIfInfo& info) {
  const int count = ::GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    HMENU sub = ::GetSubMenu(popup, i);
    if (info.submenu ? sub == info.submenu : !sub && ::GetMenuItemID(popup, i) == info.commandId) return i;
  }
  return -1;
}

bool JSMenusShowIfManager::IsConditional(const CString& key) const { return byKey_.count(KeyText(key)) != 0; }

// Lists the keys above the entry, nearest first, and stops at the first one that is neither a
// separator nor conditional, because no condition takes that one out. With Open, a separator and a
// conditional X, X records "separator", then Open's key.
void JSMenusShowIfManager::RecordNeighbours(HMENU popup, int position, ShowIfInfo& info) const {
  info.neighboursRecorded = true;
  for (int i = position - 1; i >= 0; --i) {
    const CString key = KeyAt(popup, i);
    if (key.IsEmpty()) continue;
    info.neighbours.push_back(key);
    if (key != kSeparatorKey && !IsConditional(key)) break;
  }
}

// The anchor is the lowest entry still in the popup whose key was recorded. Separators can't be
// anchors, since they all share one key.
void JSMenusShowIfManager::PutBack(HMENU popup, const ShowIfInfo& info) const {
  int at = -1;
  size_t neighbourIndex = 0;
  for (int i = ::GetMenuItemCount(popup) - 1; i >= 0 && at < 0; --i) {
    const CString key = KeyAt(popup, i);
    if (key.IsEmpty() || key == kSeparatorKey) continue;
    auto found = std::find(info.neighbours.begin(), info.neighbours.end(), key);
    if (found == info.neighbours.end()) continue;
    at = i;
    neighbourIndex = static_cast<size_t>(found - info.neighbours.begin());
  }
  // A separator recorded nearer than the anchor is inserted again before the entry, as tidying may
  // have removed it: if only Open is left at 0, the separator goes to 1 and X to 2. A surplus one
  // is removed by TidySeparators afterwards.
  int position = at + 1;
  if (at < 0) {
    position = ::GetMenuItemCount(popup);
  } else if (std::find(info.neighbours.begin(), info.neighbours.begin() + static_cast<std::ptrdiff_t>(neighbourIndex),
                       CString(kSeparatorKey)) !=
             info.neighbours.begin() + static_cast<std::ptrdiff_t>(neighbourIndex)) {
    ::InsertMenuW(popup, static_cast<UINT>(position++), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  }
  if (info.submenu) {
    ::InsertMenuW(popup, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP,
                  reinterpret_cast<UINT_PTR>(info.submenu), info.label.GetString());
  } else {
    ::InsertMenuW(popup, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, info.commandId,
                  info.label.GetString());
  }
}

// Going upwards reduces a run to one separator: with separators at 1, 2 and 3, step 3 removes 2
// and step 2 removes 1. Separators at the two ends go last.
void JSMenusShowIfManager::TidySeparators(HMENU popup) {
  for (int i = ::GetMenuItemCount(popup) - 1; i > 0; --i) {
    if (i < ::GetMenuItemCount(popup) && IsSeparatorAt(popup, i) && IsSeparatorAt(popup, i - 1)) {
      ::RemoveMenu(popup, static_cast<UINT>(i - 1), MF_BYPOSITION);
    }
  }
  if (::GetMenuItemCount(popup) > 0 && IsSeparatorAt(popup, 0)) ::RemoveMenu(popup, 0, MF_BYPOSITION);
  const int last = ::GetMenuItemCount(popup) - 1;
  if (last >= 0 && IsSeparatorAt(popup, last)) ::RemoveMenu(popup, static_cast<UINT>(last), MF_BYPOSITION);
}

bool JSMenusShowIfManager::EvaluatePopup(HMENU popup) {
  auto entries = conditions_.find(popup);
  if (entries == conditions_.end()) return false;
  // A popup without a record has not been evaluated yet and goes on; 0 means that its answers
  // stand until it is marked.
  if (auto needs = needsEvaluation_.find(popup); needs != needsEvaluation_.end() && needs->second == 0) return false;
  // Nothing in this system names a server model.
  serverModel_.Empty();
  oldStyleServerModel_ = false;

  // Changes are collected first, because the positions found in the loop hold only while the popup
  // is untouched. This also lets the first pass record neighbours before anything is taken out.
  std::vector<int> removals;
  std::vector<const ShowIfInfo*> insertions;
  bool dynamic = false;
  for (const auto& entry : entries->second) {
    ShowIfInfo& info = *entry;
    if (!info.active) continue;
    const int position = PositionOf(popup, info);
    if (position >= 0 && !info.neighboursRecorded) RecordNeighbours(popup, position, info);
    const ShowIfAnswer answer = EvaluateShowIfCondition(
        info.condition, info.document ? info.document : menus_.MenusDocument(), serverModel_, oldStyleServerModel_);
    dynamic = dynamic || answer.dynamic;
    // A fixed answer stands until the entry is marked again.
    if (!answer.dynamic) info.active = false;
    if (answer.shown == (position >= 0)) continue;
    if (answer.shown) {
      insertions.push_back(&info);
    } else {
      removals.push_back(position);
    }
  }
  // Removed from the highest position down: with 2 and 5, taking out 5 first leaves 2 correct.
  // RemoveMenu does not destroy a submenu, so its handle can be inserted again.
  std::sort(removals.begin(), removals.end());
  for (auto it = removals.rbegin(); it != removals.rend(); ++it)
    ::RemoveMenu(popup, static_cast<UINT>(*it), MF_BYPOSITION);
  // Entries return in the order of registration, so one just put back can be the anchor of the
  // next.
  for (const ShowIfInfo* info : insertions) PutBack(popup, *info);
  const bool changed = !removals.empty() || !insertions.empty();
  if (changed) TidySeparators(popup);
  needsEvaluation_[popup] = dynamic ? 1 : 0;
  return changed;
}

// Bit 1 of the mask includes popups that hold nothing but server model conditions; a selection
// change passes 2 and skips them. The menus are installed once at the end, and only if a top-level
// popup changed.
void JSMenusShowIfManager::MarkForEvaluation(int mask, bool install) {
  bool changed = false;
  for (auto& [popup, entries] : conditions_) {
    bool marked = false;
    for (const auto& info : entries) {
      info->active = true;
      if (!IsServerModelCondition(info->condition) || (mask & 1)) marked = true;
    }
    if (!marked) continue;
    needsEvaluation_[popup] = 1;
    if (topLevel_.count(popup) && EvaluatePopup(popup)) changed = true;
  }
  if (install && changed) menu_host::InstallMenus();
}

void JSMenusShowIfManager::OnActionFrameChanged() { MarkForEvaluation(1, true); }

void JSMenusShowIfManager::SelectionChanged(DWORD changes, ICorvelSelection*) {
  if (changes & kSelectionMarksMenus) MarkForEvaluation(2, true);
}

// Does nothing when already listening. If there is no selection manager yet, or it refuses the
// listener, a later call can try again.
void JSMenusShowIfManager::StartTracking() {
  if (selectionNode_) return;
  const ViewServices& view = GetViewServices();
  CorvelSelectionManager* selection = view.selectionManager ? view.selectionManager() : nullptr;
  if (!selection) return;
  if (selection->AddListener(this, 0, &selectionNode_, false) == S_OK) selection_ = selection;
}

void JSMenusShowIfManager::StopTracking() {
  if (selection_ && selectionNode_) selection_->RemoveListener(selectionNode_);
  selection_ = nullptr;
  selectionNode_ = nullptr;
}
