// The files a piece of CSS (a style sheet, a STYLE element, a style
// attribute) names: the sheets it imports and the pictures its url()
// values draw, as written, in their order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CssReferences {
  std::vector<std::u16string> imports;
  std::vector<std::u16string> pictures;
};

// Comments are skipped; an @import's url() or string is an import, every
// other url() a picture.
CssReferences FindCssReferences(std::u16string_view css);
