// The attribute registry: attribute names to ids and back. The name maps
// cover ABOVE to Z-INDEX; every other name (ABBR, the lower-case class, the
// pseudo-attributes, showEditButton, and all unknown names) goes to the
// run-time registry.
#pragma once

#include "engine/model/names/attr_ids.h"
#include "platform/base/strings/cstring.h"

// Built-in below 358, registered for run-time ids, null otherwise.
const char16_t* AttrIdToName(int id);
inline const char16_t* GetAttrName(int id) { return AttrIdToName(id); }
void GetUpperCaseAttrName(CString& out, int id);

// The name's id; an unknown name is registered only when add is set (else 0).
int AttrNameToId(const char16_t* name, bool caseSensitive, bool add);
inline int AttrNameToIdAdding(const char16_t* name, bool caseSensitive) {
  return AttrNameToId(name, caseSensitive, true);
}
inline int AttrNameToIdIgnoringCase(const char16_t* name, bool add) { return AttrNameToId(name, false, add); }

// Empties the run-time part; called while the application shuts down.
void ResetAttrRegistry();
