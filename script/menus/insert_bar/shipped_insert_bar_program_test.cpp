// The shipped insert bar in the running program: every object that asks the
// user nothing, named by a script, goes into the page at the caret, and the
// saved page holds its markup there.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace shipped_insert_bar_program_test {

using program_process::ProgramProcess;
using program_process::ReadFile;

struct ObjectCase {
  const char* object;
  // What the saved page holds right after the paragraph the caret was in.
  std::string markup;
};

// Today as the date object writes it.
std::string Today() {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::string(kMonths[local.tm_mon]) + " " + std::to_string(local.tm_mday) + ", " +
         std::to_string(local.tm_year + 1900);
}

// A second field of a kind gets a name of its own.
const std::vector<ObjectCase> kCases = {
    {"Table",
     "<table border=\"1\">\n  <tr>\n    <td>&nbsp;</td>\n    <td>&nbsp;</td>\n  </tr>\n  <tr>\n    <td>&nbsp;</td>\n"
     "    <td>&nbsp;</td>\n  </tr>\n</table>"},
    {"HorizontalRule", "<hr>"},
    {"Date", Today()},
    {"Comment", "<!-- -->"},
    {"Layer", "<div id=\"Layer1\" style=\"position:absolute; width:200px; height:115px; z-index:1\"></div>"},
    // Without a role's rule, lines are paragraphs without margins, and so is
    // a form.
    {"Form", "<form name=\"form1\" method=\"post\" action=\"\" style=\"margin-bottom: 0; margin-top: 0\"></form>"},
    {"TextField", "<input type=\"text\" name=\"textfield1\">"},
    {"TextField", "<input type=\"text\" name=\"textfield2\">"},
    {"TextArea", "<textarea name=\"textarea1\"></textarea>"},
    {"Button", "<input type=\"submit\" name=\"Submit1\" value=\"Submit\">"},
    {"CheckBox", "<input type=\"checkbox\" name=\"checkbox1\" value=\"checkbox\">"},
    {"RadioButton", "<input type=\"radio\" name=\"radiobutton1\" value=\"radiobutton\">"},
    {"ListMenu", "<select name=\"select1\"></select>"},
};

std::string Paragraph(size_t index) { return "paragraph" + std::to_string(index); }

TEST(ShippedInsertBarProgramTest, EachObjectNamedByAScriptGoesInAtTheCaret) {
  pl::ScratchFolder scratch{"shipped-insert-bar"};
  ProgramProcess program{pl::BuiltProgramFile(), scratch};
  std::string body;
  for (size_t i = 0; i < kCases.size(); ++i) body += "<p>" + Paragraph(i) + "</p>";
  const std::string page = scratch.Write("pages/page.html", "<html><body>" + body + "<p>end</p></body></html>");
  // Each object goes in at the end of a paragraph of its own, found by its
  // text, as the objects before it may have split or moved paragraphs.
  std::string names;
  for (const ObjectCase& objectCase : kCases)
    names += std::string(names.empty() ? "'" : ", '") + objectCase.object + "'";
  const std::string script =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "var names = [" +
      names +
      "];"
      "var results = [];"
      "function textOf(paragraph) {"
      "  var all = dom.getElementsByTagName('P');"
      "  for (var p = 0; p < all.length; ++p)"
      "    if (all[p].childNodes.length && all[p].childNodes[0].data == paragraph) return all[p].childNodes[0]; }"
      "for (var i = 0; i < names.length; ++i) {"
      "  var at = dom.nodeToOffsets(textOf('paragraph' + i));"
      "  dom.setSelection(at[1], at[1]);"
      "  try { dom.insertObject(names[i]); results.push('in'); } catch (e) { results.push(names[i] + ': ' + e); }"
      "}"
      "tl.saveDocument(dom);"
      "tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
      "tl.snapshotString('inserted.txt', results.join(' '));"
      "tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("insert.htm", script)}), 0) << program.Printed();
  std::string allIn;
  for (size_t i = 0; i < kCases.size(); ++i) allIn += i ? " in" : "in";
  EXPECT_EQ(program.Snapshot("inserted.txt"), allIn);
  const std::string saved = ReadFile(page);
  for (size_t i = 0; i < kCases.size(); ++i) {
    const size_t paragraph = saved.find(Paragraph(i));
    const size_t next = saved.find(i + 1 < kCases.size() ? Paragraph(i + 1) : "end");
    const size_t markup = saved.find(kCases[i].markup, paragraph);
    EXPECT_TRUE(paragraph < markup && markup < next) << kCases[i].object << ": " << kCases[i].markup << " in " << saved;
  }
}

}  // namespace shipped_insert_bar_program_test
