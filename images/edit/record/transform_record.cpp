/*
 * Keeps an image's edits as numbers instead of changed pixels, and converts them to and from text.
 * FormatTransform and ParseTransform handle the whole record as one line of 18 fields, while the
 * note functions handle one value by its key. RotateTransform, ResampleTransform and AdjustCrop
 * fold a new edit into the record. Their results depend on the edits already there: resizing reads
 * the rotation and crop, and cropping reads the ratios, the rotation and the earlier origin.
 */
#include "images/edit/record/transform_record.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/strings/utf.h"

// The spellings must match those compared in TransformNoteValue, SetTransformNoteValue and
// TransformIntegerMember; a key unknown there is written as an empty value and ignored when set.
const std::array<const char16_t*, kTransformNoteKeyCount> kTransformNoteKeys = {
    u"temp file",        u"brightness", u"contrast",   u"originalHeight", u"originalWidth",   u"resizeHeightRatio",
    u"resizeWidthRatio", u"height",     u"width",      u"sharpen",        u"rotate",          u"ptOriginX",
    u"ptOriginY",        u"isResizing", u"isCropping", u"actualCropLeft", u"actualCropRight", u"actualCropTop",
    u"actualCropBottom"};

namespace {

// The integer fields by note key; the ratios, flags and path are apart.
int ImageTransformRecord::*TransformIntegerMember(const CString& key) {
  // Pairs a key with a pointer to member, so that reading and writing notes share one table.
  struct Field {
    const char16_t* key;
    int ImageTransformRecord::*member;
  };
  static constexpr Field kFields[] = {
      {u"brightness", &ImageTransformRecord::brightness},
      {u"contrast", &ImageTransformRecord::contrast},
      {u"originalHeight", &ImageTransformRecord::originalHeight},
      {u"originalWidth", &ImageTransformRecord::originalWidth},
      {u"height", &ImageTransformRecord::height},
      {u"width", &ImageTransformRecord::width},
      {u"sharpen", &ImageTransformRecord::sharpen},
      {u"rotate", &ImageTransformRecord::rotate},
      {u"ptOriginX", &ImageTransformRecord::ptOriginX},
      {u"ptOriginY", &ImageTransformRecord::ptOriginY},
      {u"actualCropLeft", &ImageTransformRecord::actualCropLeft},
      {u"actualCropRight", &ImageTransformRecord::actualCropRight},
      {u"actualCropTop", &ImageTransformRecord::actualCropTop},
      {u"actualCropBottom", &ImageTransformRecord::actualCropBottom},
  };
  for (const Field& field : kFields)
    if (key == field.key) return field.member;
  return nullptr;
}

// Numbers are read the same whatever the user's locale says of decimals.
template <typename Number>
bool ReadTransformNumber(std::string_view text, Number& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The number must fill the whole text, so an empty text or \"12x\" gives false. In the second
  // case out already holds 12, so a caller that needs the old value must work on a copy.
  return error == std::errc() && end == text.data() + text.size();
}

// Floor after adding 0.5 rounds halves upwards for negative values too: -5 / 2 gives -2.
int RoundedDivision(int value, float ratio) { return static_cast<int>(std::floor(value / ratio + 0.5)); }

}  // namespace

// The field order is a contract with ParseTransform; note that the crop's top comes before its
// left. Ratios are written with six decimals, so finer digits do not survive a round trip.
CString FormatTransform(const ImageTransformRecord& r) {
  CString text;
  text.Format(u"%d:%d:%f:%f:%d:%d:%d:%d:%d:%d:%d:%d:%d:%d:%d:%d:%d:%d", r.width, r.height,
              static_cast<double>(r.resizeWidthRatio), static_cast<double>(r.resizeHeightRatio), r.originalWidth,
              r.originalHeight, r.ptOriginX, r.ptOriginY, r.actualCropTop, r.actualCropLeft, r.actualCropRight,
              r.actualCropBottom, r.isResizing ? 1 : 0, r.isCropping ? 1 : 0, r.sharpen, r.rotate, r.brightness,
              r.contrast);
  return text;
}

