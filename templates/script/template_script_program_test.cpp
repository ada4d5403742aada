// The template natives of the Document object in the running program, on
// a copy of the sample site: a page's parameters changed and saved, and its
// template checked and asked about.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a separate process with one script. The script collects a name=answer
// line for each step and writes them out together at the end, so a single comparison checks all
// the answers and their order.
TEST(TemplateScriptProgramTest, APagesParametersAreSetAndSavedAndItsTemplateChecked) {
  pl::ScratchFolder scratch{"template-script"};
  const fs::path site = fs::path(scratch / "pages") / "site";
  // The copy creates the site folder but not its parents, so those are made first. Working on a
  // copy keeps the saved page out of the samples.
  fs::create_directories(site.parent_path());
  fs::copy(fs::path(pl::SourceDir()) / "samples/site", site, fs::copy_options::recursive);
  const std::string page = (site / "wholesale.html").string();
  // No site is defined in the program: the page names its template by a
  // path relative to itself.
  std::string markup = program_process::ReadFile(page);
  const std::string rooted = "template=\"/Templates/main.dwt\"";
  // Stops the test here if the sample page no longer has this text; replace would otherwise throw
  // on a position that was not found.
  ASSERT_NE(markup.find(rooted), std::string::npos);
  markup.replace(markup.find(rooted), rooted.size(), "template=\"Templates/main.dwt\"");
  std::ofstream(page, std::ios::binary) << markup;
  // The slice of nine characters is exactly "/main.dwt", which leaves out the scratch folder's
  // path, different from run to run.
  const std::string script =
      "var out = ''; var note = function(name, answer) { out += name + '=' + answer + '\\n'; };"
      " var d = tl.openDocument('" +
      program_process::ProgramFileAddress(page) +
      "');"
      " var p = d.getTemplateParameters(); note('before', p.values.showOrderBox + ' ' + p.types.showOrderBox);"
      " p.values.showOrderBox = 'true'; note('set', d.setTemplateParameters(p));"
      " note('after', d.getTemplateParameters().values.showOrderBox);"
      " tl.saveDocument(d); tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
      " var t = tl.openDocument('" +
      program_process::ProgramFileAddress(site / "Templates/main.dwt") +
      "');"
      " note('template', t.URL.slice(-9)); note('syntax', t.checkTemplateSyntax());"
      " try { t.canMoveRepeatEntry('up); x('); note('move', 'taken'); } catch (e) { note('move', 'refused'); }"
      " var at = t.documentElement.outerHTML.indexOf('Page text'); note('equal', t.rangeContainsTemplateMarkup(at, "
      "at));"
      " tl.snapshotString('answers.txt', out); tl.quitApplication();";
  program_process::ProgramProcess process{pl::BuiltProgramFile(), scratch};
  // The script ends by quitting the program, so Run can come back with exit code 0.
  EXPECT_EQ(process.Run({"-at", process.CommandFileSwitch("template.htm", script)}), 0) << process.Printed();
  EXPECT_EQ(process.Snapshot("answers.txt"),
            "before=false boolean\nset=true\nafter=true\ntemplate=/main.dwt\nsyntax=true\nmove=refused\nequal=false\n")
      << program_process::ReadFile(process.Output("messages.xml"));
  // Read from disk after the program has ended, so this proves the new value was saved and not
  // just held in the open document.
  const std::string saved = program_process::ReadFile(page);
  EXPECT_NE(saved.find("<!-- InstanceParam name=\"showOrderBox\" type=\"boolean\" value=\"true\" -->"),
            std::string::npos)
      << saved;
}

}  // namespace
