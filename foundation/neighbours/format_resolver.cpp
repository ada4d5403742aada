/*
 * Answers through the attached document's service, or null without a document.
 */
#include "foundation/neighbours/format_resolver.h"

#include "foundation/neighbours/neighbour_services.h"

StyleLookupTable* FormatResolver::GetStyleLookupTable() const {
  return document_ ? ServiceDocumentStyleLookupTable(document_) : nullptr;
}
