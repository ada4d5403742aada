// The job command run as the printer runs it, on PDFs made here: by Qt's PDF
// writer and by hand. Each job's page description is held against a golden
// file (QUILLORY_UPDATE_GOLDEN_JOBS=1 rewrites them).
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "printer/ipp/testing/loopback_printer.h"

namespace {

namespace fs = std::filesystem;

std::string ReadJobOutput(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A PDF of numbered objects (1 is the catalog), with its cross-reference
// table and an Info dictionary when one is given.
std::string Pdf(const std::vector<std::string>& objects, int info = 0) {
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char line[24];
  for (std::size_t offset : offsets) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R";
  if (info) out += " /Info " + std::to_string(info) + " 0 R";
  out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string Stream(const std::string& dictionary, const std::string& data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A catalog, one page tree and pages of a Letter page each, with the given
// resources; further objects follow from number 3 + 2 * pages.
std::vector<std::string> Pages(const std::vector<std::string>& contents, const std::string& resources = "",
                               const std::string& catalogExtra = "", const std::string& pageExtra = "") {
  const int n = static_cast<int>(contents.size());
  std::string kids;
  for (int i = 0; i < n; ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
                                      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>"};
  for (int i = 0; i < n; ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " + resources +
                      " >> /Contents " + std::to_string(4 + 2 * i) + " 0 R " + pageExtra + " >>");
    objects.push_back(Stream("", contents[i]));
  }
  return objects;
}

std::string JpegBytes() {
  QImage image(32, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) image.setPixel(x, y, qRgb(x * 8, y * 16, 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes.toStdString();
}

struct JobCase {
  const char* name;
  std::string pdf;
  int pages;
  // Files of the job folder besides the page description.
  std::vector<std::string> files;
  // Font files of the job folder whose outlines are an embedded font's, read
  // through the private face made of it.
  std::vector<std::string> privateFaces;
};

// Installed fonts the font cases embed, as a writing program would.
constexpr char kType1Font[] = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
constexpr char kOpenTypeCffFont[] = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
constexpr char kTrueTypeFont[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// The glyph numbers of characters in an installed font, and their advances
// in thousandths of the em.
struct FontGlyphs {
  std::vector<unsigned> glyphs;
  std::vector<int> widths;
};

FontGlyphs GlyphsOf(const char* file, const std::u32string& characters) {
  FontGlyphs out;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return out;
  if (FT_New_Face(library, file, 0, &face) == 0) {
    for (char32_t c : characters) {
      const FT_UInt glyph = FT_Get_Char_Index(face, c);
      out.glyphs.push_back(glyph);
      FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE);
      out.widths.push_back(static_cast<int>(face->glyph->advance.x * 1000 / face->units_per_EM));
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return out;
}

// A simple font's widths array for the printable ASCII codes.
std::string AsciiWidths(const char* file) {
  std::u32string ascii;
  for (char32_t c = 32; c < 127; ++c) ascii += c;
  std::string widths = "/FirstChar 32 /LastChar 126 /Widths [";
  for (int width : GlyphsOf(file, ascii).widths) widths += std::to_string(width) + " ";
  return widths + "]";
}

// A table of an OpenType font file.
std::string FontTable(const std::string& font, const std::string& tag) {
  auto u32 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(font[at])) << 24 |
           static_cast<std::size_t>(static_cast<unsigned char>(font[at + 1])) << 16 |
           static_cast<std::size_t>(static_cast<unsigned char>(font[at + 2])) << 8 |
           static_cast<unsigned char>(font[at + 3]);
  };
  const std::size_t count = u32(4) >> 16;
  for (std::size_t i = 0; i < count; ++i)
    if (font.compare(12 + i * 16, 4, tag) == 0) return font.substr(u32(12 + i * 16 + 8), u32(12 + i * 16 + 12));
  return {};
}

std::string Descriptor(const std::string& name, const std::string& file) {
  return "<< /Type /FontDescriptor /FontName /" + name +
         " /Flags 32 /FontBBox [-200 -300 1200 1000] /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 "
         "/StemV 80 " +
         file + " >>";
}

// A character map of one-byte codes: to CIDs, or (with unicode) to text.
std::string CodeMap(const std::vector<std::pair<int, unsigned>>& codes, bool unicode) {
  std::string map =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
      "/CMapName /Test-Codes def /CMapType " +
      std::string(unicode ? "2" : "1") + " def\n1 begincodespacerange <00> <FF> endcodespacerange\n" +
      std::to_string(codes.size()) + (unicode ? " beginbfchar\n" : " begincidchar\n");
  char line[48];
  for (const auto& [code, value] : codes) {
    if (unicode)
      std::snprintf(line, sizeof line, "<%02X> <%04X>\n", code, value);
    else
      std::snprintf(line, sizeof line, "<%02X> %u\n", code, value);
    map += line;
  }
  return map + (unicode ? "endbfchar\n" : "endcidchar\n") +
         "endcmap CMapName currentdict /CMap defineresource pop end end";
}

// Four by four pixels of RGB, and a matching alpha ramp.
std::string SmallRgb() {
  std::string pixels;
  for (int i = 0; i < 16; ++i) pixels += {static_cast<char>(i * 16), static_cast<char>(255 - i * 16), '\x80'};
  return Stream("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8", pixels);
}

// A mesh's data: a flag byte, then 16-bit coordinates across the page and
// 8-bit RGB colours.
void PutMeshPoint(std::string& data, double x, double y) {
  const auto put = [&](double v, double range) {
    const auto n = static_cast<unsigned>(std::lround(v / range * 65535));
    data += static_cast<char>(n >> 8);
    data += static_cast<char>(n & 0xFF);
  };
  put(x, 612);
  put(y, 792);
}

std::vector<JobCase> FontCases() {
  std::vector<JobCase> cases;
  {
    // The font file as Type 1 fonts are embedded: clear text, then the
    // encrypted part.
    const std::string font = ReadJobOutput(kType1Font);
    std::size_t clear = font.find("eexec") + 5;
    while (clear < font.size() && (font[clear] == '\r' || font[clear] == '\n')) ++clear;
    std::vector<std::string> objects = Pages({"BT /F1 36 Tf 72 600 Td (Type one) Tj ET"}, "/Font << /F1 5 0 R >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular " + AsciiWidths(kType1Font) +
                      " /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>");
    objects.push_back(Descriptor("NimbusSans-Regular", "/FontFile 7 0 R"));
    objects.push_back(
        Stream("/Length1 " + std::to_string(clear) + " /Length2 " + std::to_string(font.size() - clear) + " /Length3 0",
               font));
    cases.push_back({"type1", Pdf(objects), 1, {}, {"f2.oskf"}});
  }
  {
    // The same outlines as a bare CFF font and in their OpenType file.
    const std::string font = ReadJobOutput(kOpenTypeCffFont);
    std::vector<std::string> objects = Pages(
        {"BT /F1 36 Tf 72 600 Td (Compact) Tj /F2 36 Tf 0 -60 Td (OpenType) Tj ET"}, "/Font << /F1 5 0 R /F2 8 0 R >>");
    const std::string simple = "/Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular " +
                               AsciiWidths(kOpenTypeCffFont) + " /Encoding /WinAnsiEncoding ";
    objects.push_back("<< " + simple + "/FontDescriptor 6 0 R >>");
    objects.push_back(Descriptor("NimbusSans-Regular", "/FontFile3 7 0 R"));
    objects.push_back(Stream("/Subtype /Type1C", FontTable(font, "CFF ")));
    objects.push_back("<< " + simple + "/FontDescriptor 9 0 R >>");
    objects.push_back(Descriptor("NimbusSans-Regular", "/FontFile3 10 0 R"));
    objects.push_back(Stream("/Subtype /OpenType", font));
    cases.push_back({"cff", Pdf(objects), 1, {}, {"f2.oskf", "f3.oskf"}});
  }
  {
    // Codes 1 to 3 read "CID" only through the fonts' own maps: a character
    // map to CIDs 10 to 12 and a CID-to-glyph map for the TrueType font,
    // CIDs that are the glyph numbers for the CFF one; ToUnicode gives the
    // text of both.
    const FontGlyphs trueType = GlyphsOf(kTrueTypeFont, U"CID");
    const FontGlyphs cff = GlyphsOf(kOpenTypeCffFont, U"CID");
    std::vector<std::string> objects = Pages({"BT /F1 36 Tf 72 600 Td <010203> Tj /F2 36 Tf 0 -60 Td <010203> Tj ET"},
                                             "/Font << /F1 5 0 R /F2 11 0 R >>");
    const std::string system = "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 700 ";
    objects.push_back(
        "<< /Type /Font /Subtype /Type0 /BaseFont /LiberationSans /Encoding 8 0 R /DescendantFonts [6 0 R] "
        "/ToUnicode 9 0 R >>");
    objects.push_back("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /LiberationSans " + system +
                      "/FontDescriptor 7 0 R /CIDToGIDMap 10 0 R >>");
    objects.push_back(Descriptor("LiberationSans", "/FontFile2 14 0 R"));
    objects.push_back(Stream("/Type /CMap /CMapName /Test-Codes", CodeMap({{1, 10}, {2, 11}, {3, 12}}, false)));
    objects.push_back(Stream("", CodeMap({{1, U'C'}, {2, U'I'}, {3, U'D'}}, true)));
    std::string cidToGid(26, '\0');
    for (int i = 0; i < 3; ++i) {
      cidToGid[2 * (10 + i)] = static_cast<char>(trueType.glyphs[i] >> 8);
      cidToGid[2 * (10 + i) + 1] = static_cast<char>(trueType.glyphs[i] & 0xFF);
    }
    objects.push_back(Stream("", cidToGid));
    objects.push_back(
        "<< /Type /Font /Subtype /Type0 /BaseFont /NimbusSans-Regular /Encoding 15 0 R /DescendantFonts [12 0 R] "
        "/ToUnicode 9 0 R >>");
    objects.push_back("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /NimbusSans-Regular " + system +
                      "/FontDescriptor 13 0 R >>");
    objects.push_back(Descriptor("NimbusSans-Regular", "/FontFile3 16 0 R"));
    const std::string ttf = ReadJobOutput(kTrueTypeFont);
    objects.push_back(Stream("/Length1 " + std::to_string(ttf.size()), ttf));
    objects.push_back(Stream("/Type /CMap /CMapName /Test-Codes",
                             CodeMap({{1, cff.glyphs[0]}, {2, cff.glyphs[1]}, {3, cff.glyphs[2]}}, false)));
    objects.push_back(Stream("/Subtype /CIDFontType0C", FontTable(ReadJobOutput(kOpenTypeCffFont), "CFF ")));
    cases.push_back({"cid", Pdf(objects), 1, {}, {"f2.oskf", "f3.oskf"}});
  }
  return cases;
}

std::vector<JobCase> HandWrittenCases() {
  std::vector<JobCase> cases;
  cases.push_back({"paths",
                   Pdf(Pages({"1 0 0 rg 72 72 200 100 re f 0 0 1 RG 4 w 1 J 100 300 m 300 500 l S "
                              "0 0.5 0 rg 100 600 m 300 600 l 200 700 l h 150 620 m 250 620 l 200 680 l h f* "
                              "[20 10] 5 d 2 w 0 J 350 100 m 500 100 l S"})),
                   1,
                   {},
                   {}});
  {
    const std::string jpeg = JpegBytes();
    std::vector<std::string> objects =
        Pages({"q 200 0 0 100 72 500 cm /Im1 Do Q", "q 100 0 0 50 300 300 cm /Im1 Do Q"}, "/XObject << /Im1 7 0 R >>");
    objects.push_back(
        Stream("/Type /XObject /Subtype /Image /Width 32 /Height 16 /ColorSpace /DeviceRGB "
               "/BitsPerComponent 8 /Filter /DCTDecode",
               jpeg));
    cases.push_back({"jpeg", Pdf(objects), 2, {"i1.jpg"}, {}});
  }
  {
    std::vector<std::string> objects =
        Pages({"0 0 1 rg q 160 0 0 160 100 400 cm /M1 Do Q"}, "/XObject << /M1 5 0 R >>");
    const std::string bits = std::string("\xF0\xF0\xF0\xF0\x0F\x0F\x0F\x0F", 8);
    objects.push_back(Stream("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true", bits));
    cases.push_back({"image-mask", Pdf(objects), 1, {}, {}});
  }
  {
    std::vector<std::string> objects = Pages({"BT /T1 48 Tf 100 500 Td (a) Tj ET"}, "/Font << /T1 5 0 R >>");
    objects.push_back(
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs << /tri 6 0 R >> /Encoding << /Type /Encoding /Differences [97 /tri] >> "
        "/FirstChar 97 /LastChar 97 /Widths [1000] /Resources << >> >>");
    objects.push_back(Stream("", "1000 0 0 0 1000 1000 d1 0 0 m 1000 0 l 500 1000 l h f"));
    cases.push_back({"type3", Pdf(objects), 1, {}, {}});
  }
  {
    std::vector<std::string> objects = Pages({"q 72 400 300 200 re W n /Sh1 sh Q"}, "/Shading << /Sh1 5 0 R >>");
    objects.push_back(
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [72 0 372 0] /Extend [true true] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>");
    cases.push_back({"shading", Pdf(objects), 1, {}, {}});
  }
  {
    // Half-transparent red in a group over blue: the group's area as the
    // page shows it.
    std::vector<std::string> objects = Pages({"0 0 1 rg 72 400 200 200 re f /G1 Do"}, "/XObject << /G1 5 0 R >>");
    objects.push_back(
        Stream("/Type /XObject /Subtype /Form /BBox [172 500 372 700] "
               "/Group << /S /Transparency >> /Resources << /ExtGState << /Half 6 0 R >> >>",
               "/Half gs 1 0 0 rg 172 500 200 200 re f"));
    objects.push_back("<< /Type /ExtGState /ca 0.5 >>");
    cases.push_back({"group", Pdf(objects), 1, {}, {}});
  }
  {
    std::vector<std::string> objects = Pages({"0 g 72 600 200 50 re f"}, "", "/Outlines 6 0 R", "/Annots [5 0 R]");
    objects.push_back(
        "<< /Type /Annot /Subtype /Link /Rect [72 600 272 650] /Border [0 0 0] "
        "/A << /S /URI /URI (https://example.com/guide) >> >>");
    objects.push_back("<< /Type /Outlines /First 7 0 R /Last 7 0 R /Count 1 >>");
    objects.push_back("<< /Title (Introduction) /Parent 6 0 R /Dest [3 0 R /XYZ 0 792 0] >>");
    objects.push_back("<< /Title (Field Guide) /Author (Ann Tester) >>");
    cases.push_back({"links", Pdf(objects, 8), 1, {}, {}});
  }
  {
    // A luminosity soft mask over a fill, and an image with an alpha mask.
    std::vector<std::string> objects = Pages({"0 0 1 rg 72 400 300 200 re f q /SM gs 1 0 0 rg 72 400 300 200 re f Q "
                                              "q 100 0 0 100 400 400 cm /Im1 Do Q"},
                                             "/ExtGState << /SM 5 0 R >> /XObject << /Im1 6 0 R >>");
    objects.push_back("<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 7 0 R >> >>");
    std::string image = SmallRgb();
    image.insert(image.find(" /Length"), " /SMask 8 0 R");
    objects.push_back(image);
    objects.push_back(
        Stream("/Type /XObject /Subtype /Form /BBox [72 400 372 600] "
               "/Group << /S /Transparency /CS /DeviceGray >>",
               "0.5 g 72 400 150 200 re f 1 g 222 400 150 200 re f"));
    std::string alpha;
    for (int i = 0; i < 16; ++i) alpha += static_cast<char>(i * 17);
    objects.push_back(
        Stream("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8", alpha));
    cases.push_back({"soft-mask", Pdf(objects), 1, {}, {}});
  }
  {
    // A turn of 30 degrees: the path, the text and the image keep it; the
    // mask, which no transfer of the driver turns, is captured.
    std::vector<std::string> objects = Pages({"q 0.866 0.5 -0.5 0.866 400 500 cm 0 0 1 rg 0 0 100 50 re f Q "
                                              "q 0.866 0.5 -0.5 0.866 200 400 cm 150 0 0 100 0 0 cm /Im1 Do Q "
                                              "q 0.866 0.5 -0.5 0.866 300 650 cm 80 0 0 80 0 0 cm /M1 Do Q "
                                              "BT /F1 24 Tf 0.866 0.5 -0.5 0.866 72 200 Tm (Turned) Tj ET"},
                                             "/XObject << /Im1 5 0 R /M1 7 0 R >> /Font << /F1 6 0 R >>");
    objects.push_back(SmallRgb());
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    objects.push_back(Stream("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true",
                             std::string("\xF0\xF0\xF0\xF0\x0F\x0F\x0F\x0F", 8)));
    cases.push_back({"rotated", Pdf(objects), 1, {}, {}});
  }
  {
    // A Letter page, then an A5 one turned to landscape.
    std::vector<std::string> objects = Pages({"0 g 72 72 100 100 re f", "0 g 72 72 100 100 re f"});
    objects[4].replace(objects[4].find("612 792"), 7, "595 420");
    cases.push_back({"paper", Pdf(objects), 2, {}, {}});
  }
  {
    // A free-form triangle and a Coons patch, in RGB.
    std::string triangles;
    const double corners[3][2] = {{100, 400}, {300, 400}, {200, 600}};
    for (int i = 0; i < 3; ++i) {
      triangles += '\0';
      PutMeshPoint(triangles, corners[i][0], corners[i][1]);
      triangles += {i == 0 ? '\xFF' : '\0', i == 1 ? '\xFF' : '\0', i == 2 ? '\xFF' : '\0'};
    }
    std::string patch(1, '\0');
    const double edge[12][2] = {{350, 400}, {350, 467}, {350, 533}, {350, 600}, {417, 600}, {483, 600},
                                {550, 600}, {550, 533}, {550, 467}, {550, 400}, {483, 400}, {417, 400}};
    for (const auto& point : edge) PutMeshPoint(patch, point[0], point[1]);
    patch += std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\0", 12);
    std::vector<std::string> objects = Pages({"/Sh1 sh /Sh2 sh"}, "/Shading << /Sh1 5 0 R /Sh2 6 0 R >>");
    const std::string mesh =
        "/ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
        "/Decode [0 612 0 792 0 1 0 1 0 1]";
    objects.push_back(Stream("/ShadingType 4 " + mesh, triangles));
    objects.push_back(Stream("/ShadingType 6 " + mesh, patch));
    cases.push_back({"mesh", Pdf(objects), 1, {}, {}});
  }
  for (JobCase& c : FontCases()) cases.push_back(std::move(c));
  return cases;
}

// Text in an installed TrueType face, which Qt's writer embeds.
std::string QtTextPdf(const fs::path& file) {
  {
    QPdfWriter writer(QString::fromStdString(file.string()));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(72);
    writer.setCreator("test");
    QPainter painter(&writer);
    QFont font("Liberation Serif");
    font.setPixelSize(24);
    painter.setFont(font);
    painter.drawText(QPointF(72, 100), "Hello, printer");
  }
  return ReadJobOutput(file);
}

// A small JPEG, as a PDF's DCT image data.
std::string SmallJpeg() {
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG");
  return bytes.toStdString();
}

// Data in the PDF's Flate form (zlib): Qt's compression without its length.
std::string Deflated(const std::string& data) {
  return qCompress(QByteArray::fromStdString(data)).mid(4).toStdString();
}

struct JobRun {
  int status = -1;     // the exit status, -1 when it did not end by itself
  long peakKiB = 0;    // the most memory it held at once
  std::string errors;  // what it said
};

// The job command on the PDF to its end, as a child whose peak memory is
// read back; killed after the time allowed.
JobRun RunMeasured(const fs::path& pdf, const fs::path& errors, int seconds) {
  const std::string command = pl::BuiltFile(QUILLORY_IPP_JOB);
  const pid_t child = ::fork();
  if (child == 0) {
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    ::execl(command.c_str(), command.c_str(), pdf.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  JobRun run;
  int status = 0;
  rusage usage{};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  pid_t ended = 0;
  while ((ended = ::wait4(child, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::wait4(child, &status, 0, &usage);
  } else if (WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.peakKiB = usage.ru_maxrss;
  run.errors = ReadJobOutput(errors);
  return run;
}

class IppJobTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    data_ = fs::path(scratch_.path()) / "data";
    spool_ = data_ / "Orvanel" / "Orvanel Skellion" / "Spool";
    fs::create_directories(spool_);
    const fs::path registry = fs::path(scratch_.path()) / "registry";
    fs::create_directories(registry);
    converter_ = fs::path(scratch_.path()) / "converter";
    std::ofstream(converter_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \""
                              << (fs::path(scratch_.path()) / "argv").string() << "\"\necho end >> \""
                              << (fs::path(scratch_.path()) / "argv").string() << "\"\n";
    fs::permissions(converter_, fs::perms::owner_all);
    std::string table = ReadJobOutput(fs::path(pl::SourceDir()) / "resources/registry/machine.reg");
    const std::string empty = "\"AppPath\"=\"\"";
    table.replace(table.find(empty), empty.size(), "\"AppPath\"=\"" + converter_.string() + "\"");
    std::ofstream(registry / "machine.reg") << table;
    setenv("QUILLORY_REGISTRY_DIR", registry.c_str(), 1);
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_DATA_HOME");
  }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path file = fs::path(scratch_.path()) / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  static QProcess* StartJob(const fs::path& pdf) {
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QString::fromStdString(pl::BuiltFile(QUILLORY_IPP_JOB)), {QString::fromStdString(pdf.string())});
    return process;
  }

  static int RunJob(const fs::path& pdf) {
    std::unique_ptr<QProcess> process(StartJob(pdf));
    if (!process->waitForFinished(120000)) return -1;
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  }

  // The converter's runs, once at least expected have ended.
  std::vector<std::vector<std::string>> ConverterRuns(std::size_t expected) {
    std::vector<std::vector<std::string>> runs;
    const auto until = std::chrono::steady_clock::now() + ipp_testing::kPatience;
    while (std::chrono::steady_clock::now() < until) {
      runs.clear();
      std::istringstream lines(ReadJobOutput(fs::path(scratch_.path()) / "argv"));
      std::vector<std::string> run;
      for (std::string line; std::getline(lines, line);) {
        if (line == "end") {
          runs.push_back(run);
          run.clear();
        } else {
          run.push_back(line);
        }
      }
      if (runs.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return runs;
  }

  std::vector<fs::path> JobFolders() const {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(spool_))
      if (entry.is_directory()) folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    return folders;
  }

  // The job's page description against its golden file, with its status,
  // its files and the converter's one start.
  void ExpectJob(const JobCase& c) {
    const std::vector<fs::path> folders = JobFolders();
    ASSERT_EQ(folders.size(), 1u);
    const fs::path job = folders[0];
    EXPECT_EQ(ReadJobOutput(job / "_status"), std::to_string(3 + c.pages * 65536));
    for (const std::string& file : c.files) EXPECT_TRUE(fs::exists(job / file)) << file;
    for (const std::string& file : c.privateFaces)
      EXPECT_NE(ReadJobOutput(job / file).find("Skellion Job Face"), std::string::npos) << file;
    const std::string media = ReadJobOutput(job / "media.oskl");
    const fs::path golden = fs::path(pl::SourceDir()) / "printer/ipp/testdata" / (std::string(c.name) + ".oskl");
    if (std::getenv("QUILLORY_UPDATE_GOLDEN_JOBS")) std::ofstream(golden, std::ios::binary) << media;
    EXPECT_EQ(media, ReadJobOutput(golden));
    const auto runs = ConverterRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"/attachedto", job.string() + "/"}));
  }

  pl::ScratchFolder scratch_{"ipp-job"};
  fs::path data_;
  fs::path spool_;
  fs::path converter_;
};

TEST_F(IppJobTest, HandWrittenPdfsGiveTheirGoldenJobs) {
  for (const JobCase& c : HandWrittenCases()) {
    SCOPED_TRACE(c.name);
    fs::remove_all(spool_);
    fs::create_directories(spool_);
    fs::remove(fs::path(scratch_.path()) / "argv");
    ASSERT_EQ(RunJob(Write(std::string(c.name) + ".pdf", c.pdf)), 0);
    ExpectJob(c);
  }
}

TEST_F(IppJobTest, EmbeddedTrueTypeTextStaysTextWithItsOutlines) {
  const JobCase c{"text", QtTextPdf(fs::path(scratch_.path()) / "text.pdf"), 1, {"f2.oskf"}, {"f2.oskf"}};
  ASSERT_EQ(RunJob(fs::path(scratch_.path()) / "text.pdf"), 0);
  ExpectJob(c);
  const std::string media = ReadJobOutput(JobFolders()[0] / "media.oskl");
  EXPECT_NE(media.find("Hello, printer"), std::string::npos);
  // The outlines are the embedded font's, found by its private face's name.
  EXPECT_NE(ReadJobOutput(JobFolders()[0] / "f2.oskf").find("Skellion Job Face 1"), std::string::npos);
}

TEST_F(IppJobTest, FailuresExitNonZero) {
  // Before the first page: no job, no converter.
  EXPECT_NE(RunJob(Write("broken.pdf", "%PDF-1.4\nthis is no document\n")), 0);
  EXPECT_TRUE(JobFolders().empty());
  EXPECT_TRUE(ReadJobOutput(fs::path(scratch_.path()) / "argv").empty());
  // Midway: the second page draws an image that does not exist.
  EXPECT_NE(RunJob(Write("midway.pdf", Pdf(Pages({"0 g 72 72 100 100 re f", "q 10 0 0 10 0 0 cm /Missing Do Q"})))), 0);
  const std::vector<fs::path> folders = JobFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(ReadJobOutput(folders[0] / "_status"), "4");
}

TEST_F(IppJobTest, TwoJobsAtOnceGetTwoFolders) {
  const fs::path pdf = Write("two.pdf", HandWrittenCases()[0].pdf);
  std::unique_ptr<QProcess> first(StartJob(pdf)), second(StartJob(pdf));
  ASSERT_TRUE(first->waitForFinished(120000));
  ASSERT_TRUE(second->waitForFinished(120000));
  EXPECT_EQ(first->exitCode(), 0);
  EXPECT_EQ(second->exitCode(), 0);
  const std::vector<fs::path> folders = JobFolders();
  ASSERT_EQ(folders.size(), 2u);
  for (const fs::path& folder : folders) EXPECT_EQ(ReadJobOutput(folder / "_status"), "65539");
  EXPECT_EQ(ConverterRuns(2).size(), 2u);
}

TEST_F(IppJobTest, PrintsThroughTheLoopbackPrinter) {
  ipp_testing::PrivateDnsSd dnsSd(fs::path(scratch_.path()) / "dns-sd");
  ASSERT_TRUE(dnsSd.Start());
  const int port = ipp_testing::FreePort();
  setenv("QUILLORY_IPP_PORT", std::to_string(port).c_str(), 1);
  QProcess printer;
  printer.start(QString::fromStdString(pl::BuiltFile(QUILLORY_IPP_JOB)), {"--serve"});
  unsetenv("QUILLORY_IPP_PORT");
  ASSERT_TRUE(ipp_testing::WhileRunning(printer, [&] { return skellion_ipp::PrinterAccepts(port); }))
      << "the printer ended or never answered";

  // The job is named as the printer names a job sent without a name.
  JobCase c = HandWrittenCases()[0];
  c.name = "paths-ipp";
  EXPECT_EQ(ipp_testing::PrintWithIppTool(port, Write("printed.pdf", c.pdf)), "completed");
  ExpectJob(c);
  // A job that fails midway reads as failed.
  EXPECT_EQ(
      ipp_testing::PrintWithIppTool(port, Write("midway.pdf", Pdf(Pages({"0 g 72 72 10 10 re f", "/Missing Do"})))),
      "aborted");

  printer.terminate();
  EXPECT_TRUE(printer.waitForFinished(10000));
}

// PDFs that declare more than they hold or than a printer takes: each job
// ends by itself within a minute and a bounded amount of memory, printed
// whole or ended as aborted with the reason said.
using IppJobPrintRoadTest = IppJobTest;

TEST_F(IppJobPrintRoadTest, HostilePdfsEndInBoundedTimeAndMemory) {
  const std::string jpeg = SmallJpeg();
  const auto image = [&](int width, int height, const std::string& filter, const std::string& data) {
    std::vector<std::string> objects = Pages({"q 500 0 0 500 50 200 cm /Im1 Do Q"}, "/XObject << /Im1 5 0 R >>");
    objects.push_back(Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                                 std::to_string(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8" + filter,
                             data));
    return Pdf(objects);
  };
  std::vector<std::string> hugePage = Pages({"0 g 72 72 100 100 re f"});
  hugePage[2].replace(hugePage[2].find("612 792"), 7, "14400 14400");
  // Over the surface the engine allocates at once: the driver gets the page
  // in bands.
  std::vector<std::string> bandedPage = Pages({"0 g 72 72 100 100 re f"});
  bandedPage[2].replace(bandedPage[2].find("612 792"), 7, "4320 4320");
  std::vector<std::string> truncated = Pages({"0 g 72 72 100 100 re f"});
  truncated[3] = "<< /Length 5000 >>\nstream\n0 g 72 72 100 100 re f\nendstream";
  const struct {
    const char* name;
    std::string pdf;
    bool printed;        // else aborted
    const char* reason;  // what the job says when it ends aborted
    size_t shapes = 0;   // the vector shapes of a printed page
  } cases[] = {
      {"an image declaring 60000 by 60000 pixels of a small JPEG", image(60000, 60000, " /Filter /DCTDecode", jpeg),
       false, "larger than the printer takes"},
      {"an image of 4200 by 4200 pixels, read at every second row and column",
       image(4200, 4200, " /Filter /FlateDecode", Deflated(std::string(4200 * 4200 * 3, '\x40'))), true, ""},
      {"a page of 200 by 200 inches", Pdf(hugePage), false, "a paper the printer does not take"},
      {"a page of 60 by 60 inches, drawn in bands", Pdf(bandedPage), true, "", 1},
      {"a content stream shorter than it says", Pdf(truncated), false, "page 1 has errors"},
  };
  // The job's own memory with the sanitizer's: far below what the declared
  // sizes would take.
  constexpr long kPeakKiB = 1536L * 1024;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(spool_);
    fs::create_directories(spool_);
    const JobRun run = RunMeasured(Write("hostile.pdf", c.pdf), fs::path(scratch_.path()) / "errors", 60);
    ASSERT_GE(run.status, 0) << "the job did not end by itself";
    EXPECT_LT(run.peakKiB, kPeakKiB);
    if (c.printed) {
      EXPECT_EQ(run.status, 0) << run.errors;
      ASSERT_EQ(JobFolders().size(), 1u);
      EXPECT_EQ(ReadJobOutput(JobFolders()[0] / "_status"), "65539");
      const std::string media = ReadJobOutput(JobFolders()[0] / "media.oskl");
      size_t shapes = 0;
      for (size_t at = media.find("<shape>"); at != std::string::npos; at = media.find("<shape>", at + 1)) ++shapes;
      EXPECT_EQ(shapes, c.shapes) << "each shape once, however many bands the page took";
    } else {
      EXPECT_NE(run.status, 0);
      EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
      for (const fs::path& job : JobFolders()) EXPECT_EQ(ReadJobOutput(job / "_status"), "4");
    }
  }
}

// A page drawn in bands holds its pictures until it ends: pictures each
// within the printer's bounds but together past the job's memory end the
// job aborted with the reason, however much the page would have taken; a
// few of them print under the same limit, and none under a limit below what
// a page's surface takes.
TEST_F(IppJobPrintRoadTest, AJobPastItsMemoryEndsAbortedWithTheReason) {
  constexpr int kSide = 2048;
  const std::string pixels = Deflated(std::string(std::size_t{kSide} * kSide * 3, '\x40'));
  const auto page = [&](int pictures) {
    std::string draw;
    for (int i = 0; i < pictures; ++i)
      draw += "q 400 0 0 400 " + std::to_string(50 + i % 10 * 420) + " " + std::to_string(50 + i / 10 * 420) +
              " cm /Im1 Do Q ";
    std::vector<std::string> objects = Pages({draw}, "/XObject << /Im1 5 0 R >>");
    objects[2].replace(objects[2].find("612 792"), 7, "4320 4320");
    objects.push_back(Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(kSide) + " /Height " +
                                 std::to_string(kSide) +
                                 " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                             pixels));
    return Pdf(objects);
  };
  const struct {
    long megabytes;  // the job's limit
    int pictures;    // of 16 MB each once read
    bool printed;
  } cases[] = {{1024, 2, true}, {1024, 80, false}, {200, 2, false}};
  for (const auto& c : cases) {
    const std::string limit = std::to_string(c.megabytes);
    SCOPED_TRACE(std::to_string(c.pictures) + " pictures in " + limit + " MB");
    setenv("QUILLORY_IPP_JOB_MEMORY", limit.c_str(), 1);
    fs::remove_all(spool_);
    fs::create_directories(spool_);
    const JobRun run = RunMeasured(Write("pictures.pdf", page(c.pictures)), fs::path(scratch_.path()) / "errors", 120);
    ASSERT_GE(run.status, 0) << "the job did not end by itself";
    EXPECT_LT(run.peakKiB, c.megabytes * 1024 * 5 / 4) << "the job held to its limit";
    if (c.printed) {
      EXPECT_EQ(run.status, 0) << run.errors;
      ASSERT_EQ(JobFolders().size(), 1u);
      EXPECT_EQ(ReadJobOutput(JobFolders()[0] / "_status"), "65539");
    } else {
      EXPECT_NE(run.status, 0);
      EXPECT_NE(run.errors.find("page 1: the job needs more memory than the " + limit + " MB it may take"),
                std::string::npos)
          << run.errors;
      for (const fs::path& job : JobFolders()) EXPECT_EQ(ReadJobOutput(job / "_status"), "4");
    }
  }
  unsetenv("QUILLORY_IPP_JOB_MEMORY");
}

// A job killed from outside between its pages leaves its folder as it was;
// the next job marks it aborted, and a job running beside it is left be.
TEST_F(IppJobPrintRoadTest, AKilledJobIsMarkedAbortedByTheNextJob) {
  const std::vector<std::string> pages(1000, "0 g 72 72 100 100 re f BT /F1 24 Tf 72 600 Td (Long job) Tj ET");
  std::vector<std::string> objects = Pages(pages, "/Font << /F1 2003 0 R >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const fs::path pdf = Write("long.pdf", Pdf(objects));
  std::unique_ptr<QProcess> killed(StartJob(pdf));
  std::string status;
  for (int wait = 0; wait < 6000; ++wait) {
    const std::vector<fs::path> folders = JobFolders();
    status = folders.empty() ? std::string() : ReadJobOutput(folders[0] / "_status");
    if (!status.empty() && std::stoll(status) % 65536 == 2 && std::stoll(status) / 65536 >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(std::stoll(status) % 65536, 2) << "the job never reached its second page";
  killed->kill();
  ASSERT_TRUE(killed->waitForFinished(10000));
  const fs::path abandoned = JobFolders()[0];
  EXPECT_EQ(std::stoll(ReadJobOutput(abandoned / "_status")) % 65536, 2) << "nothing marks it while no job runs";

  // A job still printing keeps its state while the next one starts.
  std::unique_ptr<QProcess> running(StartJob(pdf));
  fs::path live;
  for (int wait = 0; wait < 6000 && live.empty(); ++wait) {
    for (const fs::path& folder : JobFolders())
      if (folder != abandoned && !ReadJobOutput(folder / "_status").empty()) live = folder;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(live.empty());
  EXPECT_EQ(ReadJobOutput(abandoned / "_status"), "4") << "the next job marked the killed one aborted";
  EXPECT_EQ(RunJob(Write("short.pdf", Pdf(Pages({"0 g 72 72 100 100 re f"})))), 0);
  // Opened or between pages: still printing, and not marked.
  EXPECT_LE(std::stoll(ReadJobOutput(live / "_status")) % 65536, 2) << "a job still printing is left be";
  running->kill();
  running->waitForFinished(10000);
}

// A page that would draw without end (forms that each draw the one below
// ten times, nine deep) ends the job once the page's time is up.
TEST_F(IppJobPrintRoadTest, AJobThatMakesNoProgressEnds) {
  constexpr int kDepth = 9;
  std::vector<std::string> objects =
      Pages({"/X" + std::to_string(kDepth) + " Do"},
            "/XObject << /X" + std::to_string(kDepth) + " " + std::to_string(5 + kDepth) + " 0 R >>");
  for (int level = 0; level <= kDepth; ++level) {
    std::string draw = "0 g 0 0 1 1 re f";
    std::string resources;
    if (level > 0) {
      draw.clear();
      for (int i = 0; i < 10; ++i) draw += "/X" + std::to_string(level - 1) + " Do ";
      resources =
          "/Resources << /XObject << /X" + std::to_string(level - 1) + " " + std::to_string(4 + level) + " 0 R >> >>";
    }
    objects.push_back(Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] " + resources, draw));
  }
  setenv("QUILLORY_IPP_PAGE_SECONDS", "5", 1);
  const JobRun run = RunMeasured(Write("endless.pdf", Pdf(objects)), fs::path(scratch_.path()) / "errors", 120);
  unsetenv("QUILLORY_IPP_PAGE_SECONDS");
  ASSERT_GE(run.status, 0) << "the job did not end by itself";
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.errors.find("made no progress"), std::string::npos) << run.errors;
}

// The printer served as the program's command serves it, on a port of the
// test's own, with the requests the tests send it through ipptool.
class IppQueuePrintRoadTest : public IppJobTest {
 protected:
  using Rows = std::vector<std::vector<std::string>>;

  void TearDown() override {
    if (printer_.state() != QProcess::NotRunning) {
      printer_.terminate();
      EXPECT_TRUE(printer_.waitForFinished(10000));
    }
    IppJobTest::TearDown();
  }

  void StartPrinter() {
    ASSERT_TRUE(dnsSd_.Start());
    port_ = ipp_testing::FreePort();
    setenv("QUILLORY_IPP_PORT", std::to_string(port_).c_str(), 1);
    printer_.start(QString::fromStdString(pl::BuiltFile(QUILLORY_IPP_JOB)), {"--serve"});
    unsetenv("QUILLORY_IPP_PORT");
    ASSERT_TRUE(ipp_testing::WhileRunning(printer_, [&] { return skellion_ipp::PrinterAccepts(port_); }))
        << "the printer ended or never answered";
  }

  Rows Send(const std::string& request, const std::vector<std::string>& variables = {}) {
    return ipp_testing::IppToolRows(port_, Write("request.test", request), variables);
  }
  // A job's id, once the printer has taken it.
  std::string Submit(const std::string& request, const std::string& name, const std::string& pdf) {
    const Rows rows = Send(request, {"job=" + name, "filename=" + Write(name + ".pdf", pdf).string()});
    EXPECT_EQ(rows.size(), 2u) << name << " was refused";
    return rows.size() == 2 ? rows[1][0] : "";
  }

  static std::vector<std::string> LongJob(int pages) {
    const std::vector<std::string> contents(pages, "0 g 72 72 100 100 re f BT /F1 24 Tf 72 600 Td (Long job) Tj ET");
    std::vector<std::string> objects = Pages(contents, "/Font << /F1 " + std::to_string(3 + 2 * pages) + " 0 R >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return objects;
  }

  static constexpr char kRequest[] =
      "  GROUP operation-attributes-tag\n  ATTR charset attributes-charset utf-8\n"
      "  ATTR naturalLanguage attributes-natural-language en\n  ATTR uri printer-uri $uri\n"
      "  ATTR name requesting-user-name $user\n";
  const std::string print_ = std::string("{\n  NAME \"Print\"\n  OPERATION Print-Job\n") + kRequest +
                             "  ATTR name job-name $job\n  ATTR mimeMediaType document-format application/pdf\n"
                             "  FILE $filename\n  STATUS successful-ok\n  DISPLAY job-id\n}\n";
  const std::string list_ = std::string("{\n  NAME \"List\"\n  OPERATION Get-Jobs\n") + kRequest +
                            "  ATTR keyword which-jobs all\n  ATTR keyword requested-attributes all\n"
                            "  STATUS successful-ok\n  DISPLAY job-id\n  DISPLAY job-name\n  DISPLAY job-state\n"
                            "  DISPLAY job-state-message\n  DISPLAY time-at-processing\n"
                            "  DISPLAY time-at-completed\n}\n";
  const std::string wait_ = std::string("{\n  NAME \"Wait\"\n  OPERATION Get-Job-Attributes\n") + kRequest +
                            "  ATTR integer job-id $id\n  STATUS successful-ok\n"
                            "  EXPECT job-state WITH-VALUE >6 REPEAT-NO-MATCH\n  DISPLAY job-state\n}\n";
  // A refusal gives no row, a job canceled the header row alone.
  const std::string cancel_ = std::string("{\n  NAME \"Cancel\"\n  OPERATION Cancel-Job\n") + kRequest +
                              "  ATTR integer job-id $id\n  STATUS successful-ok\n  DISPLAY attributes-charset\n}\n";

  ipp_testing::PrivateDnsSd dnsSd_{fs::path(scratch_.path()) / "dns-sd"};
  int port_ = 0;
  QProcess printer_;
};

// Jobs sent back to back while one prints: each is taken, waits its turn as
// pending, and prints after the one before it has ended; a job that fails
// ends aborted with its reason, and the next one still prints.
TEST_F(IppQueuePrintRoadTest, JobsSentWhileOnePrintsQueueAndPrintInTurn) {
  StartPrinter();
  const std::string printerState =
      std::string("{\n  NAME \"Printer\"\n  OPERATION Get-Printer-Attributes\n") + kRequest +
      "  ATTR keyword requested-attributes all\n  STATUS successful-ok\n  DISPLAY printer-name\n"
      "  DISPLAY printer-state\n  DISPLAY queued-job-count\n  DISPLAY printer-uri-supported\n"
      "  DISPLAY media-col-default\n  DISPLAY operations-supported\n  DISPLAY compression-supported\n}\n";
  // A job made first and given its document after.
  const std::string createAndSend = std::string("{\n  NAME \"Create\"\n  OPERATION Create-Job\n") + kRequest +
                                    "  ATTR name job-name $job\n  STATUS successful-ok\n  EXPECT job-id\n}\n"
                                    "{\n  NAME \"Send\"\n  OPERATION Send-Document\n" +
                                    kRequest +
                                    "  ATTR integer job-id $job-id\n  ATTR boolean last-document true\n"
                                    "  ATTR mimeMediaType document-format application/pdf\n"
                                    "  FILE $filename\n  STATUS successful-ok\n  DISPLAY job-id\n}\n";
  // The first job is long enough to be printing still when the others come.
  constexpr int kLongPages = 200;
  const struct {
    const char* name;
    std::string pdf;
    const std::string& sent;
  } jobs[] = {
      {"long", Pdf(LongJob(kLongPages)), print_},
      {"failing", Pdf(Pages({"0 g 72 72 10 10 re f", "/Missing Do"})), print_},
      {"short", HandWrittenCases()[0].pdf, createAndSend},
      {"canceled", HandWrittenCases()[0].pdf, print_},
  };
  std::vector<std::string> ids;
  for (const auto& job : jobs) ids.push_back(Submit(job.sent, job.name, job.pdf));
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4"}));
  const Rows queued = Send(list_);
  ASSERT_EQ(queued.size(), 5u);
  EXPECT_EQ(queued[1][2], "processing");
  for (std::size_t job = 2; job < queued.size(); ++job)
    EXPECT_EQ(queued[job][2], "pending") << queued[job][1] << " waits while the first prints";
  // The printer's server tells what the printer is, collections and all, the
  // queue its state, at the address the printer is reached at.
  const Rows printing = Send(printerState);
  ASSERT_EQ(printing.size(), 2u);
  ASSERT_EQ(printing[1].size(), 7u);
  EXPECT_EQ((std::vector<std::string>(printing[1].begin(), printing[1].begin() + 4)),
            (std::vector<std::string>{"Orvanel Skellion", "processing", "4",
                                      "ipp://localhost:" + std::to_string(port_) + "/ipp/print"}));
  EXPECT_NE(printing[1][4].find("media-size"), std::string::npos) << printing[1][4];
  EXPECT_EQ(printing[1][5],
            "Print-Job,Validate-Job,Create-Job,Send-Document,Cancel-Job,Get-Job-Attributes,Get-Jobs,"
            "Get-Printer-Attributes,Identify-Printer")
      << "the operations on jobs the printer answers, and no others";
  EXPECT_EQ(printing[1][6], "none") << "the job command reads documents as they come";
  EXPECT_EQ(Send(cancel_, {"id=4"}).size(), 1u) << "a waiting job is canceled";

  EXPECT_EQ(Send(wait_, {"id=3"}).size(), 2u) << "the last job never ended";
  const Rows ended = Send(list_);
  ASSERT_EQ(ended.size(), 5u);
  EXPECT_EQ(ended[0], (std::vector<std::string>{"job-id", "job-name", "job-state", "job-state-message",
                                                "time-at-processing", "time-at-completed"}));
  const Rows states = {{"long", "completed"}, {"failing", "aborted"}, {"short", "completed"}, {"canceled", "canceled"}};
  for (std::size_t job = 1; job < ended.size(); ++job)
    EXPECT_EQ((std::vector<std::string>{ended[job][1], ended[job][2]}), states[job - 1]);
  EXPECT_NE(ended[2][3].find("page 2"), std::string::npos) << "the failure's reason: " << ended[2][3];
  for (std::size_t job = 2; job <= 3; ++job)
    EXPECT_GE(std::stoll(ended[job][4]), std::stoll(ended[job - 1][5]))
        << "job " << job << " printed after the one before";
  // What the driver made of each, in turn; nothing of the canceled one.
  const std::vector<fs::path> folders = JobFolders();
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(ReadJobOutput(folders[0] / "_status"), std::to_string(3 + kLongPages * 65536));
  EXPECT_EQ(ReadJobOutput(folders[1] / "_status"), "4");
  EXPECT_EQ(ReadJobOutput(folders[2] / "_status"), "65539");
}

// A job canceled while it prints ends there, as canceled, and the one
// waiting behind it prints.
TEST_F(IppQueuePrintRoadTest, AJobCanceledWhilePrintingEndsAndTheNextPrints) {
  StartPrinter();
  const std::string first = Submit(print_, "long", Pdf(LongJob(200)));
  const std::string second = Submit(print_, "short", HandWrittenCases()[0].pdf);
  ASSERT_EQ(Send(list_).at(1).at(2), "processing");
  // Printing as far as the driver: its job folder has been made.
  const auto until = std::chrono::steady_clock::now() + ipp_testing::kPatience;
  while (JobFolders().empty() || ReadJobOutput(JobFolders()[0] / "_status").empty()) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the first job never reached the driver";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Send(cancel_, {"id=" + first}).size(), 1u);
  EXPECT_EQ(Send(wait_, {"id=" + second}).size(), 2u) << "the waiting job never ended";
  const Rows ended = Send(list_);
  ASSERT_EQ(ended.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{ended[1][1], ended[1][2]}), (std::vector<std::string>{"long", "canceled"}));
  EXPECT_EQ((std::vector<std::string>{ended[2][1], ended[2][2]}), (std::vector<std::string>{"short", "completed"}));
  std::string canceledOnes = list_;
  canceledOnes.replace(canceledOnes.find("which-jobs all"), 14, "which-jobs canceled");
  const Rows canceled = Send(canceledOnes);
  ASSERT_EQ(canceled.size(), 2u);
  EXPECT_EQ(canceled[1][1], "long");
  const std::vector<fs::path> folders = JobFolders();
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(ReadJobOutput(folders[0] / "_status"), "4") << "the ended job's folder is marked by the next";
  EXPECT_EQ(ReadJobOutput(folders[1] / "_status"), "65539");
}

// The user unit's steps around the printer it runs, with a stand-in lpadmin
// on the search path that writes down each call's arguments: the running
// printer is offered to CUPS, and taken back.
TEST_F(IppJobPrintRoadTest, TheUserUnitOffersTheRunningPrinterToCups) {
  const fs::path bin = fs::path(scratch_.path()) / "bin", calls = fs::path(scratch_.path()) / "lpadmin-calls";
  fs::create_directories(bin);
  std::ofstream(bin / "lpadmin") << "#!/bin/sh\necho \"$@\" >> '" << calls.string() << "'\n";
  fs::permissions(bin / "lpadmin", fs::perms::owner_all);
  ipp_testing::PrivateDnsSd dnsSd(fs::path(scratch_.path()) / "dns-sd");
  ASSERT_TRUE(dnsSd.Start());
  const int port = ipp_testing::FreePort();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QUILLORY_IPP_PORT", QString::number(port));
  environment.insert("PATH", QString::fromStdString(bin.string()) + ":" + environment.value("PATH"));
  const QString command = QString::fromStdString(pl::BuiltFile(QUILLORY_IPP_JOB));
  QProcess printer;
  printer.setProcessEnvironment(environment);
  printer.start(command, {"--serve"});
  const auto step = [&](const QString& argument) {
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(command, {argument});
    EXPECT_TRUE(run.waitForFinished(120000)) << argument.toStdString();
    return run.exitCode();
  };

  EXPECT_EQ(step("--offer-to-cups"), 0);
  const std::string offered =
      "-p Orvanel_Skellion -v ipp://localhost:" + std::to_string(port) + "/ipp/print -m everywhere -E\n";
  EXPECT_EQ(ReadJobOutput(calls), offered) << "offered once the printer answers";
  printer.terminate();
  EXPECT_TRUE(printer.waitForFinished(10000));
  EXPECT_EQ(step("--withdraw-from-cups"), 0);
  EXPECT_EQ(ReadJobOutput(calls), offered + "-x Orvanel_Skellion\n");
}

}  // namespace
