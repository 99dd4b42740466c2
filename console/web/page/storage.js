// The programs' working folder, kept in the browser's IndexedDB so that it
// outlives the page: clients.txt, currency1.txt, currency2.txt and whatever
// else a program writes. One record a file: { name, data, modified }.
//
// Every tab of the site shares the store, so each writes only what changed:
// a file it wrote, or a file it removed, and a removal only of the file as
// that tab found it. Where the browser keeps no storage for the page, the
// files live in memory until the page is left.

const database = 'console-suite';
const store = 'files';

// Tells the site's other tabs that the store changed.
const changes = typeof BroadcastChannel === 'function' ? new BroadcastChannel('console-suite-files') : null;
export function onchange(listener) {
  changes?.addEventListener('message', () => listener());
}

let memory = null;  // the files, where the browser has no storage for them
export let unavailable = null;  // why it has none

function opened() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(database, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(store, { keyPath: 'name' });
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// The database, once; where it cannot be opened, the files in memory.
let ready = null;
function available() {
  ready ??= (async () => {
    try {
      if (typeof indexedDB === 'undefined' || indexedDB === null) throw new Error('no IndexedDB');
      (await opened()).close();
    } catch (error) {
      unavailable = error;
      memory = new Map();
    }
  })();
  return ready;
}

// Whether the files outlive the page.
export async function persistent() {
  await available();
  return unavailable === null;
}

// Runs `work` on the store in one transaction and resolves once the
// transaction has reached the disk; a failure rejects, and changes nothing.
async function transaction(mode, work) {
  await available();
  if (memory) return work(memoryStore());
  const db = await opened();
  try {
    const t = db.transaction(store, mode, { durability: 'strict' });
    const result = work(t.objectStore(store));
    await new Promise((resolve, reject) => {
      t.oncomplete = resolve;
      t.onerror = t.onabort = () => reject(t.error);
    });
    return result;
  } finally {
    db.close();
  }
}

// The few calls of an object store used here, over the files in memory;
// each request's result is there at once.
function memoryStore() {
  const done = result => ({ result, set onsuccess(callback) { callback(); } });
  return {
    getAll: () => done([...memory.values()].map(record => ({ ...record }))),
    get: name => done(memory.has(name) ? { ...memory.get(name) } : undefined),
    put: record => done(memory.set(record.name, { ...record })),
    delete: name => done(memory.delete(name)),
  };
}

async function changed(mode, work) {
  const result = await transaction(mode, work);
  changes?.postMessage('changed');
  return result;
}

// Every file, sorted by name.
export async function all() {
  const request = await transaction('readonly', files => files.getAll());
  return request.result.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

// The file `name` as the store holds it, or undefined.
export async function get(name) {
  const request = await transaction('readonly', files => files.get(name));
  return request.result;
}

export function put(name, data) {
  return changed('readwrite', files => files.put({ name, data, modified: Date.now() }));
}

export function remove(name) {
  return changed('readwrite', files => files.delete(name));
}

// A program's changes, in one transaction: the files it wrote, and those it
// removed, each removed only if the store still holds the one it started
// from (another tab may have saved a newer one since).
export function apply({ writes, removals }) {
  if (writes.length === 0 && removals.length === 0) return Promise.resolve();
  return changed('readwrite', files => {
    for (const record of writes) if (validName(record.name)) files.put(record);
    for (const { name, modified } of removals) {
      const request = files.get(name);
      request.onsuccess = () => {
        if (request.result?.modified === modified) files.delete(name);
      };
    }
  });
}

// A file's name: one plain name in the folder.
export function validName(name) {
  return typeof name === 'string' && /^[^/\\\0]+$/.test(name) && name !== '.' && name !== '..';
}
