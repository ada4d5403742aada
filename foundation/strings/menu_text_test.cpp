/*
 * Tests the shortcut column against a real resource library, and mnemonic stripping and shortening
 * against tables. A measure with fixed widths makes the cuts predictable without a font, and a
 * replaced neighbour function supplies the interface language.
 */
#include "foundation/strings/menu_text.h"

#include <gtest/gtest.h>

#include "foundation/neighbours/app_neighbours.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"

namespace {

// Every character 10 wide, "." 3 wide.
class FixedWidths : public ITextMeasure {
 public:
  int TextWidth(std::u16string_view text) const override {
    int width = 0;
    for (char16_t c : text) width += c == u'.' ? 3 : 10;
    return width;
  }
};

TEST(MenuText, ShortcutColumnComesFromTheResourceTexts) {
  pl::InstallStringResourceLoader();
  // LoadString reads from the current resource handle, so the library is set before the call and
  // cleared again at the end.
  AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  CString text = u"Save";
  AppendMenuShortcutText(text, 1200, 1201);
  EXPECT_EQ(text, u"Save\tCtrl+Shift+");
  AfxSetResourceHandle(nullptr);
}

TEST(MenuText, StripMnemonicFollowsTheInterfaceLanguage) {
  struct Case {
    const char16_t* language;
    const char16_t* text;
    const char16_t* stripped;
  };
  const Case cases[] = {
      {u"enu", u" &Open... ", u"Open..."}, {u"enu", u"Fish && Chips", u"Fish & Chips"},
      {u"enu", u"End&", u"End"},           {u"jpn", u"\u958B\u304F(&O) ", u"\u958B\u304F"},
      {u"jpn", u"&Open", u"Open"},         {u"enu", u"Open (&O)", u"Open (O)"},
  };
  // A lambda without captures can still read a static variable, so each row changes the language
  // by assigning it.
  static const char16_t* language = nullptr;
  GetAppNeighbours().interfaceLanguage = [] { return CString(language); };
  for (const Case& c : cases) {
    language = c.language;
    CString text = c.text;
    StripMnemonic(text);
    EXPECT_EQ(text, c.stripped);
  }
  // Puts the shared neighbours back to their defaults, so that later tests do not call the stub.
  GetAppNeighbours() = AppNeighbours();
}

TEST(MenuText, EllipsizesToTheWidth) {
  const FixedWidths measure;
  struct Case {
    const char16_t* text;
    int width;
    bool keepEnd;
    const char16_t* result;
  };
  // The dots take 9. Width 59 leaves 50 for five letters, 29 leaves 20 for two, 9 leaves room for
  // the dots alone, and 8 gives the empty text.
  const Case cases[] = {
      {u"abcdef", 60, false, u"abcdef"},  {u"abcdef", 59, false, u"abcde..."},
      {u"abcdef", 59, true, u"...bcdef"}, {u"abcdef", 8, false, u""},
      {u"abcdef", 0, false, u""},         {u"abcdef", 9, false, u"..."},
      {u"abcdef", 29, true, u"...ef"},    {u"", 0, false, u""},
  };
  for (const Case& c : cases) {
    CString text = c.text;
    EllipsizeTextToWidth(measure, text, c.width, c.keepEnd);
    EXPECT_EQ(text, c.result) << c.width;
  }
  CString pair = u"ab\U0001F600cd";
  // The room of 30 fits three units, which would end between the halves of the pair, so the cut
  // moves back to "ab".
  EllipsizeTextToWidth(measure, pair, 39, false);
  EXPECT_EQ(pair, u"ab...") << "a surrogate pair is never split";
}

}  // namespace
