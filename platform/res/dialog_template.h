// Dialog templates: DIALOGEX and DIALOG statements of the resource scripts,
// with their controls, stored in the bundle under the type "DIALOG". Sizes
// and places are in dialog units; the dialog manager converts them with the
// template font's metrics.
//
// Control keywords carry the styles the resource compiler gives them
// (LTEXT: SS_LEFT | WS_GROUP, PUSHBUTTON: BS_PUSHBUTTON | WS_TABSTOP, ...),
// always with WS_CHILD | WS_VISIBLE; a style field adds to those, and
// "NOT x" in it takes x away. Style names the scripts do not #define
// themselves (WS_, DS_, BS_, ES_, SS_, LBS_, CBS_, SBS_) are known here.
#pragma once

#include <string>
#include <vector>

#include "platform/res/resource_bundle.h"

namespace pl {

struct DialogItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD helpId = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::u16string className;  // "Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar" or a registered name
  ResourceId text;           // a text, or a resource number (an icon's)
};

struct DialogTemplate {
  bool extended = false;  // DIALOGEX
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD helpId = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  ResourceId menu;
  std::u16string className;  // empty: the dialog class
  std::u16string caption;
  bool hasFont = false;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 1;
  std::u16string face;
  std::vector<DialogItemTemplate> items;
};

inline constexpr char16_t kDialogResourceType[] = u"DIALOG";

// The statement handler (registered for DIALOGEX and DIALOG).
class RcStatement;
void ParseDialogTemplate(RcStatement& statement);

// The template of a module's (or a bundle's) dialog, or null. Its controls
// are read when it is first asked for; what is wrong with them then joins the
// bundle's diagnostics.
const DialogTemplate* FindDialogTemplate(HINSTANCE module, const ResourceId& id);
const DialogTemplate* FindDialogTemplate(const ResourceBundle& bundle, const ResourceId& id);

}  // namespace pl
