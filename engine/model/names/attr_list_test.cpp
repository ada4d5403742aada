/*
 * Tests the pools of reference-counted texts, the attribute lists and internal tables that hold
 * ids from those pools, and the registry that numbers names met at run time. A text goes into a
 * pool and comes back as an id; a list or table keeps the id with a reference and gives that
 * reference back on replace, remove or free. Many cases therefore note an id, change the
 * container, then ask the pool for the count or the text. The markup, second and internal pools
 * are shared between cases, so a case must release what it adds, or a later one using the same
 * text would see a higher count.
 */
#include "engine/model/names/attr_list.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/model/documents/model_services.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/internal_table.h"
#include "engine/model/names/run_time_id_registry.h"
#include "engine/model/names/translated_attrs.h"
#include "engine/model/runs/value_pool.h"
#include "foundation/memory/program_heaps.h"

namespace {

// Makes pool texts comparable by content rather than by address. A view must not be built from a
// null pointer, so null becomes a visible word, which also reads well in a failure message. The
// view borrows the text: use it before the id's last reference is released.
std::u16string_view Text(const char16_t* text) { return text ? text : u"(none)"; }

// Runs each test with the model services it installs, restoring them after.
class AttrTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = GetRunModelServices(); }
  // The services are one shared object that tests assign callbacks into. Left in place, a markup
  // matcher from one test would break another that expects none to be installed.
  void TearDown() override { GetRunModelServices() = saved_; }
  RunModelServices saved_;
};

// The live attribute ids in array order, so an entry that took over a freed slot shows up at that
// slot's position and not at the end. NextEntry moves the cursor itself, which is why the loop has
// no step of its own.
std::vector<int> Ids(const AttrList& list) {
  std::vector<int> ids;
  int id, value;
  for (const AttrEntry* cursor = list.entries; AttrList::NextEntry(cursor, &id, &value);) ids.push_back(id);
  return ids;
}

TEST(ValuePoolTest, InterningSharesEntriesAndReusesFreedOnes) {
  ValuePool pool(7, 4);
  const int a = pool.Intern(u"shared");
  EXPECT_EQ(ValuePool::PoolNumberOf(a), 7);
  EXPECT_EQ(pool.Intern(u"shared"), a);
  EXPECT_EQ(pool.RefCountOf(a), 2);
  // Two references were taken, so the first release must leave the text readable and only the
  // second may drop it.
  pool.ReleaseId(a);
  EXPECT_EQ(Text(pool.TextOf(a, nullptr)), u"shared");
  pool.ReleaseId(a);
  EXPECT_EQ(pool.TextOf(a, nullptr), nullptr);
  const int b = pool.Intern(u"next");
  EXPECT_EQ(b, a);  // the freed entry is taken first
  EXPECT_EQ(pool.UsedCount(), 1);
}

TEST(ValuePoolTest, GrowsByDoublingSteps) {
  ValuePool pool(8, 4);
  std::vector<int> ids;
  for (int i = 0; i < 13; ++i) ids.push_back(pool.Intern(CString(pl::Format(u"v%d", i))));
  // Steps of 4 and 8 hold 12 texts; the 13th needs the next step of 16, which makes 28 places.
  EXPECT_EQ(pool.AllocatedCount(), 4 + 8 + 16);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(Text(pool.TextOf(ids[i], nullptr)), pl::Format(u"v%d", i).View());
  pool.Clear();
  EXPECT_EQ(pool.AllocatedCount(), 0);
  // Clearing drops texts that still had references. An id kept from before must then answer the
  // default instead of reaching into the memory given back.
  EXPECT_EQ(pool.TextOf(ids[0], u"gone"), std::u16string_view(u"gone"));
}

