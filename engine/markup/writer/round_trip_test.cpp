// Fidelity: a page parsed and written again without a change gives back its
// bytes, over the parser's fixtures, the sample site and pages made for the
// edges (line ends, quoting, references, server markup, comments).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/parser/html_parser_test_support.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/markup/writer/html_output.h"
#include "foundation/files/corvel_stream.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/reg/profile.h"
#include "platform/text/multibyte.h"

namespace {

using pl::SourceDir;

const std::string kUtf8Mark = "\xEF\xBB\xBF";

// Converts file bytes to the UTF-16 text the parser takes. One unit per byte is room enough, since
// a character of the code pages used here (1252, 932) takes at least one byte and becomes one
// unit. A failed conversion gives an empty text, which the corpus test then reports as a mismatch.
std::u16string Decode(const std::string& bytes, int codePage) {
  if (codePage == 65001) return pl::FromUtf8(bytes);
  std::u16string text(bytes.size(), u'\0');
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                    static_cast<int>(text.size()));
  text.resize(n > 0 ? n : 0);
  return text;
}

// The reverse of Decode. Two bytes per unit cover single-byte and double-byte code pages. A
// character the code page lacks is replaced without an error, so it shows only as differing bytes
// in the comparison.
std::string Encode(const std::u16string& text, int codePage) {
  if (codePage == 65001) return pl::ToUtf8(text);
  std::string bytes(text.size() * 2, '\0');
  const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(n > 0 ? n : 0);
  return bytes;
}

// Parses the text as a document reads it and writes the tree back through
// the document writer, with the line ends the parser found.
std::u16string ParseAndWrite(const std::u16string& text, int codePage, DWORD flags = kParseMarkup) {
  ParsedPage page;
  page.Encoder().SetCodePage(codePage);
  // Failures are noted with EXPECT, as the ASSERT macros need a function returning void; the text
  // written is returned and compared even then.
  EXPECT_EQ(page.Parse(text, 0, flags), 0);
  EXPECT_FALSE(page.Context().RewroteInvalidMarkup());
  CString written;
  CorvelStreamCString stream(codePage, 4096);
  stream.Attach(&written);
  RunRange all;
  // The range lies inside the root, from its start to its end, so the root's content is written
  // and not the root itself.
  all.Set(page.Root(), kOffsetInsideStart, page.Root(), kOffsetInsideEnd, 2);
  const int lineBreak = page.Context().GetLineBreakMode();
  // The document's line ends override the preference.
  const pl::Profile noPreferences;
  SourceFormatProfile profile(noPreferences);
  // A page for which the parser reports no line break mode (0) gets 10, so the override is set in
  // every case.
  profile.SetLineBreakOverride(lineBreak ? lineBreak : 10);
  HTMLOutput writer(&profile, nullptr, &page.Encoder(), nullptr, kWriteModeSource, false, 0);
  // Style sheets and plain text were not parsed as markup, so the writer is told to give back
  // their source only.
  const int options = (flags & (kParseStyleSheet | kParsePlainText)) ? kWriteSourceOnly : 0;
  EXPECT_TRUE(writer.Write(all, &stream, options));
  // The stream is detached from the string before the string is read.
  stream.Detach();
  return std::u16string(written.View());
}

// One file to check. The code page serves both directions, decoding and encoding, and the flags
// tell the parser whether it reads markup, a style sheet or plain text.
struct PageFile {
  std::string path;
  int codePage;
  DWORD flags;
};

