/*
 * Checks the quick frameset look on small files, on files longer than one read, and on ones it
 * cannot judge, where it has to answer true.
 */
#include "shell/app/launch/frameset_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

namespace {

// Little-endian UTF-16 for ASCII text: a NUL follows each letter, and that NUL is what makes the
// look give up.
std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

TEST(FramesetFiles, OnlyAFileThatNeverSpellsTheTagIsSurelyNoFrameset) {
  pl::ScratchFolder folder("frameset-files");
  // As long as one read. With four bytes cut off, "<fra" ends the first read and "meset>" begins
  // the second, so the name is found only if the tail is carried over.
  const std::string chunk(1 << 20, 'x');
  const struct {
    const char* name;
    std::string bytes;
    bool may;
  } cases[] = {
      {"plain.htm", "<html><body><p>frames and sets</p></body></html>", false},
      {"empty.htm", "", false},
      {"long.htm", "<html><body>" + chunk + chunk + chunk + "</body></html>", false},
      {"lower.htm", "<html><frameset cols=\"50%,50%\"><frame src=\"a.htm\"></frameset></html>", true},
      {"upper.htm", "<HTML><FRAMESET ROWS=\"*\"></FRAMESET></HTML>", true},
      {"mixed.htm", "<html><FrameSet>", true},
      // The name across two of the reads.
      {"across.htm", chunk.substr(4) + "<frameset>", true},
      {"late.htm", chunk + chunk + "<frameset>", true},
      // Letters are not bytes of their own there: left to the page's reading.
      {"utf16.htm", "\xFF\xFE" + Utf16("<html><body>plain</body></html>"), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MayHoldFrameset(CString(pl::FromUtf8(folder.Write(c.name, c.bytes)))), c.may) << c.name;
  EXPECT_TRUE(MayHoldFrameset(CString(pl::FromUtf8(folder / "missing.htm"))));
}

}  // namespace
