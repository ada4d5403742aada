/*
 * Gets the document's style lookup table, or null without a document.
 */
#include "foundation/format_resolver.h"

#include "foundation/neighbour_services.h"

StyleLookupTable* FormatResolver::GetStyleLookupTable() const {
  return document_ ? ServiceDocumentStyleLookupTable(document_) : nullptr;
}
