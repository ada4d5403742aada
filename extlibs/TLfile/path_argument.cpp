/*
 * Screens path arguments after conversion: 260 UTF-16 units pass, 261 are refused.
 */
#include "extlibs/TLfile/path_argument.h"

#include "extlibs/frame/extension_frame.h"

namespace tlfile {

bool PathArgument(JSContext* cx, QVValue value, std::u16string& path) {
  return extlib::WideArgument(cx, value, path) && path.size() <= kMaxPath;
}

}  // namespace tlfile
