// What the page benchmarks measure inside the page (and the spreadsheet rows
// the paste benchmarks paste), shared by the one in
// Chromium (page_bench.mjs) and the one in the program's window
// (window_bench.mjs), and how they sum up frame times.

export const FRAME_MS = 1000 / 60;
export const PLAIN_ROWS = 5000;

/** Puts a plain table of `rows` rows in place of the document's content: the floor of scrolling. */
export function plainTablePage(rows) {
  document.head.innerHTML = `<style>body{margin:0}#box{height:100vh;overflow:auto;font:14px sans-serif}
    td{border-bottom:1px solid #ddd;padding:6px 4px;height:34px;white-space:nowrap}</style>`;
  document.body.innerHTML = '<div id="box"><table><tbody></tbody></table></div>';
  const body = document.querySelector('tbody');
  for (let r = 0; r < rows; r++) {
    const tr = body.insertRow();
    for (let c = 0; c < 12; c++) tr.insertCell().textContent = `Row ${r + 1} cell ${c + 1}`;
  }
}

// Installed in the page under test as window.__bench; everything it uses is inside.
export function pageTools() {
  /** The nearest scrolling ancestor of the first element matching `selector`. */
  function scrollerOf(selector) {
    let el = document.querySelector(selector);
    while (el && !(el.scrollHeight > el.clientHeight && /(auto|scroll)/.test(getComputedStyle(el).overflowY))) {
      el = el.parentElement;
    }
    if (!el) throw new Error(`no scroller around ${selector}`);
    return el;
  }

  /**
   * Frame times while scrolling the whole list at `step` px a frame, or its
   * first `seconds` where frames are slow: at a tenth of a second a frame the
   * whole overview of a season takes minutes, and the figures after it would
   * wait for it.
   */
  function scrollFrames({ selector, step, seconds = 60 }) {
    const box = scrollerOf(selector);
    box.scrollTop = 0;
    return new Promise((resolve) => {
      const frames = [];
      let first = 0;
      let last = 0;
      let seen = 0;
      let previousTop = -1;
      const frame = (now) => {
        // The first frames still carry the start (a first layout of the whole list).
        if (last && ++seen > 2) frames.push(now - last);
        first ||= now;
        last = now;
        const top = box.scrollTop;
        if (top === previousTop || frames.length > 20000 || now - first > seconds * 1000) {
          resolve(frames);
          return;
        }
        previousTop = top;
        box.scrollTop = top + step;
        requestAnimationFrame(frame);
      };
      // Starts after a settled frame.
      requestAnimationFrame(() => requestAnimationFrame(frame));
    });
  }

  /**
   * Jumps 1,000 px at a time and looks, in the first frame that paints each
   * jump, whether the view has places where no row is drawn. That frame's
   * callbacks run after its scroll events and before its paint, so what they
   * find in the document is what the frame shows.
   */
  function blankAfterJumps({ selector, rowSelector }) {
    const box = scrollerOf(selector);
    box.scrollTop = 0;
    const blankNow = () => {
      const rect = box.getBoundingClientRect();
      const x = rect.left + Math.min(40, rect.width / 2);
      // Below a sticky header, whatever its height, and above a horizontal scroll
      // bar, which may lie over the rows (GTK's overlay scroll bars).
      for (let y = rect.top + 60; y < rect.bottom - 16; y += 24) {
        const hit = document.elementFromPoint(x, y);
        if (!hit || !hit.closest(rowSelector)) return true;
      }
      return false;
    };
    return new Promise((resolve) => {
      let jumps = 0;
      let blank = 0;
      let previousTop = -1;
      const jump = () => {
        const top = box.scrollTop;
        if (top === previousTop) {
          resolve({ jumps, blank });
          return;
        }
        previousTop = top;
        box.scrollTop = top + 1000;
        jumps++;
        requestAnimationFrame(() => {
          if (blankNow()) blank++;
          requestAnimationFrame(jump);
        });
      };
      requestAnimationFrame(jump);
    });
  }

  /** Starts listening for keys: each one's time from the event to the frame that shows it. */
  function watchKeys() {
    window.__benchKeys = [];
    // One listener however often it is called, or each key would count twice.
    if (window.__benchKeysWatched) return;
    window.__benchKeysWatched = true;
    window.addEventListener(
      'keydown',
      (event) => {
        const start = event.timeStamp;
        // The paint follows the frame's callbacks; a zero-delay timer runs
        // after it. No message channel: every one left open slows the
        // engine's later key presses, and a long session makes thousands.
        requestAnimationFrame(() => setTimeout(() => window.__benchKeys.push(performance.now() - start)));
      },
      true,
    );
  }

  /** Clicks `target` and gives the time until `selector` is drawn and painted. */
  function clickUntilShown({ target, selector }) {
    return new Promise((resolve) => {
      const start = performance.now();
      window.__benchClickAt = start;
      const done = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
      const observer = new MutationObserver(() => {
        if (document.querySelector(selector)) {
          observer.disconnect();
          done();
        }
      });
      observer.observe(document.body, { childList: true, subtree: true });
      target.click();
    });
  }

  /** A user's press on `element`: the pointer's and the mouse's events at its middle, then the click. */
  function press(element, { shiftKey = false } = {}) {
    const box = element.getBoundingClientRect();
    const at = {
      bubbles: true,
      cancelable: true,
      clientX: box.left + Math.min(4, box.width / 2),
      clientY: box.top + Math.min(4, box.height / 2),
      button: 0,
      buttons: 1,
      shiftKey,
    };
    for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click']) {
      const event = new (type.startsWith('pointer') ? PointerEvent : MouseEvent)(type, at);
      if (!element.dispatchEvent(event) && type === 'mousedown') continue;
      if (type === 'mousedown' && element.matches('input, textarea, button, [tabindex]')) element.focus();
    }
  }

  /**
   * Waits until `done()` holds, then for the frame that paints it: the time
   * from `since` (a performance.now() time) until just after that paint.
   * Checked on every change of the document and every 10 ms besides, for
   * states that no mutation marks.
   */
  function paintedWhen(done, since) {
    return new Promise((resolve) => {
      let over = false;
      const check = () => {
        if (over || !done()) return;
        over = true;
        observer.disconnect();
        clearInterval(timer);
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - since)));
      };
      const observer = new MutationObserver(check);
      observer.observe(document.body, { childList: true, subtree: true, attributes: true, characterData: true });
      const timer = setInterval(check, 10);
      check();
    });
  }

  /** Presses `element` and gives the time until `done()` is painted. */
  function pressUntil(element, done) {
    const since = performance.now();
    press(element);
    return paintedWhen(done, since);
  }

  /**
   * Arms a watch for the next key (a real one, from outside the page): its
   * time from the key's event until `done()` is painted becomes the promise
   * `window.__benchArmed`, and the event's time `window.__benchKeyAt`.
   */
  function armKey(done) {
    window.__benchArmed = new Promise((resolve) => {
      window.addEventListener(
        'keydown',
        (event) => {
          window.__benchKeyAt = event.timeStamp;
          resolve(paintedWhen(done, event.timeStamp));
        },
        { capture: true, once: true },
      );
    });
  }

  /**
   * Records the page's backend calls from now on in `window.__benchCalls`:
   * each one's command, arguments, when it was sent and answered, and the
   * answer's length.
   */
  function recordCalls() {
    const ipc = window.webkit.messageHandlers.ipc;
    if (!window.__benchPost) {
      const post = ipc.postMessage.bind(ipc);
      window.__benchPost = post;
      ipc.postMessage = (text) => {
        const { cmd, args } = JSON.parse(text);
        const call = { cmd, args, sent: performance.now(), replied: NaN, bytes: 0 };
        window.__benchCalls.push(call);
        return post(text).then((reply) => {
          call.replied = performance.now();
          call.bytes = typeof reply === 'string' ? reply.length : 0;
          return reply;
        });
      };
    }
    window.__benchCalls = [];
  }

  /**
   * Resolves once no call has been open or sent for `quietMs`, or after
   * `timeoutMs`. With `firstCall`, the quiet counts only once a call has been
   * recorded: work that sends its calls a frame later (a paste's saves begin
   * after its rows are painted) is not taken for settled before it starts.
   */
  function callsSettled({ quietMs = 1500, timeoutMs = 120000, firstCall = false }) {
    const end = performance.now() + timeoutMs;
    return new Promise((resolve) => {
      const look = () => {
        const calls = window.__benchCalls;
        const open = calls.some((c) => Number.isNaN(c.replied));
        const last = Math.max(0, ...calls.map((c) => (Number.isNaN(c.replied) ? c.sent : c.replied)));
        const begun = !firstCall || calls.length > 0;
        if ((begun && !open && performance.now() - last >= quietMs) || performance.now() > end) resolve(begun && !open);
        else setTimeout(look, 50);
      };
      look();
    });
  }

  window.__bench = {
    scrollFrames,
    blankAfterJumps,
    watchKeys,
    clickUntilShown,
    press,
    paintedWhen,
    pressUntil,
    armKey,
    recordCalls,
    callsSettled,
  };
}

/** A spreadsheet's rows of scenes as tab-separated lines, for a paste into the scene table. */
export function spreadsheetSceneLines(count, principal = 'Anna') {
  return Array.from({ length: count }, (_, i) =>
    [
      '1',
      String(i + 1),
      `Scene ${i + 1}`,
      'I/T',
      `Place ${i % 7}`,
      'Door',
      principal,
      '',
      'Synopsis',
      String((i % 5) + 1),
    ].join('\t'),
  );
}

export function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

export function frameSummary(frames) {
  return {
    n: frames.length,
    median: quantile(frames, 0.5),
    p95: quantile(frames, 0.95),
    max: Math.max(...frames),
    slow: frames.filter((ms) => ms > FRAME_MS + 1).length,
  };
}
