/*
 * Checks the font table against the real GDI font system, giving each table a fixed Western
 * environment so that sizes and faces don't depend on the machine's settings. The tests follow the
 * table from its base fonts through style variants and handle sharing to face lookups and unit
 * conversion. The lookups need Arial and WenQuanYi Micro Hei among the installed fonts. Tables are
 * local to each test, so the process-wide instance is not touched.
 */
#include "foundation/drawing/ui_font_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The desktop folder stays empty and the code page is 1252, so the East Asian face replacement
// cannot apply.
UIFontEnvironment Western(const char16_t* face) {
  UIFontEnvironment env;
  env.resolution = 96;
  env.uiCharSet = 0;
  env.uiFace = face;
  env.languageCode = u"enu";
  env.uiCodePage = 1252;
  return env;
}

LOGFONTW LogFontOf(CFont* font) {
  LOGFONTW lf{};
  font->GetLogFont(&lf);
  return lf;
}

// At 96 dots per inch 7, 8, 9, 10 and 13 points become -9, -10, -12, -13 and -17. The -11 rows are
// 8 points with the extra pixel for MS Shell Dlg 2.
TEST(UIFontTable, FaceAndSizeTableOfAWesternSystem) {
  struct Case {
    const char16_t* uiFace;
    int index;
    int height;
    const char16_t* face;
  } cases[] = {
      {u"MS Shell Dlg 2", 1, -9, u"MS Shell Dlg 2"},  {u"MS Shell Dlg 2", 0, -11, u"MS Shell Dlg 2"},
      {u"MS Shell Dlg 2", 2, -11, u"MS Shell Dlg 2"}, {u"MS Shell Dlg 2", 4, -11, u"MS Shell Dlg 2"},
      {u"MS Shell Dlg 2", 5, -11, u"MS Shell Dlg 2"}, {u"MS Shell Dlg 2", 9, -17, u"MS Shell Dlg 2"},
      {u"MS Shell Dlg 2", 3, -13, u"Arial"},          {u"MS Shell Dlg 2", 10, -12, u"MS Sans Serif"},
      {u"MS Shell Dlg", 1, -9, u"Small Fonts"},       {u"MS Shell Dlg", 0, -10, u"MS Shell Dlg"},
  };
  for (const Case& c : cases) {
    // A new table for each case, as a second InitializeWith on the same one would be ignored.
    UIFontTable table;
    table.InitializeWith(Western(c.uiFace));
    LOGFONTW lf = LogFontOf(table.GetFont(c.index, 0));
    EXPECT_EQ(lf.lfHeight, c.height) << "font " << c.index;
    EXPECT_EQ(std::u16string(lf.lfFaceName), std::u16string(c.face)) << "font " << c.index;
  }
}

TEST(UIFontTable, StockFontsAndSharedDescriptions) {
  UIFontTable table;
  table.InitializeWith(Western(u"MS Shell Dlg 2"));
  EXPECT_EQ(table.GetFont(6, 0)->m_hObject, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(table.GetFont(8, 0)->m_hObject, GetStockObject(ANSI_FIXED_FONT));
  // Fonts 0, 2, 4 and 5 are one cached font.
  EXPECT_EQ(table.GetFont(0, 0)->m_hObject, table.GetFont(4, 0)->m_hObject);
  EXPECT_EQ(table.GetFont(0, 0)->m_hObject, table.GetFont(2, 0)->m_hObject);
}

TEST(UIFontTable, StyleVariantsAreMadeOnceAndShared) {
  UIFontTable table;
  table.InitializeWith(Western(u"MS Shell Dlg 2"));
  CFont* boldItalic = table.GetFont(0, kFontBold | kFontItalic);
  ASSERT_TRUE(boldItalic);
  // Bold 1 plus italic 2 is style 3, so the same slot and the same CFont object come back.
  EXPECT_EQ(table.GetFont(0, 3), boldItalic);
  LOGFONTW lf = LogFontOf(boldItalic);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfHeight, -11);
  // Font 4's bold variant is the same description, so the same system font.
  EXPECT_EQ(table.GetFont(4, kFontBold | kFontItalic)->m_hObject, boldItalic->m_hObject);
  LOGFONTW aa = LogFontOf(table.GetFont(0, kFontAntialiased | kFontUnderline));
  EXPECT_EQ(aa.lfQuality, ANTIALIASED_QUALITY);
  EXPECT_EQ(aa.lfUnderline, 1);
  // Valid font numbers end at 10.
  EXPECT_EQ(table.GetFont(11, 0), nullptr);
}

TEST(UIFontTable, FaceLookups) {
  UIFontTable table;
  table.InitializeWith(Western(u"MS Shell Dlg 2"));
  EXPECT_EQ(table.FindFontFace(u"MS Shell Dlg"), CString(u"MS Shell Dlg"));
  EXPECT_EQ(table.FindFontFace(u"arial"), CString(u"Arial"));
  EXPECT_EQ(table.FindFontFace(u"No Such Face"), CString());
  EXPECT_EQ(table.LookupFontFace(u"No Such Face"), nullptr);
  // This face must be reported with the GB2312 set; otherwise the lookup would give its first
  // entry and the charSet check could fail.
  const FontFaceEntry* cjk = table.FindFontEntryForCharSet(u"WenQuanYi Micro Hei", GB2312_CHARSET);
  ASSERT_TRUE(cjk);
  EXPECT_EQ(cjk->charSet, GB2312_CHARSET);
  EXPECT_EQ(table.FindFontEntryForCharSet(u"Arial", DEFAULT_CHARSET)->charSet, ANSI_CHARSET);
  struct Count {
    int faces = 0, atSign = 0, fixed = 0;
  } count;
  table.ForEachFontFace(
      [](LPCTSTR face, void* p) -> BOOL {
        auto* c = static_cast<Count*>(p);
        ++c->faces;
        c->atSign += face[0] == u'@';
        return TRUE;
      },
      &count, 0);
  EXPECT_GT(count.faces, 5);
  EXPECT_EQ(count.atSign, 0);
  table.ForEachFontFaceMatching(
      [](LPCTSTR, void* p) -> BOOL {
        ++static_cast<Count*>(p)->fixed;
        return TRUE;
      },
      &count, FIXED_PITCH, 0, ANSI_CHARSET);
  EXPECT_GT(count.fixed, 0);
  // Proves that the pitch and character set filter leaves some faces out.
  EXPECT_LT(count.fixed, count.faces);
  int stops = 0;
  // The callback answers TRUE at the first face and FALSE at the second, so the walk must end
  // after exactly two calls.
  EXPECT_FALSE(table.ForEachFontFace([](LPCTSTR, void* p) -> BOOL { return ++*static_cast<int*>(p) < 2; }, &stops, 0));
  EXPECT_EQ(stops, 2);
}

TEST(UIFontTable, HashAndUnits) {
  LOGFONTW lf{};
  // The 28 zero bytes leave the hash at 0, so a single letter A then gives 0 * 33 + 65.
  EXPECT_EQ(HashLogFont(lf), 0u);
  lf.lfFaceName[0] = u'A';
  EXPECT_EQ(HashLogFont(lf), 65u);
  UIFontTable table;
  table.InitializeWith(Western(u"MS Shell Dlg 2"));
  EXPECT_EQ(table.PointsToPixels(9), 12);
  // 13 * 72 / 96 is 9.75, cut to 9.
  EXPECT_EQ(table.PixelsToPoints(13), 9);
}

}  // namespace
