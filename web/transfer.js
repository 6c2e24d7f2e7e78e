// File transfers on the board's line. The board's transfer door runs sz or
// rz on the line, and zmodem.js (window.Zmodem) takes the ZMODEM session out
// of the terminal's stream: each file the board sends becomes a download of
// the browser's own, and when the board waits for an upload the page offers
// a file chooser and sends the files picked in it. Ctrl-X, the panel's
// Cancel button or closing the chooser cancels; the terminal then goes on.

// sz announces a download with "rz" and CR; every session then opens with a
// hex header: "**", ZDLE, "B", 14 hex digits, CR, LF (0x8A) and an XON.
const ANNOUNCE = [0x72, 0x7a, 0x0d];
const HEX_START = [0x2a, 0x2a, 0x18, 0x42];
const HEX_HEADER_LENGTH = HEX_START.length + 14 + 3;
const LF = 0x0a;
const CTRL_X = 0x18;
const CANCEL_FIRST = [CTRL_X, CTRL_X, CTRL_X, CTRL_X, CTRL_X];
// The largest piece of a file handed to zmodem.js at once.
const SEND_PIECE = 64 * 1024;
// After a cancel the rest of what the board's program had sent already is
// still on its way; it is dropped until the line has been quiet this long.
const DRAIN_QUIET_MS = 250;
// Bytes held back as a possible header start are shown when nothing
// follows them for this long.
const HOLD_MS = 100;

function startsAt(bytes, at, pattern) {
  if (at < 0 || at + pattern.length > bytes.length) return false;
  for (let i = 0; i < pattern.length; i++) if (bytes[at + i] !== pattern[i]) return false;
  return true;
}

function lastIndexOf(bytes, pattern) {
  for (let at = bytes.length - pattern.length; at >= 0; at--) if (startsAt(bytes, at, pattern)) return at;
  return -1;
}

// Whether the bytes from `at` on could be the rest of a hex header.
function headerTail(bytes, at) {
  for (let i = at; i < bytes.length; i++) {
    const b = bytes[i];
    const hex = (b >= 0x30 && b <= 0x39) || (b >= 0x61 && b <= 0x66);
    if (!hex && b !== 0x0d && b !== 0x8a && b !== LF && b !== 0x11) return false;
  }
  return true;
}

// Keeps the opening of a ZMODEM session off the terminal. zmodem.js passes
// the bytes that open a session on to the terminal; this filter sits in
// between: it holds back a tail that may be the start of an opening (it is
// shown by flush() when nothing follows), and once a session has started it
// cuts the opening, with sz's announcement before it, out of what is shown.
export class OpeningFilter {
  constructor() {
    this.held = [];
    this.atLineStart = true;   // the bytes shown so far end a line
    this.cutOpening = false;
  }

  // A session has just been recognised: its opening is in the next bytes.
  sessionStarts() {
    this.cutOpening = true;
  }

  // Takes bytes on their way to the terminal; returns the bytes to show now.
  show(bytes) {
    const all = this.held.concat(Array.from(bytes));
    this.held = [];
    let keep = all.length;
    if (this.cutOpening) {
      this.cutOpening = false;
      const at = lastIndexOf(all, HEX_START);
      if (at >= 0) keep = this.announcedAt(all, at);
    } else {
      keep = this.safeLength(all);
      this.held = all.slice(keep);
    }
    const shown = all.slice(0, keep);
    if (shown.length) this.atLineStart = shown[shown.length - 1] === LF;
    return shown;
  }

  // What was held back, when nothing followed it.
  flush() {
    const shown = this.held;
    this.held = [];
    if (shown.length) this.atLineStart = shown[shown.length - 1] === LF;
    return shown;
  }

  // Where an opening at `at` begins, with sz's announcement before it.
  announcedAt(all, at) {
    const before = at - ANNOUNCE.length;
    if (startsAt(all, before, ANNOUNCE) && (before === 0 ? this.atLineStart : all[before - 1] === LF)) {
      return before;
    }
    return at;
  }

