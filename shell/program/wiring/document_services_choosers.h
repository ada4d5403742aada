// The program's file choosers behind the view's commands: the tracing
// image's picture and the XML file an export writes.
#pragma once

void WireChooserServices();
void UnwireChooserServices();
