/*
 * Thin helpers over system text and window calls; the prefix test settles null and short input
 * itself before it hands views of equal length to the library comparison.
 */
#include "shell/controls/shared/small_services.h"

#include <string>
#include <string_view>

#include "platform/afx/wnd.h"
#include "platform/base/strings/starts_with_no_case.h"
#include "platform/text/multibyte.h"

namespace {
constexpr DWORD kCompositeCheckSeparateCharacters = 0x220;  // WC_COMPOSITECHECK | WC_SEPCHARS
}  // namespace

// With an explicit length that leaves out the terminator, the output is not terminated either, so
// callers must use the returned count.
int WideToOem(const char16_t* text, int length, char* out, int outSize) {
  return ::WideCharToMultiByte(CP_OEMCP, kCompositeCheckSeparateCharacters, text, length, out, outSize, nullptr,
                               nullptr);
}

int GetWindowStyleByte(CWnd* window) {
  if (!window || !window->m_hWnd) return 0;
  return static_cast<int>(::GetWindowLongPtrW(window->m_hWnd, GWL_STYLE) & 0xFF);
}

bool StartsWithNoCase(const char16_t* text, const char16_t* end, const char16_t* prefix) {
  const std::u16string_view wanted = prefix ? std::u16string_view(prefix) : std::u16string_view();
  // The order check comes before the cast, which would turn a negative distance into a huge size.
  if (!text || end < text || static_cast<size_t>(end - text) < wanted.size()) return wanted.empty();
  return pl::StartsWithNoCase(std::u16string_view(text, wanted.size()), wanted);
}
