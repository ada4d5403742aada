/*
 * Keeps one process-wide path, assigned by the setter and handed out by reference.
 */
#include "shell/controls/shared/color_swatch_file.h"

namespace {

CString& SwatchFilePath() {
  static CString path;
  return path;
}

}  // namespace

void SetColorSwatchFile(const CString& path) { SwatchFilePath() = path; }

const CString& GetColorSwatchFile() { return SwatchFilePath(); }