  // How much of the bytes can be shown at once: all but a tail that may be
  // the beginning of a session's opening.
  safeLength(all) {
    const header = lastIndexOf(all, HEX_START);
    if (header >= 0 && all.length - header <= HEX_HEADER_LENGTH && headerTail(all, header + HEX_START.length)) {
      return this.announcedAt(all, header);
    }
    for (let n = Math.min(HEX_START.length - 1, all.length); n > 0; n--) {
      if (startsAt(all, all.length - n, HEX_START.slice(0, n))) return this.announcedAt(all, all.length - n);
    }
    for (let n = Math.min(ANNOUNCE.length, all.length); n > 0; n--) {
      const at = all.length - n;
      const lineStart = at === 0 ? this.atLineStart : all[at - 1] === LF;
      if (lineStart && startsAt(all, at, ANNOUNCE.slice(0, n))) return at;
    }
    return all.length;
  }
}

// The page's side of the transfers. `line` sends bytes to the board,
// `terminal` shows bytes, `done` is called when a transfer has ended;
// `panel` holds the elements of the transfer panel:
// { box, text, choose, cancel, files }.
export class FileTransfers {
  constructor({ Zmodem, line, terminal, done, panel, state }) {
    this.line = line;
    this.terminal = terminal;
    this.done = done;
    this.panel = panel;
    this.state = state;
    this.filter = new OpeningFilter();
    this.session = null;
    this.opening = false;
    this.draining = false;
    this.drainTimer = 0;
    this.holdTimer = 0;
    this.Zmodem = Zmodem;
    this.sentry = this.newSentry();
    panel.cancel.addEventListener('click', () => this.cancel());
    panel.choose.addEventListener('click', () => panel.files.click());
    panel.files.addEventListener('change', () => this.chosen());
    // Closing the chooser without a file cancels the upload.
    panel.files.addEventListener('cancel', () => this.cancel());
    document.addEventListener('keydown', (event) => {
      if (this.session && event.ctrlKey && (event.key === 'x' || event.key === 'X')) {
        event.preventDefault();
        this.cancel();
      }
    });
  }

  newSentry() {
    return new this.Zmodem.Sentry({
      to_terminal: (octets) => this.toTerminal(octets),
      sender: (octets) => this.line(Uint8Array.from(octets)),
      on_detect: (detection) => this.detected(detection),
      on_retract: () => {},
    });
  }

  get active() {
    return this.session !== null || this.draining;
  }

  // Bytes from the board.
  receive(bytes) {
    if (this.draining) {
      this.drainLater();
      return;
    }
    const input = Array.from(bytes);
    try {
      this.sentry.consume(input);
    } catch (error) {
      this.sessionFailed(input);
    }
  }

  // zmodem.js gave up on what arrived. sz's last word ("OO") can be lost
  // when it flushes its terminal on the way out: after the board's ZFIN the
  // session is over all the same, and what follows is the board's text.
  // Anything else cancels the transfer.
  sessionFailed(input) {
    const session = this.session;
    this.sentry = this.newSentry();
    if (!session) {
      this.toTerminal(input);
      return;
    }
    if (session.type === 'receive' && session._got_ZFIN) {
      this.ended(session);
      this.toTerminal(input);
      return;
    }
    this.cancel();
  }

  // Keys typed while a transfer runs are not sent: the line is the
  // protocol's. Ctrl-X cancels.
  typed(bytes) {
    if (bytes.includes(CTRL_X)) this.cancel();
  }

  toTerminal(octets) {
    // During a session nothing of the line is text for the caller, but the
    // bytes that opened it may have text before them.
    if (this.session && !this.opening) return;
    this.opening = false;
    clearTimeout(this.holdTimer);
    const shown = this.filter.show(octets);
    if (shown.length) this.terminal(Uint8Array.from(shown));
    if (this.filter.held.length) {
      this.holdTimer = setTimeout(() => {
        const rest = this.filter.flush();
        if (rest.length) this.terminal(Uint8Array.from(rest));
      }, HOLD_MS);
    }
  }

