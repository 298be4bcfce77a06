// Starts the game on our page: sets up Module for tumble.js, then loads it.
// ?level=N starts at that build index (0 the menu, levels from 2).
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');

  function show(text, state) {
    status.textContent = text;
    status.hidden = !text;
    document.body.dataset.state = state;
  }

  // Gestures the browser would otherwise take for itself: scrolling and
  // pull-to-refresh, pinch and double-tap zoom (Safari's gesture events
  // too), ctrl+wheel zoom and the long-press or right-click menu.
  function block(event) { event.preventDefault(); }
  var active = { passive: false };
  document.addEventListener('touchmove', block, active);
  document.addEventListener('dblclick', block, active);
  document.addEventListener('contextmenu', block, active);
  ['gesturestart', 'gesturechange', 'gestureend'].forEach(function (name) {
    document.addEventListener(name, block, active);
  });
  document.addEventListener('wheel', function (event) {
    if (event.ctrlKey) event.preventDefault();
  }, active);

  var args = [];
  var level = new URLSearchParams(window.location.search).get('level');
  if (level !== null && /^[0-9]{1,4}$/.test(level)) args.push('--level', level);

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (document.body.dataset.state === 'loading') show(text || 'Loading…', 'loading'); },
    // Milliseconds from the start of the page's load: code and data ready,
    // then the first frame drawn.
    onRuntimeInitialized: function () { window.Module.runtimeReadyMs = performance.now(); },
    onFirstFrame: function () {
      window.Module.firstFrameMs = performance.now();
      show('', 'running');
      keepForOffline();
    },
    onFatal: function (line) { show(line, 'failed'); },
    onAbort: function (what) { show('The game stopped: ' + what, 'failed'); }
  };

  // The service worker (sw.js) keeps the game's files for play without a
  // network. It starts after the first frame, so that its downloads never
  // hold the game back; a new build's worker replaces the old one at once.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('tumble: no offline play: ' + error);
    });
  }

  var script = document.createElement('script');
  script.src = 'tumble.js';
  script.onerror = function () { show('Could not load tumble.js', 'failed'); };
  document.body.appendChild(script);
})();
