/*
 * Exercises a pool that keeps one counted string per text, the hash of such strings and the
 * archiving of a list of them. Smart pointers hold the references, so the reference count and the
 * pool's size show together whether a text is shared. The list test writes through one pool and
 * reads back through another.
 */
#include "foundation/strings/counted_string.h"

#include <gtest/gtest.h>

#include "platform/base/objects/archive.h"
#include "platform/base/objects/byte_stream.h"

namespace {

TEST(CountedStringTest, InterningSharesOneStringUntilTheLastRelease) {
  CountedStringPool pool;
  CountedStringPtr first, second;
  bool inserted = false;
  pool.Intern(first, u"index.htm", &inserted);
  EXPECT_TRUE(inserted);
  pool.Intern(second, u"index.htm", &inserted);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->RefCount(), 2);
  EXPECT_EQ(pool.Size(), 1u);

  // Giving back one of the two references leaves the string in the pool; the release of the second
  // takes it out.
  first.Release();
  EXPECT_EQ(pool.Size(), 1u);
  EXPECT_EQ(second->RefCount(), 1);
  second.Release();
  EXPECT_EQ(pool.Size(), 0u);

  // A new string of the same text is a fresh insertion.
  pool.Intern(first, u"index.htm", &inserted);
  EXPECT_TRUE(inserted);
}

TEST(CountedStringTest, HashIsTimes33PlusCharacter) {
  CountedStringPool pool;
  CountedStringPtr empty, a, ab;
  pool.Intern(empty, u"");
  pool.Intern(a, u"a");
  pool.Intern(ab, u"ab");
  EXPECT_EQ(HashCountedString(empty), 0u);
  EXPECT_EQ(HashCountedString(a), 97u);
  // The hash of "a" (97) times 33 plus 98 for "b" gives 3299.
  EXPECT_EQ(HashCountedString(ab), 97u * 33 + 98);
  // The hash's own reference is given back.
  EXPECT_EQ(a->RefCount(), 1);
}

TEST(CountedStringTest, ListSerializesThroughAnArchive) {
  CountedStringPool pool;
  CountedStringList list(&pool);
  for (const char16_t* name : {u"a.htm", u"images/b\u00e9.gif", u"a.htm"}) {
    CountedStringPtr s;
    pool.Intern(s, name);
    list.Strings().push_back(s);
  }
  pl::MemoryByteStream file;
  {
    // The inner scope destroys the storing archive before the stream is rewound, so that nothing
    // it buffers is still unwritten when loading starts.
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
  }
  file.Seek(0, pl::ByteStream::begin);
  CountedStringPool otherPool;
  CountedStringList loaded(&otherPool);
  {
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
  }
  ASSERT_EQ(loaded.Strings().size(), 3u);
  EXPECT_EQ(loaded.Strings()[1]->Text(), u"images/b\u00e9.gif");
  // Compares pointers: equal texts become one string again on loading, so three entries leave two
  // strings in the pool.
  EXPECT_EQ(loaded.Strings()[0], loaded.Strings()[2]);
  EXPECT_EQ(loaded.Strings()[0]->Pool(), &otherPool);
  EXPECT_EQ(otherPool.Size(), 2u);
}

}  // namespace
