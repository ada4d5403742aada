// The manipulator's operations that reach beyond one picture file: the
// undoable page edits, making a picture editable, saving resized copies and
// the program's one instance.
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/files/file_url_paths.h"
#include "images/edit/manipulator/image_manipulator_real.h"
#include "images/edit/manipulator/original_copies.h"
#include "images/edit/pixels/imaging_engine.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"

namespace {

// Not owned here. It has to be installed before the first GetImageManipulator call, which
// dereferences it.
ImageManipulatorHost* gImageManipulatorHost = nullptr;

bool IsFileAddress(const CString& address) { return address.Left(5).CompareNoCase(u"file:") == 0; }

// The path part of an address, without its query or fragment.
CString AddressPathPart(const CString& address) {
  // The cut falls at whichever mark comes first, and an address with neither stays whole. In
  // "pic.png?v=2#top" the marks are at 7 and 11, so the first 7 characters, "pic.png", remain.
  int end = address.GetLength();
  for (const char16_t mark : {u'?', u'#'}) {
    const int at = address.Find(mark);
    if (at >= 0 && at < end) end = at;
  }
  return address.Left(end);
}

bool HasExtensionOf(const CString& address, std::initializer_list<const char16_t*> extensions) {
  const CString extension = PathExtension(AddressPathPart(address));
  for (const char16_t* candidate : extensions)
    if (extension.CompareNoCase(candidate) == 0) return true;
  return false;
}

// ".jpe" is not in this list, so PrepareImageForEditing gives such a picture a JPEG sibling, as it
// does a PNG.
bool IsWrittenAsIs(const CString& path) { return HasExtensionOf(path, {u".jpg", u".jpeg", u".gif"}); }

CString AddressPath(const CString& address) {
  if (!IsFileAddress(address)) return address;
  CString path;
  FileURLToPath(address, path);
  return path;
}

// Reads a leading number the way strtol does: "120px" gives 120, and text that starts with no
// number gives 0.
int DecimalOf(const CString& text) {
  return static_cast<int>(std::strtol(pl::ToUtf8(std::u16string_view(text.GetString())).c_str(), nullptr, 10));
}

void AppendScriptLiteral(CString& out, const CString& text) {
  out += u'"';
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'"': out += u"\\\""; break;
      case u'\'': out += u"\\'"; break;
      case u'\\': out += u"\\\\"; break;
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      case u'\t': out += u"\\t"; break;
      default:
        if (c < 0x20 || c == u'<' || c == 0x2028 || c == 0x2029) {
          CString escape;
          escape.Format(u"\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += u'"';
}

}  // namespace

bool IsEditableImageAddress(const CString& src) {
  return !src.IsEmpty() && HasExtensionOf(src, {u".jpg", u".jpeg", u".gif", u".png", u".jpe"});
}

// PerformImageEdit builds two of these lines for one edit, from the transform before it and the
// transform after it.
CString ImageTransformScriptLine(const CString& transform, const CString& src) {
  CString line = u"tl.getDocumentDOM().SetAndApplyImageTransform (";
  AppendScriptLiteral(line, transform);
  line += u", ";
  AppendScriptLiteral(line, src);
  line += u");";
  return line;
}

void InstallImageManipulatorHost(ImageManipulatorHost* host) { gImageManipulatorHost = host; }

// The instance is made on the first call and never deleted. It keeps a reference to the host
// installed at that moment, so a host installed later does not reach it.
ImageManipulator& GetImageManipulator() {
  static ImageManipulatorReal* manipulator = new ImageManipulatorReal(*gImageManipulatorHost);
  return *manipulator;
}

// On true, out is the address to edit, and changed tells the caller that it differs from src. The
// updateSrc flag matters only to the host's branch; a file address is handled here without
// touching the page.
bool ImageManipulatorReal::PrepareImageForEditing(const CString& src, CorvelDoc* page, CString& out, bool prompt,
                                                  bool& changed, bool updateSrc) {
  changed = false;
  if (prompt && host_.RefusesOfflineEdit()) return false;
  if (src.IsEmpty()) return false;
  out = src;
  if (!IsFileAddress(src)) return host_.PrepareSiteImage(page, src, prompt, updateSrc, out, changed);
  const CString path = AddressPath(src);
  if (IsWrittenAsIs(path)) return true;
  // Pictures are written as JPEG or GIF: another kind is edited as a JPEG
  // beside it, never over a different file of that name.
  const CString copy = FreeJpegSibling(path);
  // The copy holds the source's bytes under the JPEG name until the first edit saves over it. With
  // no free name or a failed copy, out stays the source address and changed stays false.
  if (!copy.IsEmpty() && CopyFileW(path, copy, FALSE)) {
    PathToFileURL(copy, out);
    changed = true;
  }
  return true;
}

// More than a query: it runs the real preparation with updateSrc on, so it can create the JPEG
// copy and let the host change the page's reference. The prepared address itself is dropped.
bool ImageManipulatorReal::CanEditImage(const CString& src, CorvelDoc* page) {
  CString address;
  bool changed = false;
  return PrepareImageForEditing(src, page, address, false, changed, true);
}

void ImageManipulatorReal::PerformImageEdit(int opcode, CorvelDoc* page, const CString& a, const CString& b,
                                            const RECT& crop, int degrees, int brightness, int contrast, int sharpen) {
  CString src = host_.SelectedImageSrc(page);
  if (src.IsEmpty()) return;
  CString address;
  bool changed = false;
  if (!PrepareImageForEditing(src, page, address, false, changed, false)) return;
  // From here on the edit, both transform strings and the undo record must all name the prepared
  // picture, not the one first selected.
  if (changed) src = address;
  // Has to be read before the switch, because the edit changes the record in place. A picture with
  // no record yet yields the transform of a default record.
  const CString before = GetTransformString(page, src);
  switch (opcode) {
    case kImageEditCrop: CropImage(page, src, crop); break;
    // The order flips here: this method takes brightness first, SetContrastAndBrightness takes
    // contrast first.
    case kImageEditBrightnessContrast: SetContrastAndBrightness(page, src, contrast, brightness); break;
    case kImageEditSharpen: SetSharpen(page, src, sharpen); break;
    case kImageEditRotate: RotateImage(page, src, degrees); break;
    case kImageEditResample: ResampleImage(page, src, DecimalOf(a), DecimalOf(b)); break;
    // An unknown opcode leaves before anything is recorded, so no undo step appears for it.
    default: return;
  }
  const CString after = GetTransformString(page, src);
  // Crop, rotate and resample count as size changing; the other two opcodes alter pixel values
  // only.
  const bool sizeChanging = opcode != kImageEditBrightnessContrast && opcode != kImageEditSharpen;
  host_.RecordImageEdit(page, opcode, ImageTransformScriptLine(before, src), ImageTransformScriptLine(after, src), src,
                        sizeChanging);
}

// Width and height travel as text in a and b, and PerformImageEdit turns them into numbers with
// DecimalOf.
void ImageManipulatorReal::PerformResample(CorvelDoc* page, const CString& width, const CString& height) {
  PerformImageEdit(kImageEditResample, page, width, height, RECT{}, 0, 0, 0, 0);
}

void ImageManipulatorReal::PerformCrop(CorvelDoc* page, const RECT& crop) {
  PerformImageEdit(kImageEditCrop, page, {}, {}, crop, 0, 0, 0, 0);
}

void ImageManipulatorReal::PerformRotate(CorvelDoc* page, int degrees) {
  PerformImageEdit(kImageEditRotate, page, {}, {}, RECT{}, degrees, 0, 0, 0);
}

void ImageManipulatorReal::PerformBrightnessContrast(CorvelDoc* page, int brightness, int contrast) {
  PerformImageEdit(kImageEditBrightnessContrast, page, {}, {}, RECT{}, 0, brightness, contrast, 0);
}

void ImageManipulatorReal::PerformSharpen(CorvelDoc* page, int amount) {
  PerformImageEdit(kImageEditSharpen, page, {}, {}, RECT{}, 0, 0, 0, amount);
}

// Works straight from source to destination, with no record, no kept original and no undo step. A
// source that fails to load returns false before the destination is touched.
bool ImageManipulatorReal::ResizeAndSave(const CString& source, const CString& destination, int width, int height,
                                         int quality) {
  host_.ShowOptionalWarning(u"imageToolbar/autoresizeWarning", u"imageToolbar/autoresizeWarning");
  const CString target = AddressPath(destination);
  if (!HasExtensionOf(target, {u".jpg", u".jpeg", u".jpe", u".gif", u".png", u".bmp"})) return false;
  ImagingEngine engine;
  if (engine.Load(AddressPath(source)) != 0 || !engine.CanWrite()) return false;
  // The name of the target is kept whatever is written into it: a target "small.png" receives JPEG
  // data under that name.
  const CString extension = IsWrittenAsIs(target) ? PathExtension(target) : CString(u".jpg");
  // A zero or negative side skips resampling, so the picture is saved at its own size.
  if (width > 0 && height > 0) engine.Resample(width, height);
  // A negative quality means none was given; it and 100 both use the engine's plain Save.
  const int written = quality < 0 || quality == 100 ? engine.Save(target, extension)
                                                    : engine.SaveWithQuality(target, extension, quality);
  if (written != 0) return false;
  host_.ReloadEverywhere(target);
  return true;
}

// Tests by really loading the picture. When the file is missing, the host is asked for a copy:
// with an empty path that copy is examined where it lies, otherwise it is first copied to the
// path, so a check can create the file.
bool ImageManipulatorReal::CheckImage(const CString& path, const CString& address) {
  CString local = path;
  if (local.IsEmpty() || !OriginalFileExists(local)) {
    CString copy;
    if (host_.FetchLocalCopy(address, copy)) {
      if (local.IsEmpty())
        local = copy;
      else
        CopyFileW(copy, local, FALSE);
    }
  }
  // Looked up again because the fetch or the copy above may have failed.
  if (local.IsEmpty() || !OriginalFileExists(local)) return false;
  ImagingEngine engine;
  return engine.Load(local) == 0 && engine.CanWrite();
}
