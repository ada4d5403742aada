// The layout's format resolver, as far as the foundation reaches it: the
// document it is attached to.
#pragma once

class CorvelDoc;
class StyleLookupTable;

class FormatResolver {
 public:
  explicit FormatResolver(CorvelDoc* document = nullptr) : document_(document) {}

  CorvelDoc* GetDocument() const { return document_; }
  void SetDocument(CorvelDoc* document) { document_ = document; }

  // The document's style lookup table; null, without asking, before the
  // resolver is attached to a document.
  StyleLookupTable* GetStyleLookupTable() const;

 private:
  CorvelDoc* document_;
};
