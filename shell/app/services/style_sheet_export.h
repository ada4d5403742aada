// The export of a page's style sheets, which the style sheet subsystem owns
// and which writes nothing in this program. An export that cannot go on
// throws StyleFolder::Exception, which the application reports.
#pragma once

class StyleFolder;

// mode 1: every sheet of the folder.
using StyleSheetExport = void (*)(StyleFolder& folder, int mode);
// Null restores the program's own export.
void SetStyleSheetExport(StyleSheetExport exporter);
