// What the cascade needs to know about each property: whether it inherits,
// and which shorthands can set it.
#pragma once

// Properties an element takes from its parent when no rule sets them.
bool IsInheritedStyleProperty(int propertyId);

// The shorthands that set a longhand (e.g. border-top-width: border-top,
// border-width, border), ended by 0; an empty list for other ids.
const int* GetStyleShorthandsOf(int propertyId);

// The side (0 top, 1 right, 2 bottom, 3 left) of a four-sided longhand, -1
// for other properties.
int GetStylePropertySide(int propertyId);
