// Whether a declared value is one its property can take at all: a
// declaration whose value is not leaves the property to the declarations
// before it, as a browser drops it.
#pragma once

class Declaration;

// Colours as DeclaresValidColor judges them; lengths (margins, paddings,
// widths, offsets, border widths, font sizes, line heights, spacings and
// indents) must be one number, length or percentage the property allows, or
// one of its keywords; properties of keywords alone (display, float, clear,
// position, text-align, font-style, font-weight, visibility, white-space,
// text-transform, border styles, border-collapse) one of theirs. "inherit",
// "initial" and "unset" suit every property, and functions are not judged.
// Other properties are not judged: always true.
bool DeclaresValidValue(int propertyId, const Declaration& declaration);
