// Table tests of the browser's telnet state machine (node --test).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { TelnetClient, IAC, DO, DONT, WILL, WONT, SB, SE } from './telnet.js';

const bytes = (...list) => Uint8Array.from(list.flat());

// The telnet cases both ends of the line are tested with: the front door's
// tests read the same table, the page's end is the last two fields.
const names = { IAC, DONT, DO, WONT, WILL, SB, SE, NUL: 0, CR: 13, LF: 10 };

function fieldBytes(field) {
  const out = [];
  for (const [, text, token] of field.matchAll(/'([^']*)'|(\S+)/g)) {
    if (text !== undefined) out.push(...[...text].map((c) => c.charCodeAt(0)));
    else if (token.includes('*')) {
      const [count, byte] = token.split('*').map(Number);
      out.push(...new Array(count).fill(byte));
    } else out.push(token in names ? names[token] : Number(token));
  }
  return out;
}

const cases = readFileSync(new URL('../tests/telnet/cases.txt', import.meta.url), 'latin1')
  .split('\n')
  .filter((line) => line.trim() && !line.startsWith('#'))
  .map((line) => line.split('|'));

test('the shared telnet cases', () => {
  assert.ok(cases.length > 0);
  for (const fields of cases) {
    assert.equal(fields.length, 6, `a row without its six fields: ${fields.join('|')}`);
    const [what, input, , , data, reply] = fields;
    const result = new TelnetClient().receive(bytes(fieldBytes(input)));
    assert.deepEqual([...result.data], fieldBytes(data), `data: ${what.trim()}`);
    assert.deepEqual([...result.reply], fieldBytes(reply), `reply: ${what.trim()}`);
  }
});

test('a request repeated is answered once, so two sides never loop', () => {
  const client = new TelnetClient();
  assert.equal(client.receive(bytes(IAC, WILL, 1)).reply.length, 3);
  assert.equal(client.receive(bytes(IAC, WILL, 1)).reply.length, 0);
  assert.deepEqual([...client.receive(bytes(IAC, WONT, 1)).reply], [IAC, DONT, 1]);
});

test('a sequence split across messages is still read whole', () => {
  const client = new TelnetClient();
  const first = client.receive(bytes(65, IAC));
  const second = client.receive(bytes(WILL));
  const third = client.receive(bytes(3, 66));
  assert.deepEqual([...first.data, ...second.data, ...third.data], [65, 66]);
  assert.deepEqual([...third.reply], [IAC, DO, 3]);
});

test('typed bytes go out with 0xFF doubled and CR NUL until binary', () => {
  const client = new TelnetClient();
  assert.deepEqual([...client.send(bytes(13, 255, 97))], [13, 0, 255, 255, 97]);
  client.receive(bytes(IAC, DO, 0));
  assert.deepEqual([...client.send(bytes(13))], [13]);
});

test('a window size holding 255 doubles it', () => {
  const client = new TelnetClient(255, 25);
  assert.deepEqual(client.windowSize(), [IAC, SB, 31, 0, 255, 255, 0, 25, IAC, SE]);
});

test('junk never throws and a long sub-negotiation yields no data', () => {
  const client = new TelnetClient();
  const junk = new Uint8Array(100000);
  for (let i = 0; i < junk.length; i++) junk[i] = (i * 7919) & 0xff;
  client.receive(junk);
  const long = client.receive(bytes(IAC, SB, new Array(5000).fill(7)));
  assert.equal(long.data.length, 0);
});

test('with binary both ways every byte value crosses intact, 0xFF doubled', () => {
  const client = new TelnetClient();
  client.receive(bytes(IAC, WILL, 0, IAC, DO, 0));
  // Every byte value, then the pairs a text line would change.
  const all = bytes(Array.from({ length: 256 }, (_, i) => i), 13, 0, 13, 10, 255, 255);
  const coded = bytes([...all].flatMap((b) => (b === IAC ? [IAC, IAC] : [b])));
  assert.deepEqual([...client.send(all)], [...coded]);
  assert.deepEqual([...client.receive(coded).data], [...all]);
});
