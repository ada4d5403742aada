#include "foundation/crypto/random_hex.h"

#include <random>

CString RandomHexString(int count) {
  static std::mt19937 generator{std::random_device{}()};
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  CString text;
  for (int i = 0; i < count; ++i) text += kDigits[generator() % 16];
  return text;
}