// Enough texts to grow the text index several times, half of them removed in
// a scattered order: every text left is still found, and none removed is.
TEST(ValuePoolTest, TextsAreFoundThroughGrowthAndScatteredRemovals) {
  ValuePool pool(10, 4);
  constexpr int kCount = 1000;
  std::vector<int> ids;
  for (int i = 0; i < kCount; ++i) ids.push_back(pool.Intern(CString(pl::Format(u"value %d", i))));
  for (int i = 0; i < kCount; ++i) {
    // 7919 is odd and shares no factor with 1000, so i * 7919 % 1000 visits each index once, and
    // is even exactly when i is. The 500 even indexes are thus released once each in a jumping
    // order: i = 2 releases 838, i = 4 releases 676. A kCount that is odd or a multiple of 7919
    // would break this.
    if ((i * 7919) % 2 == 0) pool.ReleaseId(ids[(i * 7919) % kCount]);
  }
  for (int i = 0; i < kCount; ++i) {
    const bool removed = i % 2 == 0;
    EXPECT_EQ(pool.TextOf(ids[i], nullptr) == nullptr, removed) << i;
    if (removed) continue;
    // Interning a text that is still there must find the old entry through the index, giving the
    // same id and a second reference. A lookup that stopped early at a removed neighbour would add
    // a duplicate with a new id.
    EXPECT_EQ(pool.Intern(CString(pl::Format(u"value %d", i))), ids[i]) << i;
    EXPECT_EQ(pool.RefCountOf(ids[i]), 2) << i;
  }
  // Removed texts come back as new entries, in freed places.
  const int again = pool.Intern(u"value 0");
  EXPECT_EQ(Text(pool.TextOf(again, nullptr)), u"value 0");
  // Only 501 texts are live here, the 500 odd ones and the one just added, yet 1000 is expected:
  // the count covers places once handed out, freed ones included. Taking a fresh place instead of
  // a freed one would make it 1001.
  EXPECT_EQ(pool.UsedCount(), kCount);
  EXPECT_EQ(pool.Intern(u""), pool.Intern(nullptr));
}

TEST(ValuePoolTest, IdsResolveOnlyThroughTheirPool) {
  // The same text goes into three pools and gets three separate ids; the pool number inside an id
  // tells which pool may resolve it.
  const int markup = ValuePool::InternAttrValue(ATTR_HREF, u"index.htm");
  const int second = SecondValuePool().Intern(u"index.htm");
  const int internal = InternalPool::Intern(u"index.htm");
  EXPECT_EQ(ValuePool::PoolNumberOf(markup), 1);
  EXPECT_EQ(ValuePool::PoolNumberOf(second), 2);
  EXPECT_NE(ValuePool::PoolNumberOf(internal), 1);
  EXPECT_EQ(Text(ValuePool::GetString(markup, nullptr)), u"index.htm");
  EXPECT_EQ(Text(ValuePool::GetString(second, nullptr)), u"index.htm");
  // Internal ids and ids of other pools answer the default.
  EXPECT_EQ(Text(ValuePool::GetString(internal, u"dflt")), u"dflt");
  EXPECT_EQ(Text(ValuePool::GetString(3 << 22, u"dflt")), u"dflt");
  EXPECT_EQ(Text(ValuePool::GetString(-1, u"dflt")), u"dflt");
  // As an int this id is negative, with its ten top bits set. The expected pool number is 0, not
  // the 1023 or -1 that a bare shift by 22 bits would give.
  EXPECT_EQ(ValuePool::PoolNumberOf(static_cast<int>(0xFFC00005u)), 0);
  // A refused reference is reported as kNoValue, and callers must look at it: CopyEntries gives up
  // on exactly this answer.
  EXPECT_EQ(ValuePool::AddRef(internal), kNoValue);
  // Pool number 1 with all 22 lower bits set, which is place 4194303. The pool exists but holds
  // nothing there, so the place has to be checked against the pool's size before it is used.
  EXPECT_EQ(ValuePool::AddRef((1 << 22) + 0x3FFFFF), kNoValue);
  EXPECT_EQ(Text(InternalPool::GetString(internal, nullptr)), u"index.htm");
  EXPECT_EQ(Text(InternalPool::GetString(-1, u"dflt")), u"dflt");
  CString out;
  ValuePool::GetCString(markup, u"", out);
  EXPECT_EQ(out, CString(u"index.htm"));
  ValuePool::Release(markup);
  ValuePool::Release(second);
  InternalPool::Release(internal);
}

TEST(ValuePoolTest, ExtraPoolsAreShutDown) {
  ValuePool extra(9, 4);
  const int id = extra.Intern(u"x");
  // The static call is not told about the pool, so constructing one must be enough for the
  // shutdown to find it. Afterwards it behaves as if cleared, and its old ids answer the default.
  ValuePool::ShutdownExtraPools();
  EXPECT_EQ(extra.TextOf(id, nullptr), nullptr);
  EXPECT_EQ(extra.AllocatedCount(), 0);
}

