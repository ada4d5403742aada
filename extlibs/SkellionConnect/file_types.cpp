// The exports about files and paper: which files convert, and the page the
// printer will use.
#include "extlibs/SkellionConnect/convertible_types.h"
#include "extlibs/SkellionConnect/installation.h"
#include "extlibs/SkellionConnect/printer_page_settings.h"
#include "extlibs/SkellionConnect/result_codes.h"
#include "extlibs/SkellionConnect/skellion_connect.h"

SKC_EXPORT int SkcCanDoConversion(LPCWSTR path) {
  if (!skellion::IsConverterInstalled()) return skellion::kNotInstalled;
  const std::u16string text = path ? path : u"";
  if (text.find(u'.') == std::u16string::npos) return skellion::kBadRequest;
  return skellion::MatchConvertibleExtension(text);
}

SKC_EXPORT int SkcGetCurrentPaperSettings(int* orientation, int* paperSize, double* width, double* height) {
  const skellion::PrinterPageSettings settings = skellion::ReadPrinterPageSettings();
  // The size counts only for a custom paper; a listed paper is known by its id.
  const bool custom = settings.paperSize == 256;
  if (orientation) *orientation = static_cast<int>(settings.orientation);
  if (paperSize) *paperSize = static_cast<int>(settings.paperSize);
  if (width) *width = custom ? settings.pageWidth / 1000.0 : 0;
  if (height) *height = custom ? settings.pageHeight / 1000.0 : 0;
  return 0;
}

SKC_EXPORT int SkcGetConvertibleFileTypesInfo(LPCWSTR* extensions, LPCWSTR* filter) {
  const skellion::ConvertibleTypes& types = skellion::GetConvertibleTypes();
  if (extensions) *extensions = types.extensions.c_str();
  if (filter) *filter = types.filter.c_str();
  return 0;
}
