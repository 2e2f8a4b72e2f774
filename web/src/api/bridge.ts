// The one transport to the host: a WebKit script message handler with reply.
// Every call is a JSON text {key, cmd, args}; the host always answers with an
// envelope {"ok": value} or {"err": rejection}.
import { releaseBuffer } from './releaseBuffer';

interface IpcHandler {
  postMessage(message: string): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { ipc?: IpcHandler } };
    __QUILLAMORE__?: { readonly key: string };
  }
}

export type CommandArgs = Record<string, unknown>;

function hasOwn(value: object, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(value, key);
}

/** Turns the host's reply into the value of the call, or throws its rejection. */
export function settleEnvelope(cmd: string, reply: unknown): unknown {
  let envelope: unknown = reply;
  if (typeof reply === 'string') {
    try {
      envelope = JSON.parse(reply);
    } catch {
      throw `Malformed reply to ${cmd}`;
    }
  }
  if (typeof envelope === 'object' && envelope !== null) {
    if (hasOwn(envelope, 'ok')) return (envelope as { ok: unknown }).ok;
    if (hasOwn(envelope, 'err')) throw (envelope as { err: unknown }).err;
  }
  throw `Malformed reply to ${cmd}`;
}

/**
 * How long a call may go unanswered before the page gives up on it. The host
 * answers every call, so this only ends a wait that would otherwise never end;
 * it is long enough for the slowest command on a season-sized project.
 */
export const HOST_ANSWER_BOUND_MS = 3 * 60 * 1000;

/** Dialogs wait for the user, who may take any time to choose. */
function waitsForUser(cmd: string): boolean {
  return cmd.startsWith('plugin:dialog.');
}

function withinBound(cmd: string, answer: Promise<unknown>): Promise<unknown> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const bound = new Promise<never>((_resolve, reject) => {
    timer = setTimeout(
      () => reject(`No answer from the host to ${cmd} within ${HOST_ANSWER_BOUND_MS / 60000} minutes`),
      HOST_ANSWER_BOUND_MS,
    );
  });
  return Promise.race([answer, bound]).finally(() => clearTimeout(timer));
}

/**
 * Posts one call's text. The text is not held while the answer is awaited:
 * the transport has taken its own copy by then, and a PDF's call is hundreds
 * of MB.
 */
function post(cmd: string, text: string): Promise<unknown> {
  const handler = window.webkit?.messageHandlers?.ipc;
  if (!handler) return Promise.reject('Host bridge not available');
  return settle(cmd, handler.postMessage(text));
}

async function settle(cmd: string, answer: Promise<unknown>): Promise<unknown> {
  const reply = await (waitsForUser(cmd) ? answer : withinBound(cmd, answer));
  return settleEnvelope(cmd, reply);
}

function callText(cmd: string, args: CommandArgs): string {
  return JSON.stringify({ key: window.__QUILLAMORE__?.key, cmd, args });
}

/**
 * Calls a backend command or host operation by name. Keys whose value is
 * undefined are dropped by JSON, so they never reach the host.
 */
export async function invoke<T>(cmd: string, args: CommandArgs = {}): Promise<T> {
  return (await post(cmd, callText(cmd, args))) as T;
}

/**
 * A file as lines, each bytes or a text of one character (0-255) per byte,
 * the file being the lines joined by line feeds: the form in which the PDF
 * library writes a file before it joins it into one text.
 */
export type FileLines = (string | Uint8Array)[];

// The standard Base64 alphabet, as the bytes that stand for 0-63.
const BASE64_DIGITS = new TextEncoder().encode('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/');
const PAD = 0x3d;
const LINE_FEED = 0x0a;

function fileLength(lines: FileLines): number {
  return lines.reduce((length, line) => length + line.length, Math.max(0, lines.length - 1));
}

/**
 * Writes the standard Base64 of the file `lines` into `bytes` from `at`,
 * releasing each line of bytes once written; returns where it ends. Done here rather than by `btoa` in steps: each
 * step's text would be garbage of the size of the file, all of it at once
 * before the engine collects it.
 */
function putBase64(lines: FileLines, bytes: Uint8Array, at: number): number {
  let to = at;
  // Up to three bytes not yet written, and how many.
  let group = 0;
  let held = 0;
  const put = (byte: number) => {
    if (byte > 0xff) throw new Error('The file is not one character per byte');
    group = (group << 8) | byte;
    if (++held < 3) return;
    bytes[to++] = BASE64_DIGITS[group >>> 18]!;
    bytes[to++] = BASE64_DIGITS[(group >>> 12) & 63]!;
    bytes[to++] = BASE64_DIGITS[(group >>> 6) & 63]!;
    bytes[to++] = BASE64_DIGITS[group & 63]!;
    group = 0;
    held = 0;
  };
  lines.forEach((line, index) => {
    if (index > 0) put(LINE_FEED);
    if (typeof line === 'string') {
      for (let k = 0; k < line.length; k += 1) put(line.charCodeAt(k));
    } else {
      for (const byte of line) put(byte);
      releaseBuffer(line);
    }
  });
  if (held > 0) {
    const rest = held;
    while (held > 0) put(0);
    bytes.fill(PAD, to - (3 - rest), to);
  }
  return to;
}

const NON_ASCII = /[\u0080-\uffff]/g;

/**
 * Calls like `invoke`, with `args[field]` (the last argument) the standard
 * Base64 of the file `lines`. The Base64 is written straight into the call's
 * text, as bytes, and that text is made once from them; `lines` is emptied
 * and its bytes and the Base64 bytes are released on the way, so that the
 * page holds the file once, as the call's text, while the call goes.
 * Characters beyond ASCII in the other arguments are written as JSON escapes,
 * so that the text is ASCII, which the engines hold at one byte a character.
 */
export function invokeWithBase64<T>(cmd: string, args: CommandArgs, field: string, lines: FileLines): Promise<T> {
  let text: string;
  try {
    text = callTextWithBase64(cmd, args, field, lines);
  } catch (error) {
    return Promise.reject(error);
  }
  return post(cmd, text) as Promise<T>;
}

function callTextWithBase64(cmd: string, args: CommandArgs, field: string, lines: FileLines): string {
  const whole = callText(cmd, { ...args, [field]: '' }).replace(
    NON_ASCII,
    (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`,
  );
  // The field is written last, so its empty text is the last "" of the call.
  const at = whole.lastIndexOf('""') + 1;
  const [before, after] = [whole.slice(0, at), whole.slice(at)];
  const bytes = new Uint8Array(before.length + 4 * Math.ceil(fileLength(lines) / 3) + after.length);
  const encoder = new TextEncoder();
  const end = putBase64(lines, bytes, encoder.encodeInto(before, bytes).written);
  encoder.encodeInto(after, bytes.subarray(end));
  lines.length = 0;
  const text = new TextDecoder('latin1').decode(bytes);
  releaseBuffer(bytes);
  return text;
}
