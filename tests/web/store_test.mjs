// The page's store glue (platform/web/page/store.js) against a stand-in for the page's file system and
// storage: the synchronous copy restores only a newer store of the save folder and drops its stale journal;
// saves coalesce; a flush answers once a save begun after it has ended; a full localStorage still saves.
// Usage: node store_test.mjs <source-dir>
import fs from 'node:fs';
import vm from 'node:vm';

const source = fs.readFileSync(`${process.argv[2]}/platform/web/page/store.js`, 'utf8');
let failures = 0;
function check(what, ok) {
  if (!ok) { console.log(`store.js: ${what}`); failures += 1; }
}

// A page with one file in its save folder (or none), the given localStorage, and syncfs calls held until
// the test lets them end.
function page({ file = null, fileTime = 0, copy = {}, storageThrows = false } = {}) {
  const files = new Map();
  if (file) files.set('/rebound/prefs.db', { bytes: Uint8Array.from(file), mtime: fileTime });
  files.set('/rebound/prefs.db-journal', { bytes: Uint8Array.from([9]), mtime: fileTime });
  const pending = [];
  const log = [];
  const FS = {
    mkdir() {}, mount() {},
    stat(p) { const f = files.get(p); if (!f) throw new Error('ENOENT'); return { mtime: new Date(f.mtime) }; },
    readFile(p) { const f = files.get(p); if (!f) throw new Error('ENOENT'); return f.bytes; },
    writeFile(p, bytes) { files.set(p, { bytes, mtime: 1e15 }); log.push(`write ${p}`); },
    unlink(p) { if (!files.delete(p)) throw new Error('ENOENT'); log.push(`unlink ${p}`); },
    syncfs(populate, done) { log.push(populate ? 'load' : 'save'); pending.push(done); },
  };
  const store = new Map(Object.entries(copy));
  const localStorage = {
    getItem(k) { if (storageThrows) throw new Error('denied'); return store.has(k) ? store.get(k) : null; },
    setItem(k, v) { if (storageThrows) throw new Error('QuotaExceededError'); store.set(k, String(v)); },
  };
  const Module = {};
  const context = {
    Module, FS, IDBFS: {}, localStorage, btoa: (s) => Buffer.from(s, 'latin1').toString('base64'),
    atob: (t) => Buffer.from(t, 'base64').toString('latin1'), addRunDependency() {}, removeRunDependency() {},
    console: { log: (m) => log.push(`log ${m}`), warn: (m) => log.push(`warn ${m}`) }, Date,
  };
  vm.createContext(context);
  vm.runInContext(`${source}\nthis.ReboundStore = ReboundStore;`, context);
  const end = () => {
    const done = pending.shift();
    if (done) done(); else check('no save was running to end', false);
  };
  return { files, log, store, end, pending, run: () => { Module.preRun[0](); end(); }, api: context.ReboundStore };
}
const b64 = (bytes) => Buffer.from(bytes).toString('base64');

{  // a newer copy replaces the file and its journal goes; the restored store is saved
  const p = page({ file: [1, 2], fileTime: 1000,
    copy: { 'rebound.store.file': b64([3, 4]), 'rebound.store.time': '2000', 'rebound.store.name': '/rebound/prefs.db' } });
  p.run();
  check('a newer copy is not restored', Array.from(p.files.get('/rebound/prefs.db').bytes).join() === '3,4');
  check('the stale journal stays beside the restored store', !p.files.has('/rebound/prefs.db-journal'));
  check('the restored store is not saved', p.log.includes('save'));
}
{  // an older copy, one of another folder, or one that holds what the file holds, changes nothing
  const cases = [
    { what: 'an older copy', time: '500', name: '/rebound/prefs.db', bytes: [3, 4] },
    { what: 'a copy of a file outside the save folder', time: '2000', name: '/elsewhere/prefs.db', bytes: [3, 4] },
    { what: 'a copy the same as the file', time: '2000', name: '/rebound/prefs.db', bytes: [1, 2] },
  ];
  for (const c of cases) {
    const p = page({ file: [1, 2], fileTime: 1000,
      copy: { 'rebound.store.file': b64(c.bytes), 'rebound.store.time': c.time, 'rebound.store.name': c.name } });
    p.run();
    check(`${c.what} was written over the store`, !p.log.some((l) => l.startsWith('write')));
    check(`${c.what} took the journal`, p.files.has('/rebound/prefs.db-journal'));
  }
}
{  // no file at all: the copy is the store
  const p = page({ copy: { 'rebound.store.file': b64([5]), 'rebound.store.time': '1', 'rebound.store.name': '/rebound/prefs.db' } });
  p.run();
  check('a copy with no file beside it is not restored', p.files.has('/rebound/prefs.db'));
}
{  // commits during a save coalesce into one more; a flush waits for a save begun after it asked
  const p = page({ file: [1], fileTime: 1 });
  p.run();
  p.api.committed('/rebound/prefs.db');
  check('a commit is not copied at once', p.store.get('rebound.store.file') === b64([1]));
  p.api.committed('/rebound/prefs.db');
  p.api.committed('/rebound/prefs.db');
  check('commits during a save did not coalesce', p.pending.length === 1);
  p.end();  // the first save ends; the one the later commits asked for begins
  check('no second save followed the commits made during the first', p.pending.length === 1);
  p.end();
  check('a save was left running', p.pending.length === 0);
  let flushed = false;
  p.api.committed('/rebound/prefs.db');
  p.api.flush(() => { flushed = true; });
  p.end();
  check('the flush answered with a save that began before it asked', !flushed);
  p.end();
  check('the flush did not answer once its save ended', flushed);
}
{  // localStorage full or off: no copy, and IndexedDB still gets the commit
  const p = page({ file: [1], fileTime: 1, storageThrows: true });
  p.run();
  p.api.committed('/rebound/prefs.db');
  check('a refused copy stopped the save', p.pending.length === 1);
  check('a refused copy was not said', p.log.some((l) => l.startsWith('warn rebound: no synchronous copy')));
}

if (failures) process.exit(1);
console.log('store.js checks passed');
