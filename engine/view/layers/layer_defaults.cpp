/*
 * Reads each new-layer setting as a string from the user's profile under one group, with the last
 * argument as the fallback; numbers and TRUE/FALSE stay text, so whoever uses the struct has to
 * parse them.
 */
#include "engine/view/layers/layer_defaults.h"

#include "engine/view/services/view_services.h"

LayerDefaults ReadLayerDefaults() {
  constexpr const char16_t* kGroup = u"Layers Defaults";
  LayerDefaults d;
  d.tag = ViewProfileString(kGroup, u"Tag", u"DIV");
  d.visibility = ViewProfileString(kGroup, u"Visibility", u"");
  d.width = ViewProfileString(kGroup, u"Width", u"200");
  d.height = ViewProfileString(kGroup, u"Height", u"115");
  d.backgroundColor = ViewProfileString(kGroup, u"Background Color", u"");
  d.backgroundImage = ViewProfileString(kGroup, u"Background Image", u"");
  d.alwaysNest = ViewProfileString(kGroup, u"Always Nest", u"FALSE");
  d.resizeFix = ViewProfileString(kGroup, u"Use Netscape CSS Resize Fix", u"TRUE");
  return d;
}
