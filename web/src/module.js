// Glue compiled into tumble.js ahead of the game (emcc --pre-js).
//
// Save files live in the browser's IndexedDB: /persist is read back before
// main() runs, and written out again after every change under it (a file
// written, renamed or removed). Write-outs run one at a time; changes made
// during one are written by the next.
//
// The page and its tests reach the game through the Module.* hooks below.

(function () {
  var PERSIST = '/persist';
  var writing = false;
  var again = false;
  var waiting = [];

  function under(path) {
    return typeof path === 'string' && (path === PERSIST || path.indexOf(PERSIST + '/') === 0);
  }

  function writeOut() {
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) err('tumble: could not write saves to IndexedDB: ' + error);
      if (again) {
        again = false;
        writeOut();
        return;
      }
      var done = waiting;
      waiting = [];
      done.forEach(function (resolve) { resolve(); });
    });
  }

  // Every change to a file or folder under /persist goes through one of
  // these; the save code writes a temporary file and renames it over the old.
  function watchWrites() {
    var close = FS.close;
    FS.close = function (stream) {
      var wrote = stream && (stream.flags & 3) !== 0 && under(stream.path);
      var result = close.apply(this, arguments);
      if (wrote) writeOut();
      return result;
    };
    ['rename', 'unlink', 'rmdir', 'mkdir'].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (a, b) {
        var result = original.apply(this, arguments);
        if (under(a) || under(b)) writeOut();
        return result;
      };
    });
  }

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    FS.mkdir(PERSIST);
    FS.mount(IDBFS, {}, PERSIST);
    addRunDependency('persist');
    FS.syncfs(true, function (error) {
      if (error) err('tumble: could not read saves from IndexedDB: ' + error);
      watchWrites();
      removeRunDependency('persist');
    });
  });

  // Resolves once every change so far is in IndexedDB.
  Module.persistIdle = function () {
    return new Promise(function (resolve) {
      if (!writing && !again) resolve();
      else waiting.push(resolve);
    });
  };

  // The level state (buildIndex, moveCount, player.cell, ...).
  Module.dumpState = function () {
    return JSON.parse(ccall('tumble_dump_state', 'string', [], []));
  };
  Module.settings = function () {
    return JSON.parse(ccall('tumble_settings_text', 'string', [], []));
  };
  // Moves in the command line's letters: WASD roll, Z rewind, K save, L load.
  Module.play = function (moves) {
    return ccall('tumble_play', 'number', ['string'], [moves]) === 1;
  };
  Module.movesDone = function () {
    return ccall('tumble_moves_done', 'number', [], []) === 1;
  };
  // The level's stored solution has been traced: a hint on its way needs no search.
  Module.hintReady = function () {
    return ccall('tumble_hint_ready', 'number', [], []) === 1;
  };
  // type: 'int' (the default) or 'float'.
  Module.setSetting = function (key, value, type) {
    ccall('tumble_set_setting', null, ['string', 'number', 'number'], [key, value, type === 'float' ? 1 : 0]);
  };
  Module.camera = function () {
    return JSON.parse(ccall('tumble_camera', 'string', [], []));
  };
  // [{name, kind, text, left, top, width, height}], in CSS pixels.
  Module.widgets = function () {
    return JSON.parse(ccall('tumble_widgets', 'string', [], []));
  };
  Module.atRest = function () {
    return ccall('tumble_at_rest', 'number', [], []) === 1;
  };
  // The music's audio context: 'running' once a gesture has started the
  // sound, 'suspended' while the browser holds it back (before the first
  // gesture), 'off' before the game has made it.
  Module.soundState = function () {
    var al = typeof AL !== 'undefined' ? AL : null;
    return al && al.currentCtx && al.currentCtx.audioCtx ? al.currentCtx.audioCtx.state : 'off';
  };
  // The interface's pictures asked for since the scene began: name to
  // 'ready', 'loading' or 'missing'.
  Module.textures = function () {
    return JSON.parse(ccall('tumble_textures', 'string', [], []));
  };
  // True while any of the game's OpenAL sources (music or an effect) plays.
  Module.soundPlaying = function () {
    var ctx = typeof AL !== 'undefined' && AL.currentCtx;
    if (!ctx) return false;
    for (var id in ctx.sources) if (ctx.sources[id] && ctx.sources[id].state === 0x1012 /* AL_PLAYING */) return true;
    return false;
  };
  Module.frameCount = function () {
    return ccall('tumble_frame_count', 'number', [], []);
  };
})();
