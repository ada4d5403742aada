/*
 * Builds small movies byte by byte, writes them to a scratch folder and checks what the link file
 * lists, saves and refuses. A table of cases compares each saved movie with the exact bytes
 * expected, so lengths, branch offsets and record sizes are all checked at once. Other tests cover
 * links nested in sprites, buttons and clip actions, failures that must leave the file untouched,
 * the limits on a compressed movie's stated length, and the size-only mode.
 */
#include "media/swf/swf_link_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/swf/testing/swf_fixture.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

using namespace swf_fixture;

CString PathOf(const std::string& native) { return CString(pl::FromNative(native).c_str()); }

// Lists are compared as UTF-8 so that a failed expectation prints readable text.
std::vector<std::string> Utf8List(const std::vector<CString>& list) {
  std::vector<std::string> out;
  for (const CString& text : list) out.push_back(pl::ToUtf8(text.View()));
  return out;
}

class SWFLinkFileTest : public ::testing::Test {
 protected:
  // Each call writes the same file, so a later case in a loop replaces the movie of the one
  // before.
  std::string Write(const std::string& bytes) { return scratch_.Write("site/movie.swf", bytes); }
  pl::ScratchFolder scratch_{"swf-links"};
};

// A movie, the links it lists, the replacements made before saving and the
// movie that must be on disk afterwards.
struct SaveCase {
  // Shown through SCOPED_TRACE, so that a failure inside the loop names its case.
  const char* what;
  std::string movie;
  std::vector<std::string> links;
  // Replacements go by position, so a case that changes only the second link must repeat the first
  // one as it was.
  std::vector<std::string> replacements;  // empty: saved unchanged
  std::string saved;
};