TEST_F(AttrTest, SetLookupRemoveAndFreeSlots) {
  AttrList list;
  list.Init();
  EXPECT_EQ(list.Count(), 0);
  ASSERT_EQ(list.SetStringValue(ATTR_SRC, u"a.gif"), 1);
  // A plain set that appends an entry marks the list for sorting, even when the entry is the only
  // one.
  EXPECT_TRUE(list.OrderDirty());
  EXPECT_EQ(Text(AttrList::GetStringValue(&list, ATTR_SRC, nullptr)), u"a.gif");
  EXPECT_TRUE(list.HasValue(ATTR_SRC, u"A.GIF"));
  EXPECT_FALSE(list.HasValue(ATTR_ALT, u"a.gif"));
  // The lookup is static so that a missing list can be passed as null and answers the fallback
  // like a missing attribute.
  EXPECT_EQ(Text(AttrList::GetStringValue(nullptr, ATTR_SRC, u"d")), u"d");

  EXPECT_TRUE(list.Remove(ATTR_SRC));
  EXPECT_FALSE(list.Remove(ATTR_SRC));
  EXPECT_NE(list.entries, nullptr);  // the array stays, with a free slot
  EXPECT_EQ(list.Count(), 0);
  // Kept only to compare addresses. Once the list has grown, this array may be gone and must not
  // be read.
  const AttrEntry* arrayBefore = list.entries;
  list.SetStringValue(ATTR_ALT, u"alt");
  EXPECT_EQ(list.entries, arrayBefore);  // the free slot is reused

  // Four free slots per growth: the fifth attribute moves the array.
  list.SetStringValue(ATTR_WIDTH, u"1");
  list.SetStringValue(ATTR_HEIGHT, u"2");
  list.SetStringValue(ATTR_BORDER, u"0");
  EXPECT_EQ(list.entries, arrayBefore);
  list.SetStringValue(ATTR_HSPACE, u"3");
  EXPECT_NE(list.entries, arrayBefore);
  EXPECT_EQ(Ids(list), (std::vector<int>{ATTR_ALT, ATTR_WIDTH, ATTR_HEIGHT, ATTR_BORDER, ATTR_HSPACE}));

  // Without a value there is nothing to store: the call answers 0 and adds no entry, so it cannot
  // be used to remove an attribute.
  EXPECT_EQ(list.SetValueId(ATTR_VSPACE, kNoValue, kNoValue), 0);
  list.Free();
  EXPECT_EQ(list.entries, nullptr);
}

TEST_F(AttrTest, ShrinkingGivesBackTheFreeSlotsAndKeepsTheEntries) {
  AttrList list;
  list.Init();
  list.ShrinkToFit();  // a list never used stays so
  EXPECT_EQ(list.entries, nullptr);
  list.SetStringValue(ATTR_SRC, u"a.gif");
  list.SetStringValue(ATTR_ALT, u"picture");
  list.SetStringValue(ATTR_WIDTH, u"10");
  list.Remove(ATTR_ALT);
  const int src = list.Lookup(ATTR_SRC, kNoValue);
  // Three additions made an array of four slots, and two entries are left after the removal.
  // Without spare slots here the shrinking below would prove nothing.
  ASSERT_GT(list.SlotCount(), 2);
  list.ShrinkToFit();
  EXPECT_EQ(list.SlotCount(), 2);
  EXPECT_EQ(Ids(list), (std::vector<int>{ATTR_SRC, ATTR_WIDTH}));
  EXPECT_EQ(MarkupValuePool().RefCountOf(src), 1);  // moved, not referenced again
  // The address shows whether a second call still copies: a list that already fits must keep its
  // array.
  const AttrEntry* fitted = list.entries;
  list.ShrinkToFit();  // nothing left to give back
  EXPECT_EQ(list.entries, fitted);
  list.SetStringValue(ATTR_HEIGHT, u"5");  // a full list grows again
  EXPECT_EQ(Ids(list), (std::vector<int>{ATTR_SRC, ATTR_WIDTH, ATTR_HEIGHT}));
  list.Free();
  // The list held the only reference, so freeing it also ends the text in the pool. A reference
  // added while shrinking would keep it alive.
  EXPECT_EQ(ValuePool::GetString(src, nullptr), nullptr);
}

TEST_F(AttrTest, ValuesAreReferenceCounted) {
  AttrList a;
  a.Init();
  a.SetStringValue(ATTR_HREF, u"counted.htm");
  const int id = a.Lookup(ATTR_HREF, kNoValue);
  EXPECT_EQ(MarkupValuePool().RefCountOf(id), 1);
  AttrList b;
  // The target was never initialised. CopyConstruct may be used on such a list because it does not
  // look at the old content, whereas CopyFrom needs a list that is initialised.
  ASSERT_EQ(b.CopyConstruct(a), 1);
  EXPECT_EQ(MarkupValuePool().RefCountOf(id), 2);
  EXPECT_TRUE(b.SameValues(a));
  a.SetStringValue(ATTR_HREF, u"other.htm");  // replacing releases the old value
  // Down from 2 to 1: the replaced list let go of its reference, and the copy still holds the id.
  EXPECT_EQ(MarkupValuePool().RefCountOf(id), 1);
  EXPECT_FALSE(b.SameValues(a));
  b.Free();
  EXPECT_EQ(ValuePool::GetString(id, nullptr), nullptr);
  a.Free();
}

