/*
 * Puts back a list's whole saved word, as SetFlags without clear replaces every bit.
 */
#include "foundation/neighbours/active_content_guard.h"

ActiveContentFlagsGuard::~ActiveContentFlagsGuard() {
  if (list) list->SetFlags(savedFlags);
}
