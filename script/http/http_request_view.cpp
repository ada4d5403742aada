/*
 * Brings finished requests back to the user-interface thread. A message-only window receives what
 * a worker posts, and its procedure passes the request to the view, which calls the script
 * function and frees the request. The pending list decides ownership: a request enters it before
 * its thread starts and leaves it just before it is deleted, and the destructor frees what is
 * still listed.
 */
#include "script/http/http_request_view.h"

#include <algorithm>

#include "platform/base/threads/sync.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"
#include "script/http/http_request.h"
#include "script/http/http_result.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

constexpr UINT kMsgHttpCallbackFailed = 3054;  // (callback name)
constexpr const char16_t* kWindowClass = u"QuilloryHttpRequestView";

// Request numbers are program-wide and only grow.
int g_lastRequestId = 0;

void RegisterViewClass(WNDPROC procedure) {
  // The static's initializer runs once per program, so later views reuse the registered class.
  static const bool registered = [procedure] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassW(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

HttpRequestView::HttpRequestView(CorvelDoc* document) : document_(document) {
  RegisterViewClass(&HttpRequestView::WindowProc);
  // The last argument comes back as lpCreateParams in WM_NCCREATE, which is how the static
  // procedure finds its view.
  hwnd_ = CreateWindowExW(0, kWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, this);
}

HttpRequestView::~HttpRequestView() {
  if (hwnd_) DestroyWindow(hwnd_);
  // A finished request's message went to the window just destroyed; one
  // still running posts to a window that no longer exists. Either way the
  // request is freed here, once its thread has ended.
  for (http* request : pending_) delete request;
}

LRESULT HttpRequestView::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // Execution goes on to DefWindowProcW, because window creation fails unless WM_NCCREATE is
    // answered with TRUE.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == WM_HTTP_REQUEST_DONE) {
    if (auto* view = reinterpret_cast<HttpRequestView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
      view->OnRequestDone(reinterpret_cast<http*>(lParam));
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

int HttpRequestView::RegisterRequest(http* request) {
  request->requestId = ++g_lastRequestId;
  request->view = this;
  pending_.push_back(request);
  return request->requestId;
}

void HttpRequestView::UnregisterRequest(int requestId) {
  std::erase_if(pending_, [requestId](const http* request) { return request->requestId == requestId; });
}

void HttpRequestView::OnRequestDone(http* request) {
  // Only the pointer's value is compared, so an unknown request is turned away without being read.
  if (std::find(pending_.begin(), pending_.end(), request) == pending_.end()) return;
  const CString callbackName = request->callbackName;
  const int requestId = request->requestId;
  // Starting from the failure code means that a missing context or scope also ends in the message
  // box below.
  int code = kJSEvalNoScope;
  if (JSContext* cx = GetJSContext()) {
    if (JSObject* scopeObject = FindJSScope(nullptr, document_)) {
      JS::RootedObject scope(cx, scopeObject);
      JSAutoRealm realm(cx, scope);
      JS::RootedValueArray<2> arguments(cx);
      arguments[0].setInt32(requestId);
      arguments[1].setObjectOrNull(BuildHTTPResult(cx, *request));
      JS::RootedValue result(cx);
      code = JSCallFunctionInDocument(nullptr, document_, callbackName, 2, arguments.begin(), &result, true, true, true,
                                      true, 0, true);
    }
  }
  if (code != kJSEvalDone) {
    ClearJSErrorLog();
    host::MessageBox(FormatScriptMessage(kMsgHttpCallbackFailed, callbackName), MB_ICONERROR);
  }
  // Taken off the list before the delete; otherwise the destructor would free it a second time.
  UnregisterRequest(requestId);
  delete request;
}
