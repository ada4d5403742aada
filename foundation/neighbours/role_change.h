// The changes to a page's text that a site's administrator can keep the
// users of a role from making.
#pragma once

enum class RoleChange {
  kFonts,           // font faces and sizes
  kColor,           // text colour
  kDecoration,      // bold, italic, underline and their kin
  kStyleClasses,    // the style sheet's classes
  kHtmlStyles,      // headings and the other standard paragraph formats
  kElements,        // every element but a line break, and paragraph formats, alignment, lists and indents
  kCodeDeletion,    // deleting scripts, comments, server code and embedded objects
  kMultipleSpaces,  // a space typed beside another
};
