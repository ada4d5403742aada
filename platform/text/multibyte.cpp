/*
 * Converts between byte code pages and UTF-16 by way of pl::CodePageConverter. Both directions
 * check their arguments, turn a length of -1 into a real one and open a converter for this call
 * alone, so no shift state or half character passes from one call to the next. With a target they
 * convert in one pass; without one they run the input through a stack buffer and add up the
 * lengths.
 */
#include "platform/text/multibyte.h"

#include <cstring>
#include <string_view>

#include "platform/text/code_page_converter.h"
#include "platform/text/code_page_table.h"

namespace {

bool IsUnicodeForm(int codePage) { return codePage == 65000 || codePage == 65001; }

}  // namespace

UINT GetACP() { return 1252; }

UINT GetOEMCP() { return 437; }

// The values 0 to 3 stand for a system setting and not for an encoding, so they are refused here
// although the converters accept CP_ACP.
BOOL IsValidCodePage(UINT codePage) { return codePage > CP_THREAD_ACP && pl::FindCodePageEntry(codePage) != nullptr; }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR target,
                        int targetCapacity) {
  if (!source || sourceLength == 0 || sourceLength < -1 || targetCapacity < 0 || (targetCapacity > 0 && !target))
    return 0;
  const size_t length = sourceLength == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceLength);
  pl::CodePageConverter converter(codePage);
  if (!converter) return 0;
  converter.SetStrict((flags & MB_ERR_INVALID_CHARS) != 0);
  std::string_view input(source, length);
  if (targetCapacity > 0) {
    const auto progress = converter.Decode(input, target, static_cast<size_t>(targetCapacity), true);
    // A partial result counts as failure, though the target may already have been written to.
    return progress.full || progress.invalid ? 0 : static_cast<int>(progress.written);
  }
  size_t needed = 0;
  char16_t scratch[1024];
  // One converter serves all passes, so its state carries on where the buffer filled up. For 3000
  // ASCII bytes the passes add 1024, 1024 and 952.
  for (;;) {
    const auto progress = converter.Decode(input, scratch, std::size(scratch), true);
    if (progress.invalid) return 0;
    needed += progress.written;
    input.remove_prefix(progress.read);
    if (!progress.full) return static_cast<int>(needed);
  }
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR target, int targetCapacity,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
  // Cleared first, so that a failing call leaves FALSE.
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  if (!source || sourceLength == 0 || sourceLength < -1 || targetCapacity < 0 || (targetCapacity > 0 && !target))
    return 0;
  const size_t length =
      sourceLength == -1 ? std::char_traits<char16_t>::length(source) + 1 : static_cast<size_t>(sourceLength);
  pl::CodePageConverter converter(codePage);
  if (!converter) return 0;
  // The converter's own number is tested because the argument may be a placeholder such as CP_ACP.
  const int resolved = converter.CodePage();
  // The Unicode forms can encode everything: there is no default character.
  if (IsUnicodeForm(resolved) && (defaultChar || usedDefaultChar)) return 0;
  // Just the first byte of the default character is used.
  if (defaultChar && !converter.SetSubstitute(std::string_view(defaultChar, 1))) return 0;
  converter.SetStrict((flags & WC_ERR_INVALID_CHARS) != 0);
  std::u16string_view input(source, length);
  bool substituted = false;
  int result = 0;
  if (targetCapacity > 0) {
    const auto progress = converter.Encode(input, target, static_cast<size_t>(targetCapacity), true);
    substituted = progress.substituted;
    result = progress.full || progress.invalid ? 0 : static_cast<int>(progress.written);
  } else {
    size_t needed = 0;
    char scratch[2048];
    for (;;) {
      const auto progress = converter.Encode(input, scratch, sizeof(scratch), true);
      if (progress.invalid) return 0;
      // Each pass reports its own substitutions, so they are gathered here.
      substituted = substituted || progress.substituted;
      needed += progress.written;
      input.remove_prefix(progress.read);
      if (!progress.full) break;
    }
    result = static_cast<int>(needed);
  }
  if (usedDefaultChar) *usedDefaultChar = substituted ? TRUE : FALSE;
  return result;
}
