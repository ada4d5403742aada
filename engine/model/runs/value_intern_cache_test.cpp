#include "engine/model/runs/value_intern_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::u16string Numbered(int i) {
  std::u16string text(1, static_cast<char16_t>(u'a' + i % 26));
  for (char c : std::to_string(i)) text.push_back(static_cast<char16_t>(c));
  return text;
}

// The cache hands out the pool's own ids with the caller's reference, keeps
// one of its own while it names an id, and gives that back when a slot is
// taken over or the cache is cleared.
TEST(ValueInternCacheTest, HandsOutPoolIdsAndHoldsOneReferenceWhileNamingThem) {
  ValuePool pool(9, 4);
  {
    ValueInternCache cache(pool);
    const int a = cache.Intern(u"class=\"");
    EXPECT_EQ(std::u16string_view(pool.TextOf(a, u"")), u"class=\"");
    EXPECT_EQ(pool.RefCountOf(a), 2);
    EXPECT_EQ(cache.Intern(u"class=\""), a);
    EXPECT_EQ(pool.Intern(u"class=\""), a);
    EXPECT_EQ(pool.RefCountOf(a), 4);
    for (int i = 0; i < 3; ++i) pool.ReleaseId(a);
    EXPECT_EQ(pool.RefCountOf(a), 1);  // the cache's own
    cache.Clear();
    EXPECT_EQ(pool.TextOf(a, nullptr), nullptr);

    // Texts of every slot, many more than the cache holds: each id is right
    // and, once the callers let go, only the slots still naming an id keep it.
    std::vector<int> ids;
    for (int i = 0; i < 2000; ++i) ids.push_back(cache.Intern(Numbered(i)));
    for (int i = 0; i < 2000; ++i) {
      EXPECT_EQ(std::u16string_view(pool.TextOf(ids[i], u"")), Numbered(i));
      pool.ReleaseId(ids[i]);
    }
    int alive = 0;
    for (int id : ids) alive += pool.TextOf(id, nullptr) != nullptr;
    EXPECT_GT(alive, 0);
    EXPECT_LE(alive, 256);
  }
  // The cache's references went with it.
  for (int i = 0; i < pool.UsedCount(); ++i) EXPECT_EQ(pool.RefCountOf((9 << 22) + i), 0);
}

// Long texts and texts holding a NUL are interned as the pool interns them.
TEST(ValueInternCacheTest, LongTextsAndTextsWithNulAreInternedAsThePoolDoes) {
  ValuePool pool(10, 4);
  ValueInternCache cache(pool);
  const std::u16string longText(200, u'x');
  const int id = cache.Intern(longText);
  EXPECT_EQ(pool.RefCountOf(id), 1);
  EXPECT_EQ(pool.Intern(longText.c_str()), id);
  const std::u16string withNul(u"ab\0cd", 5);
  const int cut = cache.Intern(withNul);
  EXPECT_EQ(std::u16string_view(pool.TextOf(cut, u"")), u"ab");
  EXPECT_EQ(cache.Intern(withNul), cut);
  EXPECT_EQ(pool.Intern(u"ab"), cut);
  EXPECT_EQ(cache.Intern(u""), pool.Intern(u""));
}

}  // namespace
