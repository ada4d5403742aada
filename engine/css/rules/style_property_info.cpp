/*
 * Builds one table of traits for the properties, indexed by property id, and answers the lookups
 * from it. A second table adds to each id a mask of the declarations that can give it, worked out
 * through the same public lookups. Both are function-local statics made on first use and constant
 * afterwards. The second keeps pointers into the first, so the traits must stay where they are
 * once built.
 */
#include "engine/css/rules/style_property_info.h"

#include <array>

#include "engine/css/rules/style_property_mask.h"
#include "engine/model/history/style_tables.h"

namespace {

// At most three ids fit in shorthands, as the list is ended by 0 and the fourth slot has to stay
// free for it.
struct PropertyTraits {
  bool inherited = false;
  int side = -1;
  int shorthands[4] = {};
};

using TraitTable = std::array<PropertyTraits, STYLE_PROP_COUNT>;

// With a side shorthand the list becomes side, aspect, border: border-top-width gets border-top,
// border-width, border, 0. Without one it holds the aspect shorthand alone, as margin-top gets
// margin, 0.
void SetSide(TraitTable& table, int propertyId, int side, int sideShorthand, int aspectShorthand) {
  PropertyTraits& traits = table[propertyId];
  traits.side = side;
  int* out = traits.shorthands;
  if (sideShorthand) *out++ = sideShorthand;
  if (aspectShorthand) *out++ = aspectShorthand;
  if (sideShorthand) *out = STYLE_PROP_BORDER;
}

TraitTable MakeTraits() {
  TraitTable table{};
  for (int id : {STYLE_PROP_BORDER_COLLAPSE,  STYLE_PROP_COLOR,
                 STYLE_PROP_CURSOR,           STYLE_PROP_FONT,
                 STYLE_PROP_FONT_FAMILY,      STYLE_PROP_FONT_SIZE,
                 STYLE_PROP_FONT_STYLE,       STYLE_PROP_FONT_VARIANT,
                 STYLE_PROP_FONT_WEIGHT,      STYLE_PROP_LETTER_SPACING,
                 STYLE_PROP_LINE_HEIGHT,      STYLE_PROP_LIST_STYLE,
                 STYLE_PROP_LIST_STYLE_IMAGE, STYLE_PROP_LIST_STYLE_POSITION,
                 STYLE_PROP_LIST_STYLE_TYPE,  STYLE_PROP_TEXT_ALIGN,
                 STYLE_PROP_TEXT_INDENT,      STYLE_PROP_TEXT_TRANSFORM,
                 STYLE_PROP_VISIBILITY,       STYLE_PROP_WHITE_SPACE,
                 STYLE_PROP_WORD_SPACING})
    table[id].inherited = true;

  // Runs over a range of ids, so it relies on the background longhands being numbered without a
  // gap and with no other property between them. The list-style loop below needs the same.
  for (int id = STYLE_PROP_BACKGROUND_ATTACHMENT; id <= STYLE_PROP_BACKGROUND_REPEAT; ++id)
    table[id].shorthands[0] = STYLE_PROP_BACKGROUND;
  for (int id : {STYLE_PROP_FONT_FAMILY, STYLE_PROP_FONT_SIZE, STYLE_PROP_FONT_STYLE, STYLE_PROP_FONT_VARIANT,
                 STYLE_PROP_FONT_WEIGHT, STYLE_PROP_LINE_HEIGHT})
    table[id].shorthands[0] = STYLE_PROP_FONT;
  for (int id = STYLE_PROP_LIST_STYLE_IMAGE; id <= STYLE_PROP_LIST_STYLE_TYPE; ++id)
    table[id].shorthands[0] = STYLE_PROP_LIST_STYLE;

  // Sides in the order top, right, bottom, left.
  const int sideShorthands[4] = {STYLE_PROP_BORDER_TOP, STYLE_PROP_BORDER_RIGHT, STYLE_PROP_BORDER_BOTTOM,
                                 STYLE_PROP_BORDER_LEFT};
  const int colors[4] = {STYLE_PROP_BORDER_TOP_COLOR, STYLE_PROP_BORDER_RIGHT_COLOR, STYLE_PROP_BORDER_BOTTOM_COLOR,
                         STYLE_PROP_BORDER_LEFT_COLOR};
  const int styles[4] = {STYLE_PROP_BORDER_TOP_STYLE, STYLE_PROP_BORDER_RIGHT_STYLE, STYLE_PROP_BORDER_BOTTOM_STYLE,
                         STYLE_PROP_BORDER_LEFT_STYLE};
  const int widths[4] = {STYLE_PROP_BORDER_TOP_WIDTH, STYLE_PROP_BORDER_RIGHT_WIDTH, STYLE_PROP_BORDER_BOTTOM_WIDTH,
                         STYLE_PROP_BORDER_LEFT_WIDTH};
  const int margins[4] = {STYLE_PROP_MARGIN_TOP, STYLE_PROP_MARGIN_RIGHT, STYLE_PROP_MARGIN_BOTTOM,
                          STYLE_PROP_MARGIN_LEFT};
  const int paddings[4] = {STYLE_PROP_PADDING_TOP, STYLE_PROP_PADDING_RIGHT, STYLE_PROP_PADDING_BOTTOM,
                           STYLE_PROP_PADDING_LEFT};
  for (int side = 0; side < 4; ++side) {
    SetSide(table, colors[side], side, sideShorthands[side], STYLE_PROP_BORDER_COLOR);
    SetSide(table, styles[side], side, sideShorthands[side], STYLE_PROP_BORDER_STYLE);
    SetSide(table, widths[side], side, sideShorthands[side], STYLE_PROP_BORDER_WIDTH);
    // A side shorthand such as border-top is itself set by border, which goes in as the aspect;
    // the 0 keeps SetSide from adding border a second time.
    SetSide(table, sideShorthands[side], side, 0, STYLE_PROP_BORDER);
    SetSide(table, margins[side], side, 0, STYLE_PROP_MARGIN);
    SetSide(table, paddings[side], side, 0, STYLE_PROP_PADDING);
  }
  return table;
}

const TraitTable& Traits() {
  static const TraitTable table = MakeTraits();
  return table;
}

// Given for ids outside the table, so that callers can walk the result without a null test.
constexpr int kNoShorthands[1] = {0};

// Refuses 0, which ends the shorthand lists and so cannot be a property in them.
bool IsValidId(int propertyId) { return propertyId > 0 && propertyId < STYLE_PROP_COUNT; }

}  // namespace

