// One live embedded object of a page played by a browser plug-in: the EMBED,
// OBJECT or placeholder element's parameters made into the plug-in's
// argument arrays, its source file and type, the plug-in instance in the
// module the plug-in support chose, a child window of the editing view the
// plug-in draws into, its source fed as a stream, the view's mouse and
// deleting keys taken from the plug-in's window, and seven thin border
// windows with resize handles while the object is selected.
#pragma once

#include <list>
#include <utility>
#include <vector>

#include "engine/layout/objects/plugin_services.h"
#include "media/plugins/npapi.h"
#include "platform/afx/wnd.h"
#include "platform/base/system/library.h"

class CResizeRectBorderWnd;
class PluginServices;
class TaskGenericStream;
struct Run;

inline constexpr UINT kPluginWindowId = 59948;
inline constexpr int kPluginBorderCount = 7;
// What the plug-in window posts to the view for the release of the left
// button and for moves (a point in the view's page coordinates, x low and y
// high word); a press is the view's own click message.
inline constexpr UINT kPluginViewLButtonUp = 0x561;
inline constexpr UINT kPluginViewMouseMove = 0x562;

// A parameter of the run: its attribute id and value.
using PluginParam = std::pair<int, CString>;

class NetscapePlugin : public CWnd, public LivePlugin {
 public:
  NetscapePlugin(Run* run, PluginServices* services, const CString& documentURL, int showErrors,
                 int mapToUserConfiguration);
  ~NetscapePlugin() override;
  NetscapePlugin(const NetscapePlugin&) = delete;
  NetscapePlugin& operator=(const NetscapePlugin&) = delete;

  // The layout's view of the instance.
  bool IsRunning() override { return running != 0; }
  bool Start(HWND view) override;
  bool Stop() override;
  bool SetWindow(HWND view, const RECT& rect) override;
  HWND GetWindow() override { return m_hWnd; }
  CString GetMimeType() override { return mimeType; }
  void ShowSelectionOverlay(bool show) override { ShowBorders(show, false); }
  void InvalidateOverlays() override { InvalidateBorders(); }
  bool HasScriptBridge() override { return HasAttributeAccess(); }
  short GetVariable(const char16_t* name, char16_t* buffer, int size) override;
  short SetVariable(const char16_t* name, const char16_t* value) override;

  void StartSourceStream();
  bool MatchesRun(Run* run);
  void ShowBorders(bool show, bool force);
  void InvalidateBorders();
  int GetAttribute(const char* name, char* buffer, int size);
  int SetAttribute(const char* name, const char* value);
  bool HasAttributeAccess() const { return getAttr && setAttr; }
  void ClearAttributeAccess();
  void SetParentWindow(HWND view);
  void AbortStreams();
  // The border windows ask for the instance behind a window.
  static NetscapePlugin* FromPluginWindow(HWND window);
  static int LiveCount();

  // What the plug-in support and the host read and set.
  const CString& SourceURL() const { return sourceURL; }
  const CString& MimeType() const { return mimeType; }
  const CString& Extension() const { return extension; }
  void SetMimeType(const CString& type) { mimeType = type; }

  CString modulePath;
  CString mimeType = u"text/unknown";
  CString extension;
  CString documentURL;
  CString sourceURL;
  HMODULE module = nullptr;
  CString localPath;
  NPPluginFuncs pluginFuncs{};
  NPP npp = nullptr;
  uint16_t mode = NP_EMBED;
  int16_t argc = 0;
  char** argn = nullptr;
  char** argv = nullptr;
  NPSavedData* saved = nullptr;
  Run* run = nullptr;
  int bordersShown = 0;
  CResizeRectBorderWnd* borders[kPluginBorderCount] = {};
  std::list<TaskGenericStream*> streams;
  NPWindow npWindow{};
  HWND parentView = nullptr;
  RECT rect{0, 0, 0, 0};
  RECT previousRect{0, 0, 0, 0};
  std::vector<PluginParam> params;
  int running = 0;
  int windowSet = 0;
  int sourceStarted = 0;
  int showErrors = 0;
  int firstShown = 0;
  int mapToUserConfiguration = 0;
  PluginServices* services = nullptr;
  WNDPROC previousWndProc = nullptr;
  TLP_GetAttrFunc getAttr = nullptr;
  TLP_SetAttrFunc setAttr = nullptr;

 private:
  static void CollectParams(Run* run, std::vector<PluginParam>& list);
  static void CollectAttributes(Run* run, std::vector<PluginParam>& list);
  static void CollectObjectParams(Run* object, std::vector<PluginParam>& list);
  void BuildArguments(Run* run);
  NPError LoadModuleExtras();
  bool UpdateNPWindow();
  void FreeArguments();
  static LRESULT PluginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandlePluginMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void FirstShow();
};
