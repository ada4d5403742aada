// A new page frame's place, the rows it opens with, its status message and
// its title.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/strings/numbered_text.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "shell/app/frames/document/frame_placement.h"
#include "shell/app/frames/document/frame_status_message.h"
#include "shell/app/frames/document/frame_title.h"
#include "shell/app/frames/document/frame_view_settings.h"

namespace {

// The area starts at 0,0, so for a frame placed at its corner the right edge equals the width; the
// tests below compare the two directly.
constexpr RECT kArea{0, 0, 1200, 900};
constexpr int kCaption = 20;

// With a heading, the name goes in brackets and the change mark stays inside them; without one,
// the name stands alone, as in "Untitled-1*". The XHTML note follows in brackets of its own, and a
// folder, when given, is put straight before the name.
TEST(FrameTitle, HeadingNameMarkAndXhtmlNote) {
  const struct {
    FrameTitleParts parts;
    const char16_t* expected;
  } cases[] = {
      {{u"About us", u"about.html", false, false}, u"About us (about.html)"},
      {{u"About us", u"about.html", true, false}, u"About us (about.html*)"},
      {{u"", u"Untitled-1", true, false}, u"Untitled-1*"},
      {{u"Home", u"index.html", false, true}, u"Home (index.html) (XHTML)"},
      {{u"<<CSS>>", u"site.css", true, false, u"/site/styles/"}, u"<<CSS>> (/site/styles/site.css*)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ComposeFrameTitle(c.parts, u"XHTML"), CString(c.expected));
}

// The notes the title adds are the shipped texts, never empty brackets.
TEST(RawTextFrameTitle, TheNotesOfTheTitleAreShippedTexts) {
  pl::InstallStringResourceLoader();
  // The resource handle belongs to the whole process, so it is saved before the shipped library
  // replaces it and restored at the end.
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::SourceDir() + "/resources").c_str()));
  for (UINT text : {kXhtmlTitleText, kLibraryItemTitleText, kTemplateTitleText})
    EXPECT_FALSE(LoadNumberedText(text).IsEmpty()) << text;
  CString note;
  note.LoadString(kXhtmlTitleText);
  EXPECT_EQ(ComposeFrameTitle({u"Contact", u"contact.html", false, true}, note), u"Contact (contact.html) (XHTML)");
  AfxSetResourceHandle(previous);
}

// Both kinds of slash count. A slash at the very end is passed over, so "/site/styles/" gives its
// parent "/site/", and a bare name gives an empty folder.
TEST(FrameTitle, ATextOnlyDocumentsFolderEndsAtItsLastSlash) {
  const struct {
    const char16_t* location;
    const char16_t* folder;
  } cases[] = {
      {u"/site/styles/site.css", u"/site/styles/"},
      {u"/site/styles/", u"/site/"},
      {u"C:\\site\\notes.txt", u"C:\\site\\"},
      {u"notes.txt", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderOfLocation(c.location), CString(c.folder));
}

// One input is changed step by step, and what earlier steps set stays in force. That shows the
// order of precedence: the text's 610 wins over the panel's 520, which is still set, and a visible
// last frame wins over both.
TEST(NewFramePlacement, CascadedStoredOrDefault) {
  FramePlacementInput input{kArea, kCaption, std::nullopt, std::nullopt, CString(), 0};
  FramePlacement first = PlaceNewFrame(input);
  EXPECT_EQ(first.rect.right - first.rect.left, kDefaultFrameWidth) << "no placement, no text, no panel";
  EXPECT_EQ(first.rect.bottom - first.rect.top, kDefaultFrameHeight);
  EXPECT_TRUE(first.maximised);

  input.panelFourWidth = 520;
  EXPECT_EQ(PlaceNewFrame(input).rect.right, 520);
  input.defaultWidthText = u"610";
  EXPECT_EQ(PlaceNewFrame(input).rect.right, 610);

  // A visible, normal-sized last frame: one caption height right and down.
  input.lastActive = LastFrameState{RECT{30, 40, 530, 540}, true, false, false};
  FramePlacement second = PlaceNewFrame(input);
  EXPECT_EQ(second.rect.left, 50);
  EXPECT_EQ(second.rect.top, 60);
  EXPECT_EQ(second.rect.right - second.rect.left, 500);
  EXPECT_FALSE(second.maximised);
  // After a maximised one, maximised.
  input.lastActive = LastFrameState{RECT{0, 0, 1200, 900}, true, false, true};
  EXPECT_TRUE(PlaceNewFrame(input).maximised);

  // The stored placement, moved in when its caption is outside.
  input.lastActive.reset();
  // The last frame is cleared first, since a visible, normal-sized one would be used before any
  // stored placement.
  input.storedPlacement = RECT{100, 100, 700, 600};
  FramePlacement stored = PlaceNewFrame(input);
  EXPECT_EQ(stored.rect.left, 100);
  EXPECT_FALSE(stored.maximised);
  // A top of -50 puts the caption above the area, so the whole frame moves to the corner with its
  // size unchanged.
  input.storedPlacement = RECT{100, -50, 700, 500};
  EXPECT_EQ(PlaceNewFrame(input).rect.top, 0);
  // A cascade near the corner that sticks out is cut; far away it moves.
  input.storedPlacement.reset();
  // The cascade runs from 20,20 to 1270,520. Its corner is within three captions of the area's, so
  // only the right edge is pulled in, from 1270 to 1200.
  input.lastActive = LastFrameState{RECT{0, 0, 1250, 500}, true, false, false};
  FramePlacement cut = PlaceNewFrame(input);
  EXPECT_EQ(cut.rect.left, kCaption);
  EXPECT_EQ(cut.rect.right, 1200);
  // The cascade starts at 420,420 and ends at 1320, beyond the area. 420 is more than three
  // captions (60) from the corner, so the frame moves to 0,0 instead of being cut.
  input.lastActive = LastFrameState{RECT{400, 400, 1300, 800}, true, false, false};
  EXPECT_EQ(PlaceNewFrame(input).rect.left, 0);
}

class FrameRowSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the profile gets its key, so that the settings land in the scratch folder and not
    // among the user's own.
    setenv("QUILLORY_REGISTRY_DIR", (folder_.path() + "/registry").c_str(), 1);
    profile_.SetRegistryKey(u"Tests", u"FrameRows");
  }
  void TearDown() override { unsetenv("QUILLORY_REGISTRY_DIR"); }
  // Declared before the profile, so it is destroyed after it and the folder outlasts its user.
  pl::ScratchFolder folder_;
  pl::Profile profile_;
};