std::vector<SaveCase> SaveCases() {
  // A button record: character 1 at depth 1, no colour terms.
  const std::string place = "\x0f" + U16(1) + U16(1) + IdentityMatrix() + std::string(1, '\0');
  // 40 bytes fit the short tag header, whose six-bit length goes up to 62; the long header used
  // for this body is therefore not needed when it is saved.
  const std::string longBody(40, 'x');
  // A body that deflate cannot shrink.
  std::string noise;
  // A fixed seed gives the same bytes on every run, so whether the body shrinks does not vary.
  uint32_t seed = 12345;
  for (int i = 0; i < 600; ++i) {
    seed = seed * 1103515245 + 12345;
    noise += static_cast<char>(seed >> 16);
  }
  // In this version 5 movie the accented letter is the single byte E9, while the link is listed in
  // UTF-8 as the two bytes C3 A9.
  const std::string ansiUrl = "caf\xe9.htm";
  // A PlaceObject2 whose colour transform has add terms only (5 bits each).
  std::string addOnly;
  {
    SWFWriter bits;
    // The first bit says that add terms follow, the second that multiply terms do not, and the
    // next four give the width of each term. Five signed bits hold -16 to 15, so 15 is the largest
    // term that fits. The 1 + 1 + 4 + 20 = 26 bits are then padded to 4 bytes.
    bits.UnsignedBits(1, 1);
    bits.UnsignedBits(0, 1);
    bits.UnsignedBits(5, 4);
    for (int v : {10, -3, 0, 15}) bits.SignedBits(v, 5);
    bits.FlushBits();
    addOnly = bits.Bytes();
  }
  // Flags 0A are the character bit 02 and the colour transform bit 08, so depth 1, character 7 and
  // the transform follow in that order, with no matrix.
  const std::string placeObject = std::string(1, '\x0a') + U16(1) + U16(7) + addOnly;
  // Condition records with sizes as some other tool wrote them.
  const auto button2 = [&](const std::string& urlA, int firstSize, int secondSize, int offset) {
    const std::string first = GetURL(urlA, "") + '\0';
    const std::string second = Play() + '\0';
    const std::string third = GetURL("c.htm", "_top") + '\0';
    return Tag(34,
               U16(3) + '\0' + U16(offset) + place + '\0' + U16(firstSize) + U16(1) + first + U16(secondSize) + U16(2) +
                   second + U16(0) + U16(4) + third,
               true);
  };
  // A record's size covers the actions, their closing 0 and the 4 bytes of its own size and
  // condition fields.
  const int a = static_cast<int>(GetURL("a.htm", "").size() + 1 + 4);
  const int b = static_cast<int>(Play().size() + 1 + 4);
  // The replacement a1234567890.htm is ten characters longer than a.htm.
  const int aLonger = a + 10;
  // The offset covers its own 2 bytes, the one character record and the 0 that closes the records.
  const int offset = static_cast<int>(2 + place.size() + 1);
  return {
      {"an empty target keeps its URL",
       Movie(6, DoAction(GetURL("page.htm", "")) + End()),
       {"page.htm"},
       {},
       Movie(6, DoAction(GetURL("page.htm", "")) + End())},
      {"a forward Jump over a longer link moves by +5",
       Movie(6, DoAction(Jump(static_cast<int>(GetURL("a.htm", "").size())) + GetURL("a.htm", "") + Play()) + End()),
       {"a.htm"},
       {"abcdef.htm"},
       Movie(6, DoAction(Jump(static_cast<int>(GetURL("a.htm", "").size()) + 5) + GetURL("abcdef.htm", "") + Play()) +
                    End())},
      {"a backward Jump over a longer link moves by -5",
       Movie(6, DoAction(Play() + GetURL("a.htm", "_blank") +
                         Jump(-static_cast<int>(GetURL("a.htm", "_blank").size() + Jump(0).size() + 1))) +
                    End()),
       {"a.htm"},
       {"abcdef.htm"},
       Movie(6, DoAction(Play() + GetURL("abcdef.htm", "_blank") +
                         Jump(-static_cast<int>(GetURL("a.htm", "_blank").size() + Jump(0).size() + 1) - 5)) +
                    End())},
      {"two changed links in one branch correct it once, by the sum",
       Movie(6, DoAction(If(static_cast<int>(2 * GetURL("a.htm", "").size())) + GetURL("a.htm", "") +
                         GetURL("b.htm", "") + Play()) +
                    End()),
       {"a.htm", "b.htm"},
       {"a12.htm", "b1234.htm"},
       Movie(6, DoAction(If(static_cast<int>(2 * GetURL("a.htm", "").size()) + 6) + GetURL("a12.htm", "") +
                         GetURL("b1234.htm", "") + Play()) +
                    End())},
      {"DefineButton2 sizes are the new distances, the last 0",
       Movie(6, button2("a.htm", 99, 7, 40) + End()),
       {"a.htm", "c.htm"},
       {"a1234567890.htm", "c.htm"},
       Movie(6, button2("a1234567890.htm", aLonger, b, offset) + End())},
      {"a compressed movie that does not shrink is saved uncompressed",
       Compressed(Movie(6, Tag(2, noise, false) + DoAction(GetURL("a.htm", "")) + End())),
       {"a.htm"},
       {"b.htm"},
       Movie(6, Tag(2, noise, false) + DoAction(GetURL("b.htm", "")) + End())},
      {"a 40-byte tag with a long header is written short",
       Movie(6, Tag(9, longBody, true) + End()),
       {},
       {},
       Movie(6, Tag(9, longBody, false) + End())},
      {"a version-5 ANSI link keeps its bytes",
       Movie(5, DoAction(GetURL(ansiUrl, "")) + End()),
       {"caf\xc3\xa9.htm"},
       {},
       Movie(5, DoAction(GetURL(ansiUrl, "")) + End())},
      {"an add-only colour transform stays add-only",
       Movie(6, Tag(26, placeObject, true) + End()),
       {},
       {},
       Movie(6, Tag(26, placeObject, true) + End())},
      {"mailto is listed, https is not",
       Movie(7, DoAction(GetURL("mailto:me@example.test", "") + GetURL("https://example.test/", "")) + End()),
       {"mailto:me@example.test"},
       {"mailto:you@example.test"},
       Movie(7, DoAction(GetURL("mailto:you@example.test", "") + GetURL("https://example.test/", "")) + End())},
  };
}

