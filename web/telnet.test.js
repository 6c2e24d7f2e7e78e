// Table tests of the browser's telnet state machine (node --test).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TelnetClient, IAC, DO, DONT, WILL, WONT, SB, SE } from './telnet.js';

const bytes = (...list) => Uint8Array.from(list.flat());

test('data and option requests are told apart', () => {
  const rows = [
    // [what arrives, data the caller sees, what we answer]
    [[65, 66], [65, 66], []],
    [[IAC, IAC], [255], []],
    [[IAC, WILL, 1, 72], [72], [IAC, DO, 1]],
    [[IAC, WILL, 3], [], [IAC, DO, 3]],
    [[IAC, WILL, 24], [], [IAC, DONT, 24]],
    [[IAC, DO, 24], [], [IAC, WONT, 24]],
    [[IAC, DO, 31], [], [IAC, WILL, 31, IAC, SB, 31, 0, 80, 0, 25, IAC, SE]],
    [[IAC, DO, 0], [], [IAC, WILL, 0]],
    [[IAC, 241, 65], [65], []],                       // NOP
    [[IAC, SB, 24, 1, 2, IAC, SE, 66], [66], []],     // skipped sub-negotiation
    [[IAC, WONT, 1], [], []],                         // already off: no answer
    [[IAC, DONT, 5], [], []],
  ];
  for (const [input, data, reply] of rows) {
    const result = new TelnetClient().receive(bytes(input));
    assert.deepEqual([...result.data], data, `data of ${input}`);
    assert.deepEqual([...result.reply], reply, `reply to ${input}`);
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