// Fixtures are taken from their own folder only, the sample site with its subfolders. Files of
// other kinds, such as images, are passed over.
std::vector<PageFile> Corpus() {
  std::vector<PageFile> pages;
  const std::string fixtures = SourceDir() + "/engine/markup/testdata/parser";
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    if (entry.path().extension() == ".html") pages.push_back({entry.path().string(), 65001, kParseMarkup});
  }
  const std::string site = SourceDir() + "/samples/site";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site)) {
    const std::string ext = entry.path().extension().string();
    const std::string name = entry.path().filename().string();
    if (ext == ".html" || ext == ".php" || ext == ".asp" || ext == ".dwt" || ext == ".lbi") {
      const int codePage = name == "semaine-francaise.html"                ? 1252
                           : entry.path().parent_path().filename() == "ja" ? 932
                                                                           : 65001;
      pages.push_back({entry.path().string(), codePage, kParseMarkup});
    } else if (ext == ".css") {
      pages.push_back({entry.path().string(), 65001, kParseStyleSheet});
    } else if (name == "robots.txt") {
      pages.push_back({entry.path().string(), 65001, kParsePlainText});
    }
  }
  // Directory iteration has no fixed order; sorting by path makes failures come in the same order
  // on each run.
  std::sort(pages.begin(), pages.end(), [](const PageFile& a, const PageFile& b) { return a.path < b.path; });
  return pages;
}

TEST(RoundTrip, CorpusIsWrittenBackByteForByte) {
  const std::vector<PageFile> pages = Corpus();
  // Without a lower bound the loop below would pass on an empty or half-copied source folder.
  ASSERT_GE(pages.size(), 30u);
  for (const PageFile& file : pages) {
    std::string bytes = pl::ReadFileBytes(file.path);
    std::string mark;
    // The mark is cut off before decoding, so the parser doesn't meet it as a character of the
    // page.
    if (bytes.starts_with(kUtf8Mark)) {
      mark = kUtf8Mark;
      bytes.erase(0, mark.size());
    }
    const std::u16string written = ParseAndWrite(Decode(bytes, file.codePage), file.codePage, file.flags);
    // Bytes are compared, not characters, so a loss in the code page conversion counts as well.
    // The mark stands on both sides and so can't cause a difference.
    EXPECT_EQ(mark + Encode(written, file.codePage), mark + bytes) << file.path;
  }
}

TEST(RoundTrip, PagesMadeForTheEdges) {
  const char16_t* const pages[] = {
      u"<p>lf\nonly\n</p>\n",
      u"<P>crlf\r\nonly\r\n</P>\r\n<!-- a\r\ncomment -->\r\n",
      u"<a href = 'x' title=a\"b data= alt=\"'\" nowrap\tCHECKED>q</A >",
      u"<img src=\"a.gif\"/><br/><input value=\"\" >",
      u"&amp &AMP; &#x41; &#65 &unknown; & &lt;&gt;&quot; AT&T a < b > c \"q\" \u00A0",
      u"<% Response.Write(\"<b>\") %><a href=\"<%= url %>?a=1&b=2\">x</a><?php echo '<p>'; ?>",
      u"<!-- c --><!----><!---x--><!DOCTYPE html><!--[if IE]><p>ie</p><![endif]--><?xml version=\"1.0\"?><?pi>",
      u"<script>if (a < b && c) document.write('</p>')</script><style>p > a { }</style>",
      u"<table><tr><td>a<td>b</table><ul><li>one<li>two</ul><p>open",
      u"<div>text <!-- unclosed comment",
      // U+FFFF ends no input and is written as itself, as every other character.
      u"a\uFFFFb<p title=\"\uFFFF\" \uFFFF>\uFFFF &#xFFFF; \uFFFE<!-- \uFFFF --><script>'\uFFFF'</script>\uFFFF",
  };
  for (const char16_t* page : pages) {
    // The comparison is made in UTF-16 without encoding, so characters such as U+FFFF are judged
    // as the writer gave them. Each page ends at its first null character, so none can hold
    // U+0000.
    EXPECT_EQ(ParseAndWrite(page, 65001), page) << pl::ToUtf8(page);
  }
}

}  // namespace

