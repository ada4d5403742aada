/*
 * One plug-in instance is carried here through its NPAPI life. The constructor prepares the NPP
 * and the arguments, Start creates the instance, gives it its window and then its source stream,
 * and Stop ends the streams before destroying it. Stop also clears parentView and rect, which
 * Start reads, so they have to be set again before a restart. Data the plug-in leaves behind in
 * saved is handed to the next newp. Attributes and variables go through two optional exports,
 * looked up by Start and dropped by Stop.
 */
#include "media/plugins/netscape_plugin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/encodings/code_pages.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "media/plugins/plugin_tasks.h"
#include "media/plugins/plugin_text.h"
#include "media/plugins/resize_border_wnd.h"
#include "platform/fs/file.h"
#include "platform/win/system/message_box.h"

namespace {

// Raised by the constructor and lowered by the destructor, so it counts objects, whether their
// plug-ins run or not.
int& LivePluginInstances() {
  static int count = 0;
  return count;
}

constexpr UINT kPluginTextOldPlugin = 9703;
constexpr UINT kPluginTextStartFailed = 9704;
// Compared with two things: the high word of the plug-in's file version and the version byte of
// the movie's header.
constexpr uint32_t kPluginNewMovieVersion = 4;

// Whether the system is of the 9x family, asked once.
bool PluginSystemIsWindows9x() {
  static const bool nineX = IsWindows9x();
  return nineX;
}

}  // namespace

NetscapePlugin::NetscapePlugin(Run* element, PluginServices* host, const CString& document, int errors, int mapToUser)
    : documentURL(document), showErrors(errors), mapToUserConfiguration(mapToUser), services(host) {
  ++LivePluginInstances();
  // The first field is left to the plug-in for its own data; the second leads from the NPP back to
  // this object.
  npp = new NPP_t{nullptr, this};
  run = element;
  BuildArguments(element);
}

// Stop is not called from here, so a running instance has to be stopped before it is deleted.
NetscapePlugin::~NetscapePlugin() {
  for (CResizeRectBorderWnd*& border : borders) {
    delete border;
    border = nullptr;
  }
  FreeArguments();
  if (saved) {
    std::free(saved->buf);
    std::free(saved);
    saved = nullptr;
  }
  delete npp;
  npp = nullptr;
  if (m_hWnd) {
    // The earlier procedure goes back first, so the messages of the window's destruction no longer
    // reach the plug-in's.
    if (previousWndProc) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousWndProc));
    DestroyWindow();
  }
  --LivePluginInstances();
}

int NetscapePlugin::LiveCount() { return LivePluginInstances(); }

void NetscapePlugin::FreeArguments() {
  for (int i = 0; i < argc; ++i) {
    if (argn) std::free(argn[i]);
    if (argv) std::free(argv[i]);
  }
  std::free(argn);
  std::free(argv);
  argn = nullptr;
  argv = nullptr;
  argc = 0;
}

// Refuses a movie too new for its plug-in, then looks up the attribute exports. With a plug-in of
// version 3, a movie whose fourth byte is 4 or more is refused, and one with 3 goes on. The movie
// is opened only for such an old plug-in, and one that can't be read gives NPERR_INVALID_URL.
NPError NetscapePlugin::LoadModuleExtras() {
  if (!modulePath.IsEmpty() && !localPath.IsEmpty() && extension == u"swf") {
    // ELF modules have no version resource: a plug-in states its file
    // version through an export, and one without it is taken as current.
    if (auto version = reinterpret_cast<NP_GetFileVersionFunc>(GetProcAddress(module, "NP_GetFileVersion"))) {
      if (HIWORD(version()) < kPluginNewMovieVersion) {
        CString unescaped;
        UnescapeURL(localPath, unescaped, nullptr, -1);
        CString moviePath;
        URLToPath(unescaped, moviePath);
        CFile movie;
        unsigned char header[4] = {};
        if (!movie.Open(moviePath, CFile::modeRead | CFile::shareDenyNone) ||
            movie.Read(header, sizeof(header)) != sizeof(header))
          return NPERR_INVALID_URL;
        if (header[3] >= kPluginNewMovieVersion) {
          AfxMessageBox(kPluginTextOldPlugin, MB_OK | MB_ICONEXCLAMATION);
          return NPERR_INCOMPATIBLE_VERSION_ERROR;
        }
      }
    }
  }
  // Either export may be missing; the pointer is then null and the calls through it answer 0.
  getAttr = reinterpret_cast<TLP_GetAttrFunc>(GetProcAddress(module, "TLP_GetAttr"));
  setAttr = reinterpret_cast<TLP_SetAttrFunc>(GetProcAddress(module, "TLP_SetAttr"));
  return NPERR_NO_ERROR;
}

