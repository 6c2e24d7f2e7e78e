// Table tests of the filter that keeps a transfer's opening off the
// terminal (node --test).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { OpeningFilter } from './transfer.js';

const bytes = (text) => [...text].map((c) => c.charCodeAt(0));
const text = (list) => String.fromCharCode(...list);
// sz's announcement and a ZRQINIT header, as they come down the line.
const OPENING = 'rz\r**\x18B00000000000000\r\x8a\x11';

// Each case: the chunks that arrive (a chunk after which the session is
// recognised is marked with a leading '!'), then what the terminal shows,
// with '|' where the held bytes are flushed because nothing followed.
const cases = [
  ['plain text passes at once', ['Your choice: '], 'Your choice: '],
  ['an opening in one piece is cut with the text before it kept',
    ['!Start your download now.\r\n' + OPENING], 'Start your download now.\r\n'],
  ['an opening split across pieces never shows',
    ['Start now.\r\nrz\r*', '*\x18B0000000', '!0000000\r\x8a\x11'], 'Start now.\r\n'],
  ['an upload\'s opening without an announcement', ['go\r\n**\x18B0100000023be50\r\x8a\x11!'], 'go\r\n'],
  ['a held star is shown when nothing follows', ['5 files *', '|'], '5 files *'],
  ['held stars are shown when text follows', ['**', ' Members only'], '** Members only'],
  ['a header start followed by other text is shown', ['**\x18B00', 'xyz'], '**\x18B00xyz'],
  ['"rz" inside a line is text', ['printerz\r\n'], 'printerz\r\n'],
  ['"rz" at the start of a line waits for what follows', ['\r\nrz', '|'], '\r\nrz'],
  ['an announcement cut only when it is sz\'s own line',
    ['!ferry rz\r**\x18B00000000000000\r\x8a\x11'], 'ferry rz\r'],
];

test('the opening filter', () => {
  for (const [what, chunks, shown] of cases) {
    const filter = new OpeningFilter();
    let out = '';
    for (let chunk of chunks) {
      if (chunk === '|') {
        out += text(filter.flush());
        continue;
      }
      const starts = chunk.startsWith('!') || chunk.endsWith('!');
      chunk = chunk.replace(/^!|!$/g, '');
      if (starts) filter.sessionStarts();
      out += text(filter.show(bytes(chunk)));
    }
    assert.equal(JSON.stringify(out), JSON.stringify(shown), what);
  }
});

test('without a session the filter shows every byte once, in order, however the line cuts it', () => {
  // Line noise rich in the bytes of an opening, cut at pseudo-random points.
  const alphabet = bytes('rz\r**\x18B0a\n\x8a\x11x');
  let seed = 12345;
  const next = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
  const input = Array.from({ length: 20000 }, () => alphabet[next(alphabet.length)]);
  const filter = new OpeningFilter();
  const shown = [];
  for (let at = 0; at < input.length;) {
    const piece = input.slice(at, at + 1 + next(40));
    at += piece.length;
    shown.push(...filter.show(piece));
    if (next(4) === 0) shown.push(...filter.flush());
  }
  shown.push(...filter.flush());
  assert.deepEqual(shown, input);
});
