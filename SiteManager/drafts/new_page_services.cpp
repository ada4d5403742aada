/*
 * Supplies the new-page code with its services through one process-wide slot, handing it a static
 * base object whose pages get ".htm" unless the caller gives an extension.
 */
#include "SiteManager/drafts/new_pages.h"

namespace {

constexpr char16_t kDefaultPageExtension[] = u".htm";

}  // namespace

CString NewPageServices::ExtensionForKind(int /*documentKind*/, const CString& given) {
  return given.IsEmpty() ? CString(kDefaultPageExtension) : given;
}

template <>
ClientSlot<NewPageServices>& InstalledSlot<NewPageServices>() {
  static ClientSlot<NewPageServices> slot;
  return slot;
}

NewPageServices& GetNewPageServices() {
  static NewPageServices base;
  return InstalledSlot<NewPageServices>().Get(base);
}