TEST_F(FrameRowSettingsTest, AClosedFrameLeavesItsRowsForTheNext) {
  // Nothing is stored yet, so this read shows the defaults: the head row closed and both heights
  // at their constants.
  FrameRowSettings defaults = ReadFrameRowSettings(profile_, false);
  EXPECT_FALSE(defaults.headOpen);
  EXPECT_EQ(defaults.headHeight, kDefaultHeadHeight);
  EXPECT_EQ(defaults.designHeight, kDefaultDesignHeight);

  FrameRowSettings closing;
  closing.headOpen = true;
  closing.headHeight = 80;
  WriteFrameRowSettings(profile_, closing, false, false);
  // Read back raw to pin the stored form: the visibility is the text "TRUE", the height a number.
  EXPECT_EQ(profile_.GetProfileString(u"Settings", u"HeadContentVisible", u""), CString(u"TRUE"));
  EXPECT_EQ(profile_.GetProfileInt(u"Settings", u"HeadContentHeight", 0), 80u);
  FrameRowSettings next = ReadFrameRowSettings(profile_, false);
  EXPECT_TRUE(next.headOpen);
  EXPECT_EQ(next.headHeight, 80);

  // A library item's frame leaves the head row alone.
  closing.headOpen = false;
  // Its third argument marks a library item's frame, so the closed head row passed here isn't
  // stored and the next read still finds it open.
  WriteFrameRowSettings(profile_, closing, true, false);
  EXPECT_TRUE(ReadFrameRowSettings(profile_, false).headOpen);

  // A stored height of 2 is raised to the smallest row height in a normal run, while an
  // administration run ignores the stored value.
  profile_.WriteProfileInt(u"Settings", u"WysiwygViewHeight", 2);
  EXPECT_EQ(ReadFrameRowSettings(profile_, false).designHeight, kSmallestRowHeight);
  EXPECT_EQ(ReadFrameRowSettings(profile_, true).designHeight, kDefaultDesignHeight) << "an administration run";
}

// ShowDocument takes whether the head row is open and whether the new document is a library item.
// It returns true only when the row must be opened again, which happens once, for the first page
// after an item that closed it.
TEST(HeadRowForLibrary, ALibraryItemClosesItAndTheNextPageReopensIt) {
  HeadRowForLibraryItems head;
  EXPECT_FALSE(head.ShowDocument(true, true));
  EXPECT_TRUE(head.HiddenForLibrary());
  EXPECT_TRUE(head.ShowDocument(false, false));
  EXPECT_FALSE(head.HiddenForLibrary());
  EXPECT_FALSE(head.ShowDocument(false, false)) << "a row the user closed stays closed";
  // False although the row is open: the result asks for a reopening and doesn't report the row's
  // state.
  EXPECT_FALSE(head.ShowDocument(true, false));
  EXPECT_FALSE(head.ShowDocument(false, false)) << "closed before the library item, closed after";
}

// Times are passed in as milliseconds, so the test needs no waiting. While locked, a message
// refuses a new text and survives idle calls however late they come.
TEST(FrameStatusMessages, ALockedMessageStaysAnUnlockedOneExpires) {
  FrameStatusMessage message;
  ASSERT_TRUE(message.Set(u"Saving", true, 1000));
  EXPECT_FALSE(message.Set(u"later", false, 1100)) << "locked";
  EXPECT_FALSE(message.OnIdle(100000));
  EXPECT_EQ(message.Text(), CString(u"Saving"));
  // Unlocking leaves the text in place but lets the next Set replace it.
  message.Unlock();
  ASSERT_TRUE(message.Set(u"Done", false, 5000));
  // The limit itself still counts as alive: the message set at 5000 goes only once more than the
  // full lifetime has passed, one millisecond later.
  EXPECT_FALSE(message.OnIdle(5000 + kStatusMessageLifetimeMs)) << "three seconds is not yet past";
  EXPECT_TRUE(message.OnIdle(5001 + kStatusMessageLifetimeMs));
  EXPECT_FALSE(message.Shown());
  EXPECT_TRUE(message.Text().IsEmpty());
  message.Set(u"x", false, 1);
  message.Set(u"", false, 2);
  EXPECT_FALSE(message.Shown()) << "empty text clears";
}

}  // namespace
