// A picture source for layout tests: built-in pictures of chosen sizes and
// page pictures by address, each recording where it was drawn.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/layout/objects/layout_images.h"

// A picture that reports a fixed size and flags and notes its draws. Release only counts and never
// deletes, because the source's maps own the object; refs back at 0 means that the references were
// balanced.
class TestPicture : public CorvelURLObject {
 public:
  TestPicture(SIZE s, int f) : size(s), flags(f) {}
  void AddRef() override { ++refs; }
  int Release() override { return --refs; }
  using CorvelURLObject::Draw;
  using CorvelURLObject::GetSize;
  int GetSize(SIZE* out) override {
    *out = size;
    return 0;
  }
  int GetFlags() override { return flags; }
  BOOL Draw(CDC32*, const RECT& dst, const RECT& src, BOOL) override {
    // Stored as source first and destination second, the reverse of the parameter order.
    draws.push_back({src, dst});
    return FALSE;
  }

  SIZE size;
  int flags;
  int refs = 0;
  std::vector<std::pair<RECT, RECT>> draws;
};

// Installs itself as the global source for its own lifetime, so only one should live at a time.
class TestPictureSource : public LayoutImageSource {
 public:
  TestPictureSource() { SetLayoutImageSource(this); }
  ~TestPictureSource() override { SetLayoutImageSource(nullptr); }
  TestPicture* AddResource(int id, SIZE s, int flags = 0) {
    // Adding an id again destroys the earlier picture, and pointers to it with it.
    return (resources[id] = std::make_unique<TestPicture>(s, flags)).get();
  }
  TestPicture* AddPage(const CString& address, SIZE s, int flags = 0) {
    return (pages[address] = std::make_unique<TestPicture>(s, flags)).get();
  }
  CorvelURLObject* GetResourceImage(int id) override { return Take(resources, id); }
  CorvelURLObject* ResolveAndGet(const CString& address, const PageLocation&) override {
    // Noted before the lookup, so addresses without a picture are listed too.
    asked.push_back(address);
    return Take(pages, address);
  }

  std::map<int, std::unique_ptr<TestPicture>> resources;
  std::map<CString, std::unique_ptr<TestPicture>> pages;
  std::vector<CString> asked;

 private:
  template <class Key>
  static CorvelURLObject* Take(std::map<Key, std::unique_ptr<TestPicture>>& from, const Key& key) {
    auto it = from.find(key);
    if (it == from.end()) return nullptr;
    // The caller receives a counted reference and has to release it.
    it->second->AddRef();
    return it->second.get();
  }
};
