// The narrowest and the unwrapped width of a cell that holds nothing but
// text in plain phrase elements, worked out from its words: laid out at
// width 0 such a cell makes a line of its own for each word, which is costly
// to make and tells no more than the widest word.
#pragma once

#include <optional>

class CDC32;
class Run;
class ViewBlockList;
class ViewStyleResolver;

// The widest line the cell's content makes wrapped at width 0: a word, or a
// piece of one broken after a hyphen or a wide character. Empty when the
// content holds anything that could make the layout differ (boxes, objects,
// breaks, preformatted or unbroken text, inline edges, lines not aligned
// left...): the cell must then be laid out. lines is the list the cell's
// table lays out in, which answers the alignment of lines.
std::optional<int> NarrowestTextWidth(Run* cell, ViewStyleResolver* resolver, CDC32* dc, ViewBlockList* lines);
// The width of the one line the same content makes unwrapped: its words
// with the blanks between them. Empty as above.
std::optional<int> UnwrappedTextWidth(Run* cell, ViewStyleResolver* resolver, CDC32* dc, ViewBlockList* lines);
