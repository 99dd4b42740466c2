// The running program's C++ source beside its terminal: the very file it
// was built from, highlighted with line numbers at build time (source.mjs),
// and the console library's public headers it includes, one click away.

const byId = id => document.getElementById(id);

let shown = 0;  // the newest request; an older one that answers later gives way

async function fetched(file) {
  const response = await fetch(`source/${file}.json`);
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  return response.json();
}

// A link to `href` that opens it in the view instead.
function link(text, href, open) {
  const a = document.createElement('a');
  a.textContent = text;
  a.href = href;
  a.addEventListener('click', event => {
    event.preventDefault();
    open();
  });
  return a;
}

// Shows `file` (its view is source/FILE.json); `back` is the program's own
// file ({ name, file }) when `file` is one of its headers.
async function showFile(file, back = null) {
  const mine = ++shown;
  const code = byId('source-code');
  const links = byId('source-links');
  let view;
  try {
    view = await fetched(file);
  } catch (error) {
    if (mine !== shown) return;
    byId('source-name').textContent = file;
    links.replaceChildren(`The source could not be loaded: ${error.message}`);
    code.replaceChildren();
    return;
  }
  if (mine !== shown) return;
  byId('source-name').textContent = view.name;
  const plain = document.createElement('a');
  plain.href = `source/${file}`;
  plain.textContent = `${view.name.split('/').pop()} as plain text`;
  links.replaceChildren(plain);
  if (back) {
    links.append(' · ', link(`Back to ${back.name}`, `source/${back.file}`, () => showFile(back.file)));
  } else if (view.headers.length > 0) {
    links.append(view.headers.length > 1 ? ' · It includes the console library’s headers '
      : ' · It includes the console library’s header ');
    view.headers.forEach((header, i) => {
      if (i > 0) links.append(i === view.headers.length - 1 ? ' and ' : ', ');
      links.append(link(header, `source/${header}`, () => showFile(header, { name: view.name, file })));
    });
    links.append('.');
  }
  // The markup is the build's own, made from the file by highlight.js.
  code.innerHTML = view.html;
  code.parentElement.scrollTop = 0;
}

// The source of program `name` (its file is source/NAME.cpp).
export function showSource(name) {
  return showFile(`${name}.cpp`);
}
