// SPDX-License-Identifier: MIT
// The page side of the browser build: command line from the page address, saved progress in
// IndexedDB, one running copy per browser, and what a phone needs (full screen and landscape on
// the first touch, sound unlocked by it, progress written out when the page is hidden).
//
// Page address: skyramp.html?arg=--level&arg=1&script=<commands, URL-encoded>
//   arg     one command-line argument each (repeatable)
//   script  the text of a scripted run (the game's own script format), run with --script
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var status = document.getElementById('status');
  var DATA = '/data';  // IndexedDB-backed folder for saved progress
  function say(text) { if (status) status.textContent = text; }

  var args = params.getAll('arg');
  var scriptText = params.get('script');
  if (scriptText !== null) args.push('--script', '/tmp/page-script.txt');
  if (args.indexOf('--data-dir') < 0) args.push('--data-dir', DATA + '/skyramp');
  if (args.indexOf('--size') < 0) {
    // The window starts at the viewport's size in CSS pixels; SDL scales by the pixel ratio.
    args.push('--size', Math.max(1, innerWidth) + 'x' + Math.max(1, innerHeight));
  }
  Module.arguments = args;
  Module.exitCode = null;
  Module.onExit = function (code) { Module.exitCode = code; };
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };
  Module.setStatus = function (text) { say(text ? 'Loading…' : ''); };
  // After every frame of the game's main loop; a test sets onFrame to time the frames.
  Module.postMainLoop = function () { if (Module.onFrame) Module.onFrame(); };
  Module.monitorRunDependencies = function (left) { if (left === 0) say(''); };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    if (scriptText !== null) FS.writeFile('/tmp/page-script.txt', scriptText);
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    addRunDependency('skyramp-saved-progress');
    FS.syncfs(true, function (err) {
      if (err) console.warn('saved progress could not be read from this browser: ' + err);
      removeRunDependency('skyramp-saved-progress');
    });
    // One copy per browser: a second tab would write the same saved progress.
    if (navigator.locks) {
      addRunDependency('skyramp-lock');
      navigator.locks.request('skyramp', { ifAvailable: true }, function (lock) {
        if (!lock) {
          Module.refused = true;
          say('Skyramp is already running in another tab of this browser. Close this tab, or switch to that one.');
          return;  // the game never starts here
        }
        removeRunDependency('skyramp-lock');
        return new Promise(function () {});  // held while the page lives
      });
    } else {
      console.warn('this page is not served from a secure origin, so a second tab is not kept out');
    }
  });

  // Copies the saved-progress folder to IndexedDB; a request during a copy runs after it.
  var syncing = false, again = false;
  Module.skyPersist = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('saved progress could not be written to this browser: ' + err);
      if (again) { again = false; Module.skyPersist(); }
    });
  };
  Module.skyPersisted = function () { return !syncing && !again; };
  function flush() {
    if (Module.calledRun && Module._sky_flush_prefs && !Module.refused) {
      try { Module._sky_flush_prefs(); } catch (e) { /* the runtime has exited */ }
    }
  }
  addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flush();
  });

  // The first touch: full screen, landscape, and sound (browsers keep audio off until a gesture).
  function firstTouch() {
    removeEventListener('touchend', firstTouch, true);
    var root = document.documentElement;
    var full = root.requestFullscreen || root.webkitRequestFullscreen;
    if (full && !document.fullscreenElement) {
      Promise.resolve(full.call(root, { navigationUI: 'hide' })).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () { /* refused: the game plays in the page as it is */ });
    }
    unlockAudio();
  }
  function unlockAudio() {
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
      }
    }
  }
  addEventListener('touchend', firstTouch, true);
  addEventListener('mousedown', unlockAudio, true);
  addEventListener('keydown', unlockAudio, true);
})();
