/*
 * Compares what the writer puts into a real file with the expected text, character for character,
 * tabs and double blanks included. Most checks are rows of one table: each row's function writes
 * to a fresh writer, and Written returns the file's content. The later tests cover what a table of
 * outputs cannot show: writing without a file, a path that cannot be opened, and handing an open
 * file from one writer to another.
 */
#include "printer/driver/document/page_xml_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "printer/driver/base/exceptions.h"

namespace {

using GrendakBase::SharedString;

SharedString S(const char16_t* text) { return SharedString(text); }

constexpr ElementMatrix kIdentity{1, 0, 0, 1, 0, 0};
// Only shifts, by 100 to the right and 200 in y, so it stays recognisable in the output.
constexpr ElementMatrix kTextMatrix{1, 0, 0, 1, 100, 200};

// One row of the table: the name is shown on failure, write makes the calls and expected is the
// whole file.
struct WriterCase {
  const char* name;
  std::function<void(PageXmlWriter&)> write;
  std::string expected;
};

// What the writes put into a file, starting at depth 0.
std::string Written(const std::function<void(PageXmlWriter&)>& write) {
  // Declared before the writer, so the folder outlives it when the function ends.
  const pl::ScratchFolder scratch("page-xml");
  const std::string path = scratch / "media.oskl";
  PageXmlWriter writer;
  writer.Open(SharedString(pl::FromUtf8(path).c_str()));
  write(writer);
  // The file has to be closed before it is read back, so that everything written has reached it.
  writer.Close();
  return pl::ScratchFolder::Read(path);
}

TEST(PageXmlWriter, WritesEachElementInItsForm) {
  // All y values are 0 here, which selects charoffsets; the single 1 in raised switches the whole
  // list to charpos.
  const CharOffset flat[] = {{0, 0}, {7, 0}};
  const CharOffset raised[] = {{0, 0}, {7, 1}};
  // The width of 0.4 is deliberately under half a pixel: as a clip rectangle it is written as 0.
  const EdgeRect thin{10, 10.4, 5, 8};
  // The fractions show the rounding: left 10.4 becomes 10, and the width of 20.2 becomes 20.
  const EdgeRect place{10.4, 30.6, 5, 25};
  // Some rows capture these locals by reference, which holds because the loop below runs them
  // inside the same test.
  const WriterCase cases[] = {
      {"title with an ampersand", [](PageXmlWriter& w) { w.WriteDocumentHeader(S(u"A & B"), 2550, 3300, 300); },
       "<?xml version=\"1.1\" encoding=\"UTF-8\"?>\n<Skellion\n"
       "\t xmlns=\"http://ns.quillory.example/skellion/2004\" \n"
       "\t xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \n"
       "\t xmlns:xl=\"http://www.w3.org/1999/xlink\" \n"
       "\t width=\"2550\" \n\t height=\"3300\" \n\t dpi=\"300\" \n\t version=\"2.01.2300.0\" \n"
       "\t sourcedoctitle=\"A &amp; B\" \n\t>\n"},
      {"text escaping: e acute, tab, a character beyond the basic plane",
       [&](PageXmlWriter& w) {
         // The last argument equals kDefaultTextColour, so no colour attribute is expected.
         w.WriteTextElement(S(u"font1"), kTextMatrix, 12, S(u"\u00E9\t\U0001F600"), flat, 2, 0xFF000000);
       },
       "<text font=\"font1\"  size=\"12\" >\n\t<matrix> 1 0 0 1 100 200 </matrix>\n"
       "\t<textchars>&#xe9;&#x9;&#xd83d;&#xde00;</textchars>\n\t<charoffsets> 0  7 </charoffsets>\n</text>\n"},
      {"one character: no offsets",
       [&](PageXmlWriter& w) { w.WriteTextElement(S(u"font1"), kTextMatrix, 12, S(u"H"), flat, 2, 0xFF000000); },
       "<text font=\"font1\"  size=\"12\" >\n\t<matrix> 1 0 0 1 100 200 </matrix>\n"
       "\t<textchars>H</textchars>\n</text>\n"},
      {"no size: no size attribute nor offsets; a colour",
       [&](PageXmlWriter& w) { w.WriteTextElement(S(u"f<1>"), kIdentity, kNoTextSize, S(u"Hi"), flat, 2, 0x80FF0000); },
       "<text font=\"f&lt;1&gt;\"  color=\"80FF0000\" >\n\t<matrix> 1 0 0 1 0 0 </matrix>\n"
       "\t<textchars>Hi</textchars>\n</text>\n"},
      {"offsets off the line give charpos",
       [&](PageXmlWriter& w) { w.WriteTextElement(S(u"font1"), kTextMatrix, 12, S(u"Hi"), raised, 2, 0xFF000000); },
       "<text font=\"font1\"  size=\"12\" >\n\t<matrix> 1 0 0 1 100 200 </matrix>\n"
       "\t<textchars>Hi</textchars>\n\t<charpos> 0 0  7 1 </charpos>\n</text>\n"},
      {"a matrix of fractions",
       [](PageXmlWriter& w) {
         // Only the fraction is written with decimals; the whole numbers beside it stay short.
         w.WriteMatrix({1.5, 0, 0, 1, 10, 20});
       },
       "<matrix> 1.500000 0 0 1 10 20 </matrix>\n"},
      {"an image in matrix mode with the identity",
       [&](PageXmlWriter& w) {
         // Matrix mode leaves out the size and the identity leaves out the matrix, so the position
         // is all that remains inside the image.
         w.WriteImageElement(kImageMatrixMode, S(u"i1.jpg"), place, kIdentity, nullptr, 0, 0, 0, S(u""));
       },
       "<image src=\"i1.jpg\" >\n\t<pos> 10 5 </pos>\n</image>\n"},
      {"an image in rectangle mode, masked, with a matrix and alternative text",
       [&](PageXmlWriter& w) {
         // The offset of 100 has to show twice, moving the top from 5 to 105 in the clip rectangle
         // and in the image position. The matrix differs from the identity and so appears after
         // the size.
         w.WriteImageElement(kImageRectangleMode, S(u"i2.zla"), place, {2, 0, 0, 2, 0, 0}, &thin, 1, 3, 100,
                             S(u"\"x\""));
       },
       "<shape id=\"mask3\"  flags=\"noplace\" >\n\t<solidfill color=\"00000000\" />\n"
       "\t<rect> 10 105  0 3 </rect>\n</shape>\n<mask id=\"mask3\" >\n"
       "\t<image src=\"i2.zla\"  alt=\"&quot;x&quot;\" >\n\t\t<pos> 10 105 </pos>\n\t\t<size> 20 20 </size>\n"
       "\t\t<matrix> 2 0 0 2 0 0 </matrix>\n\t</image>\n</mask>\n"},
      {"a composed bitmap", [](PageXmlWriter& w) { w.WriteBitmapImage(S(u""), S(u"i4.zlb"), 3, 4, 50, 60, 1000); },
       "<image src=\"i4.zlb\" >\n\t<pos> 3 1004 </pos>\n\t<size> 50 60 </size>\n</image>\n"},
      {"a ghost anchor with empty extents",
       [](PageXmlWriter& w) {
         // Both extents are empty and must come out as the word "extent", not as empty attributes.
         w.WriteGhostAnchorStart(S(u"top"), S(u""), S(u""));
         w.WriteGhostAnchorEnd();
       },
       "<ghostanchor name=\"top\"  xextent=\"extent\"  yextent=\"extent\" >\n</ghostanchor>\n"},
      {"a link and a bookmark",
       [](PageXmlWriter& w) {
         w.WriteLinkStart(S(u"a?b&c"));
         // Opened inside the link, so it is indented by one tab and has to be closed before the
         // link is.
         w.WriteBookmarkStart(S(u"Part 1"), S(u"#p1"));
         w.WriteBookmarkEnd();
         w.WriteLinkEnd();
       },
       "<link xl:type=\"simple\"  xl:href=\"a?b&amp;c\" >\n"
       "\t<bookmark name=\"Part 1\"  xl:href=\"#p1\"  xl:type=\"simple\" >\n\t</bookmark>\n</link>\n"},
      {"a path 0.4 pixels wide is one pixel wide",
       [](PageXmlWriter& w) {
         VectorPath path;
         // Unlike a rectangle given to WriteRects, where 0.4 becomes 0, one in a path keeps a
         // width of at least one pixel here.
         path.rect(10, 5, 10.4, 8);
         path.solidfill(0xFF00FF00);
         w.WritePath(path, false);
         // Writing the same path with true gives the rectangle again but not its fill.
         w.WritePath(path, true);
       },
       "<solidfill color=\"FF00FF00\" />\n<rect> 10 5  1 3 </rect>\n<rect> 10 5  1 3 </rect>\n"},
      {"a path of curves with its paint",
       [](PageXmlWriter& w) {
         VectorPath path;
         // Halves are rounded away from zero: 0.5 becomes 1 and -0.5 becomes -1. Further down 6.49
         // becomes 6.
         path.moveto(0.5, -0.5);
         path.quadto(1, 2, 3, 4);
         path.curveto(1, 2, 3, 4, 5, 6.49);
         // The path takes the colour first and then the width, the reverse of the writer's own
         // solidstroke; the width of 2.5 is written as 3.
         path.solidstroke(0xFF0000FF, 2.5);
         path.clearfill();
         path.clearstroke();
         w.WritePath(path, false);
       },
       "<moveto> 1 -1 </moveto>\n<quadto> 1 2  3 4 </quadto>\n<curveto> 1 2  3 4  5 6 </curveto>\n"
       "<solidstroke width=\"3\"  color=\"FF0000FF\" />\n<clearfill/>\n<clearstroke/>\n"},
      {"no rectangles: nothing", [](PageXmlWriter& w) { EXPECT_FALSE(w.WriteRects(nullptr, 0, 0)); }, ""},
      {"properties in the map's order: shorter keys first",
       [](PageXmlWriter& w) {
         // "aa" is listed first but "b" comes out first, being shorter. The empty value is kept
         // and the empty key is dropped.
         w.WriteDocumentInfo({{S(u"aa"), S(u"2")}, {S(u"b"), S(u"")}, {S(u""), S(u"dropped")}});
       },
       "<document_info>\n\t<document_property\n\t\t key=\"b\" \n\t\t value=\"\" />\n"
       "\t<document_property\n\t\t key=\"aa\" \n\t\t value=\"2\" />\n</document_info>\n"},
      {"only empty keys",
       [](PageXmlWriter& w) {
         // The map itself is not empty, so the section is written although no property is left for
         // it.
         w.WriteDocumentInfo({{S(u""), S(u"x")}});
       },
       "<document_info>\n</document_info>\n"},
      {"a restrictions password without flags: no security",
       [](PageXmlWriter& w) { EXPECT_FALSE(w.WriteSecuritySection(S(u""), S(u"secret"), 0)); }, ""},
      {"an access password alone", [](PageXmlWriter& w) { w.WriteSecuritySection(S(u"o'pen"), S(u""), 15); },
       "<security>\n\t<access password=\"o&apos;pen\" />\n</security>\n"},
      {"both passwords and some restrictions",
       [](PageXmlWriter& w) { w.WriteSecuritySection(S(u"a"), S(u"r"), 1 | 4 | 8); },
       "<security>\n\t<access password=\"a\" />\n\t<restrictions password=\"r\" >\n"
       "\t\t<noprint/>\n\t\t<nocopy/>\n\t\t<noannotations/>\n\t</restrictions>\n</security>\n"},
      {"an output section with its addresses",
       [](PageXmlWriter& w) { w.WriteOutputSection(S(u"C:/out.pdf"), S(u"a@b"), true, false); },
       "<output\n\t saveto=\"C:/out.pdf\" \n\t mailto=\"a@b\" \n\t suppress_bookmarks=\"true\" \n"
       "\t view_results=\"false\" />\n"},
      {"integer rectangles and clears",
       [](PageXmlWriter& w) {
         // The order is left, right, top, bottom, so the position is 1, 2 and the size 4 - 1 by 8
         // - 2.
         w.WriteIntRect({1, 4, 2, 8});
         w.clearstroke();
       },
       "<rect> 1 2  3 6 </rect>\n<clearstroke/>\n"},
  };
  // All rows share this one check, so the name is what tells which of them failed.
  for (const WriterCase& c : cases) EXPECT_EQ(Written(c.write), c.expected) << c.name;
}

TEST(PageXmlWriter, AnEmptyTitleGivesNoTitleAttribute) {
  const std::string header = Written([](PageXmlWriter& w) { w.WriteDocumentHeader(S(u""), 10, 20, 72); });
  EXPECT_EQ(header.find("sourcedoctitle"), std::string::npos);
  // The version is followed directly by the end of the tag, so the missing title leaves no blank
  // line behind.
  EXPECT_NE(header.find("\t dpi=\"72\" \n\t version=\"2.01.2300.0\" \n\t>\n"), std::string::npos);
}

TEST(PageXmlWriter, WritingWithoutAFileFails) {
  PageXmlWriter writer;
  // With no stream a write throws; it does not report the failure through its boolean result.
  EXPECT_THROW(writer.WritePageStart(1, 1), GrendakBase::FileWriteException);
  EXPECT_THROW(writer.Open(S(u"/no/such/folder/media.oskl")), GrendakBase::FileNotFoundException);
  // Closing puts the depth back to 0 even if no file was ever opened.
  writer.SetDepth(3);
  writer.Close();
  EXPECT_EQ(writer.Depth(), 0);
}

TEST(PageXmlWriter, TakingOverMovesTheFileAndTheDepth) {
  const pl::ScratchFolder scratch("page-xml");
  const std::string path = scratch / "media.oskl";
  PageXmlWriter old;
  old.Open(SharedString(pl::FromUtf8(path).c_str()));
  // Leaves the page open on purpose, so that there is a depth of 1 to hand over along with the
  // file.
  old.WritePageStart(1, 2);
  PageXmlWriter replacement;
  replacement.TakeOver(old);
  EXPECT_EQ(old.Depth(), 0);
  // The old writer has lost its stream, so it can no longer write into the file that the new one
  // owns.
  EXPECT_THROW(old.WritePageEnd(), GrendakBase::FileWriteException);
  // The tab expected before this rectangle proves that the depth came over too; the page end then
  // returns to the margin.
  replacement.WriteIntRect({0, 1, 0, 1});
  replacement.WritePageEnd();
  replacement.Close();
  EXPECT_EQ(pl::ScratchFolder::Read(path), "<page width=\"1\"  height=\"2\" >\n\t<rect> 0 0  1 1 </rect>\n</page>\n");
}

}  // namespace
