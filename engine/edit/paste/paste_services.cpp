/*
 * Keeps one process-wide table of callbacks and guards the calls made through it. Where a callback
 * is missing, the wrappers here do nothing or answer false.
 */
#include "engine/edit/paste/paste_services.h"

PasteServices& GetPasteServices() {
  static PasteServices services;
  return services;
}

bool ExpandRangeToActiveContentGroup(RunRange& range) {
  auto expand = GetPasteServices().expandRangeToActiveContentGroup;
  if (!expand || !range.start.run || !range.end.run || RunPos::SameNormalized(range.start, range.end)) return false;
  return expand(range);
}

namespace {

CString& PasteFidelitySlot() {
  static CString fidelity;
  return fidelity;
}

}  // namespace

void SetPasteFidelity(const CString& value) { PasteFidelitySlot() = value; }

const CString& GetPasteFidelity() { return PasteFidelitySlot(); }

// Both callbacks must be set, or the byte would be held with no way to put it back.
RoleByteHold::RoleByteHold() {
  const PasteServices& services = GetPasteServices();
  if (services.holdRoleByte && services.restoreRoleByte) {
    saved_ = services.holdRoleByte();
    held_ = true;
  }
}

RoleByteHold::~RoleByteHold() {
  if (held_) GetPasteServices().restoreRoleByte(saved_);
}

ScriptCurrentDocumentHold::ScriptCurrentDocumentHold(CorvelDoc& doc) {
  if (auto make = GetPasteServices().makeScriptCurrentDocument) {
    previous_ = make(&doc);
    held_ = true;
  }
}

// Tests held_, not previous_: a null previous document has to be put back too.
ScriptCurrentDocumentHold::~ScriptCurrentDocumentHold() {
  if (!held_) return;
  if (auto make = GetPasteServices().makeScriptCurrentDocument) make(previous_);
}
