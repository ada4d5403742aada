/*
 * Builds device modes and keeps their public fields and private part in step. A block starts from
 * the stored preferences or from an application's input; a next-paper file may then overwrite the
 * public paper fields, and those are folded into the private part last. Both merges first check
 * sizes and signature and leave a block that fails untouched. The public part measures paper in
 * tenths of a millimetre and the private part in thousandths, hence the factor 100.
 */
#include "printer/support/devmode/private_devmode.h"

#include <algorithm>
#include <cstring>

#include "printer/driver/base/number_text.h"
#include "printer/driver/base/spool_folder.h"
#include "printer/support/devmode/paper_table.h"
#include "printer/support/devmode/printer_preferences.h"

namespace {

constexpr char16_t kDefaultDeviceName[] = u"Orvanel Skellion";
// The name field holds 32 characters; the last stays the zero terminator.
constexpr std::size_t kDeviceNameLimit = 31;

// Taken when a block is built by default; the spooler tells blocks apart by it.
std::uint32_t g_devModeSequence = 0;

// Zero counts as custom too: a default block built from a stored custom size leaves dmPaperSize at
// 0.
bool IsCustomPaper(short id) { return id == 0 || id == kCustomPaperId; }

// The next-paper file's size into the public fields; false without one.
bool ApplyNextPaperFile(DEVMODEW& dm) {
  std::uint32_t orientation = 0, paperId = 0, width = 0, height = 0;
  if (!GrendakBase::ReadNextPaperFile(orientation, paperId, width, height)) return false;
  dm.dmPaperSize = static_cast<short>(paperId);
  dm.dmOrientation = static_cast<short>(orientation);
  dm.dmPaperWidth = static_cast<short>(width / 100);
  dm.dmPaperLength = static_cast<short>(height / 100);
  // Setting all four bits makes a following MergePublicIntoPrivate take the file's paper even if
  // the application flagged none of them.
  dm.dmFields |= kDmPaperFields;
  return true;
}

// Without the orientation bit the pair stays as it is; with it, any value other than portrait puts
// the longer side first.
void OrderByOrientation(const DEVMODEW& dm, std::uint32_t& width, std::uint32_t& height) {
  if (dm.dmFields & DM_ORIENTATION) OrderPair(width, height, dm.dmOrientation == DMORIENT_PORTRAIT);
}

}  // namespace

const PrivateDevMode* PrivatePartOf(const DEVMODEW* dm, std::size_t length) {
  // The length is tested before dmSize is read, so a short block is not read past its end. The
  // sizes must match exactly because the private part is looked for at byte 220.
  if (!dm || length < sizeof(SkellionDevMode) || dm->dmSize != kPublicDevModeSize ||
      dm->dmDriverExtra != kPrivateDevModeSize)
    return nullptr;
  const auto* extra = reinterpret_cast<const PrivateDevMode*>(reinterpret_cast<const BYTE*>(dm) + kPublicDevModeSize);
  return extra->signature == kPrivateDevModeSignature ? extra : nullptr;
}

PrivateDevMode* PrivatePartOf(DEVMODEW* dm, std::size_t length) {
  return const_cast<PrivateDevMode*>(PrivatePartOf(static_cast<const DEVMODEW*>(dm), length));
}

bool MergePublicIntoPrivate(SkellionDevMode& block) {
  PrivateDevMode* p = PrivatePartOf(&block.dm, sizeof block);
  if (!p) return false;
  const DEVMODEW& dm = block.dm;
  // Orientation alone turns the current page: 215900 by 279400 becomes 279400 by 215900 for
  // landscape.
  if (dm.dmFields & DM_ORIENTATION) {
    p->orientation = static_cast<std::uint32_t>(dm.dmOrientation);
    OrderPair(p->pageWidth, p->pageHeight, dm.dmOrientation == DMORIENT_PORTRAIT);
  }
  // Zero and negative qualities are no dots per inch and leave the resolution alone; 2400 is cut
  // to 1200. The vertical resolution comes second and wins when both are flagged.
  if ((dm.dmFields & kDmPrintQuality) && dm.dmPrintQuality > 0)
    p->resolution = std::min<std::uint32_t>(static_cast<std::uint32_t>(dm.dmPrintQuality), kMaxResolution);
  if ((dm.dmFields & kDmYResolution) && dm.dmYResolution > 0)
    p->resolution = std::min<std::uint32_t>(static_cast<std::uint32_t>(dm.dmYResolution), kMaxResolution);
  if (dm.dmFields & DM_PAPERSIZE) {
    if (!IsCustomPaper(dm.dmPaperSize)) {
      // An id that isn't in the table keeps the previous paper and page size.
      if (const PaperEntry* paper = FindPaper(dm.dmPaperSize)) {
        p->paperId = static_cast<std::uint32_t>(paper->id);
        p->pageWidth = paper->width;
        p->pageHeight = paper->height;
        // The table's size has just replaced the page turned above, so it is ordered again: A4
        // landscape ends as 297000 by 210000.
        OrderByOrientation(dm, p->pageWidth, p->pageHeight);
      }
    } else {
      // A custom id alone brings back the remembered custom size; flagged measures replace it in
      // the next step.
      OrderByOrientation(dm, p->customWidth, p->customHeight);
      p->pageWidth = p->customWidth;
      p->pageHeight = p->customHeight;
      p->paperId = kCustomPaperId;
    }
  }
  // For a listed paper the public measures are ignored and the table's size stands. Custom 1000 by
  // 500 in portrait becomes 50000 by 100000.
  if ((dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) && IsCustomPaper(dm.dmPaperSize)) {
    p->customWidth = static_cast<std::uint32_t>(dm.dmPaperWidth) * 100;
    p->customHeight = static_cast<std::uint32_t>(dm.dmPaperLength) * 100;
    OrderByOrientation(dm, p->customWidth, p->customHeight);
    p->pageWidth = p->customWidth;
    p->pageHeight = p->customHeight;
    p->paperId = kCustomPaperId;
  }
  return true;
}

