/*
 * Checks the observable behaviour of the collections: array capacity and editing, list positions,
 * map iteration order and removal, and the casts of the typed-pointer views. The helpers flatten a
 * collection into a vector of CString, so that one comparison covers both content and order.
 * Several cases pass a collection, or one of its own elements, back to itself, because that is
 * where moving storage or a growing list would spoil the result. Expected capacities and orders
 * are exact, so a change to the growth rule or the hash fails here.
 */
#include "platform/base/collections/afxcoll.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exposes the capacity that the growth rule decides.
template <class TYPE, class ARG_TYPE = const TYPE&>
class ProbeArray : public CArray<TYPE, ARG_TYPE> {
 public:
  // The base class depends on the template parameters, so the member is found only through this->.
  INT_PTR Capacity() const { return this->m_nMaxSize; }
};

// Reads through the const operator[], so the index check runs for each element.
template <class Array>
std::vector<CString> Strings(const Array& array) {
  std::vector<CString> out;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) out.push_back(array[i]);
  return out;
}

std::vector<CString> Strings(const CStringList& list) {
  std::vector<CString> out;
  // GetNext moves pos on as it returns the element, which is why the loop has no step of its own.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(list.GetNext(pos));
  return out;
}

template <class Map>
std::vector<CString> KeysInOrder(const Map& map) {
  std::vector<CString> keys;
  CString key;
  // Taking the value type from the map lets one helper serve maps to CString and maps to void*.
  // The values are read and dropped.
  typename Map::BASE_VALUE value;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    map.GetNextAssoc(pos, key, value);
    keys.push_back(key);
  }
  return keys;
}

std::vector<CString> Texts(std::initializer_list<const char16_t*> texts) {
  return std::vector<CString>(texts.begin(), texts.end());
}

TEST(CArray, GrowsByTheFrameworkRule) {
  struct Case {
    // A presize above 0 calls SetSize before the adds; a growBy of -1 leaves the default rule in
    // force.
    INT_PTR presize;
    INT_PTR growBy;
    int adds;
    std::vector<INT_PTR> capacities;  // each distinct capacity, in order
  } cases[] = {
      {0, -1, 100, {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72, 81, 91, 102}},
      {0, 20, 70, {20, 40, 60, 80}},
      // A first SetSize allocates exactly; then growth is by max(4, size / 8).
      {10, -1, 8, {10, 14, 18}},
  };
  for (const Case& c : cases) {
    ProbeArray<int, int> array;
    std::vector<INT_PTR> seen;
    if (c.presize > 0) {
      array.SetSize(c.presize, c.growBy);
      seen.push_back(array.Capacity());
    } else if (c.growBy >= 0) {
      // SetSize(0, n) allocates nothing but records the grow-by, so the first Add allocates max(1,
      // 20) = 20.
      array.SetSize(0, c.growBy);
    }
    for (int i = 0; i < c.adds; ++i) {
      // Add returns the index of the new element, which is the size before the call.
      EXPECT_EQ(array.Add(i), c.presize + i);
      // Records a capacity only when it changes. In the first case 41 elements give a step of 41 /
      // 8 = 5, hence 46, while smaller sizes use the minimum step of 4.
      if (seen.empty() || seen.back() != array.Capacity()) seen.push_back(array.Capacity());
    }
    EXPECT_EQ(seen, c.capacities) << "grow-by " << c.growBy;
    EXPECT_EQ(array.GetAt(array.GetUpperBound()), c.adds - 1);
  }

  // Past 8192 elements each step adds the 1024 maximum.
  ProbeArray<BYTE, BYTE> large;
  for (int i = 0; i < 20000; ++i) large.Add(static_cast<BYTE>(i));
  // The capacity before the last step was 20967 - 1024 = 19943, too little for 20000 elements.
  EXPECT_EQ(large.Capacity(), 20967);
  large.FreeExtra();
  EXPECT_EQ(large.Capacity(), 20000);
  // Shrinking to a size above zero destroys elements but keeps the block; only size 0 releases it.
  large.SetSize(5);
  EXPECT_EQ(large.Capacity(), 20000);
  large.RemoveAll();
  EXPECT_EQ(large.Capacity(), 0);
  EXPECT_EQ(large.GetData(), nullptr);
}

