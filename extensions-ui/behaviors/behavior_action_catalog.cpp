/*
 * Gives each action file a command id and a menu item, then reads the files one by one into a list
 * of usable actions. AddActionFile fills pending_, and LoadNext works through it in that order,
 * moving what it can read to actions_ and leaving the reasons for the rest in errorText_. Files
 * have to be added before LoadNext first returns false, because that sets allLoaded_ for good. A
 * command id still leads to its path when the action was turned away or dropped, since pending_ is
 * not shortened.
 */
#include "extensions-ui/behaviors/behavior_action_catalog.h"

#include <algorithm>

#include "foundation/config/config_file_ops.h"
#include "foundation/config/file_cache.h"
#include "platform/afx/menu.h"

namespace {

constexpr unsigned kDuplicateFunctionText = 3010;

ULONGLONG ActionFileTime(const CString& path) {
  ULONGLONG written = 0;
  return GetFileTimeValues(path, nullptr, nullptr, &written) ? written : 0;
}

bool RecordedFileUnchanged(const BehaviorRecordedFile& file) {
  const ULONGLONG now = ActionFileTime(file.path);
  // A time of 0 stands for one that could not be read, so a missing file counts as changed. The
  // recorded halves are joined again: high 1 and low 2 give 0x100000002.
  return now != 0 && now == ((static_cast<ULONGLONG>(file.timeHigh) << 32) | file.timeLow);
}

}  // namespace

CString BehaviorActionBaseName(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  CString name = path.Mid(slash + 1);
  const int dot = name.ReverseFind(u'.');
  // A name that starts with its only dot is kept whole. Only the last extension goes, so "a.b.htm"
  // gives "a.b".
  return dot > 0 ? name.Left(dot) : name;
}

bool BehaviorActionCatalog::AddActionFile(const CString& path, const CString& fileName, CMenu& menu) {
  // These files are no actions, so they use up no id, and the result is true because nothing ran
  // out.
  if (fileName.CompareNoCase(u"_foldername.txt") == 0 || fileName.CompareNoCase(u"Behaviors.xml") == 0) return true;
  const CString title = opener_.TitleOf(path);
  const int count = static_cast<int>(menu.GetMenuItemCount());
  int position = 0;
  // When no text sorts after the title, position ends at count and the item goes last. An equal
  // title is passed, so the newer item follows it.
  for (CString text; position < count; ++position) {
    menu.GetMenuString(position, text, MF_BYPOSITION);
    if (text.CompareNoCase(title) > 0) break;
  }
  // Tested before the menu or the list is touched, so a refusal changes neither. The last id given
  // is 42199.
  if (nextCommandId_ >= kCommandIdLimit) return false;
  menu.InsertMenu(position, MF_BYPOSITION | MF_STRING, nextCommandId_, title);
  pending_.push_back(PendingAction{nextCommandId_, path});
  ++nextCommandId_;
  return true;
}

CString BehaviorActionCatalog::PathOfCommand(unsigned commandId) const {
  for (const PendingAction& pending : pending_) {
    if (pending.commandId == commandId) return pending.path;
  }
  return CString();
}

bool BehaviorActionCatalog::LoadNext() {
  if (allLoaded_) return false;
  // The end is noticed on the call after the last action: with two pending, two calls return true
  // and the third sets the flag and returns false.
  if (position_ >= pending_.size()) {
    allLoaded_ = true;
    return false;
  }
  // The position moves on before the load, so an action that fails is not tried again.
  LoadAction(pending_[position_++]);
  return true;
}

void BehaviorActionCatalog::LoadAll() {
  while (LoadNext()) {
  }
}

// The pointer leads into actions_, so it holds only until an action is next added or dropped.
const BehaviorActionEntry* BehaviorActionCatalog::FindByFunction(const CString& functionName) const {
  for (const BehaviorActionEntry& action : actions_)
    if (action.record.behaviorFunction.Compare(functionName) == 0) return &action;
  return nullptr;
}

CString BehaviorActionCatalog::TakeErrorText() {
  CString text = errorText_;
  errorText_.Empty();
  return text;
}

void BehaviorActionCatalog::Drop(const CString& path) {
  std::erase_if(actions_, [&](const BehaviorActionEntry& action) { return action.path.Compare(path) == 0; });
}

bool BehaviorActionCatalog::ReadCachedRecord(const CString& path, BehaviorActionRecord& record) const {
  CString data;
  // The action file's own time is part of the lookup. The files recorded as its dependencies are
  // checked separately below, and with none recorded that check passes.
  if (!ReadFileCacheEntry(path, ActionFileTime(path), kBehaviorRecordKind, data)) return false;
  if (!BehaviorActionRecord::Decode(data, record)) return false;
  return std::all_of(record.files.begin(), record.files.end(), RecordedFileUnchanged);
}

void BehaviorActionCatalog::WriteCachedRecord(const CString& path, const BehaviorActionRecord& record) const {
  WriteFileCacheEntry(path, ActionFileTime(path), kBehaviorRecordKind, record.Encode());
}

void BehaviorActionCatalog::LoadAction(const PendingAction& pending) {
  BehaviorActionEntry action;
  action.commandId = pending.commandId;
  action.path = pending.path;
  if (ReadCachedRecord(pending.path, action.record)) {
    actions_.push_back(std::move(action));
    return;
  }
  CString error;
  BehaviorFunctions functions;
  if (!opener_.OpenAndPrepare(pending.path, action.record, functions, error)) {
    errorText_ += error;
    return;
  }
  action.opened = true;
  action.record.functionNames = functions.names;
  action.record.behaviorFunction = functions.BehaviorFunctionName();
  action.record.returnsValue = std::any_of(functions.texts.begin(), functions.texts.end(),
                                           [](const CString& text) { return ScriptAssignsReturnValue(text); });
  if (action.record.title.IsEmpty()) action.record.title = BehaviorActionBaseName(pending.path);
  const CString& function = action.record.behaviorFunction;
  // Actions without a function name are not compared with each other, so several of them can be
  // listed.
  if (const BehaviorActionEntry* other = function.IsEmpty() ? nullptr : FindByFunction(function)) {
    CString format;
    format.LoadString(kDuplicateFunctionText);
    const CString mine = BehaviorActionBaseName(pending.path);
    CString message;
    message.Format(format.GetString(), BehaviorActionBaseName(other->path).GetString(), mine.GetString(),
                   function.GetString(), mine.GetString());
    // The action is turned away before its record is cached.
    errorText_ += message;
    return;
  }
  // Must come before the move below, which takes the record's contents away.
  WriteCachedRecord(pending.path, action.record);
  actions_.push_back(std::move(action));
}