TEST_F(AttrTest, SetStringHoldsTwoReferencesAndExtrasLiveInTheSecondPool) {
  AttrList list;
  list.Init();
  list.SetString(ATTR_TITLE, u"both");
  // Unlike SetStringValue, this call leaves the order mark as it was, so a list that was unmarked
  // stays unmarked although an entry was appended.
  EXPECT_FALSE(list.OrderDirty());
  const int value = list.Lookup(ATTR_TITLE, kNoValue);
  EXPECT_EQ(list.LookupExtra(ATTR_TITLE, kNoValue), value);
  // One call, but the id is stored twice, as value and as extra. Each place owns a reference,
  // since Free releases the two separately; with a single reference the second release would be
  // one too many.
  EXPECT_EQ(MarkupValuePool().RefCountOf(value), 2);

  list.SetWithExtra(ATTR_VALUE, u"shown", u"second", true);
  EXPECT_FALSE(list.OrderDirty());
  const int extra = list.LookupExtra(ATTR_VALUE, kNoValue);
  // The extra's id leads to another pool than the value's, so releasing it has to go by the pool
  // number in the id and not assume the markup pool.
  EXPECT_EQ(ValuePool::PoolNumberOf(extra), ValuePool::kSecondPool);
  EXPECT_EQ(Text(ValuePool::GetString(extra, nullptr)), u"second");
  int id, v, x;
  int seen = 0;
  for (const AttrEntry* cursor = list.entries; AttrList::NextEntryEx(cursor, &id, &v, &x);) ++seen;
  EXPECT_EQ(seen, 2);
  list.Free();
  EXPECT_EQ(ValuePool::GetString(value, nullptr), nullptr);
  EXPECT_EQ(ValuePool::GetString(extra, nullptr), nullptr);
}

TEST_F(AttrTest, CopyFromIntoAnExistingArrayAndMerge) {
  AttrList a, b;
  a.Init();
  b.Init();
  a.SetStringValue(ATTR_ALIGN, u"left");
  a.SetStringValue(ATTR_COLOR, u"red");
  b.SetStringValue(ATTR_FACE, u"Arial");
  // Copying replaces: the target's own attribute is dropped and its value released, even though
  // the target already has an array.
  ASSERT_EQ(b.CopyFrom(a), 1);
  EXPECT_EQ(Ids(b), (std::vector<int>{ATTR_ALIGN, ATTR_COLOR}));
  EXPECT_TRUE(b.SameValues(a));

  AttrList c;
  c.Init();
  c.SetStringValue(ATTR_COLOR, u"blue");
  c.SetStringValue(ATTR_SIZE, u"3");
  // Merging keeps what only the target has, overwrites what both have and appends the rest: align
  // stays left, color turns from red to blue, size is added, which makes three.
  ASSERT_EQ(b.MergeFrom(c), 1);
  EXPECT_EQ(Text(AttrList::GetStringValue(&b, ATTR_COLOR, nullptr)), u"blue");
  EXPECT_EQ(Text(AttrList::GetStringValue(&b, ATTR_ALIGN, nullptr)), u"left");
  EXPECT_EQ(b.Count(), 3);

  AttrList empty;
  empty.Init();
  // Copying an empty list gives the target's array back too, so this target needs no Free below.
  ASSERT_EQ(b.CopyFrom(empty), 1);
  EXPECT_EQ(b.entries, nullptr);
  a.Free();
  c.Free();
}

TEST_F(AttrTest, CopyEntriesGivesUpWholeWhenAValueCannotBeReferenced) {
  AttrList list;
  list.Init();
  // One addition creates an array of four slots, so index 1 is a free slot that the test can fill
  // directly, past the checks of SetValueId.
  list.SetStringValue(ATTR_ALT, u"kept");
  const int kept = list.Lookup(ATTR_ALT, kNoValue);
  // An internal-pool id cannot be referenced through the markup pools.
  list.entries[1] = {ATTR_SRC, InternalPool::Intern(u"internal"), kNoValue};
  EXPECT_EQ(AttrList::CopyEntries(list.entries), nullptr);
  // The first entry was copied and referenced before the second was refused. The failed copy must
  // undo that reference; a count of 2 would mean a value that is never freed.
  EXPECT_EQ(MarkupValuePool().RefCountOf(kept), 1);
  // The list would release this value through the markup pools, which do not own it. So the
  // reference goes back to the internal pool by hand, and the slot is marked free again before
  // Free walks the array.
  InternalPool::Release(list.entries[1].value);
  list.entries[1] = {-2, -1, -1};
  list.Free();
}

