// Where the layer manager takes a run's computed style from: the
// document's style lookup by default. Tests replace it to reach the case of
// an element whose style cannot be computed.
#pragma once

#include "engine/css/rules/style_set.h"
#include "foundation/memory/ref_counted.h"

class CorvelDoc;
struct Run;

using LayerStyleSource = SmartPointer<StyleSet> (*)(CorvelDoc* doc, Run* run);
// Null puts the document's lookup back.
void SetLayerStyleSource(LayerStyleSource source);
SmartPointer<StyleSet> LayerComputedStyle(CorvelDoc* doc, Run* run);
