// The narrowest and the unwrapped width of a cell that holds text in plain
// phrase elements, worked out from its words: laid out at width 0 such a
// cell makes a line of its own for each word, which is costly to make and
// tells no more than the widest word. Plain and preformatted block
// elements, tables and line breaks among the words give both widths too.
#pragma once

#include <functional>
#include <optional>

class CDC32;
struct Run;
class ViewBlockList;
class ViewStyleResolver;

struct CellTextWidths {
  // The widest line the content makes wrapped at width 0: a word, or a
  // piece of one broken after a hyphen or a wide character, or a block box
  // grown to hold one.
  std::optional<int> narrowest;
  // The one line it makes unwrapped: its words with the blanks between.
  std::optional<int> unwrapped;
};

// A table's outer widths at its columns' minimums and maximums.
struct TableOuterWidths {
  int narrowest = 0;
  int widest = 0;
};

// What the walk asks of the layout, each empty where the layout must settle
// it: the widths of a table inside the cell, and the width a list item's box
// must hold for the marker it hangs outside its content.
struct CellContentMeasures {
  std::function<std::optional<TableOuterWidths>(Run* table)> table;
  std::function<std::optional<int>(Run* item)> marker;
};

// The maximum width pass, which comes after the minimum one, asks only the
// unwrapped width: content whose unwrapped line the layout settles then
// ends the walk at once.
enum class CellWidthsWanted { kBoth, kUnwrappedOnly };

// Either width is empty where the layout must settle it: the narrowest one
// when a line break in a block element follows a word sharing its line;
// both when the content holds anything that could make the layout differ
// (other boxes, objects, block elements with declared widths, percentages
// or indents, preformatted text outside a PRE or with tabs, unbroken text,
// inline edges, lines aligned right or justified, or centred outside a
// block element...). lines is the list the cell's table lays out in, which
// answers the alignment of lines. A table without ALIGN takes the widths
// measures gives it, starting a line; a list item's box first grows to hold
// its marker. Without a measure the layout settles cells holding them.
CellTextWidths MeasureCellText(Run* cell, ViewStyleResolver* resolver, CDC32* dc, ViewBlockList* lines,
                               CellWidthsWanted wanted, const CellContentMeasures& measures = {});