// Plays the part of a tag definition: its function is installed as the service that names a tag's
// attributes in declared order.
struct DeclaredAttrs {
  // The tag is not read, so a made-up tag pointer can be passed. The names are assigned, replacing
  // what the vector held, and mix upper and lower case.
  static void Collect(const TagInfo*, std::vector<CString>& names) {
    names = {CString(u"src"), CString(u"ALT"), CString(u"width")};
  }
};

// The order mark is kept in the end of the array: growing, shrinking and
// copying carry it, and walking the entries stops at either end.
TEST_F(AttrTest, TheOrderMarkLivesInTheEndAndTravelsWithTheEntries) {
  AttrList list;
  list.Init();
  EXPECT_FALSE(list.OrderDirty());
  list.SetOrderDirty(true);  // no entries: nothing to mark
  EXPECT_FALSE(list.OrderDirty());
  ASSERT_EQ(list.SetWithExtra(ATTR_SRC, u"a.gif", nullptr, true), 1);
  EXPECT_FALSE(list.OrderDirty());
  ASSERT_EQ(list.SetStringValue(ATTR_ALT, u"a"), 1);
  EXPECT_TRUE(list.OrderDirty());
  for (int attr : {ATTR_WIDTH, ATTR_HEIGHT, ATTR_BORDER, ATTR_ALIGN})  // grows the array
    ASSERT_EQ(list.SetWithExtra(attr, u"1", nullptr, true), 1);
  // SRC, ALT, WIDTH and HEIGHT fill the first four slots, and BORDER makes the array grow. The
  // later entries asked to keep the order, so the mark seen here is the one ALT set, carried over
  // to the new end.
  EXPECT_TRUE(list.OrderDirty());
  EXPECT_TRUE(list.Remove(ATTR_BORDER));
  list.ShrinkToFit();
  EXPECT_TRUE(list.OrderDirty());
  int id, value, count = 0;
  for (const AttrEntry* cursor = list.entries; AttrList::NextEntry(cursor, &id, &value);) ++count;
  // Six were added and one removed. The end is -3 at this point, and the walk must stop there just
  // as at -1, because nothing after the end's id belongs to the array.
  EXPECT_EQ(count, 5);

  AttrList copy;
  ASSERT_EQ(copy.CopyConstruct(list), 1);
  EXPECT_TRUE(copy.OrderDirty());
  EXPECT_TRUE(copy.SameValues(list));
  // Clearing the mark rewrites only the end's id, from -3 to -1; the entries before it must stay.
  copy.SetOrderDirty(false);
  EXPECT_FALSE(copy.OrderDirty());
  EXPECT_EQ(copy.Count(), 5);
  EXPECT_EQ(Text(AttrList::GetStringValue(&copy, ATTR_ALIGN, nullptr)), u"1");
  copy.Free();
  list.Free();
  // After Free there is no array and so no end to carry a mark.
  EXPECT_FALSE(list.OrderDirty());
}

TEST_F(AttrTest, SortByTagOrderFollowsTheDeclaration) {
  GetRunModelServices().collectTagAttrNames = &DeclaredAttrs::Collect;
  // Any pointer that is not null will do as the tag, since the installed callback ignores it. It
  // must not be dereferenced.
  const auto* tag = reinterpret_cast<const TagInfo*>(&DeclaredAttrs::Collect);
  AttrList list;
  list.Init();
  list.SetStringValue(ATTR_BORDER, u"0");
  list.SetStringValue(ATTR_WIDTH, u"10");
  list.SetStringValue(ATTR_ALIGN, u"top");
  list.SetStringValue(ATTR_SRC, u"x.gif");
  list.Remove(ATTR_ALIGN);
  list.SetStringValue(ATTR_HEIGHT, u"5");  // takes the hole

  const int heightValue = list.Lookup(ATTR_HEIGHT, kNoValue);
  // Without a tag there is no order to follow: the call answers 0 and must leave the mark set, or
  // the sort below would skip the list.
  EXPECT_EQ(list.SortByTagOrder(nullptr), 0);
  ASSERT_EQ(list.SortByTagOrder(tag), 1);
  // Before sorting the array holds BORDER, WIDTH, HEIGHT (in the hole ALIGN left), SRC. The
  // declared order src, alt, width puts SRC and WIDTH first; the undeclared BORDER and HEIGHT
  // follow in the order they had.
  EXPECT_EQ(Ids(list), (std::vector<int>{ATTR_SRC, ATTR_WIDTH, ATTR_BORDER, ATTR_HEIGHT}));
  EXPECT_FALSE(list.OrderDirty());
  EXPECT_EQ(MarkupValuePool().RefCountOf(heightValue), 1);  // moved, not referenced again

  // Clean lists are left as they are.
  list.SetWithExtra(ATTR_ALT, u"late", nullptr, true);
  EXPECT_EQ(list.SortByTagOrder(tag), 1);
  // The tag declares alt before width, so a real sort would have moved it forward. It stays last
  // because keepOrder left the list unmarked, and the call still answers 1.
  EXPECT_EQ(Ids(list).back(), ATTR_ALT);
  list.Free();
}

