/*
 * Checks that a page file can be decoded and parsed piece by piece with the same result as from
 * its whole text. ScanPageFile reads the file first and says whether it may stream; its mark
 * length and head then feed a PageTextStream, which takes over the open file. The stream tests
 * compare decoded text with a one-step conversion. The document tests open pages through
 * CountingDoc, which shows which parse ran, and compare run trees and saved bytes.
 */
#include "engine/document/files/page_text_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/markup/parser/run_tree_dump.h"
#include "foundation/files/tl_file.h"
#include "platform/base/strings/utf.h"

namespace {

// Sequences of every length meet the pieces' ends somewhere.
std::string MixedUtf8(size_t size) {
  // The pieces hold 2, 2, 3, 4, 3, 3 and 3 bytes, 20 in all, and the only line end among them is
  // CR LF, so the scan does not meet two styles.
  const std::string pieces[] = {"ab", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "x\r\n", "\xEF\xBF\xBF", "<p>"};
  std::string bytes;
  // Stepping by 5 modulo 7 visits each piece once in seven turns, and i / 7 shifts the start by
  // one each round: 0, 5, 3, 1, 6, 4, 2, then 1 again at i = 7. Whole pieces are added, so the
  // text ends on a complete sequence, at most 3 bytes over size.
  for (size_t i = 0; bytes.size() < size; ++i) bytes += pieces[(i * 5 + i / 7) % std::size(pieces)];
  return bytes;
}

class PageTextStreamTest : public ::testing::Test {
 protected:
  DocumentTestServices services_;
  ScratchFolder scratch_{"page_text_stream"};
};

// ReadChunk adds to the string it is given, so one string gathers the whole page, prolog included.
std::u16string ReadAll(PageTextStream& stream, int* pieces = nullptr) {
  std::u16string read;
  while (stream.ReadChunk(read)) {
    if (pieces) ++*pieces;
  }
  return read;
}

TEST_F(PageTextStreamTest, DecodesInPiecesThatCutNoSequence) {
  const std::string bytes = "\xEF\xBB\xBF" + MixedUtf8(200000);
  const CString path = scratch_.Write("mixed.html", bytes);
  auto file = std::make_unique<TLFile>(path, CFile::modeRead, 65001);
  const PageFileScan scan = ScanPageFile(*file);
  ASSERT_TRUE(scan.streams);
  EXPECT_EQ(scan.markLength, 3u);
  EXPECT_EQ(file->GetCodePage(), 65001);
  // The stream owns the file from here and file is null; scan stays usable because it is a
  // separate object.
  PageTextStream stream(std::move(file), scan.markLength, PageTextStream::DecodeProlog(scan.head));
  // The three mark bytes are not part of the text, so the expected text starts after them.
  const std::u16string body = pl::FromUtf8(bytes.substr(3));
  EXPECT_GT(stream.Prolog().size(), 20000u);
  EXPECT_TRUE(body.starts_with(stream.Prolog()));

  // U+FFFF included: a piece has no end mark.
  const std::u16string& expected = body;
  int pieces = 0;
  const std::u16string read = ReadAll(stream, &pieces);
  // More than ten pieces make sure that the text really was cut, so the comparison below covers
  // the joins.
  EXPECT_GT(pieces, 10);
  ASSERT_EQ(read.size(), expected.size());
  EXPECT_TRUE(read == expected);
  EXPECT_EQ(stream.Length(), expected.size());
  EXPECT_FALSE(stream.Failed());
}

// What rules streaming out is found in the scan; bytes that change after it
// fail the stream rather than pass as the page.
TEST_F(PageTextStreamTest, ScanAndStreamRefuseWhatIsNotTheScannedPage) {
  // The NUL case gives its length, 10, because a plain literal would end at the NUL. In the
  // ill-formed case C3 is followed by '<', which cannot continue a sequence; in the next one the
  // file ends right after C3.
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"NUL", std::string("<p>a\0b</p>", 10)},
      {"ill-formed", "<p>caf\xC3</p>"},
      {"cut short", "<p>caf\xC3"},
      {"two line-end styles", "a\r\nb\n"},
      {"empty", ""},
  };
  for (const auto& c : refused) {
    TLFile file(scratch_.Write("refused.html", c.bytes), CFile::modeRead, 65001);
    file.SetCodePage(65001);
    EXPECT_FALSE(ScanPageFile(file).streams) << c.what;
  }

  const std::string page = "<p>" + std::string(50000, 'a') + "</p>\n";
  const CString path = scratch_.Write("changing.html", page);
  auto file = std::make_unique<TLFile>(path, CFile::modeRead, 65001);
  file->SetCodePage(65001);
  const PageFileScan scan = ScanPageFile(*file);
  ASSERT_TRUE(scan.streams);
  PageTextStream stream(std::move(file), scan.markLength, PageTextStream::DecodeProlog(scan.head));
  // The changed page keeps its length, 50008 bytes, so only the content can give it away: C3 is
  // now followed by 'a', which is no continuation byte. The write comes after the scan and after
  // the stream is built.
  std::string changed = page;
  changed[30000] = '\xC3';
  scratch_.Write("changing.html", changed);
  // The text is dropped; Failed is asked once reading has ended, because the bad byte is met on
  // the way.
  ReadAll(stream);
  EXPECT_TRUE(stream.Failed());
}

