/*
 * Carries one request from start to end. Run and StartThread both copy the program-wide settings
 * first and then lead to Execute, on the calling thread or on a worker. Execute turns exceptions
 * into error numbers, stores the status, tells the listeners and posts to the view last. Perform
 * hands the work to impl by kind, and ReadResponseBody gathers and decodes a body within the text
 * limit.
 */
#include "script/http/http_request.h"

#include <climits>
#include <new>
#include <vector>

#include "foundation/encodings/encoding_detection.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/files/file_url_paths.h"
#include "platform/base/threads/sync.h"
#include "platform/base/threads/thread.h"
#include "platform/net/http_file.h"
#include "platform/net/internet_exception.h"
#include "platform/win/windows/window.h"
#include "script/http/http_impl.h"
#include "script/http/http_request_view.h"

namespace {

constexpr UINT kBodyBlock = 1024;

}  // namespace

http::http() : impl(new CHttpImpl(this)) {}

http::~http() {
  if (thread) {
    // The worker uses this object and impl until Execute returns, so both must outlive it. For the
    // same reason a request must not be deleted on its own worker, which would wait for itself.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  delete impl;
}

void http::TakeSettings() {
  userAgent_ = GetHttpUserAgent();
  timeout_ = GetHttpTimeout();
  tempFolder_ = GetHttpTempFolder();
  limits_ = GetHttpBodyLimits();
}

int http::Run() {
  TakeSettings();
  return Execute();
}

bool http::StartThread() {
  TakeSettings();
  thread = CreateThread(nullptr, 0, &http::WorkerThread, this, 0, nullptr);
  return thread != nullptr;
}

DWORD http::WorkerThread(LPVOID request) {
  static_cast<http*>(request)->Execute();
  return 0;
}

int http::Execute() {
  busy = true;
  int result;
  try {
    result = Perform();
  } catch (const std::bad_alloc&) {
    result = ERROR_NOT_ENOUGH_MEMORY;
  } catch (CException* e) {
    e->Delete();
    result = ERROR_INTERNET_INTERNAL_ERROR;
  }
  status = result;
  listeners_.Broadcast(this, result);
  busy = false;
  // The view's handler may free the request as soon as the message is
  // posted, so nothing of it is touched afterwards.
  if (!callbackName.IsEmpty() && view && view->GetSafeHwnd()) {
    PostMessageW(view->GetSafeHwnd(), WM_HTTP_REQUEST_DONE, 0, reinterpret_cast<LPARAM>(this));
  }
  return result;
}

int http::Perform() {
  if (!impl) return 0;
  switch (kind) {
    case kHttpGetText: return impl->GetText(url, data);
    case kHttpGetFile: {
      const int result = impl->GetFile(url, data);
      if (result == HTTP_STATUS_OK) {
        // PathToFileURL writes into data, so the path is copied out first to keep source and
        // target apart.
        const CString path = data;
        PathToFileURL(path, data);
      } else {
        data.Empty();
      }
      return result;
    }
    case kHttpPostText: return impl->PostText(url, data, contentType, headers);
    default: return 0;
  }
}

ULONGLONG http::ReadResponseBody(CHttpFile& file, CString& text) {
  // The cap at INT_MAX keeps the later cast of the byte count to int from overflowing.
  const ULONGLONG limit = limits_.textBytes < INT_MAX ? limits_.textBytes : INT_MAX;
  if (HttpContentLengthOver(file, limit)) AfxThrowInternetException(file.GetContext(), ERROR_FILE_TOO_LARGE);
  std::vector<BYTE> bytes;
  BYTE block[kBodyBlock];
  while (const UINT n = file.Read(block, kBodyBlock)) {
    // Tested before the block is appended, which also stops a body of undeclared length: with a
    // limit of 1000, a first read of 1024 bytes throws.
    if (bytes.size() + n > limit) AfxThrowInternetException(file.GetContext(), ERROR_FILE_TOO_LARGE);
    bytes.insert(bytes.end(), block, block + n);
  }
  const int length = static_cast<int>(bytes.size());
  int detected = codePage;
  if (DetectBufferCodePage(bytes.data(), length, detected, codePage, true)) codePage = detected;
  // A byte-order mark names the encoding and is no part of the text.
  const int mark = ByteOrderMarkLength(bytes.data(), length);
  DecodeToString(codePage, bytes.data() + mark, length - mark, text);
  return bytes.size();
}
