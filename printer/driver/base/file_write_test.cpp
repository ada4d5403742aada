/*
 * Replaces the driver's write function with one that records into memory, then checks encoding,
 * buffering and the handling of partial writes. The fixture installs the recorder before each test
 * and puts the default back afterwards. The temporary stream is there to be non-null; the recorder
 * ignores it.
 */
#include "printer/driver/base/file_write.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printer/driver/base/exceptions.h"

namespace GrendakBase {
namespace {

// Collects what the driver writes, one entry per call of the write function.
struct Sink {
  // Static, because the write function is a plain pointer and has no object to record into.
  static inline std::string bytes;
  static inline std::vector<std::size_t> calls;
  static inline std::size_t limit = SIZE_MAX;

  static std::size_t Write(const void* data, std::size_t size, std::size_t count, FILE*) {
    // A limit below the request imitates a partial write, and 0 a failed one.
    const std::size_t taken = std::min(size * count, limit);
    bytes.append(static_cast<const char*>(data), taken);
    calls.push_back(taken);
    return taken;
  }
};

class FileWrite : public testing::Test {
 protected:
  void SetUp() override {
    // The static members outlive each test, so leftovers would mix into the next one.
    Sink::bytes.clear();
    Sink::calls.clear();
    Sink::limit = SIZE_MAX;
    SetFileWriteFunction(&Sink::Write);
  }
  void TearDown() override {
    SetFileWriteFunction(&fwrite_unlocked);
    std::fclose(stream_);
  }

  FILE* stream_ = std::tmpfile();
};

TEST_F(FileWrite, EncodesEachUnitOnItsOwn) {
  // The second case is a surrogate pair, which comes out as six bytes instead of the usual four.
  const struct {
    std::u16string text;
    std::string bytes;
  } cases[] = {{u"a\u00E9", "a\xC3\xA9"}, {u"\xD83D\xDE00", "\xED\xA0\xBD\xED\xB8\x80"}, {u"\u4E2D", "\xE4\xB8\xAD"}};
  for (const auto& c : cases) {
    Sink::bytes.clear();
    WriteUtf8(stream_, c.text.c_str(), -1);
    EXPECT_EQ(Sink::bytes, c.bytes);
  }
  Sink::bytes.clear();
  WriteUtf8(stream_, u"abc", 2);
  EXPECT_EQ(Sink::bytes, "ab");
}

TEST_F(FileWrite, HandsOnAtMost768BytesAtATime) {
  // After 766 single bytes two places are left, too few for the three-byte character, so the
  // buffer is handed on at 766 and the rest follows alone.
  const std::u16string text = std::u16string(766, u'x') + u'\u4E2D';
  WriteUtf8(stream_, text.c_str(), -1);
  EXPECT_EQ(Sink::bytes.size(), 769u);
  EXPECT_EQ(Sink::calls, (std::vector<std::size_t>{766, 3}));
}

TEST_F(FileWrite, RepeatsPartialWritesAndFailsOnNone) {
  Sink::limit = 2;
  WriteAll(stream_, "hello", 5);
  EXPECT_EQ(Sink::bytes, "hello");
  // Five bytes at two per call are taken as 2, 2 and 1.
  EXPECT_EQ(Sink::calls.size(), 3u);
  Sink::limit = 0;
  EXPECT_THROW(WriteAll(stream_, "x", 1), FileWriteException);
  try {
    WriteAll(nullptr, "x", 1);
    FAIL();
  } catch (const GrendakException& e) {
    EXPECT_EQ(e.GetMessage().View(), u"unknown");
    EXPECT_EQ(std::u16string_view(e.GetName()), u"FileWriteException");
  }
}

}  // namespace
}  // namespace GrendakBase
