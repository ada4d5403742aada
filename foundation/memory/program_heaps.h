// The long-lived pools of the program. Each is made on first use and destroyed
// at exit; objects that free into a pool from their own destructor at exit
// must touch the pool before they are made, so that it outlives them.
#pragma once

#include "foundation/memory/named_heap.h"

// Text buffers of runs.
NamedHeap& RunTextHeap();
// Attribute lists and value pools of runs.
NamedHeap& RunAttrHeap();
// Pair tables and id lists.
NamedHeap& TagItemHeap();
// Every allocation of the script engine.
NamedHeap& JavaScriptHeap();
