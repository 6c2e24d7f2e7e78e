// The board in a real browser: headless Chromium opens the page that the
// board's own server gives, the caller presses keys as a person would, and
// the test reads the terminal's text and colours back.
//
// run.sh starts the board, the front door and the WebSocket bridge and
// passes the page's address in QOV_PAGE_URL, the board's directory in
// QOV_BOARD_DIR and an empty directory for the browser's downloads in
// QOV_DOWNLOAD_DIR.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const pageUrl = process.env.QOV_PAGE_URL;
const shotPath = process.env.QOV_SCREENSHOT;
const boardDir = process.env.QOV_BOARD_DIR;
const downloadDir = process.env.QOV_DOWNLOAD_DIR;
let browser;
let page;
let downloads;   // the browser's own session, which reports its downloads

// The terminal's 25 rows as text.
async function screenText() {
  return page.evaluate(() => {
    const buffer = window.qovTerm.buffer.active;
    const rows = [];
    for (let y = 0; y < window.qovTerm.rows; y++) {
      rows.push(buffer.getLine(buffer.viewportY + y).translateToString(true));
    }
    return rows.join('\n');
  });
}

// Waits until the screen shows a text; on a time-out says what it showed.
async function waitForText(text, timeout = 20000) {
  try {
    await page.waitForFunction((wanted) => {
      const buffer = window.qovTerm?.buffer.active;
      if (!buffer) return false;
      for (let y = 0; y < window.qovTerm.rows; y++) {
        if (buffer.getLine(buffer.viewportY + y).translateToString(true).includes(wanted)) return true;
      }
      return false;
    }, { timeout, polling: 'mutation' }, text);
  } catch (error) {
    throw new Error(`the screen never showed "${text}":\n${await screenText()}\nthe page's state: ${JSON.stringify(await page.evaluate(() => window.qovState))}`);
  }
}

// Clears the page's screen (the board does not know), so that a wait sees
// only what the board writes after it.
async function clearScreen() {
  await page.evaluate(() => new Promise((resolve) => window.qovTerm.write('\x1b[2J\x1b[H', resolve)));
}

async function type(text) {
  await page.keyboard.type(text);
}

before(async () => {
  assert.ok(pageUrl, 'QOV_PAGE_URL names the page');
  browser = await puppeteer.launch({
    executablePath: process.env.QOV_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--window-size=1000,720'],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  // Downloads go to the download directory, each file named by its guid.
  downloads = await browser.target().createCDPSession();
  await downloads.send('Browser.setDownloadBehavior',
    { behavior: 'allowAndName', downloadPath: downloadDir, eventsEnabled: true });
  const outside = [];
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (url.protocol !== 'data:' && url.host !== new URL(pageUrl).host) outside.push(request.url());
  });
  page.outsideRequests = outside;
  // The test may act between two messages from the board: after each one
  // the page has handled, window.qovAfterMessage is called when set.
  await page.evaluateOnNewDocument(() => {
    const handler = Object.getOwnPropertyDescriptor(WebSocket.prototype, 'onmessage');
    Object.defineProperty(WebSocket.prototype, 'onmessage', {
      get() { return handler.get.call(this); },
      set(on) {
        handler.set.call(this, (event) => {
          on(event);
          window.qovAfterMessage?.();
        });
      },
    });
  });
  await page.goto(pageUrl);
});

after(async () => {
  await browser?.close();
});

