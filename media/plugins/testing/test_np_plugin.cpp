// A plug-in module for tests: it plays "application/x-quillory-test" (files
// .qtp and .qtq), "application/x-quillory-other" (.qto) and movies of
// "application/x-zandor-vyrel" (.vyr), writes a line
// for every call of the host into its log (and into the file named by
// QUILLORY_TEST_PLUGIN_LOG), answers its arguments as script attributes, and
// lets a test ask the host for URLs as the plug-in.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "media/plugins/npapi.h"

namespace {

constexpr uint32_t kTestPluginCurrentVersion = 0x00090000;

struct TestPluginState {
  NPNetscapeFuncs* host = nullptr;
  std::string log;
  int32_t writeReady = 0x7fffffff;
  uint16_t streamType = NP_NORMAL;
  NPP last = nullptr;
  // Major version in the high half, as a version resource states it.
  uint32_t fileVersion = kTestPluginCurrentVersion;
};

TestPluginState& State() {
  static TestPluginState state;
  return state;
}

// The attributes of an instance: its arguments and what scripts set.
using TestPluginAttributes = std::map<std::string, std::string>;

void Note(const std::string& line) {
  State().log += line + "\n";
  if (const char* file = std::getenv("QUILLORY_TEST_PLUGIN_LOG")) {
    if (FILE* out = std::fopen(file, "a")) {
      std::fputs((line + "\n").c_str(), out);
      std::fclose(out);
    }
  }
}

std::string Text(const char* text) { return text ? text : "(null)"; }

NPError TestNew(NPMIMEType type, NPP npp, uint16_t mode, int16_t argc, char** argn, char** argv, NPSavedData* saved) {
  auto* attributes = new TestPluginAttributes;
  std::string line = "new type=" + Text(type) + " mode=" + std::to_string(mode) + " argc=" + std::to_string(argc);
  for (int i = 0; i < argc; ++i) {
    line += " " + Text(argn[i]) + "=" + Text(argv[i]);
    std::string name = Text(argn[i]);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    (*attributes)[name] = Text(argv[i]);
  }
  if (saved) line += " saved";
  Note(line);
  npp->pdata = attributes;
  State().last = npp;
  return NPERR_NO_ERROR;
}

NPError TestDestroy(NPP npp, NPSavedData** saved) {
  Note("destroy");
  delete static_cast<TestPluginAttributes*>(npp->pdata);
  npp->pdata = nullptr;
  if (State().last == npp) State().last = nullptr;
  if (saved && !*saved) {
    *saved = static_cast<NPSavedData*>(State().host->memalloc(sizeof(NPSavedData)));
    (*saved)->len = 0;
    (*saved)->buf = nullptr;
  }
  return NPERR_NO_ERROR;
}

NPError TestSetWindow(NPP, NPWindow* window) {
  Note("setwindow " + std::to_string(window->width) + "x" + std::to_string(window->height) +
       (window->window ? " window" : " none"));
  return NPERR_NO_ERROR;
}

NPError TestNewStream(NPP, NPMIMEType type, NPStream* stream, NPBool, uint16_t* streamType) {
  Note("newstream url=" + Text(stream->url) + " end=" + std::to_string(stream->end) + " type=" + Text(type) +
       (stream->notifyData ? " notify" : ""));
  *streamType = State().streamType;
  return NPERR_NO_ERROR;
}

NPError TestDestroyStream(NPP, NPStream*, NPReason reason) {
  Note("destroystream reason=" + std::to_string(reason));
  return NPERR_NO_ERROR;
}

void TestStreamAsFile(NPP, NPStream*, const char* file) { Note("asfile " + Text(file)); }

int32_t TestWriteReady(NPP, NPStream*) { return State().writeReady; }

int32_t TestWrite(NPP, NPStream*, int32_t offset, int32_t length, void* buffer) {
  Note("write " + std::to_string(offset) + " " + std::to_string(length) + " " +
       std::string(static_cast<const char*>(buffer), static_cast<size_t>(length > 16 ? 16 : length)));
  return length;
}

}  // namespace

extern "C" {

NPError NP_GetEntryPoints(NPPluginFuncs* funcs) {
  Note("entrypoints size=" + std::to_string(funcs->size) + " version=" + std::to_string(funcs->version));
  funcs->newp = TestNew;
  funcs->destroy = TestDestroy;
  funcs->setwindow = TestSetWindow;
  funcs->newstream = TestNewStream;
  funcs->destroystream = TestDestroyStream;
  funcs->asfile = TestStreamAsFile;
  funcs->writeready = TestWriteReady;
  funcs->write = TestWrite;
  return NPERR_NO_ERROR;
}

NPError NP_Initialize(NPNetscapeFuncs* host) {
  Note("initialize size=" + std::to_string(host->size) + " agent=" + Text(host->uagent(nullptr)));
  State().host = host;
  return NPERR_NO_ERROR;
}

NPError NP_Shutdown() {
  Note("shutdown");
  return NPERR_NO_ERROR;
}

uint32_t NP_GetFileVersion() { return State().fileVersion; }

const char* NP_GetMIMEDescription() {
  return "application/x-quillory-test:qtp,qtq:Test player;application/x-quillory-other: qto:Other player;"
         "application/x-zandor-vyrel:vyr:Movie player";
}

int16_t TLP_GetAttr(NPP npp, const char* name, char* buffer, int32_t size) {
  auto* attributes = static_cast<TestPluginAttributes*>(npp->pdata);
  if (!attributes) return -1;
  std::string key = Text(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto found = attributes->find(key);
  if (found == attributes->end()) return -1;
  if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", found->second.c_str());
  return static_cast<int16_t>(found->second.size());
}

int16_t TLP_SetAttr(NPP npp, const char* name, const char* value) {
  auto* attributes = static_cast<TestPluginAttributes*>(npp->pdata);
  if (!attributes) return 0;
  std::string key = Text(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  (*attributes)[key] = Text(value);
  return 1;
}

// The test's side: the log (emptied by the reset), the size the plug-in is
// ready to take, the stream type it asks for, the file version it states,
// and URL requests made as the instance created last.
const char* TestPluginLog() { return State().log.c_str(); }
void TestPluginReset() {
  State().log.clear();
  State().writeReady = 0x7fffffff;
  State().streamType = NP_NORMAL;
  State().fileVersion = kTestPluginCurrentVersion;
}
void TestPluginSetWriteReady(int32_t ready) { State().writeReady = ready; }
void TestPluginSetStreamType(uint16_t type) { State().streamType = type; }
void TestPluginSetFileVersion(uint32_t version) { State().fileVersion = version; }
NPError TestPluginGetURL(const char* url, const char* target, void* notifyData) {
  if (!State().host || !State().last) return NPERR_GENERIC_ERROR;
  return notifyData ? State().host->geturlnotify(State().last, url, target, notifyData)
                    : State().host->geturl(State().last, url, target);
}
}
