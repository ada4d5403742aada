#include "platform/gdi/gui_runtime.h"

#include <QApplication>
#include <cstdlib>
#include <mutex>

#include "platform/fs/program_folder.h"

#ifdef QUILLORY_ASAN
// Fontconfig, underneath Qt's fonts, keeps its configuration for the life of
// the process, and so do D-Bus under the xcb platform and GLib under the
// toolkit's event loop. Not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n";
}
#endif

namespace gdi {

const char* ProjectFontConfigFile() {
  const char* env = std::getenv("QUILLORY_FONTCONFIG_FILE");
  return env && *env ? env : pl::GetProgramLocation().fontConfig.c_str();
}

void EnsureGuiApplication() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("FONTCONFIG_FILE")) setenv("FONTCONFIG_FILE", ProjectFontConfigFile(), 1);
    // Qt keeps references to argc and argv for the application's lifetime.
    static int argc = 1;
    static char name[] = "quillory";
    static char* argv[] = {name, nullptr};
    // A widget application, so that windows can be backed by widgets.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
  });
}

}  // namespace gdi
