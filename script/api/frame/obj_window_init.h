// Defines the tasks panel's and the start page's classes on every window,
// after the built-in classes, through the class-init list. Each window keeps
// the prototypes under the classes' names, as constructors' prototypes.
#pragma once

#include "script/runtime/js_classes.h"

class ObjWindowJSInit : public JSClassInitializerListener {
 public:
  // Listens from its construction; the base detaches it from every list.
  ObjWindowJSInit();
  int ListenToMessage(void*, const JSClassInitArgs& args) override;
};

// The class names under which a window keeps the two prototypes.
inline constexpr char kTasksPaletteClassName[] = "TasksPalette";
inline constexpr char kStartPageClassName[] = "StartPage";
// Named only: the snippets panel's creator makes its objects of the class.
inline constexpr char kSnippetPanelClassName[] = "SnippetPanel";
