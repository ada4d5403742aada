// The page's computed styles as the formatting state at the selection asks
// for them.
#pragma once

#include "engine/model/history/doc_state.h"

class StyleLookupTable;

class DocStyleResolver final : public IDocStyleResolver {
 public:
  explicit DocStyleResolver(StyleLookupTable& styles) : styles_(styles) {}

  // Every property the cascade gives the place's element, as written.
  bool ResolveStyle(const RunPos& at, StylePropertyValues* values) override;

 private:
  StyleLookupTable& styles_;
};
