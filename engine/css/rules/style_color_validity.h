// Whether a colour property's declared value is a colour at all: a value
// that is not leaves the property to the declarations before it.
#pragma once

class Declaration;

// For color, background-color and the border colours: true when the
// declaration gives a single colour (a colour name, a system colour,
// "#rgb", "#rrggbb", rgb(), "transparent", "currentColor" or "inherit").
// Other properties are not judged here: always true.
bool DeclaresValidColor(int propertyId, const Declaration& declaration);
