// What the template region commands share: a region of the given kind over
// the page's selection, named after the first free number of its stem.
function freeName(dom, stem) {
  var markup = dom.documentElement.outerHTML;
  for (var n = 1; ; ++n) {
    if (markup.indexOf('name="' + stem + n + '"') < 0) return stem + n;
  }
}

function markRegion(dom, kind, stem) {
  if (dom == null) return;
  var selection = dom.getSelection();
  dom.createTemplateRegion(selection[0], selection[1], kind, freeName(dom, stem));
}