TEST(CArray, EditsKeepOrderAndValues) {
  CStringArray array;
  for (const char16_t* text : {u"a", u"b", u"c", u"d"}) array.Add(text);
  array.InsertAt(1, u"x", 2);
  EXPECT_EQ(Strings(array), Texts({u"a", u"x", u"x", u"b", u"c", u"d"}));
  // Removes indexes 2 to 4, that is the second x, b and c.
  array.RemoveAt(2, 3);
  EXPECT_EQ(Strings(array), Texts({u"a", u"x", u"d"}));
  // Index 5 lies past the size of 3, so indexes 3 and 4 are filled with empty strings.
  array.SetAtGrow(5, u"f");
  EXPECT_EQ(Strings(array), Texts({u"a", u"x", u"d", u"", u"", u"f"}));
  EXPECT_EQ(array.GetUpperBound(), 5);

  // Elements of the array itself as arguments, across reallocation.
  for (int i = 0; i < 40; ++i) array.Add(array[0]);
  EXPECT_EQ(array[45], u"a");
  // The argument refers to index 5, whose content shifts to index 6 during the insertion. Both
  // places must end up with the old value.
  array.InsertAt(0, array[5]);
  EXPECT_EQ(array[0], u"f");
  EXPECT_EQ(array[6], u"f");

  CStringArray other;
  other.Add(u"p");
  other.Add(u"q");
  // The source size must be read before growing, or the list of two would be taken as four.
  EXPECT_EQ(other.Append(other), 2);
  EXPECT_EQ(Strings(other), Texts({u"p", u"q", u"p", u"q"}));
  // The copy of all four elements goes in after the first p, and the old q, p, q follow it.
  other.InsertAt(1, &other);
  EXPECT_EQ(Strings(other), Texts({u"p", u"p", u"q", u"p", u"q", u"q", u"p", u"q"}));
  array.Copy(other);
  EXPECT_EQ(Strings(array), Strings(other));
}

TEST(CArray, RejectsIndexesOutOfRange) {
  CDWordArray array;
  array.SetSize(3);
  EXPECT_EQ(array[2], 0u);
  // Framework exceptions are thrown as pointers, so the handler must call Delete. ADD_FAILURE is
  // reached only when the action returns normally.
  const auto expectInvalid = [](auto&& action) {
    try {
      action();
      ADD_FAILURE() << "no exception";
    } catch (CException* e) {
      EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
      e->Delete();
    }
  };
  expectInvalid([&] { array.GetAt(3); });
  expectInvalid([&] { array[-1] = 1; });
  // Index 2 is valid, but only 3 - 2 = 1 element remains there, so a count of 2 is refused.
  expectInvalid([&] { array.RemoveAt(2, 2); });
  expectInvalid([&] { array.SetSize(-1); });
  expectInvalid([&] { array.InsertAt(-1, 5); });
  // The failed calls must leave the size as it was, because the arguments are checked before any
  // change.
  EXPECT_EQ(array.GetSize(), 3);
}