TEST_F(AttrTest, TranslatedValueAttributesAndServerMarkup) {
  const int companion = AttrNameToIdAdding(u"qvTranslatedValueHREF", false);
  EXPECT_TRUE(IsTranslatedValueAttr(companion));
  EXPECT_TRUE(IsTranslationAttr(companion));
  EXPECT_FALSE(IsTranslatedValueAttr(ATTR_HREF));
  CString name;
  GetTranslatedAttrName(ATTR_HREF, name);
  EXPECT_EQ(name, CString(u"QV_TA_HREF"));
  const int translated = GetTranslatedAttrId(ATTR_HREF);
  // The first call may have to add the name; asking again must give the same id, as lists and
  // tables use it as a key.
  EXPECT_EQ(GetTranslatedAttrId(ATTR_HREF), translated);
  EXPECT_EQ(Text(AttrIdToName(translated)), u"QV_TA_HREF");
  EXPECT_TRUE(IsTranslationAttr(translated));
  EXPECT_TRUE(IsTAPairAttr(translated));
  // Built-in ids at both ends of their range and a run-time id alike.
  for (const int id : {ATTR_ABBR, kBuiltInAttrCount - 1, AttrNameToIdAdding(u"data-kept", false)}) {
    CString expected;
    GetTranslatedAttrName(id, expected);
    const int first = GetTranslatedAttrId(id);
    // The id and the name are worked out by separate calls, so they are checked against each
    // other, and a second request must not register the name twice.
    EXPECT_EQ(CString(AttrIdToName(first)), expected) << id;
    EXPECT_EQ(GetTranslatedAttrId(id), first) << id;
  }

  AttrList list;
  list.Init();
  list.SetStringValue(ATTR_HREF, u"<%= url %>");
  list.SetStringValue(companion, u"resolved.htm");
  list.SetStringValue(ATTR_ALT, u"plain");
  EXPECT_TRUE(list.HasTranslatedValueAttr());
  EXPECT_FALSE(list.HoldsServerMarkup());  // no translator installed

  // Counts a text as server markup when it starts with an opening angle bracket, so only the HREF
  // value matches. The fixture takes the callback out again.
  GetRunModelServices().matchesServerMarkup = [](const char16_t* text) { return text[0] == u'<'; };
  EXPECT_TRUE(list.AttrHoldsServerMarkup(ATTR_HREF));
  EXPECT_FALSE(list.AttrHoldsServerMarkup(ATTR_ALT));
  EXPECT_FALSE(list.AttrHoldsServerMarkup(companion));
  EXPECT_TRUE(list.HoldsServerMarkup());

  list.RemoveTranslatedValueAfter(ATTR_ALT);  // not the entry after ALT
  EXPECT_TRUE(list.HasTranslatedValueAttr());
  // The entries stand as HREF, companion, ALT. Removal looks at the entry directly behind the
  // named attribute, so it does nothing for ALT and takes the companion for HREF. A companion
  // therefore has to stay next to its attribute.
  list.RemoveTranslatedValueAfter(ATTR_HREF);
  EXPECT_FALSE(list.HasTranslatedValueAttr());
  list.SetStringValue(companion, u"again");
  list.RemoveTranslatedValueAttrs();
  EXPECT_FALSE(list.HasTranslatedValueAttr());
  list.Free();
}

TEST(InternalTableTest, SetGetEraseAndGrowth) {
  // The empty braces zero the table, and that is its empty state: there is no Init to call as for
  // an attribute list.
  InternalTable table{};
  ASSERT_EQ(table.SetString(ATTR_START_TAG_TRAILER, u" /"), 1);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(Text(table.GetValue(ATTR_START_TAG_TRAILER, nullptr)), u" /");
  table.SetString(ATTR_LINE_NUMBER, u"12");
  table.SetString(ATTR_START_TAG_TRAILER, u">");  // replaces, releasing the old value
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(Text(table.GetValue(ATTR_START_TAG_TRAILER, nullptr)), u">");
  EXPECT_TRUE(table.Erase(ATTR_LINE_NUMBER));
  EXPECT_FALSE(table.Erase(ATTR_LINE_NUMBER));
  EXPECT_EQ(Text(table.GetValue(ATTR_LINE_NUMBER, u"none")), u"none");
  EXPECT_EQ(table.SetValueId(ATTR_LINE_NUMBER, kNoValue), 0);
  ASSERT_EQ(table.SetStringByName(u"{OMIT-END-TAG}", u"1"), 1);
  // The name given to the set and the id looked up here must meet in the same key, so a pair
  // stored by name can be read by id.
  EXPECT_EQ(Text(table.GetValue(AttrNameToIdIgnoringCase(u"{OMIT-END-TAG}", false), nullptr)), u"1");
  table.Free();
  EXPECT_TRUE(table.IsEmpty());
}

