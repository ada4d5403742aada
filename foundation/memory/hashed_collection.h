// HashedCollection: an open-addressing hash set or map of pointer-sized keys;
// key 0 marks an empty slot, so a map keeps key 0 apart. ADTCollection wraps
// it with virtual key operations (hash, compare, copy, free) for keys that
// are not plain values.
#pragma once

#include <cstdint>

class ADTCollection;

class HashedCollection {
 public:
  using Key = std::uintptr_t;
  using Value = std::uintptr_t;

  enum Kind : std::uint8_t { kSet = 0, kMap = 1 };
  explicit HashedCollection(Kind kind) : pairs_(kind) {}
  ~HashedCollection() { Release(); }
  HashedCollection(const HashedCollection&) = delete;
  HashedCollection& operator=(const HashedCollection&) = delete;

  // The key's slot, or null when the key is absent and the table has no
  // place for it; found tells whether the slot holds the key.
  Key* Find(Key key, bool* found) const;
  // The key's slot, the key inserted (with value 0) when absent. Key 0 has no
  // slot: it is marked present and null is returned.
  Key* Insert(Key key);
  void SetValue(Key key, Value value);
  // The output is untouched when the key is absent.
  bool Lookup(Key key, Value* value) const;
  Value GetOr(Key key, Value fallback) const;
  // For keys that are present; 0 otherwise.
  Value Get(Key key) const { return GetOr(key, 0); }
  bool Contains(Key key) const;
  void Remove(Key key);
  // Iteration from cursor 0: the zero key first (maps), then the slots in
  // slot order, which changes on every resize.
  bool Next(int& cursor, Key* key, Value* value) const;
  void Clear();
  // Frees the slots only.
  void Release();

  int GetCount() const { return static_cast<int>(count_); }
  int Capacity() const { return static_cast<int>(capacity_); }

 protected:
  std::uint8_t hooked_ = 0;

 private:
  int Stride() const { return pairs_ ? 2 : 1; }
  std::uint32_t HashOf(Key key) const;
  std::uint32_t HomeIndex(Key key) const;
  bool SameKey(Key stored, Key key) const;
  Key* Probe(Key* slots, std::uint32_t capacity, Key key, bool* found) const;
  void Resize(std::uint32_t capacity);
  ADTCollection* Hooks() const;

  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
  Key* slots_ = nullptr;
  std::uint8_t pairs_;
  std::uint8_t hasZeroKey_ = 0;
  Value zeroValue_ = 0;
};

class ADTCollection : public HashedCollection {
 public:
  explicit ADTCollection(Kind kind) : HashedCollection(kind) { hooked_ = 1; }
  virtual ~ADTCollection() { Release(); }

  virtual std::uint32_t HashKey(Key key) const = 0;
  virtual bool KeysEqual(Key stored, Key key) const = 0;
  // The key to store when a key is inserted.
  virtual Key CopyKey(Key key) = 0;
  // Called when a stored key is removed or the table is destroyed.
  virtual void FreeKey(Key stored) = 0;
};
