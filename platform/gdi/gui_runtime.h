// Qt's fonts, painters and widgets need one QApplication in the process. The drawing
// layer makes it on first use: on the offscreen platform when no display is
// named, and with the project's font configuration (Windows faces mapped onto
// pinned fonts) unless the environment names another.
#pragma once

namespace gdi {

void EnsureGuiApplication();

// The project's fontconfig file: $QUILLORY_FONTCONFIG_FILE, else the one the
// program ships (see platform/fs/program_folder.h).
const char* ProjectFontConfigFile();

}  // namespace gdi
