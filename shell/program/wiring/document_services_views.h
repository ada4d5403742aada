// The editing view's drops and layout conversions as the program serves
// them: the view's own gestures under the drop, and the conversion and
// report dialogs.
#pragma once

void WireViewServices();
void UnwireViewServices();
