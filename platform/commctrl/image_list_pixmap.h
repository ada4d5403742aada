// One cell of an image list as a toolkit picture, for the controls that
// show image lists' pictures through the toolkit.
#pragma once

#include <QPixmap>

#include "platform/image/image_list.h"

namespace pl {

// The cell with its transparent parts; an empty picture for an index the
// list does not hold.
QPixmap ImageListPixmap(HIMAGELIST list, int index);

}  // namespace pl
