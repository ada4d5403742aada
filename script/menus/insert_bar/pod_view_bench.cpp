// The insert bar's button view with a category of 100 buttons (icon, text
// and menu buttons, separators): laying them out, and painting the view
// through the off-screen buffer.
#include <benchmark/benchmark.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/afx/wnd.h"
#include "platform/dlg/dialog_manager.h"
#include "script/menus/bench_program.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_view.h"

namespace {

namespace fs = std::filesystem;
using menus_bench::BenchProgram;
using menus_bench::WriteText;

// Each run of ten holds seven icon buttons, one menu button, one text button and a separator.
// Index 14 gives the menu button m14 around Hundred/Object14.htm, 17 a text button and 19 a
// separator.
std::string HundredButtons() {
  std::string text = "<insertbar><category folder=\"Hundred\" name=\"Hundred\">\n";
  for (int i = 0; i < 100; ++i) {
    const std::string file = "Hundred/Object" + std::to_string(i) + ".htm";
    if (i % 10 == 9) {
      text += "<separator/>\n";
    } else if (i % 10 == 4) {
      text +=
          "<menubutton id=\"m" + std::to_string(i) + "\" name=\"Menu\"><button file=\"" + file + "\"/></menubutton>\n";
    } else if (i % 10 == 7) {
      text += "<button id=\"t" + std::to_string(i) + "\" label=\"Text " + std::to_string(i) + "\" command=\"t()\"/>\n";
    } else {
      text += "<button id=\"b" + std::to_string(i) + "\" file=\"" + file + "\"/>\n";
    }
  }
  return text + "</category></insertbar>\n";
}

// Holds what both benchmarks share. The member order matters: program_ is built first, because its
// callback writes the files that the document then loads.
class Program {
 public:
  Program()
      : program_(
            "quillory-pod-view-bench",
            [](const fs::path& folder) {
              WriteText(folder / "Objects" / "insertbar.xml", HundredButtons());
              QImage icon(18, 18, QImage::Format_RGB32);
              icon.fill(Qt::blue);
              for (int i = 0; i < 100; ++i) {
                // Each index gets its page and icon, including the separators and text buttons
                // that do not use them.
                const fs::path object = folder / "Objects" / "Hundred" / ("Object" + std::to_string(i));
                WriteText(object.string() + ".htm", "<html><head><title>Object</title></head><body></body></html>");
                icon.save(QString::fromStdString(object.string() + ".png"), "PNG");
              }
            },
            false) {
    pl::RegisterDialogClasses();
    host_.CreateEx(0, nullptr, u"bench", WS_POPUP | WS_VISIBLE, 0, 0, 680, 400, nullptr, nullptr);
    // The document is loaded before the view is created, since creating the view builds the
    // pending buttons.
    doc_.LoadInsertBarFile(GetObjectsFolder());
    // There is no frame, so the view paints and tracks on its own.
    view_ = new CPodView(&doc_, nullptr);
    view_->CreateView(&host_, RECT{0, 0, 640, 360});
  }
  // Destroying the host destroys the child view too, which then deletes itself.
  ~Program() { host_.DestroyWindow(); }

  CPodView* View() { return view_; }

 private:
  BenchProgram program_;
  CWnd host_;
  CPodDoc doc_;
  CPodView* view_ = nullptr;  // deletes itself with its window
};

// Built on the first call, which both benchmarks make before their timed loop, so the setup is not
// measured.
Program& TheProgram() {
  static Program program;
  return program;
}

void BM_LayOutHundredButtons(benchmark::State& state) {
  CPodView* view = TheProgram().View();
  for (auto _ : state) view->LayoutButtons();
}
BENCHMARK(BM_LayOutHundredButtons)->Unit(benchmark::kMicrosecond);

void BM_LayOutAndPaintHundredButtons(benchmark::State& state) {
  CPodView* view = TheProgram().View();
  // UpdateWindow paints at once; without it the invalidated areas would merge and iterations would
  // not paint.
  for (auto _ : state) {
    view->LayoutButtons();
    view->Invalidate(FALSE);
    view->UpdateWindow();
  }
}
BENCHMARK(BM_LayOutAndPaintHundredButtons)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