test('a caller logs on, uses hot keys, searches for a file and hangs up', async () => {
  // The front door finds out by itself that this terminal is UTF-8: it
  // asks about colour only, never about the character set.
  await waitForText('ANSI colours?');
  await type('y');
  await waitForText('Your first name:');
  assert.doesNotMatch(await screenText(), /UTF-8/);
  await type('john\r');
  await waitForText('Your last name:');
  await type('smith\r');
  await waitForText('Password:');
  await type('harbour\r');
  // John has new mail on the demo board: he is told before the menu.
  await waitForText('You have 2 new messages to you');
  await waitForText('[RETURN]');
  await type('\r');
  await waitForText('Your choice:');
  if (shotPath) await (await page.$('#terminal')).screenshot({ path: shotPath });

  // A hot key acts without Enter: N shows the news, framed with the
  // box-drawing characters of code page 437.
  await type('N');
  await waitForText('NEWS OF THE WEEK');
  assert.match(await screenText(), /╔═+╗/);
  await waitForText('[RETURN]');
  await type('\r');
  await waitForText('Your choice:');

  // The finder: a search for "zip" lists every area's archives.
  await type('F');
  await waitForText('SEARCH:');
  await type('S');
  await waitForText('Search string');
  await type('zip\r');
  await waitForText('Members only!');
  const results = await screenText();
  assert.match(results, /File Area - {2}1 Utilities/);
  assert.match(results, /TERMINAL\.ZIP/);

  // Colours: the menu's letters are drawn in the PC's palette, not in plain grey.
  const coloured = await page.evaluate(() => {
    const buffer = window.qovTerm.buffer.active;
    let palette = 0;
    for (let y = 0; y < window.qovTerm.rows; y++) {
      const line = buffer.getLine(buffer.viewportY + y);
      for (let x = 0; x < window.qovTerm.cols; x++) {
        const cell = line.getCell(x);
        if (cell && cell.getChars().trim() && cell.isFgPalette()) palette++;
      }
    }
    return palette;
  });
  assert.ok(coloured > 0, 'some characters carry a palette colour');

  assert.deepEqual(page.outsideRequests, [], 'nothing is loaded from outside the board');
});

// The browser's download of a file of this name: resolves with the path of
// the downloaded file once the browser has it whole.
function downloadOf(name) {
  return new Promise((resolve, reject) => {
    let guid;
    const begin = (event) => { if (event.suggestedFilename === name) guid = event.guid; };
    const progress = (event) => {
      if (event.guid !== guid || event.state === 'inProgress') return;
      downloads.off('Browser.downloadWillBegin', begin);
      downloads.off('Browser.downloadProgress', progress);
      if (event.state === 'completed') resolve(path.join(downloadDir, guid));
      else reject(new Error(`the download of ${name} ended ${event.state}`));
    };
    downloads.on('Browser.downloadWillBegin', begin);
    downloads.on('Browser.downloadProgress', progress);
  });
}

// Waits until the page has ended this many transfers.
async function transfersEnded(count) {
  await page.waitForFunction((n) => (window.qovState.transfers || 0) >= n, { timeout: 60000 }, count);
}

// What the caller's terminal must never show of a transfer: the headers
// and sz's announcement.
function assertNoTransferBytes(screen) {
  assert.doesNotMatch(screen, /\*\*|B0[0-9a-f]{4}|^rz/m, `the screen shows a transfer's bytes:\n${screen}`);
}

let transfersSoFar = 0;

test('a download arrives in the browser\'s download directory byte for byte', async () => {
  // The finder's last search goes into the call's mailbag first.
  await type('!');
  await waitForText('Add previous Search to MAILBAG');
  await type('Y');
  await waitForText('List added to MAILBAG');
  await type('Q');
  await waitForText('Your choice:');
  await type('T');
  await waitForText('TRANSFER');
  // Two files in one transfer: each is a download of its own.
  const arrived = [downloadOf('ALLBYTES.BIN'), downloadOf('FERRY.TXT')];
  await type('D');
  await waitForText('File names');
  await type('allbytes.bin ferry.txt\r');
  await waitForText('Protocol:');
  await type('Z');
  await waitForText('Send now?');
  await type('Y');
  const files = await Promise.all(arrived);
  await transfersEnded(++transfersSoFar);
  await waitForText('The download is complete.');
  for (const [file, name] of [[files[0], 'ALLBYTES.BIN'], [files[1], 'FERRY.TXT']]) {
    const original = readFileSync(path.join(boardDir, 'FILES/UTILS', name));
    const received = readFileSync(file);
    assert.equal(received.length, original.length, name);
    assert.ok(received.equals(original), `the downloaded ${name} has the bytes of the original`);
  }
  assertNoTransferBytes(await screenText());
  assert.equal(await page.$eval('#transfer', (element) => element.hidden), true);
});