TEST(InternalTableTest, ShrinkingGivesBackTheFreeSlotsAndKeepsThePairs) {
  InternalTable table{};
  table.ShrinkToFit();
  EXPECT_TRUE(table.IsEmpty());
  table.SetString(ATTR_ORIG_START_TAG_NAME, u"pArAgRaPh");
  table.SetString(ATTR_OMIT_END_TAG, u"1");  // grows with room for more
  table.SetString(ATTR_LINE_NUMBER, u"3");
  table.Erase(ATTR_LINE_NUMBER);
  const int name = table.GetValueId(ATTR_ORIG_START_TAG_NAME);
  table.ShrinkToFit();
  // Three pairs were set and one erased, so room for exactly two is left.
  EXPECT_EQ(table.SlotCount(), 2);
  EXPECT_EQ(Text(table.GetValue(ATTR_ORIG_START_TAG_NAME, nullptr)), u"pArAgRaPh");
  EXPECT_EQ(Text(table.GetValue(ATTR_OMIT_END_TAG, nullptr)), u"1");
  EXPECT_EQ(InternalValuePool().RefCountOf(name), 1);  // moved, not referenced again
  table.Free();
  EXPECT_EQ(InternalPool::GetString(name, nullptr), nullptr);
}

// A table of one pair holds it in its own word: no array is taken from the
// pool, and a table that grows and shrinks back to one pair gives its array
// back.
size_t TagItemBytesInUse() {
  size_t used = 0;
  // Adds up, over the heap's blocks, the bytes between lower and upper that are not free: a block
  // spanning 4096 bytes with 4000 free counts as 96. A block that is wholly free adds nothing.
  for (const HeapBlock* block = TagItemHeap().FirstBlock(); block; block = block->next)
    used += static_cast<size_t>(block->upper - block->lower) - block->freeBytes;
  return used;
}

TEST(InternalTableTest, OnePairIsHeldInTheTableWord) {
  // Other users of the heap may hold memory already, so the checks below compare with this figure
  // and not with zero.
  const size_t usedBefore = TagItemBytesInUse();
  InternalTable table{};
  ASSERT_EQ(table.SetString(ATTR_ORIG_START_TAG_NAME, u"DIV"), 1);
  EXPECT_EQ(table.SlotCount(), 1);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(TagItemBytesInUse(), usedBefore);
  EXPECT_EQ(Text(table.GetValue(ATTR_ORIG_START_TAG_NAME, nullptr)), u"DIV");
  EXPECT_EQ(table.GetValueId(ATTR_LINE_NUMBER), kNoValue);
  // With a single pair in the word, the key still has to be compared: erasing another key must
  // fail and leave the pair alone.
  EXPECT_FALSE(table.Erase(ATTR_LINE_NUMBER));

  table.SetString(ATTR_LINE_NUMBER, u"7");  // now an array
  EXPECT_GT(table.SlotCount(), 2);
  EXPECT_EQ(Text(table.GetValue(ATTR_ORIG_START_TAG_NAME, nullptr)), u"DIV");
  EXPECT_EQ(Text(table.GetValue(ATTR_LINE_NUMBER, nullptr)), u"7");
  EXPECT_TRUE(table.Erase(ATTR_ORIG_START_TAG_NAME));
  // Erasing alone leaves the remaining pair in the array. It is this call that moves it back into
  // the table's word and frees the array.
  table.ShrinkToFit();
  EXPECT_EQ(table.SlotCount(), 1);
  EXPECT_EQ(TagItemBytesInUse(), usedBefore);  // the array went back
  EXPECT_EQ(Text(table.GetValue(ATTR_LINE_NUMBER, nullptr)), u"7");

  InternalTable copy{};
  ASSERT_EQ(copy.CopyConstruct(table), 1);
  EXPECT_TRUE(copy.Equals(table));
  const int seven = table.GetValueId(ATTR_LINE_NUMBER);
  EXPECT_EQ(InternalValuePool().RefCountOf(seven), 2);
  int key = 0, value = 0, pairs = 0;
  // A pair held in the table's word has no array to point into, so the walk uses a cursor object
  // that Begin sets up for either form.
  InternalPairCursor cursor;
  for (copy.Begin(cursor); InternalTable::NextPair(cursor, &key, &value);) ++pairs;
  EXPECT_EQ(pairs, 1);
  // Read after the loop has ended: the last NextPair, which finds nothing, must leave key and
  // value as the pair before it set them.
  EXPECT_EQ(key, ATTR_LINE_NUMBER);
  EXPECT_EQ(value, seven);

  EXPECT_TRUE(table.Erase(ATTR_LINE_NUMBER));
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(InternalValuePool().RefCountOf(seven), 1);
  // For a pair held in the word, releasing the values also empties the table. With no array to
  // give back, no Free is needed.
  copy.ReleaseValues();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(InternalPool::GetString(seven, nullptr), nullptr);
}

