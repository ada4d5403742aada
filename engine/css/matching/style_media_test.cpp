/*
 * Checks how media lists match, when the change counter moves and how the preference is read. The
 * media type is shared by the process, so the tests that change it end by setting "screen" again.
 */
#include "engine/css/matching/style_media.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/css/parsing/style_test_support.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

TEST(StyleMedia, MediaListsMatchTheType) {
  const struct {
    const char16_t* media;
    bool screen;
  } cases[] = {
      {u"", true},
      {u"  ", true},
      {u"screen", true},
      {u"SCREEN", true},
      {u"print", false},
      {u"print, screen", true},
      {u"all", true},
      {u"handheld,tv", false},
      {u"screen and (color)", true},
      {u"print and (color)", false},
      {u",", true},
  };
  // The media text is streamed into the message, so a failing row can be told from the others.
  for (const auto& c : cases)
    EXPECT_EQ(MediaTextMatches(c.media, MediaContext{u"screen", {}, nullptr}), c.screen) << U8(c.media);
}

// Counts from the value found at the start, because earlier tests in the same process may have
// moved the counter. A change of case adds nothing, "print" adds one, the empty string is ignored
// and "screen" adds the second.
TEST(StyleMedia, TheProgramTypeChangesOnlyWhenItDiffers) {
  const unsigned before = GetProgramMediaGeneration();
  SetProgramMediaType(u"Screen");
  EXPECT_EQ(GetProgramMediaGeneration(), before);
  ProgramMediaType(u"print");
  EXPECT_EQ(U8(GetProgramMediaType().View()), "print");
  EXPECT_EQ(GetProgramMediaGeneration(), before + 1);
  SetProgramMediaType(u"");
  EXPECT_EQ(U8(GetProgramMediaType().View()), "print");
  SetProgramMediaType(u"screen");
  EXPECT_EQ(GetProgramMediaGeneration(), before + 2);
}

TEST(StyleMedia, ThePreferenceSetsTheType) {
  pl::ScratchFolder scratch;
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Maker", u"Quillory");
  StyleSheetMediaTypePreference();
  EXPECT_EQ(U8(GetProgramMediaType().View()), "screen");
  pl::AppProfile().WriteProfileString(u"Style Sheet Preferences", u"Media Type", u"projection");
  StyleSheetMediaTypePreference();
  EXPECT_EQ(U8(GetProgramMediaType().View()), "projection");
  SetProgramMediaType(u"screen");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