test('Ctrl-X halfway through a download ends it cleanly and saves nothing', async () => {
  await clearScreen();
  const downloadsBefore = readdirSync(downloadDir).length;
  // Ctrl-X right after the first of the file's data has arrived.
  await page.evaluate(() => {
    window.qovAfterMessage = () => {
      if (!window.qovState.transfer?.receiving || window.qovState.transfer.done) return;
      window.qovAfterMessage = null;
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', ctrlKey: true, bubbles: true }));
    };
  });
  await type('D');
  await waitForText('File names');
  await type('allbytes.bin\r');
  await waitForText('Protocol:');
  await type('Z');
  await waitForText('Send now?');
  await type('Y');
  await transfersEnded(++transfersSoFar);
  assert.equal(await page.evaluate(() => window.qovState.transfer.cancelled), true);
  await waitForText('The download did not complete');
  await waitForText('TRANSFER');
  const screen = await screenText();
  assertNoTransferBytes(screen);
  assert.doesNotMatch(screen, /0123456789:;<=>/, 'the file\'s bytes are not on the screen');
  assert.equal(readdirSync(downloadDir).length, downloadsBefore, 'nothing was saved');
});

test('the mailbag arrives as a download of its own', async () => {
  await clearScreen();
  const arrived = downloadOf('MAILBAG.MSG');
  await type('M');
  await waitForText('Protocol:');
  await type('Z');
  await waitForText('Send now?');
  await type('Y');
  const mailbag = readFileSync(await arrived, 'latin1');
  await transfersEnded(++transfersSoFar);
  await waitForText('The download is complete.');
  assert.match(mailbag, /TERMINAL\.ZIP/);
});

const uploadArea = () => path.join(boardDir, 'FILES/UPLOADS');

for (const [how, cancel] of [
  ['closing the file chooser', async () => {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#transfer-choose')]);
    await chooser.cancel();
  }],
  ['Ctrl-X', async () => {
    await page.keyboard.down('Control');
    await page.keyboard.press('x');
    await page.keyboard.up('Control');
  }],
]) {
  test(`an upload cancelled by ${how} keeps nothing and the terminal goes on`, async () => {
    const before = readdirSync(uploadArea()).sort();
    await clearScreen();
    await type('U');
    await waitForText('Protocol:');
    await type('Z');
    await page.waitForSelector('#transfer-choose', { visible: true, timeout: 20000 });
    await cancel();
    await transfersEnded(++transfersSoFar);
    await waitForText('The upload did not complete');
    await waitForText('TRANSFER');
    assert.equal(await page.$eval('#transfer', (element) => element.hidden), true);
    assert.deepEqual(readdirSync(uploadArea()).sort(), before);
    assertNoTransferBytes(await screenText());
  });
}

