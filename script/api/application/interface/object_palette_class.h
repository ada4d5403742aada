// Class ObjectPalette (the application's objectPalette): the insert bar's
// category chosen by name, and the default item of each of its menu
// buttons kept in the profile.
#pragma once

#include "script/runtime/js_api.h"

JSObject* InitObjectPaletteJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);

// Where the menu buttons' defaults are kept, one value per button id.
inline constexpr char16_t kMenuButtonDefaultsSection[] = u"Insert Panel Defaults\\MenuButtons\\Defaults";
