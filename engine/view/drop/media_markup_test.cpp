/*
 * Checks the player markup builders against literal text, whole strings for one video player and
 * both movie kinds and chosen fragments for the other video player. MediaFileMarkup is only
 * compared with the builders' own results, so its test proves which player and size are picked and
 * leaves the wording to the tests before it.
 */
#include "engine/view/drop/media_markup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies into a standard string, which gives the tests find, rfind and substr.
std::u16string Text(const CString& text) { return std::u16string(text.View()); }

TEST(MediaMarkup, QuickTimePlayerForAMovFileByteForByte) {
  // The height is the picture's 256 plus 16 for the controls, 272 in both the OBJECT and the
  // EMBED. The space of "My Clips" comes out as %20 while the colon and the bar stay as they are.
  const std::u16string expected =
      u"<OBJECT CLASSID =\"clsid:02bf25d5-8c17-4b23-bc80-d3488abddc6b\"\n"
      u"codebase = \"http://www.quicktime-player.com/qtactivex/qtplugin.cab\"\n"
      u"width = \"320\"\n"
      u"height = \"272\"\n"
      u"border= \"0\"\n"
      u"align=\"baseline\"\n"
      u"<param name = \"src\"  value = \"file:///C|/My%20Clips/a.mov\" > \n"
      u"<param name = \"autoplay\"  value = \"true\" > \n"
      u"<param name = \"controller\"  value = \"true\" > \n"
      u"<param name = \"scale\" value= \"aspect\">\n"
      u"<param name = \"bgcolor\"  value= \"white\">\n"
      u"<param name = \"pluginspage\" value=\"http://www.quicktime-player.com/quicktime/download/\">\n"
      u"<embed\n"
      u"width = \"320\"\n"
      u"height = \"272\"\n"
      u"border= \"0\"\n"
      u"align=\"baseline\"\n"
      u"src = \"file:///C|/My%20Clips/a.mov\" \n"
      u"autoPlay = \"true\"\n"
      u"controller = \"true\"\n"
      u"scale=\"aspect\"\n"
      u"bgcolor=\"white\"\n"
      u"pluginspage=\"http://www.quicktime-player.com/quicktime/download/\">\n"
      u"</embed> \n </object>";
  EXPECT_EQ(Text(VideoMarkup(u"file:///C|/My Clips/a.mov", 320, 256, true, true)), expected);
}

TEST(MediaMarkup, WindowsMediaPlayerIsFortyTallerAndOtherVideosGetNothing) {
  // The upper case extension still finds its player. The height becomes 256 + 40 = 296.
  const std::u16string avi = Text(VideoMarkup(u"clips/a.AVI", 320, 256, true, false));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(avi.rfind(u"<OBJECT CLASSID =\"clsid:22d6f312-b0f6-11d0-94ab-0080c74c7e95\"\n", 0), 0u);
  // "border =" with a space belongs to the OBJECT and "border=" to the EMBED, so this search and
  // the next cannot match the same place.
  EXPECT_NE(avi.find(u"width = \"320\"\nheight = \"296\"\nborder = \"0\"\nalign= \"baseline\" \n\n"),
            std::u16string::npos);
  // The false passed for the controls shows in showcontrols; the controller attribute reads true
  // all the same.
  EXPECT_NE(avi.find(u"width = \"320\"\nheight = \"296\"\nborder= \"0\"\nalign= \"baseline\"\nsrc = \"clips/a.AVI\" \n"
                     u"autostart = \"true\"\nshowcontrols = \"false\"\ncontroller=\"true\"\n"),
            std::u16string::npos);
  EXPECT_NE(avi.find(u"<param name=\"ShowTracker\" value=\"true\">  \n\n"), std::u16string::npos);
  EXPECT_EQ(avi.substr(avi.size() - 22), u"\">\n</embed> \n</object>");
  // An unlisted extension, no extension, and a dot that belongs to a folder name rather than to
  // the file.
  for (const char16_t* other : {u"clips/a.m4v", u"clips/a", u"clips.mov/a"})
    EXPECT_TRUE(VideoMarkup(other, 320, 256, true, true).IsEmpty()) << std::string(other, other + 3);
}

