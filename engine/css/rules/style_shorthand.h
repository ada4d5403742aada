// How a shorthand declaration's values divide among its longhands
// (background, border and its sides and aspects, font, list-style, margin,
// padding).
#pragma once

class Declaration;

enum class ShorthandPart {
  kGiven,    // the values first..end (exclusive) of the declaration
  kReset,    // the shorthand sets the longhand back to its initial value
  kInvalid,  // the values do not form the shorthand: the declaration is ignored
};

// What the shorthand declaration gives the longhand (one of the longhands
// GetStyleShorthandsOf lists the shorthand for).
ShorthandPart FindShorthandPart(const Declaration& shorthand, int longhandId, int& first, int& end);
