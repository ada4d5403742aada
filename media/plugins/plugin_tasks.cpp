/*
 * Carries a stream to a plug-in in short turns. Post puts the task's pointer in a thread message,
 * HandleMessage runs one turn, and the task is then posted again or deleted. The first turn opens
 * the source and announces the stream, later turns read and write at most one chunk, and Finish
 * closes the source and takes the task off the instance's list. Subclasses supply the source
 * through Open, Read and Close.
 */
#include "media/plugins/plugin_tasks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/config/config_overlay.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "media/plugins/netscape_plugin.h"
#include "media/plugins/plugin_text.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/base/threads/thread.h"
#include "platform/fs/file_status.h"
#include "shell/app/corvel_app.h"

namespace {

PluginTaskScheduler*& ThePluginTaskScheduler() {
  static PluginTaskScheduler* scheduler = nullptr;
  return scheduler;
}

}  // namespace

TaskGenericStream::TaskGenericStream(NetscapePlugin* owner, const CString& address, void* notify)
    : url(address), instance(owner), notifyData(notify) {
  instance->streams.push_back(this);
}

// After Finish the task is already off the list and instance is left alone; stream is null by
// then, which free accepts.
TaskGenericStream::~TaskGenericStream() {
  if (!done && instance) instance->streams.remove(this);
  std::free(stream);
}

bool TaskGenericStream::Run() {
  if (done) return false;
  // Tested before anything is opened, so a task aborted before its first turn finishes without any
  // stream call to the plug-in.
  if (aborted) {
    reason = NPRES_USER_BREAK;
    Finish();
    return false;
  }
  const bool more = started ? Continue() : Begin();
  if (!more) Finish();
  return more;
}

// Ends the stream at once but does not delete the task, since a posted message may still hold its
// pointer; that turn finds done set, returns false, and HandleMessage deletes it.
int TaskGenericStream::Abort() {
  aborted = 1;
  Run();
  return 1;
}

bool TaskGenericStream::Begin() {
  if (!Open()) return false;
  stream = static_cast<NPStream*>(std::calloc(1, sizeof(NPStream)));
  if (!stream) return false;
  // Kept in a member because the stream points at these bytes for as long as it lives.
  urlBytes_ = ToSystemCodePage(url);
  total = 0;
  streamType = NP_NORMAL;
  seekable = 0;
  *stream = NPStream{nullptr, this, urlBytes_.c_str(), end, lastModified, notifyData};
  std::string type = ToSystemCodePage(instance->mimeType);
  if (instance->pluginFuncs.newstream)
    instance->pluginFuncs.newstream(instance->npp, type.data(), stream, seekable, &streamType);
  // From here on Finish calls destroystream; a failure before this point does not.
  started = 1;
  reason = NPRES_DONE;
  AdjustStreamType(streamType);
  return true;
}

// Other types, NP_ASFILEONLY among them, get no write calls and go straight to Finish.
bool TaskGenericStream::Continue() {
  if (streamType == NP_NORMAL || streamType == NP_ASFILE) return Deliver();
  return false;
}

bool TaskGenericStream::Deliver() {
  const NPPluginFuncs& funcs = instance->pluginFuncs;
  // Zero means try again next turn with nothing read, and a negative value ends the stream. A
  // plug-in without writeready is taken to have room for a full chunk.
  const int32_t ready = funcs.writeready ? funcs.writeready(instance->npp, stream) : kPluginStreamChunk;
  if (ready == 0) return true;
  if (ready < 0) {
    reason = NPRES_NETWORK_ERR;
    return false;
  }
  std::vector<char> buffer(kPluginStreamChunk);
  bool finished = false;
  // With ample room, 70000 bytes go out as 32768, 32768 and 4464 at offsets 0, 32768 and 65536.
  const int read = Read(buffer.data(), std::min<int32_t>(ready, kPluginStreamChunk), finished);
  try {
    if (funcs.write) funcs.write(instance->npp, stream, total, read, buffer.data());
  } catch (...) {
    return false;
  }
  total += read;
  return !finished;
}

// asfile comes before destroystream, while the stream still exists, and only when reason is
// NPRES_DONE. The stream's memory is freed after both.
void TaskGenericStream::Finish() {
  if (started && stream) {
    const NPPluginFuncs& funcs = instance->pluginFuncs;
    if ((streamType == NP_ASFILE || streamType == NP_ASFILEONLY) && reason == NPRES_DONE && funcs.asfile)
      funcs.asfile(instance->npp, stream, ToSystemCodePage(localPath).c_str());
    if (funcs.destroystream) funcs.destroystream(instance->npp, stream, reason);
  }
  std::free(stream);
  stream = nullptr;
  Close();
  done = 1;
  instance->streams.remove(this);
}