TEST(MediaMarkup, MoviesKeepTheirAddressAndSizeByteForByte) {
  // This builder takes no size and writes 32 by 32. The space in the address stays a space, unlike
  // in the video markup.
  EXPECT_EQ(Text(ZandorMovieMarkup(u"movies/my clip.dir")),
            u"<OBJECT CLASSID=\"clsid:5A7E3C10-9B42-11D0-A1C3-444553540000\" "
            u"CODEBASE=\"http://download.zandor.com/pub/zandor/cabs/marquel/sw.cab#version=8,5,0,0\" "
            u"WIDTH=\"32\" HEIGHT=\"32\">\n"
            u"<PARAM NAME=\"src\" VALUE=\"movies/my clip.dir\">\n"
            u"<EMBED SRC=\"movies/my clip.dir\" PLUGINSPAGE=\"http://download.zandor.com/zandor/download/\" "
            u"WIDTH=\"32\" HEIGHT=\"32\">\n");
  EXPECT_EQ(Text(VyrelMovieMarkup(u"my movie.swf", kUnknownMovieSide, kUnknownMovieSide)),
            u"<OBJECT CLASSID=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" "
            u"CODEBASE=\"http://download.zandor.com/pub/zandor/cabs/vyrel/swvyrel.cab#version=7,0,19,0\" "
            u"WIDTH=\"32\" HEIGHT=\"32\">\n"
            u"<PARAM NAME=\"movie\" VALUE=\"my movie.swf\"> <PARAM NAME=quality VALUE=high>\n"
            u"<EMBED SRC=\"my movie.swf\" quality=high "
            u"PLUGINSPAGE=\"http://download.zandor.com/zandor/download/index.cgi?P1_Prod_Version=ZandorVyrel\" "
            u"TYPE=\"application/x-zandor-vyrel\" WIDTH=\"32\" HEIGHT=\"32\">\n");
}

TEST(MediaMarkup, MarkupCharactersInAnAddressCannotEndTheValue) {
  // The "&" of the address must be replaced without touching the "&" of the entities put in for
  // the other characters, or &quot; would end up as &amp;quot;.
  const std::u16string markup = Text(VyrelMovieMarkup(u"a\"b<c>&d.swf", 10, 20));
  EXPECT_NE(markup.find(u"VALUE=\"a&quot;b&lt;c&gt;&amp;d.swf\">"), std::u16string::npos);
  EXPECT_EQ(markup.find(u"a\"b"), std::u16string::npos);
}

TEST(MediaMarkup, AMediaFileGetsThePlayerItsExtensionCallsFor) {
  struct Case {
    const char16_t* address;
    CString expected;
  };
  // Only the Vyrel movie uses the 64 by 48 passed below. The Zandor movies keep their fixed size
  // and the videos go in at 320 by 256.
  const Case cases[] = {
      {u"movies/intro.DIR", ZandorMovieMarkup(u"movies/intro.DIR")},
      {u"movies/intro.zxr", ZandorMovieMarkup(u"movies/intro.zxr")},
      {u"movies/intro.swf", VyrelMovieMarkup(u"movies/intro.swf", 64, 48)},
      {u"clips/walk.mov", VideoMarkup(u"clips/walk.mov", 320, 256, true, true)},
      {u"clips/walk.wmv", VideoMarkup(u"clips/walk.wmv", 320, 256, true, true)},
      {u"clips/walk.m4v", CString()},
      {u"pictures/loaf.jpg", CString()},
  };
  for (const Case& c : cases) {
    const CString markup = MediaFileMarkup(c.address, 64, 48);
    EXPECT_EQ(Text(markup), Text(c.expected)) << std::string(c.address, c.address + 3);
  }
  // 272 is 256 + 16, so the movie height of 48 had no part in the video's size.
  EXPECT_NE(Text(MediaFileMarkup(u"clips/walk.mov", 64, 48)).find(u"height = \"272\""), std::u16string::npos);
}

}  // namespace
