// The save folder in the browser (linked with --pre-js). The folder is mounted on IndexedDB, read back before
// the game starts, and saved after every commit of the store, coalesced, and when the page is hidden or left.
// Saving to IndexedDB takes a while and a reload in between would lose the commit, so every commit is also
// copied at once into localStorage, which writes synchronously; at start the copy wins when it is newer.
var ReboundStore = (function () {
  var FOLDER = '/rebound';
  var COPY = 'rebound.store.file';
  var COPY_TIME = 'rebound.store.time';
  var COPY_NAME = 'rebound.store.name';
  var saving = false;
  var again = false;
  var waiting = [];  // flush callbacks, called once a save begun after they asked has ended

  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(s);
  }

  function fromBase64(text) {
    var s = atob(text);
    var bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  function mtime(path) {
    try { return FS.stat(path).mtime.getTime(); } catch (e) { return -1; }
  }

  // The copy is newer than what IndexedDB gave back: it replaces the file, and a journal beside the older
  // file (which would be rolled back into the copy) goes.
  function restoreCopy() {
    var text, time, name;
    try {
      text = localStorage.getItem(COPY);
      time = Number(localStorage.getItem(COPY_TIME));
      name = localStorage.getItem(COPY_NAME);
    } catch (e) { return; }
    if (!text || !name || name.indexOf(FOLDER + '/') !== 0) return;
    var saved = mtime(name);
    if (saved >= time) return;
    try {
      if (saved >= 0 && toBase64(FS.readFile(name)) === text) return;  // IndexedDB has it too
      FS.writeFile(name, fromBase64(text));
      try { FS.unlink(name + '-journal'); } catch (e) { /* none */ }
      console.log('rebound: the store was restored from its synchronous copy (' +
                  (saved < 0 ? 'IndexedDB had none' : 'IndexedDB had an older one') + ')');
      save();
    } catch (e) {
      console.warn('rebound: the synchronous copy of the store cannot be restored: ' + e);
    }
  }

  function save() {
    if (saving) { again = true; return; }
    saving = true;
    var done = waiting;
    waiting = [];
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn('rebound: the save folder could not be written to IndexedDB: ' + err);
      if (again) { again = false; save(); }
      done.forEach(function (f) { f(); });
    });
  }

  // `then` runs once everything written so far is in IndexedDB (or could not be put there).
  function flush(then) {
    if (typeof FS === 'undefined' || !FS.syncfs) { then(); return; }
    waiting.push(then);
    if (saving) again = true; else save();
  }

  function committed(path) {
    try {
      var bytes = FS.readFile(path);
      localStorage.setItem(COPY, toBase64(bytes));
      localStorage.setItem(COPY_TIME, String(Date.now()));
      localStorage.setItem(COPY_NAME, path);
    } catch (e) {
      // Full or switched off: IndexedDB alone keeps the store, a little later.
      console.warn('rebound: no synchronous copy of the store: ' + e);
    }
    save();
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(FOLDER);
    FS.mount(IDBFS, {}, FOLDER);
    addRunDependency('rebound-store');
    FS.syncfs(true, function (err) {
      if (err) console.warn('rebound: the save folder could not be read from IndexedDB: ' + err);
      restoreCopy();
      removeRunDependency('rebound-store');
    });
  });

  return { committed: committed, save: save, flush: flush };
})();
