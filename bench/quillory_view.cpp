// The editing view's own costs for scripts/bench: a real page opened into a
// frame and view on the offscreen platform as the program opens it, and real
// Qt key events sent to the view's widget, each followed by the window's
// events and the idle work up to idle. Under `valgrind --tool=callgrind
// --instr-atstart=no` each measured step is counted alone and dumped under
// its name (typing, select_all, bold, bold_idle, undo, undo_idle,
// first_paint). Prints key=value lines.
//   quillory_view keys PAGE KEYS
//     open_ms (to the first paint) and, for KEYS characters typed at the end
//     of a paragraph in the middle of the page (the one beginning "Typed
//     here:" when the page has it; scrolled into view first),
//     key_first_ms (the first key alone: what it first lays out again and
//     the undo step it opens), key_median_ms and key_p90_ms.
//   quillory_view bold PAGE
//     select_all_ms, bold_ms and undo_ms of Bold over the whole page and its
//     undo, each to the window's paint (what a user waits for), and
//     bold_idle_ms and undo_idle_ms, the idle work that lays the rest of the
//     page out after each.
//   quillory_view paint PAGE
//     first_paint_ms: from the open to the first paint of the window.
// The font database is set up before any page opens, as the program's is.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/page_files.h"
#include "bench/page_window.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/font_database_warm_up.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace {

using bench::Clock;
using bench::Counted;
using bench::MillisecondsSince;
using bench::Percentile;

// The services, the application and the template a page opens through.
class ViewBench {
 public:
  ViewBench() {
    pages_ =
        new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView));
    app_.AddDocTemplate(pages_);
  }
  ~ViewBench() {
    app_.CloseAllDocuments(FALSE);
    PumpUntilIdle();
  }
  ViewBench(const ViewBench&) = delete;
  ViewBench& operator=(const ViewBench&) = delete;

  // The page in a shown window, painted once; null when it did not open.
  CorvelView* OpenToFirstPaint(const char* page, double* ms) {
    CorvelView* view = nullptr;
    *ms = Counted("first_paint", [&] { view = bench::OpenInShownWindow(*pages_, page, doc_); });
    return view;
  }

  // The window's events and the idle work, until both are done.
  void Settle() {
    PumpUntilIdle();
    RunIdle();
  }
  // What a user waits for: the window's events, its paint among them.
  void PumpWindow() { PumpUntilIdle(); }
  // The idle work that follows, and the events it makes.
  void RunIdle() {
    doubles_.RunIdleUntilDone();
    PumpUntilIdle();
  }

  CorvelDoc* Doc() const { return doc_; }

 private:
  DocumentTestServices services_;
  ViewServicesDouble doubles_;
  CWinApp app_;
  CMultiDocTemplate* pages_ = nullptr;
  CorvelDoc* doc_ = nullptr;
};

void CollectTexts(::Run* run, std::vector<::Run*>& out) {
  for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsText()) out.push_back(child);
    if (child->IsContainer()) CollectTexts(child, out);
  }
}

bool StartsWith(::Run* text, std::u16string_view start) {
  CString chars;
  text->GetText(chars);
  return chars.View().substr(0, start.size()) == start;
}

// The end of a paragraph's only text: the paragraph scripts/bench puts in
// the middle of each page when there is one, else the one nearest the middle.
bool CaretMidPage(::Run* body, RunPos& caret) {
  std::vector<::Run*> texts;
  CollectTexts(body, texts);
  const auto typedHere = std::find_if(texts.begin(), texts.end(), [](::Run* text) {
    return text->parent && text->parent->tag == TAG_P && StartsWith(text, u"Typed here:");
  });
  if (typedHere != texts.end()) {
    caret = RunPos{*typedHere, (*typedHere)->TextLengthFrom(0)};
    return true;
  }
  for (size_t i = texts.size() / 2; i-- > 0;) {
    ::Run* text = texts[i];
    ::Run* paragraph = text->parent;
    const int length = text->TextLengthFrom(0);
    if (paragraph && paragraph->tag == TAG_P && paragraph->FirstChildRaw() == paragraph->LastChildRaw() &&
        length > 20) {
      caret = RunPos{text, length};
      return true;
    }
  }
  return false;
}