test('an upload through the file chooser lands in the upload area and its list', async () => {
  // Every byte value, and the ones the line codes specially in a row; and
  // an empty file beside it, both chosen at once.
  const content = Buffer.concat([Buffer.from(Array.from({ length: 256 * 40 }, (_, i) => i % 256)),
    Buffer.from([255, 255, 13, 0, 13, 10, 24, 24, 24, 24, 24, 24])]);
  const sources = { 'Harbour notes.txt': content, 'tides.dat': Buffer.alloc(0) };
  for (const [file, bytes] of Object.entries(sources)) writeFileSync(path.join(path.dirname(downloadDir), file), bytes);
  await type('U');
  await waitForText('Protocol:');
  await type('Z');
  await page.waitForSelector('#transfer-choose', { visible: true, timeout: 20000 });
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#transfer-choose')]);
  await chooser.accept(Object.keys(sources).map((file) => path.join(path.dirname(downloadDir), file)));
  await transfersEnded(++transfersSoFar);
  const names = {};
  for (const [file, description] of [['Harbour notes.txt', 'Notes of the harbour'], ['tides.dat', 'No tides today']]) {
    await waitForText('Description of');
    const name = (await screenText()).match(/Description of (\S+):/)[1];
    names[file] = name;
    await clearScreen();
    await type(`${description}\r`);
    await waitForText('is in the file area now');
    assert.ok(readFileSync(path.join(uploadArea(), name)).equals(sources[file]), `${name} has the bytes sent`);
    const list = readFileSync(path.join(uploadArea(), 'XXXXXXXX.XXX'), 'latin1');
    // The list pads the name to eight characters before the point.
    assert.match(list, new RegExp(`${name.replace('.', ' *\\.')}.*${description}`));
  }
  assert.match(names['Harbour notes.txt'], /^[A-Z0-9_]{1,8}\.TXT$/);
  assert.equal(names['tides.dat'], 'TIDES.DAT');
  assert.ok(!existsSync(path.join(uploadArea(), 'Harbour notes.txt')));
  assertNoTransferBytes(await screenText());
  const name = names['Harbour notes.txt'];

  // The finder finds it at once (the caller stays in the finder).
  await type('Q');
  await waitForText('Your choice:');
  await type('F');
  await waitForText('SEARCH:');
  await type('S');
  await waitForText('Search string');
  await clearScreen();
  await type('harbour\r');
  await waitForText(name);
  assert.match(await screenText(), /Uploads from callers/);
});

test('the keys the board decodes go out as the escape sequences it reads', async () => {
  const sent = await page.evaluate(() => {
    const seen = [];
    const original = WebSocket.prototype.send;
    // Recorded, not sent: the board itself sees none of these keys.
    WebSocket.prototype.send = function (data) {
      seen.push(Array.from(new Uint8Array(data)));
    };
    window.qovRealSend = original;
    window.qovSeenSends = seen;
    return true;
  });
  assert.ok(sent);
  const keys = [
    ['ArrowUp', '\x1b[A'], ['ArrowDown', '\x1b[B'], ['ArrowRight', '\x1b[C'], ['ArrowLeft', '\x1b[D'],
    ['Home', '\x1b[H'], ['End', '\x1b[F'], ['PageUp', '\x1b[5~'], ['PageDown', '\x1b[6~'],
    ['Insert', '\x1b[2~'], ['Delete', '\x1b[3~'], ['F1', '\x1bOP'], ['F4', '\x1bOS'],
    ['F5', '\x1b[15~'], ['F10', '\x1b[21~'], ['Backspace', '\x7f'],
  ];
  for (const [key, sequence] of keys) {
    await page.evaluate(() => { window.qovSeenSends.length = 0; });
    await page.keyboard.press(key);
    const bytes = await page.evaluate(() => window.qovSeenSends.flat());
    assert.equal(String.fromCharCode(...bytes), sequence, `${key} sends its sequence`);
  }
  await page.evaluate(() => { WebSocket.prototype.send = window.qovRealSend; });
});

test('hanging up shows the connection as closed', async () => {
  await type('Q');
  await waitForText('Your choice:');
  await type('G');
  await page.waitForFunction(() => window.qovState.closed, { timeout: 20000 });
  const shown = await page.$eval('#closed', (element) => !element.hidden && element.textContent);
  assert.match(shown, /Connection closed/);
});

test('blinking text is drawn blinking', async () => {
  // The line is closed, so these bytes go to the terminal alone.
  await page.evaluate(() => window.qovTerm.write('\x1b[0m\x1b[2J\x1b[1;1H\x1b[5;31;44mNEW FILES\x1b[0m'));
  const overlay = await (await page.waitForFunction(() => {
    const element = document.querySelector('.qov-blink');
    if (!element) return null;
    return {
      background: getComputedStyle(element).backgroundColor,
      animation: getComputedStyle(element).animationName,
      width: element.getBoundingClientRect().width,
    };
  }, { timeout: 20000 })).jsonValue();
  assert.equal(overlay.animation, 'qov-blink');
  assert.equal(overlay.background, 'rgb(0, 0, 170)', 'the overlay has the cells\' own blue background');
  assert.ok(overlay.width > 0);
});
