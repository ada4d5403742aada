/*
 * Builds image and mask file names from one table of extensions. MediaFileName derives the type
 * from the image's kind and alpha, while MaskFileName is told the type and reworks an existing
 * path.
 */
#include "printer/driver/document/media_names.h"

#include "printer/driver/base/exceptions.h"
#include "printer/driver/base/number_text.h"

using GrendakBase::SharedString;

const char16_t* MediaExtension(std::int32_t type) {
  switch (type) {
    case kMediaTypePng: return u".png";
    case kMediaTypeJpeg: return u".jpg";
    case kMediaTypeOpaque: return u".zlb";
    case kMediaTypeTransparent: return u".zla";
    case kMediaTypeMask: return u".zlm";
    default: return u"";
  }
}

// Image 7 becomes "i7.zla" as a zlib image with alpha, "i7.zlb" without, and "i7.jpg" as a JPEG
// either way.
SharedString MediaFileName(const MediaImage& image, std::uint32_t number) {
  std::int32_t type = kMediaTypeJpeg;
  if (image.kind == kMediaZlib) {
    type = image.hasAlpha ? kMediaTypeTransparent : kMediaTypeOpaque;
  } else if (image.kind != kMediaJpeg) {
    throw GrendakBase::InternalErrorException();
  }
  SharedString name(u"i");
  name.Append(GrendakBase::FormatUnsigned(number));
  name.Append(MediaExtension(type));
  return name;
}

SharedString MaskFileName(const SharedString& path, std::int32_t type) {
  const std::size_t dot = path.View().rfind(u'.');
  // Without a dot the whole path is kept: "i3" gives "i3_mask.zlm".
  SharedString name = dot == std::u16string_view::npos ? path : path.Substring(0, static_cast<std::uint32_t>(dot));
  name.Append(u"_mask");
  name.Append(MediaExtension(type));
  return name;
}
