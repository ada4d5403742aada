// The objects a run owns and destroys: what style computation, layout, the
// script layer and the selection attach to a run. Their owners derive the
// real records from these bases.
#pragma once

class StyleRunData {
 public:
  virtual ~StyleRunData() = default;
};

class ViewCache {
 public:
  virtual ~ViewCache() = default;
};

class JSRunData {
 public:
  virtual ~JSRunData() = default;
};

class SelectionRunData {
 public:
  virtual ~SelectionRunData() = default;
};
