// Text the user typed, written so that the markup around it keeps its
// meaning: in element content and in a quoted attribute value alike.
function markupText(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}
