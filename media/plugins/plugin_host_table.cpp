// The host's function table: URL requests go to the plug-in's host, streams
// from the plug-in and everything a browser window would offer are declined.
#include <cstdlib>

#include "media/plugins/plugin_host_services.h"
#include "media/plugins/plugin_tasks.h"

namespace {

// The host keeps its NetscapePlugin in the ndata field of the NPP. The answer is null when the NPP
// is null or has no instance attached, so callers must check it.
PluginServices* HostOf(NPP npp) {
  auto* instance = npp ? static_cast<NetscapePlugin*>(npp->ndata) : nullptr;
  return instance ? instance->services : nullptr;
}

// A call that cannot be traced to a host gets the generic error; otherwise the host's own answer
// is passed on unchanged.
NPError HostGetURLNotify(NPP npp, const char* url, const char* target, void* notifyData) {
  PluginServices* host = HostOf(npp);
  return host ? host->GetURLNotify(npp, url, target, notifyData) : NPERR_GENERIC_ERROR;
}

// Takes the same path as a request with notification, with null as the notify data.
NPError HostGetURL(NPP npp, const char* url, const char* target) { return HostGetURLNotify(npp, url, target, nullptr); }

NPError HostPostURL(NPP, const char*, const char*, uint32_t, const char*, NPBool) { return NPERR_NO_ERROR; }

NPError HostPostURLNotify(NPP, const char*, const char*, uint32_t, const char*, NPBool, void*) {
  return NPERR_NO_ERROR;
}

// Streams are delivered front to back, so a request for byte ranges is turned down.
NPError HostRequestRead(NPStream*, void*) { return NPERR_STREAM_NOT_SEEKABLE; }

NPError HostNewStream(NPP, NPMIMEType, const char*, NPStream**) { return NPERR_INCOMPATIBLE_VERSION_ERROR; }

int32_t HostWrite(NPP, NPStream*, int32_t, void*) { return 0; }

// The stream's ndata holds the task that feeds it, and aborting that task ends the stream. The
// plug-in's reason is not used, and a stream without a task gets an error.
NPError HostDestroyStream(NPP, NPStream* stream, NPReason) {
  auto* task = stream ? static_cast<TaskGenericStream*>(stream->ndata) : nullptr;
  if (!task) return NPERR_GENERIC_ERROR;
  task->Abort();
  return NPERR_NO_ERROR;
}

void HostStatus(NPP, const char*) {}

const char* HostUserAgent(NPP) { return "Mozilla"; }

// Must stay paired with HostMemFree: a block allocated by one side may be freed by the other, so
// both have to use the same heap.
void* HostMemAlloc(uint32_t size) { return std::malloc(size); }

void HostMemFree(void* block) { std::free(block); }

// Zero tells the plug-in that no memory was freed.
uint32_t HostMemFlush(uint32_t) { return 0; }

void HostReloadPlugins(NPBool) {}

void* HostGetJavaEnv() { return nullptr; }

void* HostGetJavaPeer(NPP) { return nullptr; }

NPError HostGetValue(NPP, int, void*) { return NPERR_NO_ERROR; }

NPError HostSetValue(NPP, int, void*) { return NPERR_NO_ERROR; }

void HostInvalidateRect(NPP, NPRect*) {}

void HostInvalidateRegion(NPP, void*) {}

void HostForceRedraw(NPP) {}

}  // namespace

// One static table serves every plug-in, so the pointer stays valid for as long as the program
// runs.
NPNetscapeFuncs* PluginServices::HostFunctions() {
  // The entries are matched by position, so their order must follow the members of
  // NPNetscapeFuncs. The leading size lets a plug-in tell how far the table reaches.
  static NPNetscapeFuncs table{sizeof(NPNetscapeFuncs),
                               NP_VERSION_MINOR,
                               HostGetURL,
                               HostPostURL,
                               HostRequestRead,
                               HostNewStream,
                               HostWrite,
                               HostDestroyStream,
                               HostStatus,
                               HostUserAgent,
                               HostMemAlloc,
                               HostMemFree,
                               HostMemFlush,
                               HostReloadPlugins,
                               HostGetJavaEnv,
                               HostGetJavaPeer,
                               HostGetURLNotify,
                               HostPostURLNotify,
                               HostGetValue,
                               HostSetValue,
                               HostInvalidateRect,
                               HostInvalidateRegion,
                               HostForceRedraw};
  return &table;
}
