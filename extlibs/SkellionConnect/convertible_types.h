// The file types the converter can print: the registry's classes that have
// a "printto" verb, with their extensions; built once and kept until the
// next conversion ends.
#pragma once

#include <string>

namespace skellion {

struct ConvertibleTypes {
  std::u16string extensions;  // "*.doc;*.txt;"
  std::u16string filter;      // "Description|*.doc;|*|...|"
};

const ConvertibleTypes& GetConvertibleTypes();
void DropConvertibleTypes();

// 0 when the path's extension is in the list, else -1.
int MatchConvertibleExtension(const std::u16string& path);

}  // namespace skellion