// Each case is listed, edited and saved through one object, and the file is then compared whole.
// In the case with two links under one If, the names grow by 2 and 4 characters, so the branch
// must grow by 6.
TEST_F(SWFLinkFileTest, LinksAreListedAndRewrittenWithTheirLengthsAndBranchesFixed) {
  for (const SaveCase& c : SaveCases()) {
    SCOPED_TRACE(c.what);
    const std::string path = Write(c.movie);
    SWFLinkFile movie(PathOf(path), false);
    ASSERT_TRUE(movie.IsRead());
    EXPECT_EQ(Utf8List(movie.OldLinks()), c.links);
    // Checked before the edits: the new links start as a copy of the old ones.
    EXPECT_EQ(Utf8List(movie.NewLinks()), c.links);
    for (size_t i = 0; i < c.replacements.size(); ++i)
      movie.NewLinks()[i] = CString(pl::FromUtf8(c.replacements[i]).c_str());
    ASSERT_TRUE(movie.Save());
    EXPECT_EQ(pl::ScratchFolder::Read(path), c.saved);
    // The full mode does not report a frame size, even though the movie has one.
    EXPECT_EQ(movie.Width(), -1);
  }
}

// One movie holds a link in each kind of container, each changed by a different length, so a
// correction applied to the wrong container shows up in the comparison.
TEST_F(SWFLinkFileTest, ButtonsSpritesClipActionsAndButtonParametersGiveTheirLinks) {
  // Clip actions of a version-6 PlaceObject2: 32-bit event flags, a record
  // with a key code, its size grown by what its link grew.
  const auto clipped = [](const std::string& url) {
    const std::string actions = GetURL(url, "") + '\0';
    // The leading 1 in the size is the key code byte, which the key press event 0x20000 puts
    // before the actions.
    const std::string record = U32(0x20000) + U32(static_cast<uint32_t>(1 + actions.size())) + "\x41" + actions;
    // Flags 82 are the character bit 02 and the clip action bit 80. After depth and character come
    // the reserved field, the flags of all events, the record and a 32-bit 0 that ends the
    // records.
    return Tag(26, std::string(1, '\x82') + U16(2) + U16(5) + U16(0) + U32(0x20000) + record + U32(0), true);
  };
  const auto sprite = [](const std::string& url) {
    // The sprite's body is its id, a frame count and tags of its own with their own end tag, so a
    // longer link inside must also lengthen the sprite's tag.
    return Tag(39, U16(8) + U16(1) + DoAction(GetURL(url, "")) + Tag(1, "", false) + End(), true);
  };
  const auto parameters = [](const std::string& url, const std::string& buttonUrl) {
    // The parameters are one string of names and values, each preceded by the character 7. Both
    // URL and Button URL are expected as links, Label is not.
    return Tag(55, "\atlType\abutton\aURL\a" + url + "\aButton URL\a" + buttonUrl + "\aLabel\ago" + '\0', true);
  };
  const auto button = [](const std::string& url) {
    return Tag(7, U16(4) + "\x0f" + U16(3) + U16(1) + IdentityMatrix() + '\0' + GetURL(url, "") + '\0', true);
  };
  const std::string before =
      Movie(6, clipped("a.htm") + sprite("b.htm") + parameters("http://example.test/c.htm", "d.htm") + button("e.htm") +
                   Tag(55, "\aURL\ajavascript:x\a" + std::string(1, '\0'), true) + End());
  const std::string path = Write(before);
  SWFLinkFile movie(PathOf(path), false);
  ASSERT_TRUE(movie.IsRead());
  // The links come in the order of the movie, across all containers. The javascript: address in
  // the last tag is not listed, so that tag must be saved unchanged.
  EXPECT_EQ(Utf8List(movie.OldLinks()),
            (std::vector<std::string>{"a.htm", "b.htm", "http://example.test/c.htm", "d.htm", "e.htm"}));
  // The first four links grow by 1, 2, 3 and 1 characters; the last stays the same, so its button
  // must come back byte for byte.
  const std::vector<std::string> after = {"a1.htm", "b22.htm", "http://example.test/c333.htm", "dd.htm", "e.htm"};
  for (size_t i = 0; i < after.size(); ++i) movie.NewLinks()[i] = CString(pl::FromUtf8(after[i]).c_str());
  ASSERT_TRUE(movie.Save());
  EXPECT_EQ(pl::ScratchFolder::Read(path),
            Movie(6, clipped("a1.htm") + sprite("b22.htm") + parameters("http://example.test/c333.htm", "dd.htm") +
                         button("e.htm") + Tag(55, "\aURL\ajavascript:x\a" + std::string(1, '\0'), true) + End()));
  // Reading the saved file again shows that it still parses and not only that it matches the
  // expected bytes.
  const SWFLinkFile again(PathOf(path), false);
  EXPECT_EQ(Utf8List(again.OldLinks()), after);
}

