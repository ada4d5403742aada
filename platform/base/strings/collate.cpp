/*
 * Orders two texts by ICU collation, given as UTF-16 or directly as UTF-8, and reduces the result
 * to -1, 0 or 1. Both entry points share two collators opened on first use, and fall back to plain
 * unit or byte order when none could be opened.
 */
#include "platform/base/strings/collate.h"

#include <unicode/ucol.h>

#include <cstdint>
#include <memory>

namespace pl {
namespace {

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

CollatorPtr OpenCollator(UColAttributeValue strength) {
  UErrorCode status = U_ZERO_ERROR;
  CollatorPtr collator(ucol_open("", &status));
  if (U_FAILURE(status)) return nullptr;
  ucol_setStrength(collator.get(), strength);
  return collator;
}

// Opening a collator is costly; one of each kind serves every thread, as
// comparing through a shared collator is safe.
const UCollator* GetCollator(bool ignore_case) {
  // Static initialisation runs once even with several threads calling; a failed open is kept as
  // null and not retried. Tertiary strength tells case apart, while secondary ignores case but
  // still separates accents.
  static const CollatorPtr exact = OpenCollator(UCOL_TERTIARY);
  static const CollatorPtr folded = OpenCollator(UCOL_SECONDARY);
  return ignore_case ? folded.get() : exact.get();
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

int Collate(std::u16string_view a, std::u16string_view b, bool ignore_case) {
  const UCollator* collator = GetCollator(ignore_case);
  if (!collator) return Sign(a.compare(b));
  return Sign(
      ucol_strcoll(collator, a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size())));
}

int CollateUtf8(std::string_view a, std::string_view b, bool ignore_case) {
  const UCollator* collator = GetCollator(ignore_case);
  if (!collator) return Sign(a.compare(b));
  UErrorCode status = U_ZERO_ERROR;
  const int result = ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                      static_cast<int32_t>(b.size()), &status);
  // Only the UTF-8 call reports a status, so only here can a single comparison fall back.
  return U_FAILURE(status) ? Sign(a.compare(b)) : Sign(result);
}

}  // namespace pl
