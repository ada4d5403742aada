// The first of stem1, stem2, ... that no element of the page carries yet
// in the attribute, so that form fields and layers can be told apart.
function firstFreeName(tag, attribute, stem) {
  var taken = {};
  var elements = tl.getDocumentDOM().getElementsByTagName(tag);
  for (var i = 0; i < elements.length; ++i) taken[String(elements[i].getAttribute(attribute)).toLowerCase()] = true;
  var n = 1;
  while (taken[(stem + n).toLowerCase()]) ++n;
  return stem + n;
}
