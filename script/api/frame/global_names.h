// The global names of every window: on each document's window when it is
// made, and on the engine's own window when the first document of the
// engine's run gets its window. Each name's object comes from its creator,
// one per row of the table below; a creator that answers null leaves only
// its own names out. The objects are new for every window, so natives tell
// them apart by the window they belong to.
//
//   navigator                    the window       Navigator
//   tessaline, tl, App, app      the window       the application object
//   cssStylePalette              the application  the style panel
//   cssRuleTracker               the application  the rule tracker
//   behaviorInspector            the application  the behaviors panel
//   objectPalette                the application  the object panel
//   site                         the window       Site
//   startPage                    the application  the start page
//   event                        the window       event
//   ZEReva                       the window       the HTTP object
//   tagLibrary                   the application  the tag library
//   tasksPalette                 the application  the tasks panel
//   snippetPalette               the application  the snippets panel
//   window                       the window       the window itself
//
// The extension libraries' objects follow on every window, from the script
// runtime, each loading its library when a script first reads it.
#pragma once

#include "script/runtime/js_api.h"

enum class GlobalObject {
  kNavigator,
  kApplication,
  kCSSStylePalette,
  kCSSRuleTracker,
  kBehaviorInspector,
  kObjectPalette,
  kSite,
  kStartPage,
  kEvent,
  kHTTP,
  kTagLibrary,
  kTasksPalette,
  kSnippetPalette,
};
constexpr int kGlobalObjectCount = static_cast<int>(GlobalObject::kSnippetPalette) + 1;

// Makes the object for a window (in its realm), or null.
using GlobalObjectCreator = JSObject* (*)(JSContext* cx, JS::HandleObject window);

// Until their owners install creators of their own, each name gets a bare
// object of its class (a plain object where the window has no such class).
void SetGlobalObjectCreator(GlobalObject which, GlobalObjectCreator creator);
void ResetGlobalObjectCreators();

bool DefineJSGlobalProperties(JSContext* cx, JS::HandleObject window);
