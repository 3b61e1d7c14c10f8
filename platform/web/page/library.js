// The page's side of platform/web/WebPage: linked into rebound.js with --js-library.
mergeInto(LibraryManager.library, {
  // SDL's audio calls these from JavaScript it carries; nothing else pulls them in.
  rebound_page_first_frame__deps: ['$autoResumeAudioContext', '$dynCall'],

  // SDL sizes a high-DPI canvas at CSS size times this ratio. Above 2 a phone's picture is hardly sharper
  // and costs more than twice the fill of 2.
  emscripten_get_device_pixel_ratio: function () {
    return Math.min(2, (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1);
  },

  rebound_page_query__deps: ['malloc'],
  rebound_page_query: function () {
    var q = location.search || '';
    var size = lengthBytesUTF8(q) + 1;
    var p = _malloc(size);
    stringToUTF8(q, p, size);
    return p;
  },

  // A WebGL that would draw on the CPU runs a general pipeline for every pixel and wakes a pool of threads
  // for every frame drawn: the game draws in software then, and shows the page only what changed.
  rebound_page_gl_on_cpu: function () {
    var probe = document.createElement('canvas');
    var gl = null;
    try { gl = probe.getContext('webgl', { failIfMajorPerformanceCaveat: true }); } catch (e) { gl = null; }
    if (!gl) return 1;
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    var lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return /swiftshader|llvmpipe|softpipe|software/i.test(name) ? 1 : 0;
  },

  // A part of the game's picture onto the canvas, whose 2D context is made on the first call.
  rebound_page_show: function (rgba, x, y, w, h) {
    if (Rebound.pictureCanvas !== Module.canvas) {
      Rebound.picture = Module.canvas.getContext('2d', { alpha: false });
      Rebound.pictureCanvas = Module.canvas;
    }
    if (!Rebound.picture) return;
    Rebound.picture.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h), x, y);
  },

  rebound_page_canvas_size: function (width, height) {
    var r = Module.canvas.getBoundingClientRect();
    HEAP32[width >> 2] = Math.round(r.width);
    HEAP32[height >> 2] = Math.round(r.height);
  },

  // The insets are CSS lengths only an element can resolve: the page holds a probe padded by them.
  rebound_page_safe_area: function (out) {
    var probe = document.getElementById('safe-area');
    var ratio = _emscripten_get_device_pixel_ratio();
    var s = probe ? getComputedStyle(probe) : null;
    var px = function (v) { return s ? (parseFloat(v) || 0) * ratio : 0; };
    HEAPF32[(out >> 2) + 0] = px(s && s.paddingTop);
    HEAPF32[(out >> 2) + 1] = px(s && s.paddingRight);
    HEAPF32[(out >> 2) + 2] = px(s && s.paddingBottom);
    HEAPF32[(out >> 2) + 3] = px(s && s.paddingLeft);
  },

  rebound_page_install__deps: ['emscripten_get_device_pixel_ratio'],
  // The loop rests: the first event the game could act on wakes it, or the time it may sleep runs out.
  rebound_page_rest: function (ms) {
    clearTimeout(Rebound.restTimer);
    Rebound.restTimer = setTimeout(function () { _rebound_page_wake(); }, ms);
  },

  rebound_page_install: function () {
    // Before SDL's own listeners see the event, so the frame that reads it is already asked for.
    ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'pointerdown', 'pointermove', 'pointerup', 'mousedown',
     'mouseup', 'wheel', 'keydown', 'keyup', 'focus', 'blur'].forEach(function (type) {
      window.addEventListener(type, function () { _rebound_page_wake(); }, { capture: true, passive: true });
    });
    var audio = function () { return Module.SDL2 && Module.SDL2.audioContext; };
    // Browsers start audio suspended until a user gesture; a touch's start does not count as one, its end
    // does. The sounds of that first touch wait in the mixer (it only runs while the context runs), so
    // resuming plays them rather than losing them.
    var resume = function () {
      var ctx = audio();
      if (ctx && ctx.state !== 'running' && !document.hidden) ctx.resume();
      Rebound.openPendingTab();
    };
    ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
      document.addEventListener(type, resume, true);
    });
    window.addEventListener('pageshow', resume);

    // A hidden tab draws no frames: the game is told at once and a frame run for it, and the sound stops.
    var hidden = false;
    var visibility = function () {
      if (document.hidden === hidden) return;
      hidden = document.hidden;
      var ctx = audio();
      if (hidden && ctx && ctx.state === 'running') ctx.suspend();
      _rebound_page_visibility(hidden ? 0 : 1);
      if (!hidden) resume();
      if (hidden) ReboundStore.save();
    };
    document.addEventListener('visibilitychange', visibility);
    window.addEventListener('pagehide', function () { ReboundStore.save(); });

    // Turning the phone moves the notch to another edge: the game reads the insets again. Some browsers
    // settle env() only after the resize event, so the next frames look once more.
    var resized = function () {
      _rebound_page_resized();
      requestAnimationFrame(function () { _rebound_page_resized(); });
    };
    window.addEventListener('resize', resized);
    window.addEventListener('orientationchange', resized);

    // In full screen a phone's back gesture leaves full screen and goes no further: that is the Back key too.
    var full = function () { return Boolean(document.fullscreenElement || document.webkitFullscreenElement); };
    var wasFull = full();
    var fullChange = function () {
      var now = full();
      if (wasFull && !now && !document.hidden) _rebound_page_back();
      wasFull = now;
    };
    document.addEventListener('fullscreenchange', fullChange);
    document.addEventListener('webkitfullscreenchange', fullChange);

    // The back gesture leaves a history entry the page pushed for it, and is the game's Back key.
    history.pushState({ rebound: 1 }, '');
    window.addEventListener('popstate', function () {
      history.pushState({ rebound: 1 }, '');
      _rebound_page_back();
    });
  },

  rebound_page_store_committed: function (file) {
    ReboundStore.committed(UTF8ToString(file));
  },

  // Another file of the save folder was written (an own level): the folder goes to IndexedDB soon.
  rebound_page_folder_changed: function () {
    ReboundStore.save();
  },

  // Pop-ups are allowed shortly after a tap; the game acts on a tap a frame later, which is usually still in
  // time. When it was not, the next tap opens the tab.
  rebound_page_open_tab: function (url) {
    var address = UTF8ToString(url);
    var opened = window.open(address, '_blank');
    Rebound.tabsOpened.push(address);
    if (opened) opened.opener = null;
    else Rebound.pendingTab = address;
  },

  // A level's code after '#': taken once, and gone from the address so a reload does not bring it again.
  rebound_page_take_hash__deps: ['malloc'],
  rebound_page_take_hash: function () {
    var h = (location.hash || '').replace(/^#/, '');
    if (h) history.replaceState(null, '', location.pathname + location.search);
    var size = lengthBytesUTF8(h) + 1;
    var p = _malloc(size);
    stringToUTF8(h, p, size);
    return p;
  },

  rebound_page_address__deps: ['malloc'],
  rebound_page_address: function () {
    var a = location.protocol === 'http:' || location.protocol === 'https:' ? location.origin + location.pathname : '';
    var size = lengthBytesUTF8(a) + 1;
    var p = _malloc(size);
    stringToUTF8(a, p, size);
    return p;
  },

  // The phone's share sheet where there is one, else the clipboard: 1 shared, 2 copied, 0 neither.
  rebound_page_share: function (text) {
    var t = UTF8ToString(text);
    Rebound.shared.push(t);
    var copy = function () {
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(t).catch(function () {});
    };
    if (navigator.share && (!navigator.canShare || navigator.canShare({ text: t }))) {
      navigator.share({ text: t }).catch(copy);
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      copy();
      return 2;
    }
    return 0;
  },

  // What the player pastes: a phone's clipboard cannot be read without asking, so the page asks.
  rebound_page_ask_text__deps: ['malloc'],
  rebound_page_ask_text: function (question) {
    var a = Rebound.answers.length ? Rebound.answers.shift() : window.prompt(UTF8ToString(question), '');
    a = a || '';
    var size = lengthBytesUTF8(a) + 1;
    var p = _malloc(size);
    stringToUTF8(a, p, size);
    return p;
  },

  rebound_page_full_screen: function () {
    Rebound.fullScreen();
  },

  rebound_page_scene: function (name) {
    Rebound.scene(UTF8ToString(name));
  },

  rebound_page_prefers_reduced_motion: function () {
    return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
  },

  rebound_page_vibrate: function (ms) {
    if (navigator.vibrate) navigator.vibrate(ms);
  },

  // A file of the game's folders as a download: the bytes in a blob, fetched by a link clicked for the player.
  rebound_page_download__deps: ['$FS'],
  rebound_page_download: function (file, name) {
    var path = UTF8ToString(file);
    try {
      var url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'application/json' }));
      var link = document.createElement('a');
      link.href = url;
      link.download = UTF8ToString(name);
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      Rebound.downloads.push(link.download);
    } catch (e) {
      console.error('rebound: cannot hand ' + path + ' over: ' + e);
    }
  },

  // The browser's file picker, opened on the tap that asked (a picker needs one); the file picked is copied
  // into the game's folder and the game told. A file far beyond any progress file is not read at all.
  rebound_page_pick_file__deps: ['$FS'],
  rebound_page_pick_file: function (into, accept) {
    var path = UTF8ToString(into);
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = UTF8ToString(accept);
    input.style.display = 'none';
    var answered = false;
    var answer = function (ok) {
      if (answered) return;
      answered = true;
      input.remove();
      Module._rebound_page_picked(ok ? 1 : 0);
    };
    input.addEventListener('cancel', function () { answer(false); });
    input.addEventListener('change', function () {
      var file = input.files && input.files[0];
      if (!file) return answer(false);
      if (file.size > (16 << 20)) {
        console.error('rebound: ' + file.name + ' is too big to be a progress file');
        return answer(false);
      }
      file.arrayBuffer().then(function (bytes) {
        FS.writeFile(path, new Uint8Array(bytes));
        answer(true);
      }, function () { answer(false); });
    });
    document.body.appendChild(input);
    input.click();
  },

  rebound_page_first_frame: function () {
    Rebound.firstFrame();
  },

  rebound_page_status: function (text) {
    Rebound.status(UTF8ToString(text));
  },

  rebound_page_error: function (line) {
    Rebound.error(UTF8ToString(line));
  },
});