bool NetscapePlugin::Start(HWND) {
  if (PluginSystemIsWindows9x()) return false;
  if (running) return true;
  NPError e = LoadModuleExtras();
  if (e == NPERR_NO_ERROR) {
    // newp takes a writable char pointer, so the type is passed from a local string that outlives
    // the call.
    std::string type = ToSystemCodePage(mimeType);
    e = pluginFuncs.newp ? pluginFuncs.newp(type.data(), npp, mode, argc, argn, argv, saved) : NPERR_GENERIC_ERROR;
  }
  if (e == NPERR_NO_ERROR) {
    running = 1;
    SetWindow(parentView, rect);
    StartSourceStream();
    return true;
  }
  // The version error has already shown its own message in LoadModuleExtras, so a second one is
  // held back.
  if (e != NPERR_INCOMPATIBLE_VERSION_ERROR && showErrors) AfxMessageBox(kPluginTextStartFailed, MB_OK | MB_ICONSTOP);
  return false;
}

bool NetscapePlugin::Stop() {
  // The streams end while the plug-in's instance still exists, and the attribute pointers are
  // cleared before destroy.
  AbortStreams();
  ClearAttributeAccess();
  NPError e = NPERR_NO_ERROR;
  if (pluginFuncs.destroy) e = pluginFuncs.destroy(npp, &saved);
  rect = RECT{0, 0, 0, 0};
  previousRect = RECT{0, 0, 0, 0};
  parentView = nullptr;
  running = 0;
  windowSet = 0;
  sourceStarted = 0;
  if (e == NPERR_NO_ERROR) return true;
  // The plug-in's own procedure is never called again.
  if (m_hWnd) {
    SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&::DefWindowProcW));
    // Cleared so that the destructor does not put the earlier procedure back over the default one.
    previousWndProc = nullptr;
  }
  return false;
}

void NetscapePlugin::AbortStreams() {
  while (!streams.empty()) {
    TaskGenericStream* stream = streams.front();
    // Taken off the list before Abort runs, so the list no longer holds a stream that is being
    // ended.
    streams.pop_front();
    stream->Abort();
  }
}

void NetscapePlugin::ClearAttributeAccess() {
  getAttr = nullptr;
  setAttr = nullptr;
}

int NetscapePlugin::GetAttribute(const char* name, char* buffer, int size) {
  return getAttr ? getAttr(npp, name, buffer, size) : 0;
}

int NetscapePlugin::SetAttribute(const char* name, const char* value) {
  return setAttr ? setAttr(npp, name, value) : 0;
}

short NetscapePlugin::GetVariable(const char16_t* name, char16_t* buffer, int size) {
  // The plug-in answers the value's length (negative: an unknown name), and
  // fills a buffer given room.
  const std::string key = ToSystemCodePage(name);
  // The first call, without a buffer, only asks for the length: 11 for "title=Intro", so 12 bytes
  // are made for the second. An unknown name or an empty value returns here and leaves the
  // caller's buffer untouched.
  const int length = GetAttribute(key.c_str(), nullptr, 0);
  if (length <= 0) return static_cast<short>(length);
  std::vector<char> bytes(static_cast<size_t>(length) + 1, '\0');
  if (GetAttribute(key.c_str(), bytes.data(), length + 1) < 0) return -1;
  const CString text = FromSystemCodePage(bytes.data());
  if (buffer && size > 0) {
    // A short buffer cuts the text but not the answer: with a size of 8, seven characters and the
    // terminator are written and 11 is still returned.
    const int copied = std::min(text.GetLength(), size - 1);
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(copied) * sizeof(char16_t));
    buffer[copied] = u'\0';
  }
  return static_cast<short>(text.GetLength());
}

short NetscapePlugin::SetVariable(const char16_t* name, const char16_t* value) {
  return static_cast<short>(SetAttribute(ToSystemCodePage(name).c_str(), ToSystemCodePage(value).c_str()));
}

NetscapePlugin* NetscapePlugin::FromPluginWindow(HWND window) {
  // Gives null for a window without a permanent CWnd and for one whose object is of another class.
  return dynamic_cast<NetscapePlugin*>(CWnd::FromHandlePermanent(window));
}
