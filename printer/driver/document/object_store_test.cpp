/*
 * Checks the store through its public methods: which ids objects get, which ids and pointers are
 * refused, and how the change depth moves. The tests lean on the constructor having stored the
 * root under id 1, so the first font added is 2. Several look at the state after an exception,
 * because what a failed call leaves behind is part of what callers see.
 */
#include "printer/driver/document/object_store.h"

#include <gtest/gtest.h>

#include "printer/driver/base/exceptions.h"
#include "printer/driver/document/test_support.h"

namespace {

using document_test::AddTestFont;
using GrendakBase::SharedString;

// Records the events in order, so that a test can check how many came as well as which.
struct CountingListener : GrendakBase::EventListener {
  void OnEvent(std::int32_t event) override { events.push_back(event); }
  std::vector<std::int32_t> events;
};

TEST(ObjectStore, TheRootHasIdOneAndTheFirstFontTwo) {
  ObjectStore store;
  CountingListener listener;
  // The listener joins after the constructor has run, so the root's own event is not recorded and
  // the two fonts account for both nines.
  store.AddListener(ObjectStore::kChangesEndedEvent, &listener);
  EXPECT_EQ(store.RootId(), 1u);
  ASSERT_NE(store.Object(1), nullptr);
  EXPECT_NE(store.Object(1)->AsRoot(), nullptr);
  EXPECT_EQ(store.Object(1)->AsFont(), nullptr);
  EXPECT_EQ(store.Object(1)->AsStoreObject(), store.Object(1));

  EXPECT_EQ(AddTestFont(store, u"font1"), 2u);
  EXPECT_EQ(AddTestFont(store, u"font2", u"Sans", 1), 3u);
  EXPECT_EQ(ListFontIds(store), (std::vector<std::uint32_t>{2, 3}));
  const EmbeddedFont* font = store.Object(3)->AsFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Name().View(), u"font2");
  EXPECT_EQ(font->Style(), 1);
  EXPECT_EQ(store.Object(3)->AsRoot(), nullptr);
  EXPECT_EQ(store.Depth(), 0);
  EXPECT_EQ(listener.events, (std::vector<std::int32_t>{9, 9}));

  store.Reset();
  EXPECT_EQ(store.Size(), 1u);
  EXPECT_EQ(AddTestFont(store, u"font1"), 2u);
}

TEST(ObjectStore, IdsThatNameNoObjectAreRefused) {
  ObjectStore store;
  AddTestFont(store, u"font1");
  // The table holds ids 1 and 2, so 0 and 3 are the ids just outside it on either side.
  for (const std::uint32_t id : {0u, store.Size() + 1}) {
    EXPECT_THROW(store.CheckoutObjectByID(id), ObjectIDNotFoundException) << id;
    EXPECT_THROW(store.CheckinObjectByID(id), ObjectIDNotFoundException) << id;
    EXPECT_FALSE(store.TryCheckinObjectByID(id)) << id;
    EXPECT_EQ(store.Object(id), nullptr) << id;
  }
  // The id is checked before a change is opened, so the refused checkouts leave the depth alone.
  EXPECT_EQ(store.Depth(), 0);

  StoreObject* font = store.CheckoutObjectByID(2);
  EXPECT_NE(font->AsFontForChange(), nullptr);
  EXPECT_EQ(font->AsRootForChange(), nullptr);
  EXPECT_EQ(font->AsStoreObjectForChange(), font);
  EXPECT_EQ(store.Depth(), 1);
  // The view makes this a comparison of characters instead of pointers.
  EXPECT_EQ(std::u16string_view(store.ChangeLabel()), u"CheckoutObjectByID");
  EXPECT_TRUE(store.TryCheckinObjectByID(2));
  EXPECT_EQ(store.Depth(), 0);
  // Id 2 does exist; the refusal comes from EndChange finding the depth at 0.
  EXPECT_FALSE(store.TryCheckinObjectByID(2));  // no change left open
  EXPECT_THROW(store.EndChange(), GrendakBase::InternalErrorException);
}

TEST(ObjectStore, AResetDuringACheckoutFails) {
  ObjectStore store;
  AddTestFont(store, u"font1");
  store.CheckoutObjectByID(2);
  EXPECT_THROW(store.Reset(), GrendakBase::InternalErrorException);
  // Reset clears the table before it looks at the depth, so the objects are gone although it
  // throws.
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_EQ(store.RootId(), 0u);
  EXPECT_EQ(store.Depth(), 1);
  // Clearing does not touch the depth, so the change has to be ended before a second Reset can
  // succeed.
  store.EndChange();
  store.Reset();
  EXPECT_EQ(store.RootId(), 1u);
}

TEST(ObjectStore, TakingOverLeavesTheSourceEmpty) {
  ObjectStore from;
  AddTestFont(from, u"font1");
  ObjectStore to;
  ObjectStore::TakeOver(from, to);
  EXPECT_EQ(to.Size(), 2u);
  // The counter moves with the objects, so ids go on from 3 in the new store.
  EXPECT_EQ(to.NextId(), 3u);
  EXPECT_EQ(to.RootId(), 1u);
  EXPECT_NE(to.Object(2)->AsFont(), nullptr);
  EXPECT_EQ(from.Size(), 0u);
  EXPECT_EQ(from.NextId(), 1u);
  EXPECT_EQ(from.RootId(), 0u);
  EXPECT_EQ(from.Object(1), nullptr);
}

TEST(ObjectStore, AFontThatCannotBeBoundIsNotStored) {
  ObjectStore store;
  SystemFont* missing = new document_test::TestSystemFont({}, {}, false);
  EXPECT_THROW(CreateFontObject(store, SharedString(u"font1"), SharedString(u"Nowhere"), 0, missing),
               SystemFontNotFoundException);
  missing->Release();
  EXPECT_EQ(store.Size(), 1u);
  // The failed font used no id: the next one stored would still be 2.
  EXPECT_EQ(store.NextId(), 2u);
  EXPECT_EQ(store.Depth(), 0);
}

TEST(ObjectStore, ObjectsAreReplacedAndRemovedOnlyInTheirOwnSlot) {
  ObjectStore store;
  AddTestFont(store, u"font1");
  const StoreObject* font = store.Object(2);
  std::unique_ptr<StoreObject> copy = font->Copy();
  EXPECT_EQ(copy->Id(), 2u);
  EXPECT_EQ(copy->AsFont()->Glyphs().size(), 1u);
  // The entry already in the vector shows that the result is not simply its starting size.
  std::vector<std::uint32_t> references{7};
  EXPECT_EQ(copy->ListReferences(references), 0u);

  std::unique_ptr<StoreObject> stranger = font->Copy();
  // The copy came with id 2; changing it to 1 makes the ids differ, which is enough for a refusal.
  stranger->SetId(1);
  EXPECT_THROW(store.ReplaceObject(font, std::move(stranger)), ObjectIllegalSwapException);
  const StoreObject* replacement = copy.get();
  std::unique_ptr<StoreObject> old = store.ReplaceObject(font, std::move(copy));
  EXPECT_EQ(old.get(), font);
  EXPECT_EQ(store.Object(2), replacement);

  // The old version has id 2 as well, but slot 2 now holds the replacement, so the pointer check
  // refuses it.
  EXPECT_THROW(store.RemoveObject(old.get()), ObjectIDNotFoundException);
  EXPECT_NE(store.RemoveObject(replacement), nullptr);
  // Id 2 was the last in the table, so its slot goes too and only the root remains.
  EXPECT_EQ(store.Size(), 1u);
}

}  // namespace
