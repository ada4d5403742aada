/*
 * Reads the font menu's entries from the settings, or from numbered texts when none are stored,
 * and writes them back as a whole.
 */
#include "shell/app/frames/managers/font_menu.h"

#include <algorithm>
#include <cwchar>

#include "platform/reg/hive.h"

namespace {

constexpr const char16_t* kFontMenuGroup = u"Font Menu";

CString ItemName(int number) {
  CString name;
  name.Format(u"Item%02d", number);
  return name;
}

}  // namespace

std::vector<CString> ReadFontMenu(const pl::Profile& profile, const NumberedText& text) {
  std::vector<CString> items;
  // Reading stops at the first missing or empty item, so entries after a gap are not seen.
  for (int number = 1;; ++number) {
    const CString item = profile.GetProfileString(kFontMenuGroup, ItemName(number), u"");
    if (item.IsEmpty()) break;
    items.push_back(item);
  }
  if (!items.empty()) return items;
  const CString countText = text(kFontMenuCountText);
  // Takes the leading digits only. The cap of 1000 at each step keeps a long number from
  // overflowing; "12" ends as 8.
  int count = 0;
  for (int i = 0; i < countText.GetLength() && countText[i] >= u'0' && countText[i] <= u'9'; ++i)
    count = std::min(count * 10 + (countText[i] - u'0'), 1000);
  count = std::min(count, kFontMenuDefaultMax);
  for (int i = 0; i < count; ++i) items.push_back(text(kFontMenuFirstText + 2 * i));
  return items;
}

void WriteFontMenu(const pl::Profile& profile, const std::vector<CString>& items) {
  if (!profile.HasRegistryKey()) return;
  // The list is written to the settings file once, not once per item.
  pl::UserSettingsBatch settingsBatch;
  // A null entry name deletes the whole group, so a shorter list leaves no old items behind.
  profile.WriteProfileString(kFontMenuGroup, nullptr, nullptr);
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    profile.WriteProfileString(kFontMenuGroup, ItemName(i + 1), items[i]);
}
