// The image manipulator and the outside editors behind the image natives,
// the editing view's edit command and the style sheets' outside editor;
// the editing view's working image maps.
#pragma once

void WireImageEditor();
void UnwireImageEditor();