namespace {

// The node a mapped range selects: a run from before it to after it, text
// from its first character to its last.
const ::Run* SpannedNode(const RunRange& range) {
  const RunPos& s = range.start;
  const RunPos& e = range.end;
  // Both ends must name the same run; a range that starts in one run and ends in another selects
  // no single node.
  if (!s.run || s.run != e.run) return nullptr;
  if (s.run->kind == RUN_TEXT)
    return s.offset == 0 && (e.offset == -1 || e.offset == s.run->AsText()->length) ? s.run : nullptr;
  return s.offset == kOffsetBefore && e.offset == kOffsetAfter ? s.run : nullptr;
}

// Measures where each run lies in the written page, maps these offsets back to a range and expects
// the same run.
TEST(RoundTrip, OffsetsOfEveryRunOfSitePagesMapBackToIt) {
  for (const char* name : {"about.html", "specials.php", "order.asp"}) {
    ParsedPage page;
    ASSERT_EQ(page.Parse(pl::FromUtf8(pl::ReadFileBytes(SourceDir() + "/samples/site/" + name))), 0);
    HTMLGenerator generator(nullptr, nullptr, &page.Encoder(), nullptr, 3338);
    int runs = 0;
    for (::Run* r = page.Root()->FirstChildRaw(); r;) {
      RunRange span;
      span.SetRunSpan(r, r);
      int start, end;
      ASSERT_TRUE(generator.MeasureRange(span, &start, &end));
      // Implied elements span what their content does; empty text spans
      // nothing.
      if (r->internalAttrs.GetValueId(ATTR_OMIT_START_TAG) == -1 && end > start) {
        RunRange back;
        ASSERT_TRUE(generator.MapOffsetsToRange(page.Root(), start, end, false, back));
        EXPECT_EQ(SpannedNode(back), r) << name << " " << start << "-" << end;
        ++runs;
      }
      // Walks in document order: first child, else next sibling, else the sibling of the nearest
      // ancestor that has one. Climbing as far as the root sets the run to null and ends the loop.
      if (r->FirstChildRaw()) {
        r = r->FirstChildRaw();
        continue;
      }
      while (r && !r->NextRaw()) r = r->parent == page.Root() ? nullptr : r->parent;
      if (r) r = r->NextRaw();
    }
    // Shows that the skip above left enough runs for the test to mean something.
    EXPECT_GT(runs, 50) << name;
  }
}

}  // namespace

namespace {

// Folds ASCII letters only ('A' 65 becomes 'a' 97), so a change to any other letter still shows as
// a difference.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) c = c >= u'A' && c <= u'Z' ? c + 32 : c;
  return text;
}

// A page written in upper case keeps it unless "Force Tag Case" asks for the
// profile's case; then only names change.
TEST(RoundTrip, ForcedTagCaseChangesOnlyNames) {
  const std::u16string text = pl::FromUtf8(pl::ReadFileBytes(SourceDir() + "/samples/site/menu/index.html"));
  ParsedPage page;
  ASSERT_EQ(page.Parse(text), 0);
  RunRange all;
  all.Set(page.Root(), kOffsetInsideStart, page.Root(), kOffsetInsideEnd, 2);
  // The same tree is written twice, each time by a new writer, so the first pass also shows that
  // the page survives unforced.
  for (bool force : {false, true}) {
    MarkupWriteSettings settings;
    settings.encoder = &page.Encoder();
    settings.forceTagCase = settings.forceAttrCase = force;
    MarkupWriter writer(settings);
    ASSERT_TRUE(writer.WriteRange(all));
    if (!force) {
      EXPECT_EQ(writer.Text(), text);
    } else {
      // The page must hold upper case names for this to pass, which keeps the checks below from
      // passing on a page that had nothing to change.
      EXPECT_NE(writer.Text(), text);
      EXPECT_EQ(writer.Text().find(u"<TABLE"), std::u16string::npos);
      EXPECT_EQ(writer.Text().find(u" WIDTH="), std::u16string::npos);
      // With ASCII case folded both texts must agree, so forcing case may not add, drop or move a
      // character.
      EXPECT_EQ(Lower(writer.Text()), Lower(text));
    }
  }
}

}  // namespace
