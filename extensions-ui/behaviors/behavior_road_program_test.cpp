// The texts a user types into a shipped behavior action, in the running
// program: the action added to an image through Insert > Behavior's
// command, and the call the page's markup then holds, read as a browser
// reads it and read back by the action's own inspect, give the text typed,
// whatever it holds. The controller runs
// the action again after the add (inspect, then apply), so a text the
// inspect does not read back as written comes out escaped twice. The
// action's copy here types the text and answers the test hook, so its
// dialog closes as OK after onLoad.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace behavior_road_program_test {

namespace fs = std::filesystem;
using program_process::ProgramProcess;
using program_process::ReadFile;

// text as a JavaScript string literal of plain ASCII that can stand in a
// SCRIPT element.
std::string ScriptLiteral(const std::string& text) {
  std::string literal = "\"";
  for (const char16_t c : pl::FromUtf8(text)) {
    if (c == u'"' || c == u'\\') {
      literal += '\\';
      literal += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != u'<') {
      literal += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      literal += escape;
    }
  }
  return literal + "\"";
}

// The value of the first onClick attribute of the markup, its references
// decoded.
std::u16string OnClickValue(const std::string& markup) {
  const std::string key = "onClick=\"";
  const size_t start = markup.find(key);
  if (start == std::string::npos) return {};
  const size_t end = markup.find('"', start + key.size());
  const std::u16string written = pl::FromUtf8(markup.substr(start + key.size(), end - start - key.size()));
  std::u16string value;
  for (size_t i = 0; i < written.size(); ++i) {
    const size_t semicolon = written.find(u';', i);
    if (written[i] != u'&' || semicolon == std::u16string::npos) {
      value += written[i];
      continue;
    }
    const std::u16string name = written.substr(i + 1, semicolon - i - 1);
    if (name == u"quot")
      value += u'"';
    else if (name == u"amp")
      value += u'&';
    else if (name == u"lt")
      value += u'<';
    else if (name == u"gt")
      value += u'>';
    else if (name.size() > 2 && name[0] == u'#' && (name[1] == u'x' || name[1] == u'X'))
      value += static_cast<char16_t>(std::stoul(pl::ToUtf8(name.substr(2)), nullptr, 16));
    else if (name.size() > 1 && name[0] == u'#')
      value += static_cast<char16_t>(std::stoul(pl::ToUtf8(name.substr(1))));
    else
      value += written.substr(i, semicolon - i + 1);
    i = semicolon;
  }
  return value;
}

// The single-quoted argument of a call as a browser's script engine reads
// it: the escapes undone.
std::u16string QuotedArgument(const std::u16string& call) {
  const size_t open = call.find(u"('");
  const size_t close = call.rfind(u"')");
  if (open == std::u16string::npos || close == std::u16string::npos || close < open + 2) return u"(no argument)";
  const std::u16string written = call.substr(open + 2, close - open - 2);
  std::u16string text;
  for (size_t i = 0; i < written.size(); ++i) {
    if (written[i] == u'\'') return u"(an unescaped quote ends the argument early)";
    if (written[i] != u'\\' || i + 1 == written.size()) {
      text += written[i];
      continue;
    }
    const char16_t c = written[++i];
    if (c == u'n') {
      text += u'\n';
    } else if (c == u'r') {
      text += u'\r';
    } else if (c == u't') {
      text += u'\t';
    } else if (c == u'x' || c == u'u') {
      const size_t digits = c == u'x' ? 2 : 4;
      text += static_cast<char16_t>(std::stoul(pl::ToUtf8(written.substr(i + 1, digits)), nullptr, 16));
      i += digits;
    } else {
      text += c;
    }
  }
  return text;
}

