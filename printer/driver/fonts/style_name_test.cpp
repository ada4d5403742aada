/*
 * Runs a table of names through StyleFromName, covering combined styles, words inside longer ones
 * ("Demibold"), non-Latin capitals, and names that give 0.
 */
#include "printer/driver/fonts/style_name.h"

#include <gtest/gtest.h>

namespace {

TEST(StyleName, FindsStyleWordsInManyLanguages) {
  const struct {
    const char16_t* name;
    std::int32_t style;
  } cases[] = {{u"Kursiv", 2},      {u"Tučná", 1},    {u"Fett Kursiv", 3},  {u"", 0},
               {u"Bold Italic", 3}, {u"Demibold", 1}, {u"Regular Bold", 0}, {u"Oblique", 0},
               {u"ПОЛУЖИРНЫЙ", 1},  {u"Slanted", 2},  {u"İtalik", 2}};
  for (const auto& c : cases) EXPECT_EQ(StyleFromName(c.name), c.style) << c.style;
}

}  // namespace
