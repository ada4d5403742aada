// NameIdMap: a chained hash map from names to ids with a fixed bucket count,
// comparing exactly or ignoring case. It does not own the names it holds.
#pragma once

#include <vector>

class NameIdMap {
 public:
  NameIdMap(int buckets, bool ignoreCase);

  // The bucket count for a table of that many names: the first of a list of
  // primes greater than 1.2 times the count.
  static int BucketsFor(int names);

  // 0 when the name is absent.
  int Find(const char16_t* name) const;
  // The name must stay valid while the map holds it.
  void Add(const char16_t* name, int id);
  void Clear();
  bool IgnoresCase() const { return ignoreCase_; }

  // Lower-cases the way the maps hash and compare.
  static char16_t Fold(char16_t ch);

 private:
  struct Node {
    const char16_t* name;
    int id;
    int next;  // index in nodes_, -1 at the end of a chain
  };
  unsigned Hash(const char16_t* name) const;
  bool Same(const char16_t* a, const char16_t* b) const;

  bool ignoreCase_;
  std::vector<int> heads_;
  std::vector<Node> nodes_;
};
