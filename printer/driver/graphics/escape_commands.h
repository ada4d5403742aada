// The text commands printing applications send through the PASSTHROUGH
// escape: their framing (hexadecimal digits behind a header, in one or more
// pieces, as UTF-16 or 8-bit characters), the command table, and what
// commands sent between jobs leave for the next one. That state is the
// process's and is locked: the program prints from more than one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/ddi/ddi.h"
#include "printer/driver/document/page_types.h"

class DeviceClass;

inline constexpr ULONG kEscapeQuerySupport = 8;
inline constexpr ULONG kEscapePassthrough = 19;

// The command being gathered on one device.
struct PassthroughAccumulator {
  std::u16string gathered;     // hexadecimal digits
  std::uint32_t declared = 0;  // 0: nothing is being gathered
  bool wide = false;
};

ULONG RunEscape(PassthroughAccumulator& accumulator, DeviceClass& device, ULONG escape, ULONG inSize, const void* in);
// One piece of a PASSTHROUGH escape: count and data.
void TakePassthroughPiece(PassthroughAccumulator& accumulator, DeviceClass& device, const BYTE* in, ULONG inSize);
bool ParsePassthroughCommand(DeviceClass& device, const std::u16string& text);
// Each group of four digits becomes one code unit.
std::u16string DecodeHexText(const char16_t* digits, std::size_t units);
bool ParseRectFraction(const std::u16string& text, const DeviceClass& device, IntEdgeRect& rect, std::size_t& consumed);

bool GetOverridePaperSize(std::uint32_t& width, std::uint32_t& height);
void ClearPendingEscapeState();
// The pending source title, consumed; empty when none or empty.
std::u16string TakePendingSourceTitle();
// The end of a document: active notes and pending title dropped.
void DropDocumentEscapes();
// At every page start: page 0 promotes the pending notes; the notes of this
// page run on the device.
void RunDelayedMetaNotes(DeviceClass& device, std::uint32_t pageIndex);
