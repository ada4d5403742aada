/*
 * Checks what HTMLOutput puts into a stream for a small tree whose tags differ in case and
 * quoting. The same range is written with different options, modes and code pages, and the results
 * are compared as whole strings. Two further tests send a long text to a file stream and use a
 * stream that takes nothing.
 */
#include "engine/markup/writer/html_output.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/markup/writer/markup_test_runs.h"
#include "foundation/files/corvel_stream.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/fs/mem_file.h"

namespace {

class HTMLOutputTest : public ::testing::Test {
 protected:
  HTMLOutputTest() {
    top_ = runs_.Top();
    p_ = runs_.Element(top_, TAG_P, u"P");
    MarkupTestRuns::ReadAttribute(p_, ATTR_CLASS, u" CLASS=", u"note", u"note");
    // One character that code page 1252 holds and one that it lacks, next to an ampersand that
    // needs a reference anywhere.
    text_ = runs_.Text(p_, u"caf\u00E9 & \u2603");
    ::Run* span = runs_.Element(p_, TAG_SPAN, u"span");
    MarkupTestRuns::ReadAttribute(span, ATTR_CLASS, u" class=\"", u"warn", u"warn");
    runs_.Text(span, u"x");
    all_.Set(top_, kOffsetInsideStart, top_, kOffsetInsideEnd, 2);
  }

  std::u16string Write(HTMLOutput& output, const RunRange& range, int options, int encoding = 65001) {
    CString text;
    CorvelStreamCString stream(encoding, 0);
    stream.Attach(&text);
    EXPECT_TRUE(output.Write(range, &stream, options));
    stream.Detach();
    return std::u16string(text.View());
  }

  EntityEncoder encoder_{nullptr, 65001};
  MarkupTestRuns runs_;
  ::Run* top_;
  ::Run* p_;
  ::Run* text_;
  RunRange all_;
};

TEST_F(HTMLOutputTest, OptionsModesAndTheStreamsEncoding) {
  HTMLOutput output(nullptr, nullptr, &encoder_, nullptr);
  EXPECT_EQ(Write(output, all_, 0), u"<P CLASS=note>caf\u00E9 &amp; \u2603<span class=\"warn\">x</span></P>");
  // A stream meant for code page 1252 cannot hold the snowman.
  EXPECT_EQ(Write(output, all_, 0, 1252), u"<P CLASS=note>caf\u00E9 &amp; &#9731;<span class=\"warn\">x</span></P>");
  // Copy: ASCII only, the cut element's tags written, classes collected.
  RunRange cut;
  // Starts at the "f" inside P and ends in the root. Balancing supplies the start tag of P, while
  // its end tag comes from the walk itself, so nothing is left to close afterwards.
  cut.Set(text_, 2, top_, kOffsetInsideEnd, 2);
  EXPECT_EQ(Write(output, cut, kWriteAsciiOnly | kWriteBalanced | kWriteCollectClasses),
            u"<P CLASS=note>f&eacute; &amp; &#9731;<span class=\"warn\">x</span></P>");
  // Stops the test here on a wrong count, before the names are read by index.
  ASSERT_EQ(output.GetClassNames().size(), 2u);
  EXPECT_EQ(output.GetClassNames()[0], u"note");
  EXPECT_EQ(output.GetClassNames()[1], u"warn");
  // Writes the text as it stands, with the bare ampersand.
  EXPECT_EQ(Write(output, all_, kWriteSourceOnly),
            u"<P CLASS=note>caf\u00E9 & \u2603<span class=\"warn\">x</span></P>");

  HTMLOutput normalized(nullptr, nullptr, &encoder_, nullptr, kWriteModeNormalized);
  EXPECT_EQ(Write(normalized, all_, 0), u"<p class=\"note\">caf\u00E9 &amp; \u2603<span class=\"warn\">x</span></p>");
  // The entry with code -1 ends the map; the writer reads on until it meets one.
  const EntityEntry map[] = {{0x2603, u"snowman"}, {-1, nullptr}};
  // The normalize argument overrides the source mode, and the flags word applies although the call
  // passes no options. The map names the snowman, while the encoder still names the accented
  // letter.
  HTMLOutput mapped(nullptr, nullptr, &encoder_, nullptr, kWriteModeSource, true, kWriteAsciiOnly, map);
  EXPECT_EQ(Write(mapped, all_, 0), u"<p class=\"note\">caf&eacute; &amp; &snowman;<span class=\"warn\">x</span></p>");
}

// A long page goes to a file stream in pieces, in order and whole.
TEST_F(HTMLOutputTest, LongTextsReachAFileStreamWhole) {
  std::u16string long_text;
  // Gives 140000 characters, and the changing letter makes a lost or swapped piece show up.
  for (int i = 0; i < 20000; ++i) long_text += u"line " + std::u16string(1, u'a' + i % 26) + u"\n";
  ::Run* top = runs_.Top();
  runs_.Text(runs_.Element(top, TAG_PRE, u"pre"), long_text);
  RunRange range;
  range.Set(top, kOffsetInsideStart, top, kOffsetInsideEnd, 2);
  CMemFile file(4096);
  CorvelStreamCFile stream(64, nullptr, 65001);
  ASSERT_TRUE(stream.Attach(&file));
  HTMLOutput output(nullptr, nullptr, &encoder_, nullptr);
  ASSERT_TRUE(output.Write(range, &stream));
  stream.Detach();
  const std::u16string expected = u"<pre>" + long_text + u"</pre>";
  // Two bytes for each character and nothing else: 140011 characters with the tags, so 280022
  // bytes.
  ASSERT_EQ(file.GetLength(), expected.size() * 2);
  std::u16string written(expected.size(), u'\0');
  file.SeekToBegin();
  file.Read(written.data(), static_cast<UINT>(written.size() * 2));
  EXPECT_EQ(written, expected);
}

// A stream that refuses text fails the write.
TEST_F(HTMLOutputTest, AStreamThatRefusesTextFailsTheWrite) {
  // WriteSized, which the sink calls, is not overridden, so the interface's own version has to
  // pass the refusal on. The code page comes from GetEncoding, as this is no CorvelStreamBase.
  class Refusing final : public ICorvelStream {
   public:
    bool PutChar(char16_t, int) override { return false; }
    bool Write(const char16_t*) override { return false; }
    void Notify(int) override {}
    int GetEncoding() const override { return 65001; }
  } refusing;
  HTMLOutput output(nullptr, nullptr, &encoder_, nullptr);
  EXPECT_FALSE(output.Write(all_, &refusing));
  EXPECT_FALSE(output.Write(all_, nullptr));
}

}  // namespace
