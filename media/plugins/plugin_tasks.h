// Streams to plug-ins, delivered by small tasks one chunk per posted thread
// message, so that a large file never holds up the user interface and a
// stream can be aborted between any two chunks: a local file (TaskGetURL) or
// the result text of a javascript: request (TaskJSResult).
#pragma once

#include <memory>
#include <string>

#include "media/plugins/npapi.h"
#include "platform/base/strings/cstring.h"
#include "platform/fs/file.h"
#include "shell/app/idle/app_message_handler.h"

class CorvelApp;
class NetscapePlugin;

inline constexpr UINT kPluginTaskMessage = 0x055F;
inline constexpr int kPluginStreamChunk = 32768;

class PluginTask {
 public:
  virtual ~PluginTask() = default;
  // True: run again at a later turn.
  virtual bool Run() = 0;
  virtual int Abort() = 0;
};

class TaskGenericStream : public PluginTask {
 public:
  TaskGenericStream(NetscapePlugin* owner, const CString& address, void* notify);
  ~TaskGenericStream() override;
  bool Run() override;
  int Abort() override;

  uint32_t lastModified = 0;
  uint32_t end = 0;
  CString localPath;
  CString sourceText;
  CString url;
  NPReason reason = NPRES_DONE;
  NetscapePlugin* instance;
  void* notifyData;
  int aborted = 0;
  NPStream* stream = nullptr;
  uint16_t streamType = NP_NORMAL;
  NPBool seekable = 0;
  int started = 0;
  int done = 0;
  int total = 0;

 protected:
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Bytes copied into the buffer; finished set at the end of the data.
  virtual int Read(char* buffer, int length, bool& finished) = 0;
  virtual void AdjustStreamType(uint16_t& type) = 0;

 private:
  bool Begin();
  bool Continue();
  bool Deliver();
  void Finish();

  std::string urlBytes_;
};

class TaskGetURL : public TaskGenericStream {
 public:
  TaskGetURL(NetscapePlugin* owner, const CString& address, void* notify, int mapToUser);
  ~TaskGetURL() override;

  int position = 0;
  std::unique_ptr<CFile> file;
  int mapToUserConfiguration;

 protected:
  bool Open() override;
  void Close() override;
  int Read(char* buffer, int length, bool& finished) override;
  void AdjustStreamType(uint16_t&) override {}
};

class TaskJSResult : public TaskGenericStream {
 public:
  TaskJSResult(NetscapePlugin* owner, const CString& address, const CString& result, void* notify);

  int position = 0;

 protected:
  bool Open() override;
  void Close() override;
  int Read(char* buffer, int length, bool& finished) override;
  void AdjustStreamType(uint16_t& type) override;

 private:
  std::string bytes_;
};

// Runs the posted tasks on the user-interface thread; made with the first
// plug-in host and registered with the application while it lives (with
// the application made later, when the first task is posted).
class PluginTaskScheduler : public AppMessageHandler {
 public:
  PluginTaskScheduler();
  ~PluginTaskScheduler() override;
  PluginTaskScheduler(const PluginTaskScheduler&) = delete;
  PluginTaskScheduler& operator=(const PluginTaskScheduler&) = delete;

  BOOL HandleMessage(MSG* msg) override;
  // Posts a turn of the task to the user-interface thread's queue.
  static void Post(PluginTask* task);

 private:
  void Register();

  DWORD thread_;
  CorvelApp* registeredWith_ = nullptr;
};
