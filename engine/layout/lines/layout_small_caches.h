// Three records that remember the last answer of a lookup (table cells,
// data grids and floats use them); -1 means "none".
#pragma once

// Two values; the second is asked for by a non-zero `second`.
struct CachedIndexPair {
  int values[2] = {-1, -1};

  bool Get(int* out, int second) const {
    const int v = values[second ? 1 : 0];
    if (v == -1) return false;
    *out = v;
    return true;
  }
  void Set(int value, int second) { values[second ? 1 : 0] = value; }
};

// Two pointers valid for one key.
template <typename T>
struct CachedKeyedItem {
  int key = -1;
  T* items[2] = {nullptr, nullptr};

  bool Get(T** out, int forKey, int second) const {
    T* item = items[second ? 1 : 0];
    if (forKey != key || !item) return false;
    *out = item;
    return true;
  }
  void Set(T* item, int forKey, int second) {
    key = forKey;
    items[second ? 1 : 0] = item;
  }
};

// An index, and a pointer valid for one key.
template <typename T>
struct CachedIndexWithKey {
  int index = -1;
  T* pointer = nullptr;
  int key = -1;

  void Reset() {
    index = -1;
    pointer = nullptr;
    key = -1;
  }
  bool GetIndex(int* out) const {
    if (index == -1) return false;
    *out = index;
    return true;
  }
  bool GetPointer(T** out, int forKey) const {
    if (forKey != key || !pointer) return false;
    *out = pointer;
    return true;
  }
  void SetPointer(T* p, int forKey) {
    pointer = p;
    key = forKey;
  }
};
