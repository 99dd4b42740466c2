// The programs' working folder, kept in the browser's IndexedDB so that it
// outlives the page: clients.txt, currency1.txt, currency2.txt and whatever
// else a program writes. One record a file: { name, data, modified }.

const database = 'console-suite';
const store = 'files';

function opened() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(database, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(store, { keyPath: 'name' });
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// Runs `work` on the store in one transaction and resolves once the
// transaction has reached the disk; a failure rejects, and changes nothing.
async function transaction(mode, work) {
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

// Every file, sorted by name.
export async function all() {
  const request = await transaction('readonly', files => files.getAll());
  return request.result.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

export function put(name, data) {
  return transaction('readwrite', files => files.put({ name, data, modified: Date.now() }));
}

export function remove(name) {
  return transaction('readwrite', files => files.delete(name));
}

// The folder's files replace the whole store at once: a file the program
// renamed or removed goes from the store too.
export function replaceAll(records) {
  return transaction('readwrite', files => {
    files.clear();
    for (const record of records) files.put(record);
  });
}

// A file's name: one plain name in the folder.
export function validName(name) {
  return typeof name === 'string' && /^[^/\\\0]+$/.test(name) && name !== '.' && name !== '..';
}

// Copies the records into `folder` of an Emscripten file system.
export function writeInto(FS, folder, records) {
  FS.mkdirTree(folder);
  for (const { name, data, modified } of records) {
    if (!validName(name)) continue;
    const path = `${folder}/${name}`;
    FS.writeFile(path, data);
    FS.utime(path, modified, modified);
  }
}

// The regular files of `folder`, as records.
export function readFrom(FS, folder) {
  const records = [];
  for (const name of FS.readdir(folder)) {
    if (!validName(name)) continue;
    const path = `${folder}/${name}`;
    const stat = FS.stat(path);
    if (FS.isFile(stat.mode))
      records.push({ name, data: FS.readFile(path), modified: stat.mtime.getTime() });
  }
  return records;
}