// Counts the opens that parse as the file is decoded; can refuse them, so
// that the same page is parsed from its whole text.
class CountingDoc : public CorvelDoc {
 public:
  explicit CountingDoc(bool stream) : stream_(stream) {}
  bool ParsesFromProlog(std::u16string_view prolog, bool whole) override {
    // With stream_ false the answer is no before the base class is asked, which sends the page
    // down the whole-text path; with true the base class still decides.
    return stream_ && CorvelDoc::ParsesFromProlog(prolog, whole);
  }
  int ParseHTMLStream(PageTextStream& stream, DWORD flags) override {
    ++streamed;
    return CorvelDoc::ParseHTMLStream(stream, flags);
  }
  int streamed = 0;

 private:
  const bool stream_;
};

class StreamedOpen : public PageTextStreamTest {};

// Without a byte-order mark this declaration is what tells the page's encoding; a page whose
// content alone shows UTF-8 is read whole, as the last test expects.
constexpr char kUtf8Meta[] = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

// title: the length of the title, which comes before the charset.
std::string LongPage(const char* lineEnd, const std::string& start = "<!DOCTYPE html>", size_t title = 1) {
  // The script holds '<', '&&' and a quoted end tag, which must stay script text wherever a piece
  // ends.
  std::string page = start + lineEnd + "<html><head><title>" + std::string(title, 't') + "</title>" + kUtf8Meta +
                     lineEnd + "<script>if (a < b && c) { x = \"</p>\"; }</script></head><body>" + lineEnd;
  // Each paragraph carries sequences of two, three and four bytes, an entity, a comment and a PHP
  // block. With a title of 300000 the page is past 120000 already and no paragraph is added.
  for (int i = 0; page.size() < 120000; ++i) {
    page += "<p class=\"c" + std::to_string(i % 7) + "\">caf\xC3\xA9 &amp; \xE2\x82\xAC" + std::to_string(i) +
            " <b>\xF0\x9F\x98\x80</b><!-- note " + std::to_string(i) + " --><?php echo $x; ?></p>" + lineEnd;
  }
  return page + "</body></html>" + lineEnd;
}

// A streamed parse builds what the parse of the whole text builds, and the
// page writes back byte for byte, U+FFFF included.
TEST_F(StreamedOpen, BuildsWhatTheWholeTextBuilds) {
  const struct {
    const char* what;
    std::string page;
    std::string saved;
  } cases[] = {
      {"LF", LongPage("\n"), LongPage("\n")},
      {"CR LF", LongPage("\r\n"), LongPage("\r\n")},
      {"no doctype", LongPage("\n", ""), LongPage("\n", "")},
      {"U+FFFF", "<p>caf\xC3\xA9 \xEF\xBF\xBF</p>\r\n", "<p>caf\xC3\xA9 \xEF\xBF\xBF</p>\r\n"},
      {"the charset past the first window", LongPage("\n", "<!DOCTYPE html>", 300000),
       LongPage("\n", "<!DOCTYPE html>", 300000)},
      {"ASCII in the default code page", "<p>plain &amp; simple</p>\r\n", "<p>plain &amp; simple</p>\r\n"},
  };
  for (const auto& c : cases) {
    const CString path = scratch_.Write("page.html", c.page);
    // Both documents open the same file before either saves; only the streamed one writes it back,
    // so the bytes read afterwards are its own.
    CountingDoc streamed(true), whole(false);
    ASSERT_TRUE(streamed.OnOpenDocument(path)) << c.what;
    ASSERT_TRUE(whole.OnOpenDocument(path)) << c.what;
    EXPECT_EQ(streamed.streamed, 1) << c.what;
    EXPECT_EQ(whole.streamed, 0) << c.what;
    EXPECT_EQ(DumpRunTree(streamed.GetRootRun()), DumpRunTree(whole.GetRootRun())) << c.what;
    ASSERT_TRUE(streamed.OnSaveDocument(path)) << c.what;
    EXPECT_TRUE(ReadFileBytes(pl::ToUtf8(path.View())) == c.saved) << c.what;
  }
}

TEST_F(StreamedOpen, PagesThatNeedTheirWholeTextAreReadWhole) {
  // The comment is 70008 characters long, which puts the doctype behind the prolog, where the
  // choice of parse cannot see it.
  const std::string longComment = "<!--" + std::string(70000, '-') + " -->";
  // E9 opens a three-byte sequence but '<' follows, so that page is not UTF-8. The last page is
  // well-formed UTF-8 but has neither mark nor charset declaration.
  const struct {
    const char* what;
    std::string page;
  } cases[] = {
      {"line ends of two styles", "<p>a</p>\r\n<p>b</p>\n"},
      {"XML declaration", "<?xml version=\"1.0\"?>\n<doc><p>x</p></doc>\n"},
      {"doctype past the prolog",
       longComment + "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n<p>x</p>\n"},
      {"not UTF-8", "<p>caf\xE9</p>\n"},
      {"only the content tells UTF-8", "<p>caf\xC3\xA9 \xF0\x9F\x98\x80</p>\n"},
  };
  for (const auto& c : cases) {
    const CString path = scratch_.Write("page.html", c.page);
    CountingDoc doc(true);
    ASSERT_TRUE(doc.OnOpenDocument(path)) << c.what;
    EXPECT_EQ(doc.streamed, 0) << c.what;
    ASSERT_TRUE(doc.OnSaveDocument(path)) << c.what;
    // Reading whole must not cost fidelity either: even mixed line ends and the undecodable byte
    // come back as they were.
    EXPECT_TRUE(ReadFileBytes(pl::ToUtf8(path.View())) == c.page) << c.what;
  }
}

}  // namespace
