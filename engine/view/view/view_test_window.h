// The editing view's tests: a copy of the sample site in a scratch folder,
// the page opened through a document template into a real frame and view on
// the offscreen platform, the application stood in for by a test double, and
// Qt key events injected into the view's widget.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/caret.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

// Counts the edits of a document by opcode.
class EditCounter : public EditListener {
 public:
  int OnEditBegin(const RunRange&, const EditDescriptor* descriptor) override {
    opcodes.push_back(descriptor ? descriptor->GetOpcode() : 0);
    return 0;
  }
  int OnRangeChanged(const RunRange&, int) override { return 0; }
  int OnRangeWillChange(const RunRange&, int) override { return 0; }
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }
  int Count(int opcode) const {
    int n = 0;
    for (int o : opcodes) n += o == opcode ? 1 : 0;
    return n;
  }
  std::vector<int> opcodes;
};

class ViewWindowTest : public ::testing::Test {
 protected:
  static constexpr int kInsertTextOpcode = 122;

  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  ViewWindowTest() {
    const std::filesystem::path site = std::filesystem::path(pl::SourceDir()) / "samples" / "site";
    std::filesystem::copy(site, siteCopy_, std::filesystem::copy_options::recursive);
    // A key or button an earlier test pressed without its release (a press
    // that opened a popup, a modifier a test held) would change what the
    // view does here.
    const BYTE released[256] = {};
    SetKeyboardState(released);
  }
  ~ViewWindowTest() override {
    CloseAll();
    CWnd::DeleteTempMap();
    std::filesystem::remove_all(siteCopy_);
  }

  void CloseAll() {
    for (CorvelDoc* doc : counted_) doc->RemoveListener(&counter);
    counted_.clear();
    app_.CloseAllDocuments(FALSE);
    PumpUntilIdle();
    doc_ = nullptr;
  }

  std::string SitePath(const std::string& name) const { return (siteCopy_ / name).string(); }
  void WritePage(const std::string& name, const std::string& page) const {
    std::ofstream(siteCopy_ / name, std::ios::binary) << page;
  }
  // A page of numbered paragraphs in the site.
  void WriteLongPage(const std::string& name, int paragraphs) const {
    std::string page = "<html><head><title>Long</title></head><body>\r\n";
    for (int i = 0; i < paragraphs; ++i) page += "<p>Paragraph " + std::to_string(i) + " of the long page.</p>\r\n";
    page += "</body></html>\r\n";
    std::ofstream(siteCopy_ / name, std::ios::binary) << page;
  }

  // The page opened in a new frame and view of the classes; the view shown
  // at the size, with the focus. Null when it did not open.
  CorvelView* Open(const std::string& name, CRuntimeClass* frameClass = RUNTIME_CLASS(CorvelFrame),
                   CRuntimeClass* viewClass = RUNTIME_CLASS(CZCorvelView), bool build = true,
                   CRuntimeClass* docClass = RUNTIME_CLASS(CZCorvelDoc)) {
    auto* pages = new CMultiDocTemplate(1, docClass, frameClass, viewClass);
    app_.AddDocTemplate(pages);
    templates_.push_back(pages);
    if (build) {
      doc_ = dynamic_cast<CorvelDoc*>(pages->OpenDocumentFile(CString(pl::FromUtf8(SitePath(name))).GetString()));
      if (!doc_ || doc_->GetViews().empty()) return nullptr;
    } else {
      doc_ = dynamic_cast<CorvelDoc*>(pages->CreateNewDocument());
      if (!doc_ || !doc_->OnOpenDocument(CString(pl::FromUtf8(SitePath(name))))) return nullptr;
      doc_->SetPathName(CString(pl::FromUtf8(SitePath(name))), FALSE);
      if (!pages->CreateNewFrame(doc_, nullptr)) return nullptr;
    }
    EditListenerNode* node = nullptr;
    doc_->AddListener(&counter, 0, &node);
    counted_.push_back(doc_);
    auto* view = dynamic_cast<CorvelView*>(doc_->GetViews().front());
    frame_ = view->GetParentFrame();
    frame_->MoveWindow(0, 0, 820, 640);
    frame_->ShowWindow(SW_SHOW);
    view->SetFocus();
    PumpUntilIdle();
    return view;
  }

  // A command sent to the frame of the page opened last, and its state.
  void Command(UINT id) {
    frame_->SendMessage(WM_COMMAND, id, 0);
    PumpUntilIdle();
  }
  CCmdUI State(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame_, TRUE);
    return ui;
  }
  // The page's source between its BODY tags.
  std::string Body() {
    const std::string source = SourceOf(*doc_);
    const size_t start = source.find("<body>") + 6;
    return source.substr(start, source.find("</body>") - start);
  }

  // Posts the key's press (with its text) and release to the view's widget.
  static void Key(CorvelView* view, int key, const QString& text = QString(),
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
  }
  static void Type(CorvelView* view, const std::string& text) {
    for (char c : text) Key(view, std::toupper(static_cast<unsigned char>(c)), QString(QChar(c)));
  }
  // Types the text a key at a time, expecting each key to be painted in
  // one paint: what a paint leaves invalid is painted a second time.
  static void TypeInTheKeysOwnPaints(CorvelView* view, const std::string& text) {
    static int paints = 0;
    static WNDPROC procedure = nullptr;
    const auto counting = [](HWND hwnd, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      if (message == WM_PAINT) ++paints;
      return ::CallWindowProcW(procedure, hwnd, message, w, l);
    };
    procedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(view->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(counting))));
    for (const char c : text) {
      paints = 0;
      Type(view, std::string(1, c));
      PumpUntilIdle();
      EXPECT_EQ(paints, 1) << "after '" << c << "'";
    }
    ::SetWindowLongPtrW(view->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  }
  // Presses the modifier key, runs the body, releases it, pumping between.
  template <typename Body>
  static void WithModifier(CorvelView* view, int key, Qt::KeyboardModifiers modifiers, Body body) {
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    body();
    PumpUntilIdle();
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  }

  // The window as drawn.
  QImage Grab(CorvelView* view, const std::string& name) {
    const std::string path = (siteCopy_ / (name + ".png")).string();
    EXPECT_TRUE(GrabWindowToPng(view->m_hWnd, CString(pl::FromUtf8(path)).GetString()));
    return QImage(QString::fromStdString(path));
  }

  // The window as drawn, the caret (which blinks) left out.
  QImage GrabWithoutCaret(CorvelView* view, const std::string& name) {
    ::HideCaret(view->m_hWnd);
    PumpUntilIdle();
    QImage image = Grab(view, name);
    ::ShowCaret(view->m_hWnd);
    return image;
  }

  // The client area in the coordinates of a grab of the window.
  static QRect ClientArea(CorvelView* view) {
    RECT window;
    RECT client;
    ::GetWindowRect(view->m_hWnd, &window);
    ::GetClientRect(view->m_hWnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(view->m_hWnd, &origin);
    return QRect(origin.x - window.left, origin.y - window.top, client.right, client.bottom);
  }

  static ::Run* FindText(::Run* run, std::u16string_view prefix) { return FindTextStartingWith(run, prefix); }

  DocumentTestServices services_;
  ViewServicesDouble double_;
  CWinApp app_;
  EditCounter counter;
  CorvelDoc* doc_ = nullptr;
  CFrameWnd* frame_ = nullptr;

 private:
  std::filesystem::path siteCopy_ =
      std::filesystem::temp_directory_path() / ("quillory-view-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::vector<CDocTemplate*> templates_;
  std::vector<CorvelDoc*> counted_;
};
