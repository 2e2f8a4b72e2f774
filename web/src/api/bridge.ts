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
 * Calls a backend command or host operation by name. Keys whose value is
 * undefined are dropped by JSON, so they never reach the host.
 */
export async function invoke<T>(cmd: string, args: CommandArgs = {}): Promise<T> {
  const handler = window.webkit?.messageHandlers?.ipc;
  if (!handler) throw 'Host bridge not available';
  const key = window.__QUILLAMORE__?.key;
  const answer = handler.postMessage(JSON.stringify({ key, cmd, args }));
  const reply = await (waitsForUser(cmd) ? answer : withinBound(cmd, answer));
  return settleEnvelope(cmd, reply) as T;
}
