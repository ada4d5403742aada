/*
 * Answers questions about custom tags by finding the entry that fits the active document and
 * reading its fields. A lookup starts at the newest entry of the tag id and walks toward older
 * ones until one fits the server model. The shown and hidden tests combine that entry's view bit
 * with a check that it describes the run. Returned entries belong to the table, so a pointer must
 * not be kept past its RemoveAll.
 */
#include "engine/model/tag_rules/third_party_tag_lookup.h"

#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"

namespace {

ActiveServerModelFunction& ActiveServerModelSlot() {
  static ActiveServerModelFunction function = nullptr;
  return function;
}

}  // namespace

void SetActiveServerModelFunction(ActiveServerModelFunction function) { ActiveServerModelSlot() = function; }

CString ActiveServerModel() {
  const ActiveServerModelFunction function = ActiveServerModelSlot();
  // With no function installed the model is empty, and then only entries that name no server model
  // fit.
  return function ? function() : CString();
}

bool SpecFitsServerModel(const ThirdPartyTagEntry& entry, const CString& serverModel) {
  return entry.serverModel.IsEmpty() || entry.serverModel.CompareNoCase(serverModel) == 0;
}

const ThirdPartyTagEntry* FindThirdPartyTagSpec(const ThirdPartyTagTable& table, int tagId,
                                                const CString& serverModel) {
  // The first fit ends the walk: if the newest entry names another server model and the one below
  // it names none, the older one is returned.
  for (const ThirdPartyTagEntry* entry = table.Newest(tagId); entry; entry = entry->older)
    if (SpecFitsServerModel(*entry, serverModel)) return entry;
  return nullptr;
}

const ThirdPartyTagEntry* FindEnteredThirdPartyTagSpec(int tagId) {
  const ThirdPartyTagTable& table = GetThirdPartyTagTable();
  if (table.GetCount() == 0) return nullptr;
  return FindThirdPartyTagSpec(table, tagId, ActiveServerModel());
}

const ThirdPartyTagEntry* FindThirdPartyTagSpec(const char16_t* tagName) {
  if (!tagName || !*tagName || GetThirdPartyTagTable().GetCount() == 0) return nullptr;
  return FindThirdPartyTagSpec(TagNameToId(tagName, false));
}

int MapEnteredThirdPartyTag(int tagId) {
  const ThirdPartyTagEntry* entry = FindEnteredThirdPartyTagSpec(tagId);
  // The mapping is one step: the equivalent's own entry, if it has one, is not looked up.
  return entry && entry->equivalentTagId != INVALID_TAG_ID ? entry->equivalentTagId : tagId;
}

int SpecViewFlag(const ThirdPartyTagEntry& entry) {
  return entry.kind == 1 ? kShowThirdPartyDirectives : kShowThirdPartyTags;
}

bool SpecAcceptsRun(const ThirdPartyTagEntry& entry, const Run* run) {
  if (!run || run->tag != entry.tagId) return false;
  return entry.kind == 1 ? run->kind == RUN_DIRECTIVE : run->IsTagged();
}

bool SpecShown(const ThirdPartyTagEntry* entry, const Run* run, int viewFlags) {
  return entry && (viewFlags & SpecViewFlag(*entry)) && SpecAcceptsRun(*entry, run);
}

bool IsThirdPartyTag(int tagId) {
  const ThirdPartyTagEntry* entry = FindThirdPartyTagSpec(tagId);
  return entry && entry->kind == 0;
}

bool IsThirdPartyContainerTag(int tagId) {
  const ThirdPartyTagEntry* entry = FindThirdPartyTagSpec(tagId);
  return entry && !entry->emptyTag;
}

bool IsSpecHidden(int tagId) {
  const ThirdPartyTagEntry* entry = FindThirdPartyTagSpec(tagId);
  return entry && !entry->isVisual;
}

bool IsThirdPartyTagHidden(const Run* run, int viewFlags) {
  const ThirdPartyTagEntry* entry = run ? FindThirdPartyTagSpec(run->tag) : nullptr;
  // Not the opposite of SpecShown: a run without an entry, or one its entry does not describe, is
  // neither shown nor hidden.
  return entry && !(viewFlags & SpecViewFlag(*entry)) && SpecAcceptsRun(*entry, run);
}

bool GetTagIconSpec(int tagId, CString& folderURL, CString& folderURL2, CString& iconPath, int& width, int& height) {
  const ThirdPartyTagEntry* entry = FindThirdPartyTagSpec(tagId);
  // Without an entry the output arguments keep the values the caller gave them.
  if (!entry) return false;
  folderURL = entry->folderURL;
  folderURL2 = entry->folderURL2;
  iconPath = entry->iconPath;
  width = entry->iconWidth;
  height = entry->iconHeight;
  return true;
}

int DefaultLayoutRole(const Run* run, int viewFlags) {
  const ThirdPartyTagEntry* entry = run ? FindThirdPartyTagSpec(run->tag) : nullptr;
  // The null test must come first, as SpecClass reads the entry. A marker gets 4 even when the
  // view shows it.
  if (!entry || SpecClass(*entry) == kSpecMarkerModel || !SpecShown(entry, run, viewFlags)) return 4;
  return 2;
}
