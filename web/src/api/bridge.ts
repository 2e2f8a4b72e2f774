// The one transport to the host: a WebKit script message handler with reply.
// Every call is a JSON text {key, cmd, args}; the host always answers with an
// envelope {"ok": value} or {"err": rejection}.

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

// The standard Base64 alphabet, as the bytes that stand for 0-63.
const BASE64_DIGITS = new TextEncoder().encode('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/');
const PAD = 0x3d;

/**
 * Writes the standard Base64 of `binary` (one character per byte) into
 * `bytes` from `at`; returns where it ends. Done here rather than by `btoa` in
 * steps: each step's text would be garbage of the size of the file, all of it
 * at once before the engine collects it.
 */
function putBase64(binary: string, bytes: Uint8Array, at: number): number {
  let to = at;
  for (let from = 0; from < binary.length; from += 3) {
    // Past the end a character is NaN, which counts as 0 in bit operations.
    const [a, b, c] = [binary.charCodeAt(from), binary.charCodeAt(from + 1), binary.charCodeAt(from + 2)];
    if ((a | b | c) > 0xff) throw new Error('The file is not one character per byte');
    const group = (a << 16) | (b << 8) | c;
    bytes[to++] = BASE64_DIGITS[group >>> 18]!;
    bytes[to++] = BASE64_DIGITS[(group >>> 12) & 63]!;
    bytes[to++] = BASE64_DIGITS[(group >>> 6) & 63]!;
    bytes[to++] = BASE64_DIGITS[group & 63]!;
  }
  const rest = binary.length % 3;
  if (rest > 0) bytes.fill(PAD, to - (3 - rest), to);
  return to;
}

const NON_ASCII = /[\u0080-\uffff]/g;

/**
 * Calls like `invoke`, with `args[field]` (the last argument) the standard
 * Base64 of `binary`, a file as one character per byte. The Base64 is written
 * straight into the call's text, as bytes, and that text is made once from
 * them; no Base64 string is held beside it. Characters beyond ASCII in the
 * other arguments are written as JSON escapes, so that the text is ASCII,
 * which the engines hold at one byte a character.
 */
export function invokeWithBase64<T>(cmd: string, args: CommandArgs, field: string, binary: string): Promise<T> {
  let text: string;
  try {
    text = callTextWithBase64(cmd, args, field, binary);
  } catch (error) {
    return Promise.reject(error);
  }
  return post(cmd, text) as Promise<T>;
}

function callTextWithBase64(cmd: string, args: CommandArgs, field: string, binary: string): string {
  const whole = callText(cmd, { ...args, [field]: '' }).replace(
    NON_ASCII,
    (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`,
  );
  // The field is written last, so its empty text is the last "" of the call.
  const at = whole.lastIndexOf('""') + 1;
  const [before, after] = [whole.slice(0, at), whole.slice(at)];
  const bytes = new Uint8Array(before.length + 4 * Math.ceil(binary.length / 3) + after.length);
  const encoder = new TextEncoder();
  const end = putBase64(binary, bytes, encoder.encodeInto(before, bytes).written);
  encoder.encodeInto(after, bytes.subarray(end));
  return new TextDecoder('latin1').decode(bytes);
}
