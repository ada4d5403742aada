// The image manipulator and the outside editors behind the image natives,
// the editing view's edit command and the style sheets' outside editor.
#pragma once

void WireImageEditor();
void UnwireImageEditor();