// The shipped configuration, with the action's copy typing the text into
// its field when it is applied by the user (not run again by the
// controller), and noting what its field shows when it was given a call.
void WriteProgramFolder(pl::ScratchFolder& scratch, const std::string& action, const std::string& field,
                        const std::string& typed) {
  const fs::path configuration = scratch / "program/Configuration";
  fs::create_directories(configuration.parent_path());
  fs::copy(pl::SourceDir() + "/config", configuration, fs::copy_options::recursive);
  const fs::path path = configuration / ("Behaviors/Actions/" + action);
  std::string text = ReadFile(path);
  const std::string form = "document.forms[0]." + field;
  text.insert(text.find("</script>"),
              "function QV_testScript() { return true; }\n"
              "var QV_shownCall = false;\n"
              "var QV_shippedInspect = inspectBehavior;\n"
              "inspectBehavior = function(call) { QV_shownCall = true; QV_shippedInspect(call); };\n"
              "var QV_shippedApply = applyBehavior;\n"
              "applyBehavior = function(name, tag, event) {\n"
              "  if (!tl.isReapplyingBehaviors()) {\n"
              "    if (QV_shownCall) tl.snapshotString('read.txt', " +
                  form + ".value);\n    else " + form + ".value = " + ScriptLiteral(typed) +
                  ";\n"
                  "  }\n"
                  "  QV_shownCall = false;\n"
                  "  return QV_shippedApply(name, tag, event);\n"
                  "};\n");
  fs::remove(path);
  scratch.Write("program/Configuration/Behaviors/Actions/" + action, text);
  const fs::path command = configuration / "Commands/Behavior.htm";
  std::string commandText = ReadFile(command);
  commandText.insert(commandText.find("</script>"), "function QV_testScript() { return true; }\n");
  fs::remove(command);
  scratch.Write("program/Configuration/Commands/Behavior.htm", commandText);
}

TEST(BehaviorRoadProgramTest, EveryShippedActionGivesBackTheTextTypedIntoItThroughTheWrittenPage) {
  const struct {
    const char* action;
    const char* field;
    bool multiline;
  } actions[] = {{"Popup Message.htm", "message", true}, {"Go To Page.htm", "address", false}};
  const char* texts[] = {
      "it's",
      "back\\slash \\x and \\\\",
      "two\nlines",
      "</script><script>alert(\"x\")</script>",
      "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9\x65 \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac",
  };
  for (const auto& action : actions) {
    for (const char* typed : texts) {
      // An address is typed into a one-line field, which keeps no line break.
      if (!action.multiline && std::string(typed).find('\n') != std::string::npos) continue;
      SCOPED_TRACE(std::string(action.action) + ": " + typed);
      pl::ScratchFolder scratch("behavior-road-program");
      WriteProgramFolder(scratch, action.action, action.field, typed);
      ProgramProcess program(pl::BuiltProgramFile(), scratch);
      program.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch / "program"));
      program.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
      const std::string page = scratch.Write(
          "pages/page.htm", "<html><head><title>t</title></head><body><p><img src=\"a.gif\"></p></body></html>");
      const std::string script =
          "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
          "var at = dom.nodeToOffsets(dom.getElementsByTagName('IMG')[0]);"
          "dom.setSelection(at[0], at[1]);"
          "tl.runCommand('Behavior.htm', '" +
          std::string(action.action) +
          "');"
          "tl.snapshotString('added.txt', dom.documentElement.outerHTML);"
          "var call = tl.getDocumentDOM(tl.getDocumentList()[0].URL).getElementsByTagName('IMG')[0]"
          ".getAttribute('onClick');"
          "tl.popupAction('" +
          action.action +
          "', call);"
          "tl.quitApplication();";
      ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("road.htm", script)}), 0) << program.Printed();
      const std::string written = program.Snapshot("added.txt");
      const std::u16string call = OnClickValue(written);
      EXPECT_EQ(pl::ToUtf8(QuotedArgument(call)), typed) << "what a visitor's browser reads:\n" << written;
      EXPECT_EQ(program.Snapshot("read.txt"), typed) << "what the action's inspect reads:\n" << written;
      EXPECT_EQ(call.find(u"</"), std::u16string::npos) << written;
    }
  }
}

}  // namespace behavior_road_program_test
