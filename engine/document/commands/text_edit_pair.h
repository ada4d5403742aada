// Two replacements applied to one string in one go, the second placed in
// the text the first one left.
#pragma once

#include <string>

class TextEditPair {
 public:
  // A negative first start counts as 0; a negative second start means there
  // is no second replacement.
  TextEditPair(int firstStart, int firstEnd, std::u16string firstText, int secondStart, int secondEnd,
               std::u16string secondText);

  void Apply(std::u16string& text) const;

 private:
  int firstStart_;
  int firstEnd_;
  std::u16string firstText_;
  int secondStart_;
  int secondEnd_;
  std::u16string secondText_;
};