bool ParseTransform(const CString& transform, ImageTransformRecord& record) {
  const std::string text = pl::ToUtf8(std::u16string_view(transform.GetString()));
  // Works on a copy, so a malformed text leaves the caller's record alone; fields that are not in
  // the text, such as the path, keep their values.
  ImageTransformRecord r = record;
  int resizing = 0, cropping = 0;
  // Targets in the order of the text, without the two ratios at positions 2 and 3. Later positions
  // are therefore shifted by two: field 4 goes to entry 2, originalWidth.
  int* const integers[] = {&r.width,           &r.height,           &r.originalWidth, &r.originalHeight,
                           &r.ptOriginX,       &r.ptOriginY,        &r.actualCropTop, &r.actualCropLeft,
                           &r.actualCropRight, &r.actualCropBottom, &resizing,        &cropping,
                           &r.sharpen,         &r.rotate,           &r.brightness,    &r.contrast};
  std::size_t start = 0;
  int field = 0;
  // Allowing start to equal the size lets an empty last field reach the number reader, which
  // refuses it.
  for (; field < 18 && start <= text.size(); ++field) {
    std::size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view part(text.data() + start, end - start);
    const bool read = field == 2   ? ReadTransformNumber(part, r.resizeWidthRatio)
                      : field == 3 ? ReadTransformNumber(part, r.resizeHeightRatio)
                                   : ReadTransformNumber(part, *integers[field < 2 ? field : field - 2]);
    if (!read) return false;
    start = end + 1;
  }
  // After the last field start is one past the size only if the text ended there. A 19th field or
  // a trailing colon leaves it smaller and is refused, as are too few fields.
  if (field != 18 || start != text.size() + 1) return false;
  r.isResizing = resizing > 0;
  r.isCropping = cropping > 0;
  record = r;
  return true;
}

int NormalizedRotation(int degrees) {
  // The remainder keeps the sign in C++, so -90 stays -90 here and becomes 270 in the next line.
  const int turn = degrees % 360;
  return turn < 0 ? turn + 360 : turn;
}

void RotateTransform(ImageTransformRecord& record, int degrees) {
  // Turns add up: 270 plus 180 is 450, stored as 90.
  record.rotate = NormalizedRotation(record.rotate + degrees);
}

// Takes the size as seen after rotation but stores it along the unrotated axes. For an 800 x 600
// original turned by 90, a wish for 300 x 400 is stored as 400 x 300 with both ratios 0.5.
void ResampleTransform(ImageTransformRecord& record, int width, int height) {
  // -90 is accepted as well, because ParseTransform and the notes store the angle as given,
  // without normalising it.
  const bool quarterTurn = record.rotate == 90 || record.rotate == 270 || record.rotate == -90;
  const int w = quarterTurn ? height : width;
  const int h = quarterTurn ? width : height;
  // The ratios refer to the cropped part when there is a crop, otherwise to the whole original.
  const int extentWidth = record.isCropping ? record.actualCropRight - record.actualCropLeft : record.originalWidth;
  const int extentHeight = record.isCropping ? record.actualCropBottom - record.actualCropTop : record.originalHeight;
  const float currentWidth = extentWidth * record.resizeWidthRatio;
  const float currentHeight = extentHeight * record.resizeHeightRatio;
  // An unknown current size leaves the ratios; the target size still holds.
  if (currentWidth > 0 && currentHeight > 0) {
    // The old ratio cancels out, leaving the target divided by the extent, so repeated resizes do
    // not multiply up.
    record.resizeWidthRatio = record.resizeWidthRatio * w / currentWidth;
    record.resizeHeightRatio = record.resizeHeightRatio * h / currentHeight;
  }
  record.width = w;
  record.height = h;
  record.isResizing = true;
}

