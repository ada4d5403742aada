/*
 * Opens a small page as a temporary document and feeds its runs, in document order, to one of the
 * two callbacks. The order of the expected lists therefore follows both the page and the order in
 * which a callback reads an element's attributes. A page that cannot be opened gives an empty
 * list, which fails the comparison.
 */
#include "SiteFTP/transfer/embedded_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/model/runs/run.h"

namespace {

// Every element of the page, in document order, through both callbacks.
std::vector<std::string> Collect(const CString& path, bool embedded) {
  TempCorvelDoc document;
  int error = 0;
  std::vector<CString> sources;
  if (!document.OpenWithErrorCode(path, &error)) return {};
  Run* root = document.GetRootRun();
  // Walks depth first without recursion: to the first child, else to the next sibling, else up to
  // the nearest ancestor that has one. Climbing back to the root ends the walk; the root itself is
  // not handed to a callback.
  for (Run* run = root ? root->FirstChildRaw() : nullptr; run;) {
    if (embedded) {
      CollectEmbeddedSources(run, CString(u"http://www.example.test/site/d/page.htm"), sources);
    } else {
      CollectImageSources(run, sources);
    }
    if (Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run != root && !run->NextRaw()) run = run->parent;
    run = run == root ? nullptr : run->NextRaw();
  }
  std::vector<std::string> found;
  for (const CString& source : sources) found.push_back(pl::ToUtf8(source));
  return found;
}

class EmbeddedSources : public ::testing::Test {
 protected:
  DocumentTestServices services_;
  ScratchFolder files_{"ql_embedded"};
};

TEST_F(EmbeddedSources, ImagesGiveEveryFileAttributeOnce) {
  const CString page = files_.Write("img.htm",
                                    "<html><body><img src=\"a.gif\" dynsrc=\"m.avi\" alt=\"alt text\" usemap=\"#map\">"
                                    "<img src=\"a.gif\"><script src=\"s.js\"></script></body></html>");
  // The alt text is expected because the callback reads that attribute like the others; the script
  // belongs to the other callback and is absent.
  EXPECT_EQ(Collect(page, false), (std::vector<std::string>{"a.gif", "m.avi", "alt text", "#map"}));
}

TEST_F(EmbeddedSources, AppletsParamsAndBackgrounds) {
  const CString page = files_.Write(
      "emb.htm",
      "<html><body background=\"bg.gif\"><applet codebase=\"classes\" code=\"Game.class\"></applet>"
      "<object data=\"movie.swf\"><param name=\"movie\" value=\"movie2.swf\"><param name=\"quality\" value=\"high\">"
      "</object><script src=\"s.js\"></script><embed src=\"e.mid\"></body></html>");
  // "classes" and "Game.class" come out joined and absolute, the other values as written. The
  // "quality" parameter is skipped for its name, so "high" does not appear.
  EXPECT_EQ(Collect(page, true),
            (std::vector<std::string>{"bg.gif", "http://www.example.test/site/d/classes/Game.class", "movie.swf",
                                      "movie2.swf", "s.js", "e.mid"}));
}

}  // namespace