TEST(InternalTableTest, AssignMergeEqualsAndTranslationRemoval) {
  InternalTable a{}, b{};
  a.SetString(ATTR_TEXT_ENTITY_NAME, u"&nbsp;");
  a.SetString(GetTranslatedAttrId(ATTR_SRC), u"QV:NULL");
  ASSERT_EQ(b.CopyConstruct(a), 1);
  EXPECT_TRUE(b.Equals(a));
  const int shared = a.GetValueId(ATTR_TEXT_ENTITY_NAME);
  EXPECT_EQ(b.GetValueId(ATTR_TEXT_ENTITY_NAME), shared);
  EXPECT_EQ(InternalValuePool().RefCountOf(shared), 2);

  InternalTable c{};
  c.SetString(ATTR_HIDE_OUTLINE, u"1");
  // Assigning replaces the content, so the pair set just before is gone and the tables compare
  // equal.
  ASSERT_EQ(c.Assign(a), 1);
  EXPECT_TRUE(c.Equals(a));
  c.SetString(ATTR_LAYOUT_CELL, u"yes");
  EXPECT_FALSE(c.Equals(a));
  // Only the layout pair is new to the target; the two shared ones are set again to the values
  // they had, which makes three pairs.
  ASSERT_EQ(a.MergeFrom(c), 1);
  EXPECT_TRUE(a.Equals(c));

  int key, value, pairs = 0;
  InternalPairCursor cursor;
  for (a.Begin(cursor); InternalTable::NextPair(cursor, &key, &value);) ++pairs;
  EXPECT_EQ(pairs, 3);

  // Takes the attribute's own id and finds the pair stored under its translated id, leaving the
  // two others.
  a.RemoveTranslatedValue(ATTR_SRC);
  EXPECT_EQ(a.Count(), 2);
  b.RemoveTAPairs();
  EXPECT_EQ(b.Count(), 1);
  c.SetStringByName(u"qvTranslatedValueALT", u"x");
  c.RemoveTranslations();
  // Four pairs before the call. Both kinds of translation go, the one under the translated SRC id
  // and the companion added by name; the entity name and the layout pair stay.
  EXPECT_EQ(c.Count(), 2);
  a.Free();
  b.Free();
  c.Free();
  // Three tables held this value, through setting, copying and assigning. The text is gone only if
  // each of them released exactly what it had taken.
  EXPECT_EQ(InternalPool::GetString(shared, nullptr), nullptr);
}

TEST(RunTimeIdRegistryTest, IdsInOrderNamesAsFirstWrittenAndReset) {
  RunTimeIdRegistry registry(100);
  // 0 means not found, and asking without adding must not use up an id: the next call still gets
  // 100. The first id given to the constructor must therefore not be 0.
  EXPECT_EQ(registry.LookupOrAdd(u"Alpha", false), 0);
  EXPECT_EQ(registry.LookupOrAdd(u"Alpha", true), 100);
  EXPECT_EQ(registry.LookupOrAdd(u"beta", true), 101);
  // Lookup ignores case, but the name given back is the spelling of the first addition.
  EXPECT_EQ(registry.LookupOrAdd(u"ALPHA", false), 100);
  EXPECT_EQ(Text(registry.NameOf(100)), u"Alpha");
  EXPECT_EQ(registry.NameOf(102), nullptr);
  // Ids on both sides of the range are refused: 99 lies below the first id, and 102 is the next
  // one not yet given out.
  EXPECT_EQ(registry.NameOf(99), nullptr);
  registry.Reset();
  EXPECT_EQ(registry.Count(), 0);
  EXPECT_EQ(registry.LookupOrAdd(u"beta", false), 0);
}

}  // namespace
