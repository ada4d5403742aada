/*
 * Splices two texts into a string in one left-to-right pass. The stretches are sorted and checked
 * against the length before anything is built, so a refusal leaves the text untouched.
 */
#include "templates/files/template_replacement.h"

#include <string>
#include <utility>

namespace {

struct Stretch {
  int start;
  int end;
  const CString* text;
};

}  // namespace

bool ApplyTemplateReplacement(const TemplateReplacement& replacement, CString& text) {
  Stretch earlier{replacement.first, replacement.second, &replacement.firstText};
  Stretch later{replacement.third, replacement.fourth, &replacement.secondText};
  // The strict comparison keeps the argument order on a tie: "and " at 4-4 and "then " at 4-4 come
  // out as "and then ".
  if (later.start < earlier.start) std::swap(earlier, later);
  const int length = text.GetLength();
  for (const Stretch& stretch : {earlier, later}) {
    if (stretch.start < 0 || stretch.end < stretch.start || stretch.end > length) return false;
  }
  // Stretches that only touch pass, as 0-13 and 13-13 do.
  if (earlier.end > later.start) return false;
  const std::u16string_view source = text.View();
  std::u16string out;
  out.reserve(source.size() + earlier.text->View().size() + later.text->View().size());
  out.append(source.substr(0, static_cast<size_t>(earlier.start)));
  out.append(earlier.text->View());
  out.append(source.substr(static_cast<size_t>(earlier.end), static_cast<size_t>(later.start - earlier.end)));
  out.append(later.text->View());
  out.append(source.substr(static_cast<size_t>(later.end)));
  text = CString(out);
  return true;
}
