/*
 * Answers a program's questions about paper by walking the printer's forms and then adding the
 * custom size from the block's private part. Both answers read the forms afresh and treat a form's
 * position plus one as its paper id. The list keeps forms that have a name, the extent those with
 * a standard paper's id. Sizes come in thousandths of a millimetre and leave in tenths.
 */
#include "printer/support/ui/paper_capabilities.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "printer/support/devmode/paper_table.h"
#include "printer/support/ui/custom_size_text.h"
#include "printer/support/ui/paper_names.h"
#include "printer/support/ui/ui_resources.h"

namespace {

constexpr unsigned kInchSizeNameId = 163, kMillimetreSizeNameId = 164;
// The largest signed 16-bit value, since each side must fit one half of the answer.
constexpr LONG kExtentLimit = 32767;

// The printer's forms in its order; false when they cannot be read.
bool ReadForms(HANDLE printer, std::vector<FORM_INFO_1W>& forms, std::vector<BYTE>& storage) {
  DWORD needed = 0, count = 0;
  // This call has no buffer and serves to learn the size needed; zero means there is nothing to
  // read.
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  storage.assign(needed, 0);
  if (!EnumFormsW(printer, 1, storage.data(), needed, &needed, &count)) return false;
  forms.resize(count);
  // The copied records still point to names inside `storage`, so the caller must keep both vectors
  // together.
  std::memcpy(forms.data(), storage.data(), count * sizeof(FORM_INFO_1W));
  return true;
}

bool IsStandardPaperId(DWORD id) {
  for (int index = 0; index < kStandardPaperCount; ++index)
    if (static_cast<DWORD>(GetStandardPaper(index, nullptr, nullptr)) == id) return true;
  return false;
}

std::u16string CustomPaperName(const PrivateDevMode& extra) {
  const bool millimetres = extra.customUnit != 0;
  const std::u16string format = LoadUiString(millimetres ? kMillimetreSizeNameId : kInchSizeNameId, 64);
  // The shorter side is named first whichever way the page is turned, as in 4 x 6 for a landscape
  // 6 by 4.
  const std::uint32_t smaller = std::min(extra.customWidth, extra.customHeight);
  const std::uint32_t larger = std::max(extra.customWidth, extra.customHeight);
  return FormatTwoSides(format, RoundedSide(smaller, millimetres), RoundedSide(larger, millimetres));
}

// Writes one paper's entry of the list asked for at position `index`.
void WritePaper(WORD capability, void* output, DWORD index, WORD id, LONG width, LONG height,
                const std::u16string& name) {
  // Without an output the caller wants the count alone.
  if (!output) return;
  if (capability == DC_PAPERS) {
    static_cast<WORD*>(output)[index] = id;
  } else if (capability == DC_PAPERSIZE) {
    // Two values for each paper: the one at index 3 fills places 6 and 7.
    static_cast<LONG*>(output)[index * 2] = width;
    static_cast<LONG*>(output)[index * 2 + 1] = height;
  } else {
    char16_t* slot = static_cast<char16_t*>(output) + index * kPaperNameChars;
    // One character is held back so that a long name is cut and still ends in a zero.
    const std::size_t length = name.copy(slot, kPaperNameChars - 1);
    slot[length] = u'\0';
  }
}

}  // namespace

DWORD AnswerPaperList(HANDLE printer, WORD capability, void* output, const SkellionDevMode& block) {
  std::vector<FORM_INFO_1W> forms;
  std::vector<BYTE> storage;
  if (!ReadForms(printer, forms, storage)) return static_cast<DWORD>(-1);
  DWORD count = 0;
  for (std::size_t position = 0; position < forms.size(); ++position) {
    const auto id = static_cast<std::int32_t>(position + 1);
    const char16_t* name = GetPaperName(id);
    // A skipped form does not advance the count, so the list has no gaps and an index means the
    // same paper in all three lists.
    if (!name) continue;
    // From thousandths to tenths of a millimetre: 210000 becomes 2100.
    WritePaper(capability, output, count++, static_cast<WORD>(id), forms[position].Size.cx / 100,
               forms[position].Size.cy / 100, name);
  }
  if (const PrivateDevMode* extra = PrivatePartOf(&block.dm, sizeof block)) {
    const std::uint32_t smaller = std::min(extra->customWidth, extra->customHeight);
    const std::uint32_t larger = std::max(extra->customWidth, extra->customHeight);
    // The name is built for the name list alone, as it needs a text from the resources.
    WritePaper(capability, output, count++, static_cast<WORD>(kCustomPaperId), static_cast<LONG>(smaller / 100),
               static_cast<LONG>(larger / 100), capability == DC_PAPERNAMES ? CustomPaperName(*extra) : u"");
  }
  return count;
}

DWORD AnswerPaperExtent(HANDLE printer, WORD capability, const SkellionDevMode& block) {
  std::vector<FORM_INFO_1W> forms;
  std::vector<BYTE> storage;
  if (!ReadForms(printer, forms, storage)) return static_cast<DWORD>(-1);
  const bool smallest = capability == DC_MINEXTENT;
  // Starts at the far end, so the first paper taken replaces it.
  const LONG start = smallest ? std::numeric_limits<LONG>::max() : 0;
  LONG width = start, height = start;
  const auto take = [&](LONG w, LONG h) {
    // The sides are compared apart, so the answer can join the width of one paper with the height
    // of another.
    width = smallest ? std::min(width, w) : std::max(width, w);
    height = smallest ? std::min(height, h) : std::max(height, h);
  };
  for (std::size_t position = 0; position < forms.size(); ++position)
    if (IsStandardPaperId(static_cast<DWORD>(position + 1))) take(forms[position].Size.cx, forms[position].Size.cy);
  if (const PrivateDevMode* extra = PrivatePartOf(&block.dm, sizeof block))
    take(static_cast<LONG>(std::min(extra->customWidth, extra->customHeight)),
         static_cast<LONG>(std::max(extra->customWidth, extra->customHeight)));
  // Cut after the division: a side of 3276800 or more gives 32767.
  const auto low = static_cast<DWORD>(std::min(width / 100, kExtentLimit));
  const auto high = static_cast<DWORD>(std::min(height / 100, kExtentLimit));
  return low | (high << 16);
}
