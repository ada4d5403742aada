/*
 * Loads the driver's fontconfig setup on first use and hands the same object to each later caller,
 * who must not destroy it.
 */
#include "printer/driver/fonts/font_config.h"

#include <cstdlib>
#include <string>

#include "platform/fs/program_folder.h"

namespace {

FcConfig* LoadConfig() {
  const char* env = std::getenv("QUILLORY_FONTCONFIG_FILE");
  // A variable that is set but empty counts as unset.
  const std::string file = env && *env ? env : pl::GetProgramLocation().fontConfig;
  FcConfig* config = FcConfigCreate();
  if (config && FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcFalse) &&
      FcConfigBuildFonts(config)) {
    return config;
  }
  // Without the project's file, the system's own setup still finds fonts.
  if (config) FcConfigDestroy(config);
  return FcInitLoadConfigAndFonts();
}

}  // namespace

FcConfig* DriverFontConfig() {
  // Loading runs once, so later changes to the environment variable have no effect.
  static FcConfig* const config = LoadConfig();
  return config;
}
