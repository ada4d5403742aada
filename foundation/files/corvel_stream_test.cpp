#include "foundation/files/corvel_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/fs/file.h"
#include "platform/fs/scratch_folder.h"

namespace {

TEST(CorvelStreamCString, DetachHandsOverOrAppendsTheCollectedText) {
  CorvelStreamCString stream(65001, 4096);
  EXPECT_EQ(stream.GetEncoding(), 65001);
  EXPECT_EQ(stream.GetCodePage(), 65001);
  EXPECT_FALSE(stream.Attach(nullptr));

  CString first;
  EXPECT_TRUE(stream.Attach(&first));
  EXPECT_TRUE(stream.PutChar(u'<', 0));
  EXPECT_TRUE(stream.Write(u"p>caf\u00E9"));
  EXPECT_EQ(stream.Detach(), &first);
  EXPECT_EQ(first.View(), u"<p>caf\u00E9");
  EXPECT_GE(first.GetAllocLength(), 4096);

  // A target with text gets only what was collected since the last detach.
  CString second = u"head ";
  stream.Attach(&second);
  stream.Write(u"tail");
  EXPECT_EQ(stream.Detach(), &second);
  EXPECT_EQ(second.View(), u"head tail");
  EXPECT_EQ(first.View(), u"<p>caf\u00E9");
  EXPECT_EQ(stream.Detach(), nullptr);

  CString third;
  {
    CorvelStreamCString scoped(-1, 0);
    scoped.Attach(&third);
    scoped.Write(u"kept");
  }
  EXPECT_EQ(third.View(), u"kept");
}

class CorvelStreamCFileTest : public ::testing::Test {
 protected:
  pl::ScratchFolder scratch_;
  std::string path_ = scratch_ / "out.bin";

  std::u16string Written() const {
    const std::string bytes = pl::ScratchFolder::Read(path_);
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  }
};

// The count covers every target it was bound to, text before a bind aside.
TEST(CorvelStreamCorvelStringWithLength, CountsWhatItReceives) {
  CorvelStreamCorvelStringWithLength stream(65001, 0);
  CString first = u"already";
  stream.Attach(&first);
  stream.PutChar(u'<', 0);
  stream.Write(u"p>ab");
  stream.Write(nullptr);
  stream.Detach();
  EXPECT_EQ(stream.WrittenLength(), 5);
  CString second;
  stream.Attach(&second);
  stream.Write(u"xyz");
  // A write of known length takes exactly that many characters.
  const std::u16string_view sized = u"</p>";
  stream.WriteSized(sized.data(), sized.size());
  stream.Detach();
  EXPECT_EQ(stream.WrittenLength(), 12);
  EXPECT_EQ(first.View(), u"already<p>ab");
  EXPECT_EQ(second.View(), u"xyz</p>");
}

TEST_F(CorvelStreamCFileTest, FlushesWhenTwoPlacesAreLeft) {
  CFile file(CString(path_.c_str()), CFile::modeCreate | CFile::modeWrite);
  CorvelStreamCFile stream(4, nullptr, 1252);
  EXPECT_EQ(stream.GetEncoding(), 1252);
  EXPECT_FALSE(stream.PutChar(u'x', 0));
  EXPECT_FALSE(stream.Attach(nullptr));
  ASSERT_TRUE(stream.Attach(&file));
  // The buffer is raised to 16 units; the 14th fills it.
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(stream.PutChar(static_cast<char16_t>(u'a' + i), 0));
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_TRUE(stream.PutChar(u'n', 0));
  EXPECT_EQ(file.GetLength(), 28u);
  // Flushing nothing writes nothing.
  EXPECT_TRUE(stream.Flush());
  EXPECT_EQ(file.GetLength(), 28u);
  EXPECT_TRUE(stream.PutChar(u'\u00E9', 0));
  EXPECT_EQ(stream.Detach(), &file);
  file.Close();
  EXPECT_EQ(Written(), u"abcdefghijklmn\u00E9");
}

TEST_F(CorvelStreamCFileTest, LongTextGoesStraightThroughAfterThePendingOnes) {
  CFile file(CString(path_.c_str()), CFile::modeCreate | CFile::modeWrite);
  {
    CorvelStreamCFile stream(16, nullptr, -1);
    ASSERT_TRUE(stream.Attach(&file));
    EXPECT_TRUE(stream.Write(u"<html>"));
    EXPECT_EQ(file.GetLength(), 0u);
    // Ten more units would leave no free place, so they go out at once.
    EXPECT_TRUE(stream.Write(u"<body>abcd"));
    EXPECT_EQ(file.GetLength(), 32u);
    EXPECT_TRUE(stream.Write(u"</body>"));
    EXPECT_TRUE(stream.PutChar(u'\n', 0));
    // Destroyed while bound: the rest is flushed.
  }
  file.Close();
  EXPECT_EQ(Written(), u"<html><body>abcd</body>\n");
}

TEST_F(CorvelStreamCFileTest, AFailedWriteDropsTheBufferAndReportsTheError) {
  scratch_.Write("out.bin", "");
  CFile file(CString(path_.c_str()), CFile::modeRead);
  CorvelStreamFileError error;
  CorvelStreamCFile stream(16, &error, 65001);
  ASSERT_TRUE(stream.Attach(&file));
  EXPECT_TRUE(stream.Write(u"abc"));
  EXPECT_FALSE(stream.Flush());
  EXPECT_NE(error.cause, 0);
  EXPECT_NE(error.osError, 0);
  EXPECT_NE(error.fileName.Find(u"out.bin"), -1);
  // What was buffered is gone; the stream goes on.
  error = CorvelStreamFileError{};
  EXPECT_TRUE(stream.Flush());
  EXPECT_FALSE(stream.Write(std::u16string(40, u'x').c_str()));
  EXPECT_NE(error.cause, 0);
  EXPECT_EQ(stream.Detach(), &file);
}

}  // namespace
