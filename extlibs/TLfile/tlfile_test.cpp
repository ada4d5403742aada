/*
 * Runs script expressions against a freshly installed TLfile library and compares their text
 * results with what lies on disk. Files are prepared directly in the scratch folder, then named to
 * the scripts as Windows paths, file addresses or native paths. A result is checked as text, so
 * numbers, booleans and null appear as the script would join them. Wrong arguments are told apart
 * from ordinary failures: the former stop the script, the latter give an answer such as 0 or
 * false.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>

#include "extlibs/testing/extension_library_test.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/files/file_url_paths.h"

namespace extlib_test {
namespace {

// Teardown mirrors setup: the charset service starts after the base fixture and is released before
// it.
class TLfileTest : public ExtensionLibraryTest {
 protected:
  void SetUp() override {
    ExtensionLibraryTest::SetUp();
    // Charset names are looked up as the program looks them up.
    InitMultiLanguageService();
    // Must happen before the first Run or Fails, since the page is created on first use and
    // scripts on it need the library.
    Install("TLfile");
  }
  void TearDown() override {
    ReleaseMultiLanguageService();
    ExtensionLibraryTest::TearDown();
  }

  std::u16string QuotedURL(const std::string& relative, const char16_t* tail = u"") const {
    CString url;
    PathToFileURL(WindowsPath(relative).c_str(), url);
    return Quoted(pl::ToUtf8(url.View()) + pl::ToUtf8(tail));
  }

  // Sets access and modification time alike, in whole seconds. A failed ASSERT here leaves only
  // this helper; the calling test runs on.
  void SetModified(const std::string& relative, std::time_t seconds) const {
    const utimbuf times{seconds, seconds};
    ASSERT_EQ(::utime((scratch_ / relative).c_str(), &times), 0);
  }
};

TEST_F(TLfileTest, ListFolderAddsTheStarOnlyWhereNeeded) {
  scratch_.Write("data/a.txt", "a");
  scratch_.Write("data/b.htm", "b");
  std::filesystem::create_directories(scratch_ / "data/sub");
  // The folder text is pasted in as the argument list, so the last two cases can carry a second
  // argument, the constraint.
  const struct {
    std::u16string folder;
    const char* expected;
  } cases[] = {
      {QuotedURL("data"), "a.txt,b.htm,sub"},
      {QuotedURL("data", u"/"), "a.txt,b.htm,sub"},
      {QuotedURL("data", u"/*.htm"), "b.htm"},
      {QuotedURL("data", u"/?.txt"), "a.txt"},
      {QuotedURL("data") + u", 'files'", "a.txt,b.htm"},
      {QuotedURL("data") + u", 'd'", "sub"},
  };
  for (const auto& c : cases) {
    // Sorting makes the comparison independent of the order in which the host lists names.
    EXPECT_EQ(Run(u"TLfile.listFolder(" + c.folder + u").sort().join()"), c.expected) << pl::ToUtf8(c.folder);
  }
}

TEST_F(TLfileTest, ReadTakesUtf8WhenAskedAndThreeArgumentWriteAppends) {
  // The bytes C3 A9 and E2 82 AC are U+00E9 and U+20AC in UTF-8, written without a byte order
  // mark.
  scratch_.Write("data/utf8.txt", "caf\xC3\xA9 \xE2\x82\xAC");
  const std::u16string utf8 = QuotedPath("data/utf8.txt");
  // Passing false still selects UTF-8, because Read looks at the argument count and not at the
  // value.
  EXPECT_EQ(Run(u"TLfile.read(" + utf8 + u", false) == 'caf\\u00e9 \\u20ac'"), "true");
  const std::u16string out = QuotedPath("data/out.txt");
  EXPECT_EQ(Run(u"TLfile.write(" + out + u", 'one')"), "true");
  // The third argument is not a mode here; its mere presence makes Write append.
  EXPECT_EQ(Run(u"TLfile.write(" + out + u", ' two', 'ignored')"), "true");
  // The host ends each text it writes with a line end.
  EXPECT_EQ(Run(u"TLfile.read(" + out + u").replace(/\\r\\n/g, '')"), "one two");
  // The true from write and the text from read join to truenew. The earlier text is gone, which
  // shows that the write mode replaces the content.
  EXPECT_EQ(Run(u"TLfile.write(" + out + u", 'new', 'write', 'utf-8') + TLfile.read(" + out + u").trim()"), "truenew");
  EXPECT_TRUE(Fails(u"TLfile.write(" + out + u")"));
}

// The steps build on one another: the file gets R first, and RW then has to take it away again.
TEST_F(TLfileTest, AttributeLettersAreReadAndClearingWins) {
  scratch_.Write("data/file.txt", "x");
  const std::u16string file = QuotedPath("data/file.txt");
  EXPECT_EQ(Run(u"TLfile.getAttributes(" + file + u")"), "");
  EXPECT_EQ(Run(u"TLfile.getAttributes(" + QuotedPath("data") + u")"), "D");
  // The number 1 from setAttributes joins the letter string, hence 1R.
  EXPECT_EQ(Run(u"TLfile.setAttributes(" + file + u", 'R') + TLfile.getAttributes(" + file + u")"), "1R");
  EXPECT_EQ(Run(u"TLfile.setAttributes(" + file + u", 'RW') + TLfile.getAttributes(" + file + u")"), "1");
  // An unknown letter changes nothing and is no error.
  EXPECT_EQ(Run(u"TLfile.setAttributes(" + file + u", 'x')"), "1");
  EXPECT_EQ(Run(u"TLfile.getAttributes(" + QuotedPath("data/missing") + u")"), "null");
  EXPECT_EQ(Run(u"TLfile.setAttributes(" + QuotedPath("data/missing") + u", 'R')"), "0");
}

TEST_F(TLfileTest, SizesAndDatesKeepAllTheirBits) {
  scratch_.Write("data/2004.txt", "four");
  // This is 2004-01-01 00:00 UTC, 3ff36300 in hexadecimal; the date object counts milliseconds, so
  // its value is a thousand times larger.
  SetModified("data/2004.txt", 1072915200);
  const std::u16string file = QuotedPath("data/2004.txt");
  EXPECT_EQ(Run(u"TLfile.getModificationDate(" + file + u")"), "3ff36300");
  EXPECT_EQ(Run(u"TLfile.getModificationDateObj(" + file + u").getTime()"), "1072915200000");
  EXPECT_EQ(Run(u"TLfile.getSize(" + file + u")"), "4");
  // Only the length is compared, because utime cannot set a creation time to a known value.
  EXPECT_EQ(Run(u"TLfile.getCreationDate(" + file + u").length"), "8");
  // 2040-01-01 lies beyond a signed 32-bit count of seconds.
  SetModified("data/2004.txt", 2208988800);
  // 2208988800 exceeds 2147483647, so a signed 32-bit value would turn negative and give a date
  // before 1970.
  EXPECT_EQ(Run(u"TLfile.getModificationDate(" + file + u")"), "83aa7e80");
  EXPECT_EQ(Run(u"TLfile.getModificationDateObj(" + file + u").getUTCFullYear()"), "2040");

  const std::string big = scratch_ / "data/big.bin";
  std::FILE* sparse = std::fopen(big.c_str(), "w");
  ASSERT_TRUE(sparse);
  std::fclose(sparse);
  // Extends the empty file to 5 GiB without writing data. That is 5368709120 bytes; cut to 32 bits
  // it would read 1073741824. The LL suffix keeps the shift from overflowing int.
  ASSERT_EQ(::truncate(big.c_str(), 5LL << 30), 0);
  EXPECT_EQ(Run(u"TLfile.getSize(" + QuotedPath("data/big.bin") + u")"), "5368709120");

  // A missing file has a different answer in each of these calls: empty text, undefined and 0.
  const std::u16string missing = QuotedPath("data/missing");
  EXPECT_EQ(Run(u"TLfile.getModificationDate(" + missing + u")"), "");
  EXPECT_EQ(Run(u"typeof TLfile.getModificationDateObj(" + missing + u")"), "undefined");
  EXPECT_EQ(Run(u"TLfile.getSize(" + missing + u")"), "0");
}

TEST_F(TLfileTest, APathLongerThanAWindowsPathFailsEveryFunction) {
  // The three characters of the drive root and 258 letters make 261, one more than kMaxPath
  // allows.
  const std::u16string tooLong = Quoted("C:\\" + std::string(258, 'a'));
  // Each call is a copy because replace puts the long path where the capital P stands; no function
  // name listed here may therefore contain a P.
  for (std::u16string call :
       {u"createFolder(P)", u"listFolder(P)", u"exists(P)", u"read(P)", u"write(P, 'x')", u"getAttributes(P)",
        u"setAttributes(P, 'R')", u"getModificationDate(P)", u"getModificationDateObj(P)", u"getCreationDate(P)",
        u"getCreationDateObj(P)", u"getSize(P)", u"copy('C:\\\\a', P)", u"remove(P)"}) {
    EXPECT_TRUE(Fails(u"TLfile." + call.replace(call.find(u'P'), 1, tooLong))) << pl::ToUtf8(call);
  }
  // With 257 letters the path has exactly 260 characters, so it is accepted and merely found not
  // to exist.
  EXPECT_EQ(Run(u"TLfile.exists(" + Quoted("C:\\" + std::string(257, 'a')) + u")"), "false");
}

TEST_F(TLfileTest, CopyTakesEveryByteAndAnEmptyFile) {
  scratch_.Write("data/empty.txt", "");
  // The explicit length keeps the zero byte, at which a plain literal would end after one
  // character.
  scratch_.Write("data/bytes.bin", std::string("a\0b\r\n", 5));
  EXPECT_EQ(Run(u"TLfile.copy(" + QuotedPath("data/empty.txt") + u", " + QuotedPath("data/copy.txt") + u")"), "1");
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "data/copy.txt"));
  EXPECT_EQ(std::filesystem::file_size(scratch_ / "data/copy.txt"), 0u);
  EXPECT_EQ(Run(u"TLfile.copy(" + QuotedPath("data/bytes.bin") + u", " + QuotedPath("data/copy.bin") + u")"), "1");
  // Five bytes show that the zero byte did not end the copy and that the line end was not
  // translated.
  EXPECT_EQ(std::filesystem::file_size(scratch_ / "data/copy.bin"), 5u);
  EXPECT_EQ(Run(u"TLfile.copy(" + QuotedPath("data/missing") + u", " + QuotedPath("data/x") + u")"), "0");
  EXPECT_EQ(Run(u"TLfile.remove(" + QuotedPath("data/copy.bin") + u")"), "1");
  // Removing what is already gone answers 0, while an empty path stops the script.
  EXPECT_EQ(Run(u"TLfile.remove(" + QuotedPath("data/copy.bin") + u")"), "0");
  EXPECT_TRUE(Fails(u"TLfile.remove('')"));
}

// Nothing below tmp exists beforehand, so the call has to create one and two as well.
TEST_F(TLfileTest, TheTemporaryFolderIsMadeLevelByLevel) {
  const char* former = std::getenv("TMPDIR");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string formerValue = former ? former : "";
  setenv("TMPDIR", (scratch_ / "tmp/one/two").c_str(), 1);
  const std::string folder = Run(u"TLfile.getSystemTempFolder()");
  // Restored before the checks so that later tests in this process see the former environment,
  // including a variable that was not set.
  if (former) {
    setenv("TMPDIR", formerValue.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  // The closing backslash matters: MakeFolderLevels creates the part before each separator, so
  // without it the last level, two, would be left out.
  EXPECT_EQ(pl::FromUtf8(folder), WindowsPath("tmp/one/two") + u"\\");
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "tmp/one/two"));
}

TEST_F(TLfileTest, CommandLinesRunAndThePlatformIsNamed) {
  const std::string marker = scratch_ / "ran";
  EXPECT_EQ(Run(u"TLfile.runCommandLine(" + Quoted("echo ran > '" + marker + "'") + u")"), "1");
  // The answer 1 only says that the shell started; the marker file proves that the command ran and
  // had ended on return.
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_EQ(Run(u"TLfile.getPlatform()"), "win32");
  EXPECT_EQ(Run(u"TLfile.exists(" + QuotedPath("ran") + u") + ' ' + TLfile.exists(" + QuotedPath("none") + u")"),
            "true false");
  EXPECT_EQ(Run(u"TLfile.createFolder(" + QuotedPath("made") + u")"), "true");
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "made"));
  // Exactly one argument is accepted, so a second one fails the call.
  EXPECT_TRUE(Fails(u"TLfile.runCommandLine('a', 'b')"));
}

// Paths as scripts give them, resolved before the configuration overlay
// maps them: a folder is not removed as a file, ".." is resolved first, a
// path of this system's own form into the configuration folder reaches the
// user's copy, the shipped folder is never written, and both forms of file
// address name the file.
using TLfilePathPrintRoadTest = TLfileTest;

TEST_F(TLfilePathPrintRoadTest, PathsNameWhatTheySayThroughTheOverlay) {
  scratch_.Write("data/folder/inner.txt", "kept");
  scratch_.Write("program/Shipped/inner.txt", "kept");
  scratch_.Write("data/plain.txt", "here");
  const auto native = [&](const std::string& relative) { return Quoted(scratch_ / relative); };
  const auto fileAddress = [&](const std::string& relative) { return Quoted("file://" + (scratch_ / relative)); };
  const std::u16string configuration = Quoted(pl::ToUtf8(configFolder_.View()));
  // The answer alone cannot tell where a write landed, so the cases also name files that must or
  // must not exist. For example, a write to program/native.txt has to appear as user/native.txt
  // and leave program without it.
  const struct {
    const char* name;
    std::u16string script;
    const char* answer;
    const char* present;    // a file there afterwards (written or kept), or null
    const char* absent[2];  // files that must not be written, or null
  } cases[] = {
      {"a folder is no file to remove",
       u"TLfile.remove(" + QuotedPath("data/folder") + u")",
       "0",
       "data/folder/inner.txt",
       {nullptr, nullptr}},
      {"nor a folder of the configuration",
       u"TLfile.remove(" + configuration + u" + 'Shipped')",
       "0",
       "program/Shipped/inner.txt",
       {nullptr, nullptr}},
      {"\"..\" is resolved before the overlay maps the path",
       u"TLfile.write(" + configuration + u" + '..\\\\Configuration\\\\dots.txt', 'x')",
       "true",
       "user/dots.txt",
       {"Configuration/dots.txt", "program/dots.txt"}},
      {"a native path into the configuration folder writes the user's copy",
       u"TLfile.write(" + native("program/native.txt") + u", 'x')",
       "true",
       "user/native.txt",
       {"program/native.txt", nullptr}},
      {"a file address of this system's form",
       u"TLfile.exists(" + fileAddress("data/plain.txt") + u")",
       "true",
       nullptr,
       {nullptr, nullptr}},
      {"a file address with a drive",
       u"TLfile.exists(" + QuotedURL("data/plain.txt") + u")",
       "true",
       nullptr,
       {nullptr, nullptr}},
      {"a file address of this system's form into the configuration folder",
       u"TLfile.write(" + fileAddress("program/addressed.txt") + u", 'x')",
       "true",
       "user/addressed.txt",
       {"program/addressed.txt", nullptr}},
  };
  for (const auto& c : cases) {
    // Adds the case name to failure messages, as the cases share one fixture and run in sequence.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.script), c.answer) << pl::ToUtf8(c.script);
    if (c.present) EXPECT_TRUE(std::filesystem::exists(scratch_ / c.present)) << c.present;
    for (const char* file : c.absent)
      if (file) EXPECT_FALSE(std::filesystem::exists(scratch_ / file)) << file;
  }
}

}  // namespace
}  // namespace extlib_test
