// The arrow pictures of a group's header, from the program's built-in
// pictures: loaded on the first header paint and held while the picture
// store lives, so painting a header loads nothing.
#pragma once

class StoredURLObject;

enum HeaderArrow {
  kArrowExpanded = 0,
  kArrowExpandedHot = 1,
  kArrowCollapsed = 2,
  kArrowCollapsedHot = 3,
};

// Null without a picture store or when the resources lack the picture.
StoredURLObject* GetHeaderArrowPicture(int arrow);
// Lets the pictures go; the program calls it before its picture store goes.
void ReleaseHeaderArrowPictures();