bool IsInheritedStyleProperty(int propertyId) { return IsValidId(propertyId) && Traits()[propertyId].inherited; }

const int* GetStyleShorthandsOf(int propertyId) {
  return IsValidId(propertyId) ? Traits()[propertyId].shorthands : kNoShorthands;
}

// Id 0 has an entry too, because the mask holds it: not inherited, with an empty shorthand list.
const StylePropertyFacts* StylePropertyFactsTable() {
  static const std::array<StylePropertyFacts, STYLE_PROP_COUNT> facts = [] {
    std::array<StylePropertyFacts, STYLE_PROP_COUNT> table{};
    for (int id = 0; id < STYLE_PROP_COUNT; ++id) {
      StylePropertyFacts& entry = table[id];
      entry.inherited = IsInheritedStyleProperty(id);
      entry.shorthands = GetStyleShorthandsOf(id);
      // The property counts as its own giver: border-top-width ends with four bits, its own and
      // those of its three shorthands.
      entry.givers.Add(id);
      for (const int* shorthand = entry.shorthands; *shorthand; ++shorthand) entry.givers.Add(*shorthand);
    }
    return table;
  }();
  return facts.data();
}

int GetStylePropertySide(int propertyId) { return IsValidId(propertyId) ? Traits()[propertyId].side : -1; }