TaskGetURL::TaskGetURL(NetscapePlugin* owner, const CString& address, void* notify, int mapToUser)
    : TaskGenericStream(owner, address, notify), mapToUserConfiguration(mapToUser) {
  sourceText = address;
  PathToFileURL(address, url);
  CString unescaped;
  UnescapeURL(address, unescaped, nullptr, -1);
  URLToPath(unescaped, localPath);
}

TaskGetURL::~TaskGetURL() = default;

bool TaskGetURL::Open() {
  if (localPath.IsEmpty()) {
    reason = NPRES_NETWORK_ERR;
    return false;
  }
  CString path = localPath;
  CString userCopy;
  if (mapToUserConfiguration && GetUserConfigurationPath(localPath, userCopy, true) && !userCopy.IsEmpty())
    path = userCopy;
  auto opened = std::make_unique<CFile>();
  if (!opened->Open(path, CFile::modeRead | CFile::shareDenyNone)) {
    reason = NPRES_NETWORK_ERR;
    return false;
  }
  end = static_cast<uint32_t>(opened->GetLength());
  CFileStatus status;
  if (opened->GetStatus(status)) lastModified = static_cast<uint32_t>(status.m_mtime.GetTime());
  file = std::move(opened);
  return true;
}

int TaskGetURL::Read(char* buffer, int length, bool& finished) {
  const int read = file ? static_cast<int>(file->Read(buffer, static_cast<UINT>(length))) : 0;
  position += read;
  // Reaching end finishes along with the last bytes, sparing an empty turn; a file cut short since
  // Open ends on a read of nothing.
  finished = read <= 0 || static_cast<uint32_t>(position) >= end;
  return read;
}

void TaskGetURL::Close() {
  if (file) file->Close();
  file.reset();
}

TaskJSResult::TaskJSResult(NetscapePlugin* owner, const CString& address, const CString& result, void* notify)
    : TaskGenericStream(owner, address, notify) {
  sourceText = result;
}

bool TaskJSResult::Open() {
  // Converted first so that end counts bytes, not UTF-16 units.
  bytes_ = ToSystemCodePage(sourceText);
  end = static_cast<uint32_t>(bytes_.size());
  lastModified = 0;
  return true;
}

int TaskJSResult::Read(char* buffer, int length, bool& finished) {
  const int count = std::max(0, std::min(length, static_cast<int>(bytes_.size()) - position));
  std::memcpy(buffer, bytes_.data() + position, static_cast<size_t>(count));
  position += count;
  finished = position >= static_cast<int>(bytes_.size());
  return count;
}

void TaskJSResult::Close() {
  sourceText.Empty();
  bytes_.clear();
}

void TaskJSResult::AdjustStreamType(uint16_t& type) {
  // The text has no file behind it, so both file types become plain delivery; otherwise asfile
  // would be handed an empty localPath.
  if (type == NP_ASFILE || type == NP_ASFILEONLY) type = NP_NORMAL;
}

PluginTaskScheduler::PluginTaskScheduler() : thread_(GetCurrentThreadId()) {
  ThePluginTaskScheduler() = this;
  Register();
}

PluginTaskScheduler::~PluginTaskScheduler() {
  // The comparison keeps an application that has since been replaced or has gone from being
  // called.
  if (registeredWith_ && registeredWith_ == GetCorvelApp()) registeredWith_->RemoveMessageHandler(this);
  if (ThePluginTaskScheduler() == this) ThePluginTaskScheduler() = nullptr;
}

void PluginTaskScheduler::Register() {
  CorvelApp* app = GetCorvelApp();
  if (!app || app == registeredWith_) return;
  app->AddMessageHandler(this);
  registeredWith_ = app;
}

void PluginTaskScheduler::Post(PluginTask* task) {
  PluginTaskScheduler* scheduler = ThePluginTaskScheduler();
  if (!scheduler) {
    // Post owns the task, so with no scheduler to run it the task ends here, and its destructor
    // takes it off the instance's list.
    delete task;
    return;
  }
  scheduler->Register();
  ::PostThreadMessage(scheduler->thread_, kPluginTaskMessage, reinterpret_cast<WPARAM>(task), 0);
}

BOOL PluginTaskScheduler::HandleMessage(MSG* msg) {
  if (msg->message != kPluginTaskMessage || msg->hwnd || !msg->wParam) return FALSE;
  auto* task = reinterpret_cast<PluginTask*>(msg->wParam);
  if (task->Run())
    Post(task);
  else
    delete task;
  return TRUE;
}
