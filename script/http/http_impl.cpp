/*
 * Carries out blocking GET, POST and download requests for an owning request object, which
 * supplies the user agent, timeout, code page and size limits. A request parses the URL, opens
 * session, connection and file in that order, sends, and reads the status before the body. One int
 * carries the outcome: the HTTP status when the exchange completes, otherwise an internet, file or
 * system error code. Internet exceptions are caught here and returned as such codes.
 */
#include "script/http/http_impl.h"

#include <memory>

#include "foundation/config/config_file.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/files/file_url_paths.h"
#include "platform/base/system/last_error.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/net/http_file.h"
#include "platform/net/internet_exception.h"
#include "platform/net/internet_session.h"
#include "platform/net/internet_url.h"
#include "script/http/http_download_file.h"
#include "script/http/http_request.h"
#include "script/http/http_settings.h"

namespace {

constexpr UINT kCopyBlock = 4096;
constexpr int kStackBodyLimit = 129;

// The objects of one transport, released in the reverse order of opening.
struct HttpTransport {
  // Declaration order matters: members are destroyed last to first, so the file closes before its
  // connection and the connection before the session.
  std::unique_ptr<CInternetSession> session;
  std::unique_ptr<CHttpConnection> connection;
  std::unique_ptr<CHttpFile> file;
};

// Throws CInternetException, so it is called inside a try block. The transport is filled step by
// step and belongs to the caller, so whatever was opened before a throw is still released.
void OpenTransport(const http& request, const CString& server, INTERNET_PORT port, const CString& object,
                   const char16_t* verb, bool post, HttpTransport& transport) {
  transport.session =
      std::make_unique<CInternetSession>(request.UserAgent(), 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
  if (const DWORD timeout = request.Timeout()) {
    // A POST gets twice the time to connect: 30000 becomes 60000. Above 0x7FFFFFFF doubling would
    // overflow 32 bits, so the largest value is used.
    const DWORD connect = !post ? timeout : timeout > 0x7FFFFFFF ? 0xFFFFFFFF : timeout * 2;
    CInternetSession& session = *transport.session;
    // The chain stops at the first option that fails, so GetLastError still belongs to that call.
    if (!session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, connect) ||
        !session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, timeout) ||
        !session.SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, timeout)) {
      AfxThrowInternetException(1, GetLastError());
    }
    session.SetOption(INTERNET_OPTION_LISTEN_TIMEOUT, timeout);
  }
  transport.connection.reset(transport.session->GetHttpConnection(server, port));
  transport.file.reset(
      transport.connection->OpenRequest(verb, object, nullptr, 1, nullptr, nullptr, INTERNET_FLAG_NO_CACHE_WRITE));
}

int StatusOf(const CHttpFile& file) {
  // Stays 0 when the status cannot be read.
  DWORD status = 0;
  file.QueryInfoStatusCode(status);
  return static_cast<int>(status);
}

int TakeError(CInternetException* e) {
  // The code is copied first because Delete destroys the exception.
  const int error = static_cast<int>(e->m_dwError);
  e->Delete();
  return error;
}

bool IsFolder(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  // The failure value has all bits set, the directory bit included, so without the first test a
  // missing path would pass as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens the file for writing; a unique file is made exclusively first, and
// removed again when it cannot be opened.
bool TryOpen(CString& path, bool unique, ConfigFile& file, int& cause) {
  if (unique && !CreateUniqueFile(path, cause)) return false;
  CFileException error;
  if (file.Open(path, CFile::modeCreate | CFile::modeWrite, &error)) return true;
  cause = error.m_cause;
  // Only a file this call has just created is removed; with a name the caller chose, a file
  // already there is left alone.
  if (unique) DeleteFileW(path);
  return false;
}

// The destination of a download: its folder made when missing, else a
// temporary name; a file that cannot be opened is tried once more under a
// temporary name.
bool OpenDestination(const CString& tempFolder, CString& path, bool unique, ConfigFile& file, int& cause) {
  CreateFolderTree(tempFolder);
  // The path is also empty when HttpDownloadPath rejected the URL's own path, so such a download
  // still gets a temporary name.
  if (path.IsEmpty()) {
    path = MakeHttpTempFileName(tempFolder);
    unique = true;
  } else {
    const CString folder = path.Left(path.ReverseFind(u'\\') + 1);
    // A bare file name has no folder part and skips this. CreateFolderTree reports success as 0.
    if (!folder.IsEmpty() && !IsFolder(folder) && CreateFolderTree(folder) != 0) {
      path = MakeHttpTempFileName(tempFolder);
      unique = true;
    }
  }
  if (TryOpen(path, unique, file, cause)) return true;
  path = MakeHttpTempFileName(tempFolder);
  // When this fails too, its cause replaces that of the first attempt.
  return TryOpen(path, true, file, cause);
}

CString FullPath(const CString& path) {
  char16_t buffer[1024];
  const DWORD length = GetFullPathNameW(path, 1024, buffer, nullptr);
  // A length of 1024 or more means the buffer was too small and holds no usable path, so the path
  // is returned as given.
  return length > 0 && length < 1024 ? CString(buffer) : path;
}

}  // namespace

// A missing or non-numeric length counts as not over, so callers must still count the bytes they
// read.
bool HttpContentLengthOver(const CHttpFile& file, ULONGLONG limit) {
  CString text;
  if (!file.QueryInfo(HTTP_QUERY_CONTENT_LENGTH, text)) return false;
  ULONGLONG length = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    // Tested before each further digit, so a very long number ends early: with limit 100, "10000"
    // stops once 1000 has been read.
    if (length > limit) return true;
    length = length * 10 + (text[i] - u'0');
  }
  return length > limit;
}