// The first movie lacks its own end tag. The second has one, but the sprite inside it does not. In
// both the link is met before the end is missed, so the empty list shows that partial results are
// dropped.
TEST_F(SWFLinkFileTest, AMovieWithoutItsEndTagIsNotSaved) {
  for (const std::string& unended :
       {Movie(6, DoAction(GetURL("a.htm", ""))),
        Movie(6, Tag(39, U16(8) + U16(1) + DoAction(GetURL("a.htm", "")), true) + End())}) {
    const std::string path = Write(unended);
    SWFLinkFile movie(PathOf(path), false);
    EXPECT_FALSE(movie.IsRead());
    EXPECT_TRUE(movie.OldLinks().empty());
    EXPECT_FALSE(movie.Save());
    EXPECT_EQ(pl::ScratchFolder::Read(path), unended);
  }
}

TEST_F(SWFLinkFileTest, AFailedRenameLeavesTheMovieWholeAndNoTemporaryFile) {
  const std::string before = Movie(6, DoAction(GetURL("a.htm", "")) + End());
  const std::string path = Write(before);
  SWFLinkFile movie(PathOf(path), false);
  movie.NewLinks()[0] = u"elsewhere.htm";
  // Without the owner's write permission the movie must not be replaced, although its folder still
  // accepts new files.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  EXPECT_FALSE(movie.Save());
  EXPECT_EQ(pl::ScratchFolder::Read(path), before);
  // The movie must be the only file left; a temporary file that was not deleted would make the
  // count 2.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch_ / "site")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(SWFLinkFileTest, ACompressedMovieStatingTooMuchIsRefused) {
  std::string packed = Compressed(Movie(6, Tag(2, std::string(4000, 'z'), false) + End()));
  // Padding to 2048 bytes gives the file a known length, and the stated length in bytes 4 to 7 is
  // then set to the largest 32-bit value.
  packed.resize(2048, '\0');
  packed.replace(4, 4, U32(0xFFFFFFFFu));
  const std::string path = Write(packed);
  EXPECT_FALSE(SWFLinkFile(PathOf(path), false).IsRead());
  int width = 0;
  int height = 0;
  EXPECT_FALSE(ReadMovieFrameSize(PathOf(path), width, height));
  // The size is handed out even on failure, so -1 replaces the 0 set above.
  EXPECT_EQ(width, -1);
  struct Limit {
    uint64_t file;
    uint64_t stated;
    bool allowed;
  };
  // A 2048-byte file has a body of 2040 bytes, so 2040 * 1032 + 8 is the last length allowed and
  // one more is refused. 3000000 is over 2 MiB, so four times the file is the limit. The 256 MiB
  // limit leaves out the 8 header bytes, and a length of 7 is less than the header alone.
  for (const Limit& limit :
       {Limit{2048, 0xFFFFFFFFu, false}, Limit{2048, 2040 * 1032 + 8, true}, Limit{2048, 2040 * 1032 + 9, false},
        Limit{3000000, 12000000, true}, Limit{3000000, 12000001, false}, Limit{1000000, 256u * 1024 * 1024 + 9, false},
        Limit{1000000, 256u * 1024 * 1024 + 8, true}, Limit{100, 7, false}}) {
    EXPECT_EQ(SWFStatedLengthAllowed(limit.file, limit.stated), limit.allowed) << limit.file << " " << limit.stated;
  }
}

