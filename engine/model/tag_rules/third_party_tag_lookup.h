// Questions about custom tags asked of the tag specifications: which
// specification applies to a tag in the active document, the standard tag it
// behaves as, whether a view shows it, and its icon.
#pragma once

#include "engine/model/tag_rules/third_party_tag_spec.h"

// View option bits that show custom tags: directives and tags of most
// specifications, and tags of the others.
constexpr int kShowThirdPartyDirectives = 0x1000;
constexpr int kShowThirdPartyTags = 0x400000;

// The server model of the active document (empty without one). The document
// layer installs the function at start-up.
using ActiveServerModelFunction = CString (*)();
void SetActiveServerModelFunction(ActiveServerModelFunction function);
CString ActiveServerModel();

// Whether a specification fits a document of the server model: it names
// none, or the same one (case ignored).
bool SpecFitsServerModel(const ThirdPartyTagEntry& entry, const CString& serverModel);

// The newest entry of the tag that fits the server model, or null.
const ThirdPartyTagEntry* FindThirdPartyTagSpec(const ThirdPartyTagTable& table, int tagId, const CString& serverModel);
// In the program's table, for the active document.
const ThirdPartyTagEntry* FindEnteredThirdPartyTagSpec(int tagId);
inline const ThirdPartyTagEntry* FindThirdPartyTagSpec(int tagId) {
  return ThirdPartyTagTable::NoneEntered() ? nullptr : FindEnteredThirdPartyTagSpec(tagId);
}
const ThirdPartyTagEntry* FindThirdPartyTagSpec(const char16_t* tagName);

// The standard tag that the tag's added tag definition names as its
// equivalent, else the tag.
int MapEnteredThirdPartyTag(int tagId);
inline int MapThirdPartyTag(int tagId) {
  return ThirdPartyTagTable::NoneEntered() ? tagId : MapEnteredThirdPartyTag(tagId);
}
inline int MapTagThroughSpec(int tagId) { return MapThirdPartyTag(tagId); }
inline int MapCustomTagToStandard(int tagId) { return MapThirdPartyTag(tagId); }
inline int GetEquivalentTag(int tagId) { return MapThirdPartyTag(tagId); }

// The specification's class: its content model.
inline int SpecClass(const ThirdPartyTagEntry& entry) { return entry.contentModel; }
// The pass-through flag: the content is laid out as markup.
inline bool SpecPassesThrough(const ThirdPartyTagEntry& entry) { return entry.renderContents != 0; }
// The option bit that shows runs of the specification.
int SpecViewFlag(const ThirdPartyTagEntry& entry);
// Whether the run is one the specification describes: an element of its tag,
// or a directive of its type.
bool SpecAcceptsRun(const ThirdPartyTagEntry& entry, const Run* run);
bool SpecShown(const ThirdPartyTagEntry* entry, const Run* run, int viewFlags);

// A tag specification (not a directive) exists for the tag.
bool IsThirdPartyTag(int tagId);
// A specification exists and its tag has content.
bool IsThirdPartyContainerTag(int tagId);
// A specification exists and does not declare the tag visual.
bool IsSpecHidden(int tagId);
// The view does not show the run under the flags and the specification
// describes the run.
bool IsThirdPartyTagHidden(const Run* run, int viewFlags);
// False without a specification.
bool GetTagIconSpec(int tagId, CString& folderURL, CString& folderURL2, CString& iconPath, int& width, int& height);
// 4 without a specification, for a marker, or when not shown; else 2.
int DefaultLayoutRole(const Run* run, int viewFlags);