TEST(CList, PositionsStayValidAcrossInsertAndRemove) {
  // Six elements with a block size of 3 make the nodes span more than one block.
  CStringList list(3);
  const POSITION b = list.AddTail(u"b");
  const POSITION a = list.AddHead(u"a");
  const POSITION d = list.AddTail(u"d");
  const POSITION c = list.InsertAfter(b, u"c");
  list.InsertBefore(a, u"start");
  const POSITION e = list.InsertAfter(nullptr, u"e");
  EXPECT_EQ(Strings(list), Texts({u"start", u"a", u"b", u"c", u"d", u"e"}));

  // Unlinks a middle node and then the head; the positions b, d and e must still name their own
  // nodes.
  list.RemoveAt(c);
  EXPECT_EQ(list.RemoveHead(), u"start");
  EXPECT_EQ(list.GetAt(b), u"b");
  EXPECT_EQ(list.GetAt(d), u"d");
  list.SetAt(e, u"E");
  EXPECT_EQ(Strings(list), Texts({u"a", u"b", u"d", u"E"}));

  POSITION pos = list.GetTailPosition();
  EXPECT_EQ(list.GetPrev(pos), u"E");
  // GetPrev returned the element at the old position and left pos on the node before it.
  EXPECT_EQ(pos, d);
  EXPECT_EQ(list.Find(u"d"), d);
  // The search begins after the given node, so the only a in the list is not found.
  EXPECT_EQ(list.Find(u"a", a), nullptr);
  EXPECT_EQ(list.FindIndex(1), b);
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);

  // Four elements become eight and then sixteen, each time with the original order repeated.
  list.AddTail(&list);
  list.AddHead(&list);
  EXPECT_EQ(list.GetCount(), 16);
  EXPECT_EQ(list.GetHead(), u"a");
  EXPECT_EQ(list.GetTail(), u"E");
  // Index 3 holds the first E and is itself skipped, so the next match is the E ending the second
  // group of four, at index 7.
  EXPECT_EQ(list.Find(u"E", list.FindIndex(3)), list.FindIndex(7));

  while (!list.IsEmpty()) list.RemoveTail();
  try {
    list.GetHead();
    ADD_FAILURE() << "no exception";
  } catch (CInvalidArgException* e) {
    e->Delete();
  }
  // An emptied list starts afresh.
  list.AddTail(u"again");
  EXPECT_EQ(Strings(list), Texts({u"again"}));
}

TEST(CMap, IteratesInTheFrameworkOrder) {
  // Expected orders worked out from the framework's hash (h * 33 + unit),
  // bucket = hash % table size, newest entry first within a bucket.
  EXPECT_EQ(HashKey(u"alpha"), 119041030u);
  EXPECT_EQ(HashKey(static_cast<LPCTSTR>(u"epsilon")), 1817718394u);
  EXPECT_EQ(HashKey(CString(u"theta")), 141418198u);
  const std::vector<CString> keys =
      Texts({u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"zeta", u"eta", u"theta", u"iota", u"kappa"});

  CMapStringToString map;
  EXPECT_EQ(map.GetHashTableSize(), 17u);
  for (const CString& key : keys) map.SetAt(key, key + u"!");
  // alpha gives 119041030 % 17 = 9 and theta 141418198 % 17 = 9. They share a bucket, so theta,
  // added later, comes first; epsilon, in bucket 7, precedes both.
  EXPECT_EQ(KeysInOrder(map),
            Texts({u"gamma", u"beta", u"delta", u"iota", u"kappa", u"epsilon", u"theta", u"alpha", u"zeta", u"eta"}));
  CString value;
  EXPECT_TRUE(map.Lookup(u"theta", value));
  EXPECT_EQ(value, u"theta!");
  EXPECT_FALSE(map.Lookup(u"omega", value));

  CMapStringToPtr small;
  // With 7 buckets the same hashes fall elsewhere: epsilon in 2, alpha in 3 and theta in 5.
  small.InitHashTable(7);
  for (const CString& key : keys) small[key] = nullptr;
  EXPECT_EQ(KeysInOrder(small),
            Texts({u"zeta", u"iota", u"epsilon", u"eta", u"beta", u"alpha", u"kappa", u"delta", u"gamma", u"theta"}));
  // Resizing a filled table keeps every entry.
  small.InitHashTable(17);
  EXPECT_EQ(small.GetCount(), 10);
  EXPECT_EQ(KeysInOrder(small).size(), 10u);

  // Integer keys hash to key >> 4.
  CMapWordToPtr words;
  std::vector<WORD> wordOrder;
  // With 17 buckets, 5, 3 and 272 fall in bucket 0 (272 >> 4 = 17, 17 % 17 = 0), and newest first
  // gives 272, 3, 5. 0x1234 gives 291 % 17 = 2 and comes last.
  for (WORD key : {5, 20, 3, 300, 16, 290, 272, 0x1234, 31}) words.SetAt(key, nullptr);
  WORD key;
  void* pointer;
  for (POSITION pos = words.GetStartPosition(); pos != nullptr;) {
    words.GetNextAssoc(pos, key, pointer);
    wordOrder.push_back(key);
  }
  EXPECT_EQ(wordOrder, (std::vector<WORD>{272, 3, 5, 31, 290, 16, 300, 20, 0x1234}));
}