TEST_F(SWFLinkFileTest, AMovieOfAHundredLinksRoundTrips) {
  std::string actions;
  for (int i = 0; i < 100; ++i) actions += GetURL("page" + std::to_string(i) + ".htm", "");
  // The Jump spans all hundred links, so its offset has to take up the sum of their changes: 100
  // times the 6 characters of "moved/", or 600.
  const std::string before = Movie(6, DoAction(Jump(static_cast<int>(actions.size())) + actions + Play()) + End());
  const std::string path = Write(Compressed(before));
  SWFLinkFile movie(PathOf(path), false);
  ASSERT_EQ(movie.OldLinks().size(), 100u);
  for (CString& link : movie.NewLinks()) link = u"moved/" + link;
  ASSERT_TRUE(movie.Save());
  const std::string saved = pl::ScratchFolder::Read(path);
  // The repeated names pack well, so the movie is expected to stay compressed.
  EXPECT_EQ(saved.substr(0, 3), "CWS");
  SWFLinkFile back(PathOf(path), false);
  ASSERT_EQ(back.OldLinks().size(), 100u);
  // Drops the six characters of "moved/", which makes each change negative and moves the branch
  // back by 600.
  for (CString& link : back.NewLinks()) link = link.Mid(6);
  ASSERT_TRUE(back.Save());
  const std::string restored = pl::ScratchFolder::Read(path);
  EXPECT_EQ(restored, Compressed(before));
}

TEST_F(SWFLinkFileTest, TheSizeOnlyModeReadsTheFrameInPixels) {
  struct Case {
    const char* what;
    std::string movie;
    int width;
    int height;
  };
  // What follows the frame in the header: a rate of 12 frames per second in 8.8 fixed point, a
  // count of one frame, and then the end tag.
  const std::string tail = U16(12 << 8) + U16(1) + End();
  const auto framed = [&](const std::string& rect) {
    std::string movie = "FWS\x06" + U32(0) + rect + tail;
    // The stated length is filled in last, when the size is known; a plain movie is refused unless
    // it equals the file's length.
    movie.replace(4, 4, U32(static_cast<uint32_t>(movie.size())));
    return movie;
  };
  // In the truncation case the x edges -30 and 8010 become -1 and 400, which gives 401 where 8040
  // / 20 would give 402. The y edges 10 and 2019 become 0 and 100.
  const Case cases[] = {
      {"plain", Movie(6, End(), 400, 300), 400, 300},
      {"compressed", Compressed(Movie(8, End(), 640, 480)), 640, 480},
      {"each value truncated before subtracting", framed(Rect(-30, 8010, 10, 2019, 15)), 401, 100},
      {"not a movie", "GIF89a not at all a movie", -1, -1},
      {"a plain movie whose length is not the file's", Movie(6, End()) + "x", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write(c.movie);
    const SWFLinkFile movie(PathOf(path), true);
    EXPECT_EQ(movie.Width(), c.width);
    EXPECT_EQ(movie.Height(), c.height);
    EXPECT_TRUE(movie.OldLinks().empty());
    int width = 0;
    int height = 0;
    // The free function must succeed exactly where a size is expected.
    EXPECT_EQ(ReadMovieFrameSize(PathOf(path), width, height), c.width != -1);
  }
}

}  // namespace
