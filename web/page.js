// The page around a run of kelvix or brevan: loads the module (kb.js), runs
// the program named by the body's data-program, and is the run's way to the
// person: keys in, pictures out, the folder kelvix lists. window.kbPage
// tells scripts (the browser test, the figures) what the run is doing.
'use strict';

(() => {
  const program = document.body.dataset.program;
  const params = new URLSearchParams(location.search);
  // The same key script as --keys; the page then runs in machine time.
  const script = params.get('keys') ?? '';

  const screen = document.getElementById('screen');
  const statusLine = document.getElementById('status');
  const runAgain = document.getElementById('run-again');
  const backToSamples = document.getElementById('samples');
  const picker = document.getElementById('pick');
  const snapshotList = document.getElementById('snapshots');

  // The picture at the VGA's own size (720x400 or 320x200), as the
  // rasteriser drew it; the screen shows it enlarged.
  const picture = document.createElement('canvas');
  const pictureContext = picture.getContext('2d', { willReadFrequently: true });
  const screenContext = screen.getContext('2d');

  const kSamples = '/samples';
  const kYours = '/yours';
  const kSnapshots = '/snapshots';

  let module = null;
  let folder = kSamples;
  let current = null;       // the run in progress: resolves with its exit status
  let stop = false;         // the run is asked to end
  let keys = [];            // pressed, not yet taken by the run
  let wake = null;          // ends the run's sleep early
  let waiters = [];         // settled() promises still open
  let endWaiters = [];      // ended() promises still open
  let runs = 0;             // runs started since the page loaded
  let startWaiters = [];    // started(n) promises still open: [n, resolve]
  let state = 'loading';    // loading, running, waiting, ended
  let exitStatus = null;
  let lastConsole = '';     // what the last run wrote on the DOS console
  let lastProblem = '';     // why the host ended it, if it did
  let audio = null;         // the speaker, made at the first key pressed
  let rings = 0;            // the bell rung since the page loaded
  const times = { load: performance.now(), firstPicture: null, firstWait: null };

  // What the module calls (host/web/page.cpp).
  const run = {
    sleep(timeoutMs, wakeUp) {
      let timer = null;
      const done = () => {
        if (wake !== done) return;
        wake = null;
        if (timer !== null) clearTimeout(timer);
        wakeUp();
      };
      wake = done;
      if (keys.length > 0 || stop) {
        queueMicrotask(done);
      } else if (timeoutMs > 0) {
        timer = setTimeout(done, timeoutMs);
      } else {
        // A message is not held back as nested timers are (4 ms each).
        const channel = new MessageChannel();
        channel.port1.onmessage = done;
        channel.port2.postMessage(0);
      }
    },
    takeKey() {
      const key = keys.shift() ?? null;
      if (key) state = 'running';
      return key;
    },
    stopRequested() { return stop; },
    showPicture(rgba, width, height) {
      if (picture.width !== width || picture.height !== height) {
        picture.width = width;
        picture.height = height;
        fitScreen();
      }
      pictureContext.putImageData(new ImageData(rgba, width, height), 0, 0);
      drawScreen();
      if (times.firstPicture === null) times.firstPicture = performance.now();
    },
    waiting() {
      state = 'waiting';
      if (times.firstWait === null) times.firstWait = performance.now();
      settle();
    },
    ended(consoleOutput, problem) {
      lastConsole = consoleOutput;
      lastProblem = problem;
    },
    // The PC's bell: the speaker's square wave, quiet. A browser lets a page
    // sound only once a person has pressed a key in it, so a run with no
    // such key rings silently.
    ring(frequencyHz, lengthMs) {
      rings += 1;
      if (!audio || audio.state !== 'running') return;
      const tone = new OscillatorNode(audio, { type: 'square', frequency: frequencyHz });
      const level = new GainNode(audio, { gain: 0.05 });
      tone.connect(level).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + lengthMs / 1000);
    },
  };

  function settle() {
    if ((state !== 'waiting' && state !== 'ended') || keys.length > 0) return;
    for (const resolve of waiters) resolve(state);
    waiters = [];
  }

  // The screen: 4:3 as a monitor showed both modes; the picture enlarged dot
  // for dot by whole factors, and the browser smooths only the rest.
  let prescale = { x: 1, y: 1 };
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const box = screen.getBoundingClientRect();
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    prescale = {
      x: Math.max(1, Math.ceil(width / picture.width)),
      y: Math.max(1, Math.ceil(height / picture.height)),
    };
    screen.width = picture.width * prescale.x;
    screen.height = picture.height * prescale.y;
    // Exactly whole: no smoothing at all.
    screen.classList.toggle('whole', screen.width === width && screen.height === height);
    drawScreen();
  }
  function drawScreen() {
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(picture, 0, 0, screen.width, screen.height);
  }
  new ResizeObserver(fitScreen).observe(screen);

  // Keys: everything typed on the screen goes to the PC, but what the
  // browser must keep (reload, full screen, its tools, the system's keys).
  function browserKeeps(event) {
    return event.metaKey || event.key === 'F5' || event.key === 'F11' || event.key === 'F12';
  }
  screen.addEventListener('keydown', (event) => {
    if (event.isComposing || browserKeeps(event)) return;
    event.preventDefault();
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (state === 'ended' || state === 'loading' || script) return;
    keys.push({
      key: event.key, code: event.code, shift: event.shiftKey, ctrl: event.ctrlKey,
      alt: event.altKey, altGraph: event.getModifierState('AltGraph'),
    });
    if (wake) wake();
  });
  screen.addEventListener('pointerdown', () => screen.focus());

  function say(text) { statusLine.textContent = text; }

  function start() {
    current = runOnce();
    runs += 1;
    for (const [n, resolve] of startWaiters) if (n <= runs) resolve();
    startWaiters = startWaiters.filter(([n]) => n > runs);
    return current;
  }

  async function runOnce() {
    stop = false;
    keys = [];
    exitStatus = null;
    state = 'running';
    runAgain.hidden = true;
    say(script ? `${program} runs the key script in machine time`
               : `${program} is running: click the screen if keys do not reach it`);
    module.FS.mkdirTree(kSnapshots);
    lastConsole = '';
    lastProblem = '';
    let code;
    try {
      code = await module.ccall('kb_run', 'number', ['string', 'string', 'string'],
                                [program, folder, script], { async: true });
    } catch (error) {
      code = null;
      lastProblem = `the run failed: ${error}`;
    }
    current = null;
    state = 'ended';
    exitStatus = code;
    const ended = stop ? 'was stopped' : `ended with exit status ${code}`;
    const why = lastProblem ? `: ${lastProblem}` : '';
    const wrote = lastConsole.trim() ? ` It wrote: ${lastConsole.trim()}` : '';
    say(`${program} ${ended}${why}.${wrote}`);
    runAgain.hidden = false;
    listSnapshots();
    settle();
    for (const resolve of endWaiters) resolve(code);
    endWaiters = [];
    return code;
  }

  // Ends the run in progress, if any, and starts a new one; restarts asked
  // for meanwhile follow in turn, never two runs at once.
  let restarting = Promise.resolve();
  function restart() {
    restarting = restarting.then(async () => {
      if (current) {
        stop = true;
        if (wake) wake();
        await current;
      }
      screen.focus();
      start();
    });
    return restarting;
  }

  function listSnapshots() {
    snapshotList.replaceChildren();
    for (const name of module.FS.readdir(kSnapshots)) {
      if (name === '.' || name === '..') continue;
      const bytes = module.FS.readFile(`${kSnapshots}/${name}`);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes]));
      link.download = name;
      link.textContent = name;
      const item = document.createElement('li');
      item.append(link);
      snapshotList.append(item);
    }
  }

  // The person's files become kelvix's folder: a new run lists them.
  async function takeFiles(files) {
    if (!module) return;
    const taken = [];
    const unread = [];
    for (const file of files) {
      // A plain name, never a path.
      if (!file.name || file.name === '.' || file.name === '..' || /[/\0]/.test(file.name)) continue;
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch {
        unread.push(file.name);  // a folder, or a file the browser cannot read
        continue;
      }
      module.FS.mkdirTree(kYours);
      module.FS.writeFile(`${kYours}/${file.name}`, bytes);
      taken.push(file.name);
    }
    if (unread.length > 0) say(`Could not read ${unread.join(', ')}: only files can be taken.`);
    if (taken.length === 0) return;
    folder = kYours;
    backToSamples.hidden = false;
    restart();
  }

  if (picker) {
    picker.addEventListener('change', () => {
      const files = [...picker.files];
      picker.value = '';  // the same file picked again is taken again
      takeFiles(files);
    });
  }
  if (program === 'kelvix') {
    const zone = document.body;
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      zone.classList.add('dropping');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('dropping'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      zone.classList.remove('dropping');
      takeFiles([...event.dataTransfer.files]);
    });
  }
  backToSamples.addEventListener('click', () => {
    folder = kSamples;
    backToSamples.hidden = true;
    restart();
  });
  runAgain.addEventListener('click', () => restart());

  window.kbPage = {
    program,
    get state() { return state; },
    get exitStatus() { return exitStatus; },
    get folder() { return folder; },
    get runs() { return runs; },
    get rings() { return rings; },
    times,
    // Resolves once the nth run since the page loaded has started.
    started(n) {
      if (n <= runs) return Promise.resolve();
      return new Promise((resolve) => startWaiters.push([n, resolve]));
    },
    // Resolves once the program waits for a key with every key taken and
    // all it drew shown, or has ended.
    settled() {
      return new Promise((resolve) => { waiters.push(resolve); settle(); });
    },
    // Resolves with the exit status once the run has ended.
    ended() {
      if (state === 'ended') return Promise.resolve(exitStatus);
      return new Promise((resolve) => endWaiters.push(resolve));
    },
    // The picture as shown, at its own size: { width, height, rgba }.
    picture() {
      const image = pictureContext.getImageData(0, 0, picture.width, picture.height);
      return { width: image.width, height: image.height, rgba: image.data };
    },
    // A snapshot the key script took, as its bytes.
    snapshot(name) { return module.FS.readFile(`${kSnapshots}/${name}`); },
  };

  picture.width = 720;
  picture.height = 400;
  fitScreen();
  screen.focus();
  KelvixBrevan({ kbPage: run }).then((loaded) => {
    module = loaded;
    start();
  }, (error) => say(`The page could not load its program: ${error}`));
})();
