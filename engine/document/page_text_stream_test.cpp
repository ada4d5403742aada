/*
 * Compares decoding a page in pieces with decoding its whole text, first on the stream alone, then
 * through opening and saving a document. CountingDoc counts the parses that take the stream and
 * can refuse it, so one file is opened both ways and the run trees compared. The open tests also
 * save the page, to show that its bytes come back. The last test holds pages that must not be
 * streamed even though the document allows it.
 */
#include "engine/document/page_text_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "engine/document/corvel_doc.h"
#include "engine/document/corvel_doc_test_support.h"
#include "engine/markup/run_tree_dump.h"
#include "platform/base/utf.h"

namespace {

// Sequences of every length meet the pieces' ends somewhere.
std::string MixedUtf8(size_t size) {
  const std::string pieces[] = {"ab", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "x\r\n", "\xEF\xBF\xBF", "<p>"};
  std::string bytes;
  // Five and seven share no factor, so seven steps take every piece once, and i / 7 shifts the
  // order: steps 0 to 6 take 0, 5, 3, 1, 6, 4, 2, and step 7 takes 36 % 7 = 1. Whole pieces are
  // appended, so the text may run past size but ends on a whole sequence.
  for (size_t i = 0; bytes.size() < size; ++i) bytes += pieces[(i * 5 + i / 7) % std::size(pieces)];
  return bytes;
}

std::unique_ptr<char[]> BufferOf(const std::string& bytes) {
  auto buffer = std::make_unique<char[]>(bytes.size());
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  return buffer;
}

TEST(PageTextStream, DecodesInPiecesThatCutNoSequence) {
  const std::string bytes = MixedUtf8(200000);
  std::u16string expected = pl::FromUtf8(bytes);
  // The chunks give U+FFFD for U+FFFF; the prolog is compared below with the plain decoding, where
  // U+FFFF stays.
  for (char16_t& ch : expected) ch = ch == 0xFFFF ? 0xFFFD : ch;
  // Skips the leading "ab", so that a start other than zero is tried; two ASCII bytes are two
  // characters, hence the 2 taken off below.
  const std::string_view body = std::string_view(bytes).substr(2);
  PageTextStream stream(BufferOf(bytes), 2, bytes.size(), PageTextStream::DecodeProlog(body));
  // Seven pieces make 20 bytes and 13 UTF-16 units, so a prolog of 65536 bytes has some 42600
  // units.
  EXPECT_GT(stream.Prolog().size(), 20000u);
  EXPECT_TRUE(pl::FromUtf8(body).starts_with(stream.Prolog()));

  std::u16string read;
  int pieces = 0;
  while (stream.ReadChunk(read)) ++pieces;
  // With at most 16384 bytes a piece, 199998 bytes take at least 13 pieces.
  EXPECT_GT(pieces, 10);
  ASSERT_EQ(read.size(), expected.size() - 2);
  EXPECT_TRUE(read == expected.substr(2));
  EXPECT_FALSE(stream.ReadChunk(read));
}

// Counts the opens that parse as the file is decoded; can refuse them, so
// that the same page is parsed from its whole text.
class CountingDoc : public CorvelDoc {
 public:
  explicit CountingDoc(bool stream) : stream_(stream) {}
  bool ParsesFromProlog(std::u16string_view prolog, bool whole) override {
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

class StreamedOpen : public ::testing::Test {
 protected:
  DocumentTestServices services_;
  ScratchFolder scratch_{"streamed_open"};
};

std::string LongPage(const char* lineEnd, const char* head = "<!DOCTYPE html>") {
  std::string page = std::string(head) + lineEnd + "<html><head><title>t</title>" + lineEnd +
                     "<script>if (a < b && c) { x = \"</p>\"; }</script></head><body>" + lineEnd;
  // 120000 bytes pass both the 65536 of the prolog and several pieces of 16384.
  for (int i = 0; page.size() < 120000; ++i) {
    page += "<p class=\"c" + std::to_string(i % 7) + "\">caf\xC3\xA9 &amp; \xE2\x82\xAC" + std::to_string(i) +
            " <b>\xF0\x9F\x98\x80</b><!-- note " + std::to_string(i) + " --><?php echo $x; ?></p>" + lineEnd;
  }
  return page + "</body></html>" + lineEnd;
}

// A streamed parse builds what the parse of the whole text builds, and the
// page writes back byte for byte (but for U+FFFF, which no parse keeps).
TEST_F(StreamedOpen, BuildsWhatTheWholeTextBuilds) {
  const struct {
    const char* what;
    std::string page;
    std::string saved;
  } cases[] = {
      {"LF", LongPage("\n"), LongPage("\n")},
      {"CR LF", LongPage("\r\n"), LongPage("\r\n")},
      {"no doctype", LongPage("\n", ""), LongPage("\n", "")},
      {"U+FFFF", "<p>caf\xC3\xA9 \xEF\xBF\xBF</p>\r\n", "<p>caf\xC3\xA9 \xEF\xBF\xBD</p>\r\n"},
  };
  for (const auto& c : cases) {
    const CString path = scratch_.Write("page.html", c.page);
    CountingDoc streamed(true), whole(false);
    ASSERT_TRUE(streamed.OnOpenDocument(path)) << c.what;
    ASSERT_TRUE(whole.OnOpenDocument(path)) << c.what;
    // Without these counts the trees could match merely because both documents were parsed the
    // same way.
    EXPECT_EQ(streamed.streamed, 1) << c.what;
    EXPECT_EQ(whole.streamed, 0) << c.what;
    EXPECT_EQ(DumpRunTree(streamed.GetRootRun()), DumpRunTree(whole.GetRootRun())) << c.what;
    // The save overwrites the file both documents were opened from, so it has to follow both
    // opens.
    ASSERT_TRUE(streamed.OnSaveDocument(path)) << c.what;
    EXPECT_TRUE(ReadFileBytes(pl::ToUtf8(path.View())) == c.saved) << c.what;
  }
}

TEST_F(StreamedOpen, PagesThatNeedTheirWholeTextAreReadWhole) {
  // The comment is 70008 bytes long, so the doctype after it lies beyond the 65536 bytes of the
  // prolog.
  const std::string longComment = "<!--" + std::string(70000, '-') + " -->";
  const struct {
    const char* what;
    std::string page;
  } cases[] = {
      {"line ends of two styles", "<p>a</p>\r\n<p>b</p>\n"},
      {"XML declaration", "<?xml version=\"1.0\"?>\n<doc><p>x</p></doc>\n"},
      {"doctype past the prolog", longComment + "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n<p>x</p>\n"},
      {"not UTF-8", "<p>caf\xE9</p>\n"},
  };
  for (const auto& c : cases) {
    const CString path = scratch_.Write("page.html", c.page);
    CountingDoc doc(true);
    ASSERT_TRUE(doc.OnOpenDocument(path)) << c.what;
    EXPECT_EQ(doc.streamed, 0) << c.what;
    ASSERT_TRUE(doc.OnSaveDocument(path)) << c.what;
    EXPECT_TRUE(ReadFileBytes(pl::ToUtf8(path.View())) == c.page) << c.what;
  }
}

}  // namespace