  detected(detection) {
    // The board starts transfers only when the caller asked for one.
    this.filter.sessionStarts();
    this.opening = true;
    const session = detection.confirm();
    this.session = session;
    this.state.transfer = { kind: detection.get_session_role() === 'receive' ? 'download' : 'upload', files: [] };
    session.on('session_end', () => this.ended(session));
    if (session.type === 'receive') this.download(session);
    else this.offerUpload();
  }

  download(session) {
    this.show('The board is sending. Ctrl-X cancels.', { choose: false });
    session.on('offer', (offer) => {
      const { name, size } = offer.get_details();
      this.state.transfer.receiving = name;
      this.show(`Receiving ${name} (${size} bytes). Ctrl-X cancels.`, { choose: false });
      offer.accept().then((payloads) => this.save(name, payloads));
    });
    session.start();
  }

  // Hands one received file to the browser as a download of its own.
  save(name, payloads) {
    const url = URL.createObjectURL(new Blob(payloads, { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    // The browser has the file once the download started.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    this.state.transfer.files.push(name);
  }

  offerUpload() {
    this.panel.files.value = '';
    this.show('The board is waiting for your upload.', { choose: true });
  }

  async chosen() {
    const session = this.session;
    const files = Array.from(this.panel.files.files);
    if (!session || session.type !== 'send') return;
    if (!files.length) {
      this.cancel();
      return;
    }
    this.show(`Sending ${files.map((f) => f.name).join(', ')}. Ctrl-X cancels.`, { choose: false });
    try {
      for (const [i, file] of files.entries()) {
        const transfer = await session.send_offer({
          name: file.name,
          size: file.size,
          mtime: new Date(file.lastModified),
          files_remaining: files.length - i,
          bytes_remaining: files.slice(i).reduce((sum, f) => sum + f.size, 0),
        });
        if (!transfer) continue;   // the board did not want this one
        const bytes = new Uint8Array(await file.arrayBuffer());
        if (session.aborted()) return;
        let at = transfer.get_offset();
        for (; bytes.length - at > SEND_PIECE; at += SEND_PIECE) transfer.send(bytes.subarray(at, at + SEND_PIECE));
        await transfer.end(bytes.subarray(at));
        this.state.transfer.files.push(file.name);
      }
      if (!session.aborted()) await session.close();
    } catch (error) {
      // A cancel meanwhile ends the sending; anything else cancels.
      if (!session.aborted()) this.cancel();
    }
  }

  // Ends the running transfer at once; what the board's program still
  // sends is dropped.
  cancel() {
    const session = this.session;
    if (!session) return;
    // zmodem.js's abort sends five Ctrl-X; sz may take the first of them
    // while it checks for a reply between frames, and then waits on: five
    // more before them make ten, as sz and rz themselves send.
    this.line(Uint8Array.from(CANCEL_FIRST));
    try {
      session.abort();
    } catch {
      // already ended
    }
    if (this.session === session) this.ended(session);
    this.draining = true;
    this.drainLater();
  }

  drainLater() {
    clearTimeout(this.drainTimer);
    this.drainTimer = setTimeout(() => { this.draining = false; }, DRAIN_QUIET_MS);
  }

  ended(session) {
    if (this.session !== session) return;
    this.session = null;
    this.state.transfer.done = true;
    this.state.transfer.cancelled = session.aborted();
    this.state.transfers = (this.state.transfers || 0) + 1;
    this.panel.box.hidden = true;
    this.panel.files.value = '';
    this.done();
  }

  show(text, { choose }) {
    this.panel.text.textContent = text;
    this.panel.choose.hidden = !choose;
    this.panel.box.hidden = false;
  }
}
