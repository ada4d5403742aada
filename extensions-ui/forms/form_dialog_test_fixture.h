// UI documents with scripts that log what ran, shown in the form dialog on
// real windows and driven by key presses as the modal loop delivers them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/services/view_services_double.h"
#include "extensions-ui/forms/form_view_neighbours.h"
#include "extensions-ui/forms/js_mfc_dialog.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "extensions-ui/forms/run_modal_js_dialog.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "script/api/api_test_fixture.h"

namespace form_test {

using api_test::Utf8;

class FormDialogTest : public api_test::ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    UseResourceLibrary();
    viewServices_ = std::make_unique<ViewServicesDouble>();
    GetAppNeighbours().destroyWindowLater = [](CWnd* window) { Later().push_back(window); };
    const BYTE released[256] = {};
    SetKeyboardState(released);
    InstallFormViewNeighbours();
  }
  void TearDown() override {
    RemoveFormViewNeighbours();
    pl::SetDialogAutomation(nullptr);
    for (JSMfcDoc* doc : docs_) CloseJSMfcDoc(doc);
    docs_.clear();
    // A script form's controls go once their handlers could have returned.
    for (CWnd* window : Later()) delete window;
    Later().clear();
    GetAppNeighbours().destroyWindowLater = nullptr;
    viewServices_.reset();
    ScriptApiTest::TearDown();
  }

  // A UI document whose scripts keep a log of what ran.
  JSMfcDoc* Form(const std::string& script, const std::string& body) {
    const std::string markup = "<html><head><title>Form</title><script>var log = [];\n" + script +
                               "</script></head><body onLoad=\"log.push('load')\">" + body + "</body></html>";
    auto* doc = new JSMfcDoc;
    docs_.push_back(doc);
    EXPECT_TRUE(
        doc->Open(CString(pl::FromUtf8(scratch_.Write("Form" + std::to_string(docs_.size()) + ".htm", markup)))))
        << Utf8(doc->GetOpenErrorText());
    return doc;
  }
  static std::vector<CWnd*>& Later() {
    static std::vector<CWnd*> windows;
    return windows;
  }
  std::string Log(JSMfcDoc* doc) { return Evaluate(doc, u"log.join()"); }

  // Runs the dialog; the steps see it waiting, and it is cancelled after
  // them when they left it open.
  INT_PTR RunDialog(JSMfcDoc* doc, int commandMode, const std::function<void(HWND)>& steps) {
    bool ran = false;
    pl::SetDialogAutomation([&](HWND dialog) {
      if (ran) return;
      ran = true;
      if (steps) steps(dialog);
      // A dialog the steps ended still needs a message to wake its loop.
      ::PostMessageW(dialog, pl::DialogEnded(dialog) ? WM_NULL : WM_COMMAND, IDCANCEL, 0);
    });
    JSDialogRequest request;
    request.document = doc;
    request.title = u"Form";
    request.commandMode = commandMode;
    request.userData = reinterpret_cast<std::intptr_t>(this);
    request.onLoad = [](JSMfcDoc* document, std::intptr_t self) {
      reinterpret_cast<FormDialogTest*>(self)->loaded_ = reinterpret_cast<FormDialogTest*>(self)->Log(document);
    };
    request.onOK = [](JSMfcDoc* document, std::intptr_t self) {
      reinterpret_cast<FormDialogTest*>(self)->accepted_ = reinterpret_cast<FormDialogTest*>(self)->Log(document);
      return 1;
    };
    // Scripts run while a document is current, as under the command runner.
    SetJSCurrentDocument(current_ ? current_ : doc);
    const INT_PTR result = RunModalJSDialog(request);
    SetJSCurrentDocument(nullptr);
    pl::SetDialogAutomation(nullptr);
    waited_ = ran;
    return result;
  }

  // Delivers queued input the way the modal loop does: each window on the
  // way up to the dialog may take it first.
  static void Pump(HWND dialog) {
    for (int round = 0; round < 100; ++round) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      MSG msg;
      bool any = false;
      while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        if (!::IsWindow(dialog) || !CWnd::WalkPreTranslateTree(dialog, &msg)) {
          ::TranslateMessage(&msg);
          ::DispatchMessageW(&msg);
        }
      }
      if (!any) break;
    }
  }

  // A left click at the point of the widget, as the toolkit delivers it.
  static void ClickAt(QWidget* widget, QPoint at, HWND dialog) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    Pump(dialog);
  }
  static void Press(HWND dialog, int vk, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = dlgtest::KeyTarget(::GetFocus());
    const QString text = vk == VK_SPACE ? QStringLiteral(" ") : vk == VK_RETURN ? QStringLiteral("\r") : QString();
    dlgtest::SendKey(target, QEvent::KeyPress, vk, modifiers, text);
    Pump(dialog);
    dlgtest::SendKey(dlgtest::KeyTarget(::GetFocus()), QEvent::KeyRelease, vk, modifiers);
    Pump(dialog);
  }
  static JSMfcView* View(HWND dialog) {
    return dynamic_cast<JSMfcView*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, JSMfcDialog::kFormViewId)));
  }
  static HWND ControlNamed(HWND dialog, const char16_t* name) {
    JSMfcView* view = View(dialog);
    if (!view) return nullptr;
    for (::Run* element : view->FormElements()) {
      const char16_t* own = element->GetAttribute(ATTR_NAME, nullptr, false);
      if (own && CString(own) == name) return view->ControlOf(element);
    }
    return nullptr;
  }
  static RECT ClientRectOf(HWND dialog, int id) {
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  static std::u16string Text(HWND dialog, int id) { return dlgtest::TextOf(::GetDlgItem(dialog, id)); }

  std::vector<JSMfcDoc*> docs_;
  // The page current while the dialog runs, as the command runner's page
  // is (null: the form's own document).
  CorvelDoc* current_ = nullptr;
  bool waited_ = false;
  // The log when the onLoad callback ran and when OK was accepted.
  std::string loaded_;
  std::string accepted_;
  std::unique_ptr<ViewServicesDouble> viewServices_;
};

}  // namespace form_test