// Converts a rectangle drawn on the edited view into the original's pixels, undoing the scale,
// then the rotation, then the earlier crop's offset.
void AdjustCrop(ImageTransformRecord& record, RECT crop) {
  // Ratios of zero or less are skipped, as they cannot be divided by.
  if (record.isResizing && record.resizeWidthRatio > 0 && record.resizeHeightRatio > 0) {
    crop.left = RoundedDivision(crop.left, record.resizeWidthRatio);
    crop.right = RoundedDivision(crop.right, record.resizeWidthRatio);
    crop.top = RoundedDivision(crop.top, record.resizeHeightRatio);
    crop.bottom = RoundedDivision(crop.bottom, record.resizeHeightRatio);
  }
  if (record.rotate != 0) {
    // A nonzero crop width decides which extent the rotation is undone in, since a cropped view
    // turns within the crop and not within the original.
    const bool cropped = record.actualCropRight - record.actualCropLeft != 0;
    const int w = cropped ? record.actualCropRight - record.actualCropLeft : record.originalWidth;
    const int h = cropped ? record.actualCropBottom - record.actualCropTop : record.originalHeight;
    const RECT shown = crop;
    switch (NormalizedRotation(record.rotate)) {
      // For a height of 600, the shown rectangle left 0, top 0, right 100, bottom 200 becomes left
      // 0, top 500, right 200, bottom 600: the view's top-left corner is the original's
      // bottom-left.
      case 90: crop = {shown.top, h - shown.right, shown.bottom, h - shown.left}; break;
      case 180: crop = {w - shown.right, h - shown.bottom, w - shown.left, h - shown.top}; break;
      case 270: crop = {w - shown.bottom, shown.left, w - shown.top, shown.right}; break;
      default: break;
    }
  }
  // A further crop is relative to the previous one: with an origin of 100, a left edge of 20 means
  // 120 in the original.
  if (record.isCropping && (record.ptOriginX != 0 || record.ptOriginY != 0)) {
    crop.left += record.ptOriginX;
    crop.right += record.ptOriginX;
    crop.top += record.ptOriginY;
    crop.bottom += record.ptOriginY;
  }
  record.actualCropLeft = crop.left;
  record.actualCropTop = crop.top;
  record.actualCropRight = crop.right;
  record.actualCropBottom = crop.bottom;
  // The origin follows the crop's corner, ready to be added when the next crop arrives.
  record.ptOriginX = crop.left;
  record.ptOriginY = crop.top;
  record.isCropping = true;
}

void ResetTransform(ImageTransformRecord& record) {
  // Only the file paths and the original size carry over; everything else returns to the state of
  // a new record.
  ImageTransformRecord fresh;
  fresh.path = record.path;
  fresh.temporaryFile = record.temporaryFile;
  fresh.originalWidth = record.originalWidth;
  fresh.originalHeight = record.originalHeight;
  record = fresh;
}

CString TransformNoteValue(const ImageTransformRecord& record, const CString& key) {
  CString value;
  if (key == u"temp file") return record.temporaryFile;
  if (key == u"isResizing") return record.isResizing ? u"1" : u"0";
  if (key == u"isCropping") return record.isCropping ? u"1" : u"0";
  if (key == u"resizeWidthRatio") value.Format(u"%f", static_cast<double>(record.resizeWidthRatio));
  if (key == u"resizeHeightRatio") value.Format(u"%f", static_cast<double>(record.resizeHeightRatio));
  // Reached by the ratio keys too, but the lookup returns null for them, so their formatted value
  // stays.
  if (int ImageTransformRecord::*field = TransformIntegerMember(key)) value.Format(u"%d", record.*field);
  return value;
}

// More lenient than ParseTransform: each value is taken by itself, and there is no failure result.
void SetTransformNoteValue(ImageTransformRecord& record, const CString& key, const CString& value) {
  const std::string text = pl::ToUtf8(std::u16string_view(value.GetString()));
  if (key == u"temp file") {
    record.temporaryFile = value;
  } else if (key == u"isResizing") {
    // Any nonzero number sets the flag, and text without a leading number clears it.
    record.isResizing = std::atoi(text.c_str()) != 0;
  } else if (key == u"isCropping") {
    record.isCropping = std::atoi(text.c_str()) != 0;
  } else if (key == u"resizeWidthRatio") {
    // The result is ignored on purpose of the format's leniency: text that does not start with a
    // number leaves the old ratio in place.
    ReadTransformNumber(text, record.resizeWidthRatio);
  } else if (key == u"resizeHeightRatio") {
    ReadTransformNumber(text, record.resizeHeightRatio);
  } else if (int ImageTransformRecord::*field = TransformIntegerMember(key)) {
    // Reads the leading digits only, so \"12px\" gives 12 and an empty text gives 0.
    record.*field = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
  }
}
