// Puts a CommonJS module of an installed npm package, with every module it
// requires (its own files and the packages under node_modules), into one
// plain script for the browser page. zmodem.js ships its sources this way;
// its prebuilt browser file is an older build that logs every piece of a
// transfer to the console.
//
// Usage: node page-bundle.mjs ENTRY.js OUT.js
import fs from 'node:fs';
import path from 'node:path';

const [entry, out] = process.argv.slice(2);
if (!entry || !out) {
  console.error('usage: node page-bundle.mjs ENTRY.js OUT.js');
  process.exit(2);
}

function fileOf(candidate) {
  for (const name of [candidate, `${candidate}.js`, path.join(candidate, 'index.js')]) {
    if (fs.existsSync(name) && fs.statSync(name).isFile()) return name;
  }
  return null;
}

// The file a require() in `from` names: a path of the package's own, or a
// package in the nearest node_modules above it.
function resolve(from, request) {
  if (request.startsWith('./') || request.startsWith('../')) {
    const file = fileOf(path.resolve(path.dirname(from), request));
    if (file) return file;
  } else {
    for (let dir = path.dirname(from); ; dir = path.dirname(dir)) {
      const pkg = path.join(dir, 'node_modules', request);
      const manifest = path.join(pkg, 'package.json');
      if (fs.existsSync(manifest)) {
        const file = fileOf(path.join(pkg, JSON.parse(fs.readFileSync(manifest, 'utf8')).main || 'index.js'));
        if (file) return file;
        break;
      }
      if (dir === path.dirname(dir)) break;
    }
  }
  throw new Error(`${from}: cannot find "${request}"`);
}

const ids = new Map();
const modules = [];

function add(file) {
  if (ids.has(file)) return ids.get(file);
  const id = modules.length;
  ids.set(file, id);
  modules.push(null);
  const code = fs.readFileSync(file, 'utf8');
  const requires = {};
  for (const [, request] of code.matchAll(/\brequire\(\s*["']([^"']+)["']\s*\)/g)) {
    requires[request] = add(resolve(file, request));
  }
  modules[id] = `// ${path.relative(path.dirname(path.resolve(entry)), file)}\n` +
    `[function (require, module, exports) {\n${code}\n}, ${JSON.stringify(requires)}]`;
  return id;
}

add(path.resolve(entry));
const bundle = `(function () {
const modules = [
${modules.join(',\n')}
];
const loaded = [];
function load(id) {
  if (!loaded[id]) {
    const module = { exports: {} };
    loaded[id] = module;
    const [body, requires] = modules[id];
    body((name) => load(requires[name]), module, module.exports);
  }
  return loaded[id].exports;
}
load(0);
})();
`;
fs.writeFileSync(out, bundle);
