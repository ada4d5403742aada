// The frameset elements of a page's run tree.
#pragma once

#include <initializer_list>

struct Run;

// The first element of the tree, the root included and in document order,
// whose tag is one of the tags; null when there is none.
Run* FirstElementWithTag(Run* tree, std::initializer_list<int> tags);
