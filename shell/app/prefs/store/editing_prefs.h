// The preference groups that govern how markup is written and how pages are
// drawn while editing: source formatting, the layout grid, the conversions
// between tables and layers, the colours of layout mode and of code, and
// the defaults of new layers.
#pragma once

#include <vector>

#include "shell/app/prefs/store/pref_values.h"

struct SourceFormatPrefValues {
  bool indentEnabled = true;
  bool useTabs = false;
  int indentSize = 2;
  int tabSize = 4;
  bool lineWrapEnabled = false;
  int lineWrapColumn = 76;
  int lineBreakType = 0x0D0A;  // carriage return, line feed
  bool ignoreInCell = true;
  bool tagsUpperCase = false;
  bool forceTagCase = false;
  bool attrsUpperCase = false;
  bool forceAttrCase = false;

  void Visit(PrefVisitor& v);
  bool operator==(const SourceFormatPrefValues&) const = default;
};
using SourceFormatPrefs = PrefRecord<SourceFormatPrefValues>;

struct GridValues {
  bool visible = false;
  double resolution = 50.0;
  int units = 0;  // 0 pixels, 1 inches, 2 centimetres
  int drawType = 0;
  PrefColor color{u"#CCCC99"};
  bool snap = false;

  void Visit(PrefVisitor& v);
  bool operator==(const GridValues&) const = default;
};
using GridPrefs = PrefRecord<GridValues>;

struct LayoutValues {
  bool constrainLayout = false;
  bool evolveShowGrids = true;
  bool evolveSnapToGrid = true;
  bool evolvePreventOverlaps = true;
  bool evolveShowLayersPalette = true;
  bool devolveShowGrids = false;
  bool devolveSnapToGrid = false;
  bool devolvePreventOverlaps = false;
  bool devolveShowLayersPalette = false;
  bool devolveTransparentGIFs = true;
  bool devolveCenterTable = false;
  bool devolveMostAccurate = true;
  int devolveCollapsibleWidth = 4;

  void Visit(PrefVisitor& v);
  bool operator==(const LayoutValues&) const = default;
};
using LayoutPrefs = PrefRecord<LayoutValues>;

struct LayoutModeValues {
  PrefColor boxColor{u"#0099FF"};
  PrefColor groupColor{u"#009900"};
  PrefColor background{u"#DDDDDD"};
  bool useSpacerImages = true;
  // Kept with the site definitions when there is a site list; not stored in
  // this group.
  CString spacerImage;

  void Visit(PrefVisitor& v);
  bool operator==(const LayoutModeValues&) const = default;
};
using LayoutModePrefs = PrefRecord<LayoutModeValues>;

// The colours of the source and code views: a text colour and a background
// per item; a background is unset (none) when its stored text is empty.
class TPETagColors {
 public:
  struct Item {
    const char16_t* name;
    const char16_t* defaultText;
    PrefColor text;
    PrefColor background;  // unset when its text is empty
  };

  TPETagColors();
  virtual ~TPETagColors() = default;

  // In high-contrast mode the text and background of "Text" follow the
  // system's window colours whatever is stored.
  void Load();
  void Save(bool force);
  // By value name ("Text", "Comment", ...); null for an unknown name.
  const Item* Find(const char16_t* name) const;
  Item* Find(const char16_t* name);
  const std::vector<Item>& Items() const { return items_; }

  uint32_t changed = 1;

 private:
  std::vector<Item> items_;  // "Text" first; its background is "Background Color"
};

// The defaults of a new layer from "Layers Defaults". Width and height are
// read only when the caller has none, so a size it already has wins.
struct LayerDefaultPrefs {
  CString tag;
  CString visibility;
  CString width;
  CString height;
  CString backgroundColor;
  CString backgroundImage;
  bool alwaysNest = false;
  bool resizeFix = true;
};
void GetLayerDefaultPrefs(LayerDefaultPrefs& defaults);
