/*
 * Checks how a box gets its answer: the default button, scripted answers, the stderr fallback and
 * the automated-test log. The settings involved are process-wide, so a test that changes one also
 * resets it: the scripted hook goes with its object, the log mode with an empty path, the resource
 * handle in TearDown. Tests that call AfxMessageBox use the FrameworkBox fixture, because captions
 * and id texts are loaded from resources.
 */
#include "platform/win/system/message_box.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/strings/cstring.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "resources/program/resource.h"

namespace pl {
namespace {

TEST(MessageBox, DefaultButtonsFollowTheType) {
  // The last two rows probe the position limit. An OK/Cancel box has no fourth button and falls
  // back to OK, while MB_HELP gives an OK box a second button for MB_DEFBUTTON2 to pick.
  struct Case {
    UINT type;
    int button;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONEXCLAMATION, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON4, IDOK},
      {MB_OK | MB_HELP | MB_DEFBUTTON2, IDHELP},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultMessageBoxButton(c.type), c.button) << c.type;
  EXPECT_EQ(MessageBoxButtons(MB_YESNOCANCEL), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
}

// The framework's boxes take their caption from the resource library.
class FrameworkBox : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxSetResourceHandle(LoadResourceLibrary((GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  }
  void TearDown() override { AfxSetResourceHandle(nullptr); }
};

TEST_F(FrameworkBox, ScriptedAnswersAreReturnedAndTextsRecorded) {
  ScriptedMessageBoxes boxes;
  boxes.Answer(IDNO);
  boxes.Answer(IDRETRY);
  EXPECT_EQ(MessageBox(nullptr, u"Save changes?", u"Quillory", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  // Answers leave the queue in the order they were given, so this box gets the second one.
  EXPECT_EQ(AfxMessageBox(u"Try again?", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(AfxMessageBox(IDS_RESOURCE_LIBRARY, MB_YESNO | MB_DEFBUTTON2), IDNO);  // queue empty: the default
  EXPECT_EQ(MessageBox(nullptr, u"plain", nullptr, MB_OK), IDOK);
  ASSERT_EQ(boxes.Shown().size(), 4u);
  EXPECT_EQ(boxes.Shown()[0].text, u"Save changes?");
  EXPECT_EQ(boxes.Shown()[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(boxes.Shown()[1].caption, u"Quillory");  // the application title
  EXPECT_EQ(boxes.Shown()[2].text, u"Configuration\\CZResources.dll");
  // The null caption was replaced before the hook saw the request.
  EXPECT_EQ(boxes.Shown()[3].caption, u"Error");
}

TEST(MessageBox, WithoutAHookTheDefaultAnswersAndTheTextGoesToStderr) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, u"Disk full", u"Quillory", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Quillory: Disk full\n");
}

TEST_F(FrameworkBox, AutomatedTestModeLogsWellFormedRecordsAndAnswersOk) {
  ScratchFolder scratch;
  const std::u16string log = FromNative(scratch / "messages.xml");
  ScriptedMessageBoxes boxes;  // not consulted in automated-test mode
  boxes.Answer(IDNO);
  SetAutomatedTestMode(log);
  EXPECT_TRUE(IsAutomatedTestMode());
  // U+0001 has no form in XML and must come out as U+FFFD, the bytes EF BF BD below.
  EXPECT_EQ(MessageBox(nullptr, u"Delete <b> & \"c\"?\nReally\x01", u"Quillory", MB_YESNO), IDOK);
  // A second record shows that the closing tag moves behind it and is not repeated.
  EXPECT_EQ(AfxMessageBox(u"second \u00E9", MB_ICONSTOP), IDOK);
  SetAutomatedTestMode(u"");
  EXPECT_FALSE(IsAutomatedTestMode());
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(ScratchFolder::Read(scratch / "messages.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<messages>\n"
            "<message caption=\"Quillory\" type=\"4\">Delete &lt;b&gt; &amp; &quot;c&quot;?&#10;Really\xEF\xBF\xBD"
            "</message>\n"
            "<message caption=\"Quillory\" type=\"16\">second \xC3\xA9</message>\n"
            "</messages>\n");

  // What marks this file as foreign is the missing closing tag of the messages root, not the bare
  // ampersand; only the end of a log is examined.
  scratch.Write("other.xml", "<log><message> unescaped & </message>");
  SetAutomatedTestMode(FromNative(scratch / "other.xml"));
  testing::internal::CaptureStderr();
  MessageBox(nullptr, u"fresh", u"Q", MB_OK);
  const std::string report = testing::internal::GetCapturedStderr();
  SetAutomatedTestMode(u"");
  EXPECT_NE(report.find("is not well-formed"), std::string::npos);
  EXPECT_EQ(
      ScratchFolder::Read(scratch / "other.xml"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<messages>\n<message caption=\"Q\" type=\"0\">fresh</message>\n"
      "</messages>\n");
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    // The name set aside ends in a time stamp, so it is matched by its prefix; rfind from position
    // 0 tests just that.
    if (entry.path().filename().string().rfind("other.xml.bad-", 0) == 0) {
      ++kept;
      EXPECT_EQ(ScratchFolder::Read(entry.path()), "<log><message> unescaped & </message>");
    }
  }
  EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace pl
