/*
 * Checks small value holders and accessors: reference counts across background copies, box
 * metrics, the style table lookup, restored converter flags and slot names. The style table test
 * installs a function in the process-wide service table and resets that table at its end, because
 * other tests share it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/neighbours/active_content_guard.h"
#include "foundation/neighbours/format_resolver.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/neighbours/slot_fields.h"
#include "foundation/neighbours/view_cache_entries.h"
#include "foundation/urls/url_object.h"

// Outside the unnamed namespace: a table's never-defined stand-in object
// must not have internal linkage.
struct SlotFieldsTwoSlots {
  void (*openPage)() = nullptr;
  int (*countPages)() = nullptr;
};

namespace {

// Counts references without deleting itself, so stack objects can serve as images; the count
// starts at 1 for the test's own hold.
class CountedImage : public CorvelURLObject {
 public:
  void AddRef() override { ++count; }
  int Release() override { return --count; }
  int count = 1;
};

TEST(NeighbourAccessorsTest, BackgroundCopyKeepsOneReferenceEach) {
  CountedImage image, other;
  CachedBackgroundInfo entry;
  entry.info.hasColor = 1;
  entry.info.color = 0x00FF00 | kPaletteRelativeColor;
  entry.info.image = &image;
  entry.info.x = 50;
  entry.info.xIsPercent = 1;

  BackgroundInfo destination;
  destination.image = &other;
  // The copy releases the image the destination held, taking other from 1 to 0, and adds a
  // reference to the new one, taking image from 1 to 2.
  entry.CopyTo(destination);
  EXPECT_EQ(other.count, 0);
  EXPECT_EQ(image.count, 2);  // the entry's and the destination's
  EXPECT_EQ(destination.color, 0x00FF00 | kPaletteRelativeColor);
  EXPECT_EQ(destination.x, 50);
  EXPECT_EQ(destination.xIsPercent, 1);

  entry.CopyTo(destination);  // the same image again: one drop, one add
  EXPECT_EQ(image.count, 2);

  // An entry left at its defaults has no image to count, and must still give a usable colour and
  // repeat setting.
  CachedBackgroundInfo plain;
  BackgroundInfo none;
  plain.CopyTo(none);
  EXPECT_EQ(none.image, nullptr);
  EXPECT_EQ(none.color, 0xFFFFFFu);
  EXPECT_EQ(none.repeatX, 1);
}

TEST(NeighbourAccessorsTest, BoxMetricsRoundTrip) {
  CachedBoxMetrics metrics;
  metrics.Set(300, RECT{1, 2, 3, 4}, RECT{5, 6, 7, 8}, RECT{9, 10, 11, 12}, 640, 1);
  LONG width = 0;
  RECT margins, borders, paddings;
  metrics.Get(width, margins, borders, paddings);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(margins.left, 1);
  EXPECT_EQ(margins.bottom, 4);
  EXPECT_EQ(borders.top, 6);
  EXPECT_EQ(paddings.right, 11);
  EXPECT_EQ(metrics.percentageBase, 640);
  EXPECT_EQ(metrics.defaultsFlag, 1);
}

TEST(NeighbourAccessorsTest, StyleTableOnlyThroughAnAttachedDocument) {
  // Static because the slot is a plain function pointer, so its lambda cannot capture; the table's
  // made-up address is compared and never dereferenced.
  static int asked = 0;
  static StyleLookupTable* const table = reinterpret_cast<StyleLookupTable*>(0x50);
  GetFoundationNeighbourServices().documentStyleLookupTable = [](CorvelDoc*) {
    ++asked;
    return table;
  };
  FormatResolver resolver;
  EXPECT_EQ(resolver.GetStyleLookupTable(), nullptr);
  EXPECT_EQ(asked, 0);
  resolver.SetDocument(reinterpret_cast<CorvelDoc*>(0x60));
  EXPECT_EQ(resolver.GetStyleLookupTable(), table);
  EXPECT_EQ(asked, 1);
  GetFoundationNeighbourServices() = FoundationNeighbourServices();
}

TEST(NeighbourAccessorsTest, ActiveContentFlagsAreRestored) {
  CActiveContentConverterList converters;
  converters.SetFlags(0x2F);
  {
    // SetFlags runs first, and its result, the flags being replaced, is what the guard puts back
    // at the closing brace: 0x2F here.
    ActiveContentFlagsGuard guard(&converters, converters.SetFlags(0x10));
    converters.ClearLowFlags();
    converters.SetFlags(converters.GetFlags() | 0x400);  // anybody's change meanwhile
  }
  EXPECT_EQ(converters.GetFlags(), 0x2Fu);
}

void OpenNothing() {}

// The names come from the compiler's spelling of a field's address, which
// GCC and Clang write differently.
TEST(SlotFieldsTest, NamesEachSlotAndSaysWhichAreFilled) {
  SlotFieldsTwoSlots table;
  // One slot is filled and one left null, so both values of the filled flag are seen, in
  // declaration order.
  table.openPage = &OpenNothing;
  std::vector<std::pair<std::string, bool>> seen;
  slot_fields::ForEach(table, [&](std::string_view name, bool filled) { seen.emplace_back(name, filled); });
  const std::vector<std::pair<std::string, bool>> expected = {{"openPage", true}, {"countPages", false}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