bool ParseHttpURL(const CString& url, CString& server, CString& object, INTERNET_PORT& port) {
  const CString full = url.Left(7).CompareNoCase(u"http://") == 0 ? url : CString(u"http://") + url;
  DWORD service = 0;
  return AfxParseURL(full, service, server, object, port) && service == AFX_INET_SERVICE_HTTP;
}

CHttpImpl::~CHttpImpl() {
  // The owner may already point to another object, and that pointer must survive.
  if (owner_ && owner_->impl == this) owner_->impl = nullptr;
}

int CHttpImpl::GetText(const CString& url, CString& text) {
  CString server, object;
  INTERNET_PORT port = 0;
  if (!ParseHttpURL(url, server, object, port)) return ERROR_INTERNET_INVALID_URL;
  HttpTransport transport;
  try {
    OpenTransport(*owner_, server, port, object, u"GET", false, transport);
    transport.file->SendRequest();
    const int status = StatusOf(*transport.file);
    // The body is read whatever the status, so the page sent with a 404 reaches the caller as
    // text.
    owner_->ReadResponseBody(*transport.file, text);
    return status;
  } catch (CInternetException* e) {
    return TakeError(e);
  }
}

// The three strings are both input and output: they bring the request's body, content type and
// headers, and leave with the reply's. An invalid URL leaves them untouched.
int CHttpImpl::PostText(const CString& url, CString& body, CString& contentType, CString& headers) {
  CString server, object;
  INTERNET_PORT port = 0;
  if (!ParseHttpURL(url, server, object, port)) return ERROR_INTERNET_INVALID_URL;

  // Given header lines are expected to end with a line break: the content
  // type is appended to them as it stands.
  CString requestHeaders = headers;
  // When headers are given without a content type, they go out unchanged.
  if (headers.IsEmpty() || !contentType.IsEmpty()) {
    requestHeaders += u"Content-Type: ";
    requestHeaders += contentType;
  }

  const int length = body.GetLength();
  const int capacity = EncodedBufferSize(owner_->codePage, length);
  BYTE stackBuffer[kStackBodyLimit];
  std::unique_ptr<BYTE[]> heapBuffer;
  BYTE* buffer = stackBuffer;
  // Up to 128 bytes fit the stack array; from 129 on the heap is used. heapBuffer is declared
  // outside this block so that the bytes live until the request is sent.
  if (capacity >= kStackBodyLimit) {
    heapBuffer = std::make_unique<BYTE[]>(capacity);
    buffer = heapBuffer.get();
  }
  // The body must be encoded before the exchange, because the reply is later read into the same
  // string.
  const int bytes = length > 0 ? ConvertFromUnicodeSimple(owner_->codePage, body, length, buffer, capacity) : 0;

  HttpTransport transport;
  try {
    OpenTransport(*owner_, server, port, object, u"POST", true, transport);
    transport.file->SendRequest(requestHeaders, requestHeaders.GetLength(), buffer, static_cast<DWORD>(bytes));
    const int status = StatusOf(*transport.file);
    owner_->ReadResponseBody(*transport.file, body);
    if (transport.file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, contentType)) {
      contentType.MakeLower();
    } else {
      // Without this the caller would take the request's own content type for the reply's.
      contentType.Empty();
    }
    if (!transport.file->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, headers)) headers.Empty();
    return status;
  } catch (CInternetException* e) {
    return TakeError(e);
  }
}

int CHttpImpl::GetFile(const CString& url, CString& destination) {
  CString server, object;
  INTERNET_PORT port = 0;
  if (!ParseHttpURL(url, server, object, port)) return ERROR_INTERNET_INVALID_URL;
  // A derived name must not replace an existing file, so it is made unique; a destination the
  // caller gave is opened under that very name.
  const bool derived = destination.IsEmpty();
  CString path;
  if (derived) {
    path = HttpDownloadPath(owner_->TempFolder(), url);
  } else {
    URLToPath(destination, path);
  }

  HttpTransport transport;
  try {
    OpenTransport(*owner_, server, port, object, u"GET", false, transport);
    transport.file->SendRequest();
    const int status = StatusOf(*transport.file);
    // Any other status returns before a file is made, and destination stays as it was.
    if (status != HTTP_STATUS_OK) return status;
    const ULONGLONG limit = owner_->BodyLimits().fileBytes;
    // Refuses an oversized reply before the disk is touched; the count in the loop covers replies
    // that state no length or a wrong one.
    if (HttpContentLengthOver(*transport.file, limit)) return ERROR_FILE_TOO_LARGE;

    ConfigFile file;
    int cause = 0;
    if (!OpenDestination(owner_->TempFolder(), path, derived, file, cause)) return cause;
    // Taken from the opened file, because a unique or temporary name may have replaced the one
    // asked for.
    const CString saved = FullPath(file.GetOpenedPath());
    int result = status;
    try {
      BYTE block[kCopyBlock];
      ULONGLONG total = 0;
      while (const UINT n = transport.file->Read(block, kCopyBlock)) {
        total += n;
        // Checked before writing, so the file never receives more than limit bytes.
        if (total > limit) {
          result = ERROR_FILE_TOO_LARGE;
          break;
        }
        file.WriteRaw(block, n);
      }
      // The status is 200 here, so a different result marks a failure. Closing inside the try
      // turns a file exception from it into a failed download too.
      if (result == status) file.Close();
    } catch (CFileException* e) {
      result = e->m_cause;
      e->Delete();
    } catch (CInternetException* e) {
      result = TakeError(e);
    }
    if (result != status) {
      // Nothing of a failed download is left behind.
      file.Abort();
      DeleteFileW(saved);
      return result;
    }
    // Set only on success, so after an error the caller still has the destination it passed in.
    destination = saved;
    return status;
  } catch (CInternetException* e) {
    return TakeError(e);
  }
}