bool MergePrivateIntoPublic(SkellionDevMode& block) {
  const PrivateDevMode* p = PrivatePartOf(&block.dm, sizeof block);
  if (!p) return false;
  DEVMODEW& dm = block.dm;
  // Orientation comes from the page's shape, not from the private orientation field; a square page
  // is portrait.
  dm.dmOrientation = p->pageHeight < p->pageWidth ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm.dmPrintQuality = static_cast<short>(p->resolution);
  dm.dmYResolution = static_cast<short>(p->resolution);
  // The shorter side goes out as the width and dmOrientation carries the turn: 300000 by 120000
  // gives 1200 and 3000, landscape.
  dm.dmPaperWidth = static_cast<short>(std::min(p->pageWidth, p->pageHeight) / 100);
  dm.dmPaperLength = static_cast<short>(std::max(p->pageWidth, p->pageHeight) / 100);
  dm.dmPaperSize = static_cast<short>(p->paperId);
  return true;
}

void BuildDefaultDevMode(const char16_t* deviceName, SkellionDevMode& out) {
  std::memset(&out, 0, sizeof out);
  DEVMODEW& dm = out.dm;
  PrivateDevMode& p = out.extra;
  const char16_t* name = deviceName ? deviceName : kDefaultDeviceName;
  for (std::size_t i = 0; i < kDeviceNameLimit && name[i]; ++i) dm.dmDeviceName[i] = name[i];
  dm.dmSpecVersion = 0x0401;
  dm.dmDriverVersion = 0x4001;
  dm.dmSize = kPublicDevModeSize;
  dm.dmDriverExtra = kPrivateDevModeSize;
  dm.dmFields = kDmPaperFields | kDmDefaultSource | kDmColor | kDmTtOption | kDmDitherType;
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmDefaultSource = 7;
  dm.dmColor = 2;
  dm.dmDuplex = 1;
  dm.dmTTOption = 3;
  dm.dmCollate = 0;
  dm.dmDitherType = 3;
  // Needed before the merge at the end, which rejects a block without the signature.
  p.signature = kPrivateDevModeSignature;

  DWORD width = 0, height = 0, paperId = 0;
  const bool sizesStored =
      ReadPrinterPreferences(nullptr, &width, &height, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Id, width and height count as one setting: if one of them is missing, a stored id is dropped
  // and the country decides.
  if (!ReadPrinterPreferences(nullptr, nullptr, nullptr, &paperId, nullptr, nullptr, nullptr, nullptr) || !sizesStored)
    paperId = DefaultPaperIsA4() ? DMPAPER_A4 : DMPAPER_LETTER;
  p.paperId = paperId;
  if (paperId != kCustomPaperId) {
    // A listed id overrides the stored measures, so id 4 stored with 1 by 1 still gives 431800 by
    // 279400. A stored custom id skips this and keeps its measures; an unlisted one becomes a
    // custom page of 1000 by 1000.
    if (const PaperEntry* paper = FindPaper(static_cast<std::int32_t>(paperId))) {
      dm.dmPaperSize = paper->id;
      width = paper->width;
      height = paper->height;
    } else {
      dm.dmPaperSize = kCustomPaperId;
      p.paperId = kCustomPaperId;
      width = 1000;
      height = 1000;
    }
  }
  p.pageWidth = width;
  p.pageHeight = height;
  dm.dmPaperWidth = static_cast<short>(std::min(width, height) / 100);
  dm.dmPaperLength = static_cast<short>(std::max(width, height) / 100);
  dm.dmOrientation = width > height ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;

  // The answer can be ignored because missing values arrive as defaults, 300 dots per inch among
  // them.
  ReadPrinterPreferences(&p.resolution, nullptr, nullptr, nullptr, &p.customWidth, &p.customHeight, &p.customUnit,
                         &p.orientation);
  dm.dmPrintQuality = static_cast<short>(p.resolution);
  p.sequence = g_devModeSequence++;
  if (ApplyNextPaperFile(dm)) MergePublicIntoPrivate(out);
}

bool MergeInputDevMode(const DEVMODEW* input, std::size_t length, SkellionDevMode* out) {
  if (!out) return false;
  if (!input) {
    BuildDefaultDevMode(nullptr, *out);
    return true;
  }
  if (length < kPublicDevModeSize) return false;
  const std::size_t declared = std::size_t{input->dmSize} + input->dmDriverExtra;
  // A total of 260 is not enough: 216 plus 44 adds up to it too, but its private part would start
  // at the wrong byte.
  if (declared == sizeof(SkellionDevMode) && length >= declared && input->dmSize == kPublicDevModeSize) {
    std::memcpy(out, input, sizeof *out);
  } else if (declared >= kPublicDevModeSize) {
    // The default goes in first so that the private part holds the user's preferences; the copy
    // then covers public bytes only.
    BuildDefaultDevMode(nullptr, *out);
    // An application's shorter public part keeps the default's tail.
    std::memcpy(&out->dm, input, std::min<std::size_t>(input->dmSize, kPublicDevModeSize));
    // The copy brought the input's own sizes along; left in place, they would make the merge below
    // refuse the block.
    out->dm.dmSize = kPublicDevModeSize;
    out->dm.dmDriverExtra = kPrivateDevModeSize;
  } else {
    return false;
  }
  // Applied after the input's public part was copied in, so the file's paper wins over the
  // application's, and before the merge, which carries it into the private part.
  ApplyNextPaperFile(out->dm);
  MergePublicIntoPrivate(*out);
  return true;
}
