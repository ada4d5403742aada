// The program's questions in its shipped question template with the
// shipped button texts: each button holds its whole text, and the buttons
// stay side by side inside the dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/dlg/control_styles.h"
#include "platform/fs/test_files.h"
#include "platform/win/windows/window_automation.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// Template id of the shipped question dialog, handed to each dialog this test opens.
constexpr UINT kShippedQuestion = 604;

// A text of the shipped string tables, by its key.
CString ShippedText(const std::string& key) {
  // The keys used here hold only letters, spaces and slashes, so they can stand in the pattern
  // unescaped. The group takes everything up to the closing quote.
  const std::regex entry("<string id=\"" + key + "\" value=\"([^\"]*)\"");
  for (const auto& file : std::filesystem::directory_iterator(pl::SourceConfigDir() + "/Strings")) {
    std::ifstream in(file.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::smatch found;
    if (std::regex_search(all, found, entry)) {
      std::string value = found[1].str();
      // Turns each escaped ampersand, five characters long, back into the single one that marks a
      // button's access key.
      for (size_t at; (at = value.find("&amp;")) != std::string::npos;) value.replace(at, 5, "&");
      return CString(pl::FromUtf8(value));
    }
  }
  // Reached when no file has the key; the test's assertion then stops it.
  return CString();
}

struct Question {
  const char* yes;
  const char* no;
};

TEST(DialogFitQuestions, TheYesAndNoButtonsHoldTheirShippedTexts) {
  dlgtest::TestResources resources;
  ASSERT_TRUE(resources.Loaded());
  const Question questions[] = {
      {"workspace/confirm quit open drafts/yes", "workspace/confirm quit open drafts/no"},
      {"AdminDialog/onOK/no password button", "AdminDialog/onOK/set password button"},
  };
  for (const Question& question : questions) {
    const CString yes = ShippedText(question.yes);
    const CString no = ShippedText(question.no);
    // An empty No text would make the dialog fall back to the template's own Cancel text, and the
    // shipped one would go unmeasured.
    ASSERT_FALSE(yes.IsEmpty() || no.IsEmpty()) << question.yes;
    std::vector<std::string> faults;
    // Set before DoModal, which does not return until the dialog closes; the callback measures and
    // then closes it. It holds locals by reference, so it is cleared again before the round ends.
    pl::SetDialogAutomation([&](HWND dialog) {
      RECT client{};
      ::GetClientRect(dialog, &client);
      RECT previous{};
      for (const int id : {IDOK, IDNO}) {
        const HWND button = ::GetDlgItem(dialog, id);
        if (!button) {
          faults.push_back("no button " + std::to_string(id));
          continue;
        }
        const RECT place = dlgtest::ClientRectOf(button);
        SIZE ideal{};
        ::SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
        // A button from 200 to 275 with an ideal width of 80 is reported as 5 px too narrow.
        if (ideal.cx > place.right - place.left)
          faults.push_back(std::to_string(id) + " is " + std::to_string(ideal.cx - (place.right - place.left)) +
                           " px too narrow");
        // Relies on OK standing left of No. Buttons that just touch pass, and the zero rectangle
        // before the first one adds no further limit.
        if (place.left < previous.right || place.left < 0 || place.right > client.right)
          faults.push_back(std::to_string(id) + " overlaps its neighbour or the edge");
        previous = place;
      }
      ::SendMessageW(dialog, WM_CLOSE, 0, 0);
    });
    CorvelYesNoWarningDialog ask(CString(), u"Go on?", yes, no, kShippedQuestion, nullptr);
    ask.DoModal();
    pl::SetDialogAutomation(nullptr);
    EXPECT_TRUE(faults.empty()) << pl::ToUtf8(no.View()) << ": " << ::testing::PrintToString(faults);
  }
}

}  // namespace
