/*
 * Gives a blank document profile its server models, found by name through a replaceable lookup
 * function on first use and then remembered, and tests its list of file extensions.
 */
#include "engine/model/documents/blank_document_profile.h"

namespace {

// Marks a server model that has not been looked up yet (null means none).
ServerModel* const kNotLookedUp = reinterpret_cast<ServerModel*>(static_cast<uintptr_t>(1));

ServerModelLookup& Lookup() {
  static ServerModelLookup lookup = nullptr;
  return lookup;
}

// Looks the name up once and keeps the result, null included. The name and the lookup function
// must therefore be set before the first call; later changes have no effect on that cache.
ServerModel* Resolve(ServerModel*& cache, const CString& name) {
  if (cache == kNotLookedUp) cache = (name.IsEmpty() || !Lookup()) ? nullptr : Lookup()(name);
  return cache;
}

}  // namespace

void SetServerModelLookup(ServerModelLookup lookup) { Lookup() = lookup; }

ServerModelLookup GetServerModelLookup() { return Lookup(); }

BlankDocumentProfile::BlankDocumentProfile() : serverModel_(kNotLookedUp), priorServerModel_(kNotLookedUp) {}

ServerModel* BlankDocumentProfile::GetServerModel() { return Resolve(serverModel_, serverModelName); }

ServerModel* BlankDocumentProfile::GetPriorServerModel() { return Resolve(priorServerModel_, priorServerModelName); }

bool BlankDocumentProfile::HasExtension(const CString& lowerExtension) const {
  for (POSITION pos = extensions.GetHeadPosition(); pos;) {
    if (extensions.GetNext(pos) == lowerExtension) return true;
  }
  return false;
}
