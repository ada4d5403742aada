// MarkupWriterSizeMeasure: how many bytes a document's markup takes as the
// writer writes it on saving, counted without keeping the text.
#pragma once

#include "engine/markup/writer/markup_writer.h"

// What the measure needs of a document: what its save writes with.
struct MarkupSizeSubject {
  Run* root = nullptr;
  IHTMLFormatProfile* profile = nullptr;
  const HTMLTagRules* tagRules = nullptr;
  const EntityEncoder* encoder = nullptr;
  int codePage = 65001;  // the document's encoding
  int options = 0;       // the save's write options
};

// Bytes in the document's code page (no byte-order mark); -1 when the root
// cannot be written.
long long MarkupWriterSizeMeasure(const MarkupSizeSubject& document);
