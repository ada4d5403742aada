// Collatrix: locale-aware comparison of two texts for scripts.
#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "extlibs/frame/extension_frame.h"

namespace {

// The user's locale for comparing texts, as the environment names it
// (LC_ALL, then LC_COLLATE, then LANG); the root locale's collation when none
// is named or the name is the C locale's, which would compare code points.
icu::Locale CollationLocale() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    const std::string name(value, std::strcspn(value, ".@"));
    if (name == "C" || name == "POSIX") break;
    const icu::Locale locale = icu::Locale::createCanonical(name.c_str());
    if (!locale.isBogus()) return locale;
  }
  return icu::Locale::getRoot();
}

// -1, 0 or 1 by the collation of the user's locale; 0 when it cannot be
// made or fails.
int Collate(const char* first, std::size_t firstLength, const char* second, std::size_t secondLength) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(CollationLocale(), status));
  if (U_FAILURE(status)) return 0;
  const UCollationResult order =
      collator->compareUTF8(icu::StringPiece(first, static_cast<int32_t>(firstLength)),
                            icu::StringPiece(second, static_cast<int32_t>(secondLength)), status);
  if (U_FAILURE(status)) return 0;
  return order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
}

int CompareString(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  const QVExtensionHostTable& host = extlib::Host();
  if (argc != 2 || !host.QV_ValueToNarrowString) return 0;
  std::size_t firstLength = 0;
  std::size_t secondLength = 0;
  const char* first = host.QV_ValueToNarrowString(cx, argv[0], &firstLength);
  const char* second = host.QV_ValueToNarrowString(cx, argv[1], &secondLength);
  if (!first || !second) return 0;
  *rval = QVIntegerValue(Collate(first, firstLength, second, secondLength));
  return 1;
}

constexpr extlib::NativeSpec kNatives[] = {{"compareString", CompareString, 2}};

}  // namespace

QV_EXTENSION_EXPORT int QV_InitWrapper(const QVExtensionHostTable* table, std::size_t size) {
  extlib::CopyHostTable(table, size, kQVHostTableSlots);
  return extlib::RegisterNatives(kNatives);
}
