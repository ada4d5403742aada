#include "platform/gdi/font_database_warm_up.h"

#include <QFontDatabase>

namespace gdi {

// Listing the families sets the whole database up.
FontDatabaseWarmUp::FontDatabaseWarmUp() : thread_([] { (void)QFontDatabase::families(); }) {}

FontDatabaseWarmUp::~FontDatabaseWarmUp() { thread_.join(); }

}  // namespace gdi
