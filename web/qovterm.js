// The board in a browser page: an 80 x 25 terminal with the PC's colours and
// a CP437-capable font, joined to the board's telnet port through a
// WebSocket bridge on the same server.
import { TelnetClient } from './telnet.js';
import { FileTransfers } from './transfer.js';

const COLUMNS = 80;
const ROWS = 25;

// The sixteen colours of a PC text screen, in ANSI order.
const PC_COLOURS = {
  black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
  blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
  brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55',
  brightYellow: '#ffff55', brightBlue: '#5555ff', brightMagenta: '#ff55ff',
  brightCyan: '#55ffff', brightWhite: '#ffffff',
};

const term = new window.Terminal({
  cols: COLUMNS,
  rows: ROWS,
  scrollback: 0,
  fontFamily: '"QovMono", monospace',
  fontSize: 18,
  lineHeight: 1,
  letterSpacing: 0,
  cursorBlink: true,
  // Decorations, which draw blinking text, are still a proposed interface.
  allowProposedApi: true,
  drawBoldTextInBrightColors: true,
  theme: { ...PC_COLOURS, background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa' },
});

const telnet = new TelnetClient(COLUMNS, ROWS);
const encoder = new TextEncoder();
const state = { connected: false, closed: false, received: 0 };
window.qovTerm = term;
window.qovState = state;

// The PC colour behind a cell (0-15), as the overlay that hides blinking
// text needs it; the board itself sends only these colours.
function cellBackground(cell) {
  if (cell.isInverse()) return cell.isFgPalette() ? cell.getFgColor() & 15 : 7;
  if (cell.isBgPalette()) return cell.getBgColor() & 15;
  return 0;
}

// The runs of blinking cells on the screen: row, first column, width and
// background colour of each.
function blinkRuns() {
  const runs = [];
  const buffer = term.buffer.active;
  for (let y = 0; y < term.rows; y++) {
    const line = buffer.getLine(buffer.viewportY + y);
    if (!line) continue;
    for (let x = 0; x < term.cols;) {
      const cell = line.getCell(x);
      if (!cell || !cell.isBlink()) { x++; continue; }
      const start = x;
      const background = cellBackground(cell);
      while (x < term.cols) {
        const next = line.getCell(x);
        if (!next || !next.isBlink() || cellBackground(next) !== background) break;
        x++;
      }
      runs.push({ y, x: start, width: x - start, background });
    }
  }
  return runs;
}

// xterm.js keeps the blink attribute but does not draw it: each run of
// blinking cells gets an overlay decoration that the page's CSS flashes.
// The overlays are made again only when the runs change, so the blinking
// keeps its rhythm while other text arrives.
let blinkParts = [];
let blinkKey = '';
function refreshBlink() {
  const buffer = term.buffer.active;
  const runs = buffer.type === 'normal' ? blinkRuns() : [];
  const key = JSON.stringify(runs);
  if (key === blinkKey) return;
  blinkKey = key;
  for (const part of blinkParts) part.dispose();
  blinkParts = [];
  const cursorLine = buffer.baseY + buffer.cursorY;
  for (const run of runs) {
    const marker = term.registerMarker(buffer.viewportY + run.y - cursorLine);
    if (!marker) continue;
    blinkParts.push(marker);
    const decoration = term.registerDecoration({ marker, x: run.x, width: run.width, layer: 'top' });
    if (!decoration) continue;
    // Classes only: xterm.js sets the element's style itself on each render.
    decoration.onRender((element) => {
      element.classList.add('qov-blink', `qov-background-${run.background}`);
    });
    blinkParts.push(decoration);
  }
}

let blinkPending = false;
term.onWriteParsed(() => {
  if (blinkPending) return;
  blinkPending = true;
  requestAnimationFrame(() => { blinkPending = false; refreshBlink(); });
});

function showClosed() {
  state.connected = false;
  state.closed = true;
  document.getElementById('closed').hidden = false;
  document.title = 'QOV board (connection closed)';
  term.options.cursorBlink = false;
}

function connect() {
  const url = new URL('websockify', window.location.href);
  url.protocol = url.protocol === 'https:' ? 'wss:' : 'ws:';
  let socket;
  try {
    socket = new WebSocket(url, ['binary']);
  } catch {
    showClosed();   // a page opened from a file has no server to call
    return;
  }
  socket.binaryType = 'arraybuffer';
  const toLine = (bytes) => {
    if (socket.readyState === WebSocket.OPEN) socket.send(telnet.send(bytes));
  };
  // Everything from the board passes the file transfers on its way to the
  // terminal: a transfer's bytes never reach the screen.
  const transfers = new FileTransfers({
    Zmodem: window.Zmodem,
    line: toLine,
    terminal: (bytes) => term.write(bytes),
    done: () => term.focus(),
    panel: {
      box: document.getElementById('transfer'),
      text: document.getElementById('transfer-text'),
      choose: document.getElementById('transfer-choose'),
      cancel: document.getElementById('transfer-cancel'),
      files: document.getElementById('transfer-files'),
    },
    state,
  });
  socket.onopen = () => { state.connected = true; term.focus(); };
  socket.onmessage = (event) => {
    const { data, reply } = telnet.receive(new Uint8Array(event.data));
    if (reply.length) socket.send(reply);
    if (data.length) {
      state.received += data.length;
      transfers.receive(data);
    }
  };
  socket.onclose = showClosed;
  socket.onerror = showClosed;
  term.onData((text) => {
    const bytes = encoder.encode(text);
    if (transfers.active) transfers.typed(bytes);
    else toLine(bytes);
  });
}

document.getElementById('again').addEventListener('click', () => window.location.reload());

// The terminal measures its cells once the board's font is there.
document.fonts.load('18px "QovMono"').finally(() => {
  term.open(document.getElementById('terminal'));
  connect();
});
