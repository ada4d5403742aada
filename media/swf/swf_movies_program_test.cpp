// Movies in the running program: a movie inserted from the insert bar is
// sized from its own header, and with the movie file library in the
// configuration folder the design view asks it for the movie's picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "media/swf/testing/swf_fixture.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"

namespace {

namespace fs = std::filesystem;
using program_process::ProgramProcess;
using program_process::ReadFile;

TEST(SWFMoviesProgramTest, AnInsertedMovieIsSizedFromItsHeaderAndPreviewedThroughTheLibrary) {
  pl::ScratchFolder scratch("swf-movies-program");
  const fs::path configuration = scratch / "program/Configuration";
  fs::create_directories(configuration.parent_path());
  fs::copy(pl::SourceDir() + "/config", configuration, fs::copy_options::recursive);
  scratch.Write("program/Configuration/Objects/insertbar.xml",
                "<insertbar><category folder=\"Media\" name=\"Media\">"
                "<button id=\"movie\" file=\"Media/Movie.htm\"/></category></insertbar>");
  scratch.Write("program/Configuration/Objects/Media/Movie.htm",
                "<html><head><title>Movie</title><script>"
                "function objectTag() { return '<object width=\"1\" height=\"1\"><param name=\"movie\" "
                "value=\"intro.swf\"><embed src=\"intro.swf\"></object>'; }"
                "</script></head><body></body></html>");
  fs::create_directories(configuration / "Extensions");
  fs::copy_file(pl::BuiltFile(QUILLORY_FAKE_SWF_FILE), configuration / "Extensions/SWFFile.so");
  const std::string movie =
      scratch.Write("pages/intro.swf", swf_fixture::Compressed(swf_fixture::Movie(8, swf_fixture::End(), 320, 240)));
  const std::string page = scratch.Write("pages/page.htm", "<html><body><p>first</p></body></html>");
  // The movie lies in the page's own site folder, beside the page the
  // editor works on.
  SaveProgramSiteList(scratch.path(), [&](CSites& sites) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Movies";
    site->m_LocalDirectory = CString(pl::FromNative(scratch / "pages")) + u"\\";
    sites.AddSite(std::move(site));
  });

  ProgramProcess program(pl::BuiltProgramFile(), scratch);
  program.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch / "program"));
  program.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
  const std::string size = "tl.extractWidthAndHeightFromSWF('" + movie + "')";
  const std::string script =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
      "dom.setSelection(at[1], at[1]);"
      "var named = 'failed';"
      "try { dom.insertObject('Movie'); named = true; } catch (e) { named = 'error ' + e; }"
      "dom.refreshViews();"
      "tl.saveDocument(dom);"
      "tl.snapshotString('inserted.txt', named + ' ' + " +
      size + ");tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("insert.htm", script)}), 0) << program.Printed();
  EXPECT_EQ(program.Snapshot("inserted.txt"), "true 320,240");
  const std::string saved = ReadFile(page);
  EXPECT_NE(saved.find("<object width=\"320\" height=\"240\">"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<embed src=\"intro.swf\" width=\"320\" height=\"240\">"), std::string::npos) << saved;
  // Laid out again, the design view shows the movie as its picture: the
  // library made it at the object's size, and the picture file itself is
  // gone again.
  EXPECT_EQ(ReadFile(scratch / "pages/intro.swf.png.args"), "-defaultsize 320 240 -pngBitDepth 24");
  EXPECT_FALSE(fs::exists(scratch / "pages/intro.swf.png"));
}

}  // namespace