int Keys(const char* page, int keys) {
  ViewBench bench;
  double openMs = 0;
  CorvelView* view = bench.OpenToFirstPaint(page, &openMs);
  if (!view) return 1;
  std::printf("open_ms=%.3f\n", openMs);
  bench.Settle();
  RunPos caret;
  if (!CaretMidPage(bench.Doc()->GetBodyRun(), caret) || !view->PlaceCaret(caret)) return 1;
  // The caret is on the screen before the first key, as it is for someone
  // typing: the keys are timed, not the scroll down to them.
  view->GetViewSelection()->ScrollIntoView(view, true, false);
  bench.Settle();
  QWidget* widget = pl::WidgetOf(view->m_hWnd);
  std::vector<double> times;
  Counted("typing", [&] {
    for (int key = 0; key < keys; ++key) {
      const Clock::time_point start = Clock::now();
      const QString text(QChar(u'a' + key % 26));
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A + key % 26, Qt::NoModifier, text);
      QApplication::sendEvent(widget, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + key % 26, Qt::NoModifier, text);
      QApplication::sendEvent(widget, &release);
      bench.Settle();
      times.push_back(MillisecondsSince(start));
    }
  });
  std::printf("key_first_ms=%.4f\nkey_median_ms=%.4f\nkey_p90_ms=%.4f\n", times.empty() ? 0.0 : times.front(),
              bench::Median(times), Percentile(times, 0.9));
  return 0;
}

int Bold(const char* page) {
  ViewBench bench;
  double openMs = 0;
  CorvelView* view = bench.OpenToFirstPaint(page, &openMs);
  if (!view) return 1;
  bench.Settle();
  CorvelDoc* doc = bench.Doc();
  ::Run* body = doc->GetBodyRun();
  const RunRange whole(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideEnd}, 2);
  bool selected = false;
  std::printf("select_all_ms=%.3f\n", Counted("select_all", [&] {
                selected = view->SelectRunRange(whole);
                bench.Settle();
              }));
  if (!selected) return 1;
  int bolded = 0;
  std::printf("bold_ms=%.3f\n", Counted("bold", [&] {
                SelectionCommand command(*doc);
                bolded = command.ToggleCharacterMarkupOn(*view->GetSelectionRange(), TAG_B, false);
                bench.PumpWindow();
              }));
  if (!bolded) return 1;
  std::printf("bold_idle_ms=%.3f\n", Counted("bold_idle", [&] { bench.RunIdle(); }));
  HRESULT undone = E_FAIL;
  std::printf("undo_ms=%.3f\n", Counted("undo", [&] {
                undone = doc->Undo(RunRange(), 0);
                bench.PumpWindow();
              }));
  std::printf("undo_idle_ms=%.3f\n", Counted("undo_idle", [&] { bench.RunIdle(); }));
  return SUCCEEDED(undone) ? 0 : 1;
}

int FirstPaint(const char* page) {
  ViewBench bench;
  double ms = 0;
  if (!bench.OpenToFirstPaint(page, &ms)) return 1;
  std::printf("first_paint_ms=%.3f\n", ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 3 ? argv[1] : "";
  if (!(mode == "keys" && argc == 4) && !((mode == "bold" || mode == "paint") && argc == 3)) {
    std::fprintf(stderr, "usage: quillory_view keys PAGE KEYS | bold PAGE | paint PAGE\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gdi::EnsureGuiApplication();
  // The program sets its font database up on a thread of its own as it
  // starts, and its main window measures text before any page opens: a
  // page's first paint there never waits for that set-up, nor does it here.
  { const gdi::FontDatabaseWarmUp fonts; }
  const int status = mode == "keys"   ? Keys(argv[2], std::atoi(argv[3]))
                     : mode == "bold" ? Bold(argv[2])
                                      : FirstPaint(argv[2]);
  if (status) std::fprintf(stderr, "quillory_view: %s over %s failed\n", argv[1], argv[2]);
  std::printf("peak_rss_kb=%ld\n", bench::PeakRssKilobytes());
  return status;
}