TEST(CMap, RemovesWhileIteratingAndFreesWhenEmpty) {
  CMap<int, int, CString, const CString&> map;
  for (int i = 0; i < 100; ++i) map[i * 7] = CString(u"v");
  // operator[] returns a reference to the stored value, so the append changes the entry in place.
  map[14] += u"w";
  EXPECT_EQ(map.GetCount(), 100);
  CString value;
  ASSERT_TRUE(map.Lookup(14, value));
  EXPECT_EQ(value, u"vw");

  int removed = 0;
  int key;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    map.GetNextAssoc(pos, key, value);
    // GetNextAssoc has already moved pos past this entry, so removing it must not disturb the
    // walk. The keys are i * 7, even for even i, hence 50 removals.
    if (key % 2 == 0) removed += map.RemoveKey(key);
  }
  EXPECT_EQ(removed, 50);
  EXPECT_EQ(map.GetCount(), 50);
  EXPECT_FALSE(map.RemoveKey(14));

  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    map.GetNextAssoc(pos, key, value);
    map.RemoveKey(key);
  }
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  // An emptied map must accept a new table size and keep it once the next entry is added.
  map.InitHashTable(31, FALSE);
  map[3] = u"again";
  EXPECT_EQ(map.GetHashTableSize(), 31u);
  EXPECT_EQ(map.GetCount(), 1);
}

struct Item {
  int id;
};

// The views store void* but hand back Item*, so fields can be reached without a cast at the call.
// The items live on the stack and are never owned by the collections.
TEST(CTypedPtr, CollectionsCastAtTheBoundary) {
  Item items[3] = {{1}, {2}, {3}};

  CTypedPtrArray<CPtrArray, Item*> array;
  array.Add(&items[0]);
  array.Add(&items[2]);
  array.InsertAt(1, &items[1]);
  array[0]->id = 10;
  EXPECT_EQ(array.GetAt(1)->id, 2);
  EXPECT_EQ(items[0].id, 10);

  CTypedPtrList<CPtrList, Item*> list;
  list.AddTail(&items[1]);
  list.AddHead(&items[2]);
  POSITION pos = list.GetHeadPosition();
  EXPECT_EQ(list.GetNext(pos)->id, 3);
  EXPECT_EQ(list.GetNext(pos)->id, 2);
  // After the last element GetNext leaves a null position.
  EXPECT_EQ(pos, nullptr);

  CTypedPtrMap<CMapStringToPtr, CString, Item*> byName;
  byName.SetAt(u"first", &items[0]);
  byName[u"third"] = &items[2];
  Item* found = nullptr;
  EXPECT_TRUE(byName.Lookup(u"third", found));
  EXPECT_EQ(found, &items[2]);
  CString name;
  // The order of the two entries is not assumed; each name is matched with its own pointer.
  for (POSITION p = byName.GetStartPosition(); p != nullptr;) {
    byName.GetNextAssoc(p, name, found);
    EXPECT_EQ(found, name == u"first" ? &items[0] : &items[2]);
  }

  CTypedPtrMap<CMapPtrToPtr, Item*, Item*> links;
  links.SetAt(&items[0], &items[1]);
  EXPECT_TRUE(links.Lookup(&items[0], found));
  EXPECT_EQ(found, &items[1]);
  EXPECT_TRUE(links.RemoveKey(&items[0]));
  EXPECT_FALSE(links.Lookup(&items[0], found));
}

}  // namespace
