// Run-tree tests around NOSCRIPT elements and embedded objects (APPLET,
// EMBED, OBJECT). "Element" means a tagged run of any kind.
#pragma once

struct Run;

// The run's parent when it is a NOSCRIPT element, else null.
Run* ParentNoscriptElement(const Run* run);
// The next sibling that is not a text run, when it is a NOSCRIPT element.
Run* NextNoscriptSibling(const Run* run);
// The first child that is not a text run, when it is an APPLET, EMBED or
// OBJECT element.
Run* FirstEmbeddedObjectChild(const Run* run);
