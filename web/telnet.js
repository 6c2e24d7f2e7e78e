// The browser's side of a telnet line: a pure state machine, fed the bytes
// that arrive from the board and giving back the caller's data and the
// answers to the board's option requests. It agrees to what a character-mode
// terminal needs (the board echoes and suppresses go-ahead, both sides send
// binary, the window size goes out on request) and refuses everything else.

export const IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251;
export const SB = 250, SE = 240;
export const OPT_BINARY = 0, OPT_ECHO = 1, OPT_SGA = 3, OPT_NAWS = 31;

// Options the board may do (it sends WILL) and options we will do (it sends DO).
const theirsAccepted = new Set([OPT_BINARY, OPT_ECHO, OPT_SGA]);
const oursAccepted = new Set([OPT_BINARY, OPT_SGA, OPT_NAWS]);

export class TelnetClient {
  constructor(columns = 80, rows = 25) {
    this.columns = columns;
    this.rows = rows;
    this.state = 'data';
    this.command = 0;
    this.theirs = new Set();   // options on at the board's side
    this.ours = new Set();     // options on at our side
    this.subLength = 0;
  }

  // Takes bytes from the board; returns { data, reply } as Uint8Arrays.
  receive(bytes) {
    const data = [];
    const reply = [];
    for (const byte of bytes) {
      switch (this.state) {
        case 'data':
          if (byte === IAC) this.state = 'iac';
          else data.push(byte);
          break;
        case 'iac':
          if (byte === IAC) { data.push(IAC); this.state = 'data'; }
          else if (byte >= WILL && byte <= DONT) { this.command = byte; this.state = 'option'; }
          else if (byte === SB) { this.state = 'sub'; this.subLength = 0; }
          else this.state = 'data';   // NOP, GA, AYT and the rest carry no data
          break;
        case 'option':
          this.negotiate(this.command, byte, reply);
          this.state = 'data';
          break;
        case 'sub':
          // Sub-negotiations from the board are not needed and are skipped;
          // a long one cannot grow anything but a counter.
          if (byte === IAC) this.state = 'sub-iac';
          else this.subLength++;
          break;
        case 'sub-iac':
          this.state = byte === SE ? 'data' : 'sub';
          break;
      }
    }
    return { data: Uint8Array.from(data), reply: Uint8Array.from(reply) };
  }

  // Answers one request. An accepted option is answered only when its state
  // changes and a refused one is refused each time, so two sides never loop.
  negotiate(command, option, reply) {
    const asking = command === WILL || command === DO;
    const theirSide = command === WILL || command === WONT;
    const options = theirSide ? this.theirs : this.ours;
    const accepted = (theirSide ? theirsAccepted : oursAccepted).has(option);
    const [yes, no] = theirSide ? [DO, DONT] : [WILL, WONT];
    if (asking && accepted) {
      if (options.has(option)) return;
      options.add(option);
      reply.push(IAC, yes, option);
      if (!theirSide && option === OPT_NAWS) reply.push(...this.windowSize());
    } else if (asking) {
      reply.push(IAC, no, option);
    } else if (options.has(option)) {
      options.delete(option);
      reply.push(IAC, no, option);
    }
  }

  // The NAWS sub-negotiation for the terminal's size (an 0xFF byte doubled).
  windowSize() {
    const out = [IAC, SB, OPT_NAWS];
    for (const value of [this.columns, this.rows]) {
      for (const byte of [(value >> 8) & 0xff, value & 0xff]) {
        out.push(byte);
        if (byte === IAC) out.push(IAC);
      }
    }
    out.push(IAC, SE);
    return out;
  }

  // Turns the caller's typed bytes into line bytes: 0xFF doubled, and a CR
  // followed by NUL as a telnet line wants it (a lone CR is the Enter key).
  send(bytes) {
    const out = [];
    for (const byte of bytes) {
      out.push(byte);
      if (byte === IAC) out.push(IAC);
      else if (byte === 13 && !this.ours.has(OPT_BINARY)) out.push(0);
    }
    return Uint8Array.from(out);
  }
}
