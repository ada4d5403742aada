// How deep the layout nests what a page nests. Past these depths content is
// laid out flat, as style sheets stop following @import past a depth: every
// walk up or down the box tree and through nested tables (placing, growing,
// measuring, painting, hit testing) then stays short and within the stack
// on any page, the sanitized build's larger frames included. Hand-written
// pages nest a few dozen boxes and a few tables deep.
#pragma once

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

// Block boxes in one list: a block element deeper down opens no box of its
// own, its content flows in the deepest box.
constexpr int kMaxBoxDepth = 100;

// Tables inside tables: a deeper table is laid out as one marker, as an
// element the page hides is, and kept as it is.
constexpr int kMaxTableDepth = 24;

// Whether the table stands inside kMaxTableDepth tables or more.
inline bool TableNestedTooDeep(const Run* table) {
  int around = 0;
  for (const Run* r = table->GetParent(); r; r = r->GetParent())
    if (r->IsTagged() && r->tag == TAG_TABLE && ++around >= kMaxTableDepth) return true;
  return false;
}
