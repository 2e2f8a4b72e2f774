// A stand-in for the host's message handler: answers calls from a table of
// handlers and records every call as the host would receive it.
import type { AppSettings } from '../api/types';

export interface RecordedCall {
  key: unknown;
  cmd: string;
  args: Record<string, unknown>;
}

/** Throw a `Rejection` from a handler to answer with {"err": value}. */
export class Rejection {
  constructor(readonly value: unknown) {}
}

export type Handler = (args: Record<string, unknown>) => unknown;

/** A handler, or a fixed reply. */
export type Answer = Handler | object | string | number | boolean | null;

export interface FakeBridge {
  calls: RecordedCall[];
  /** Names of the calls so far, in order. */
  commands: () => string[];
  argsOf: (cmd: string) => Record<string, unknown>[];
  /** Calls whose answer has not reached the page yet. */
  pending: () => number;
}

export interface FakeBridgeOptions {
  key?: string;
  /** Answer with a parsed envelope object instead of its JSON text. */
  objectEnvelopes?: boolean;
}

export function installFakeBridge(handlers: Record<string, Answer>, options: FakeBridgeOptions = {}): FakeBridge {
  const calls: RecordedCall[] = [];
  let answered = 0;
  const postMessage = async (message: string): Promise<unknown> => {
    const call = JSON.parse(message) as RecordedCall;
    calls.push(call);
    try {
      return await answer(call);
    } finally {
      answered++;
    }
  };
  const answer = async (call: RecordedCall): Promise<unknown> => {
    let envelope: object;
    if (!(call.cmd in handlers)) {
      envelope = { err: `Command ${call.cmd} not found` };
    } else {
      const handler = handlers[call.cmd];
      try {
        const value = typeof handler === 'function' ? await handler(call.args) : handler;
        envelope = { ok: value === undefined ? null : value };
      } catch (error) {
        if (!(error instanceof Rejection)) throw error;
        envelope = { err: error.value };
      }
    }
    return options.objectEnvelopes ? envelope : JSON.stringify(envelope);
  };
  window.webkit = { messageHandlers: { ipc: { postMessage } } };
  window.__QUILLAMORE__ = { key: options.key ?? 'test-key' };
  return {
    calls,
    commands: () => calls.map((c) => c.cmd),
    argsOf: (cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.args),
    pending: () => calls.length - answered,
  };
}

export function removeFakeBridge(): void {
  delete window.webkit;
  delete window.__QUILLAMORE__;
}

export function settings(overrides: Partial<AppSettings> = {}): AppSettings {
  return {
    last_opened_path: null,
    recent_projects: [],
    pdf_export_path: null,
    ui_zoom: null,
    ...overrides,
  };
}
