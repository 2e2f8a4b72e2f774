import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, Rejection, removeFakeBridge } from '../test/fakeBridge';
import { HOST_ANSWER_BOUND_MS, invoke, invokeWithBase64, settleEnvelope, type FileLines } from './bridge';
import { openDialog, saveDialog, setWebviewZoom } from './host';

afterEach(removeFakeBridge);

describe('settleEnvelope', () => {
  it.each([
    ['text ok', '{"ok":{"title":"A","schema_version":"1"}}', { title: 'A', schema_version: '1' }],
    ['text ok null', '{"ok":null}', null],
    ['object ok', { ok: [1, 2] }, [1, 2]],
    ['object ok null', { ok: null }, null],
  ])('resolves the ok value (%s)', (_name, reply, expected) => {
    expect(settleEnvelope('cmd', reply)).toEqual(expected);
  });

  it.each([
    ['text err string', '{"err":"No project open"}', 'No project open'],
    ['object err string', { err: 'Not found' }, 'Not found'],
    [
      'validation object',
      '{"err":{"code":"costume_not_found","message":"Costume does not exist"}}',
      { code: 'costume_not_found', message: 'Costume does not exist' },
    ],
    ['err null', '{"err":null}', null],
  ])('throws exactly the err value (%s)', (_name, reply, expected) => {
    let thrown: unknown = 'nothing thrown';
    try {
      settleEnvelope('cmd', reply);
    } catch (error) {
      thrown = error;
    }
    expect(thrown).toEqual(expected);
  });

  it.each([['not json'], ['{}'], [42], [null], ['"ok"']])('rejects a malformed reply %j', (reply) => {
    expect(() => settleEnvelope('list_scenes', reply)).toThrow();
  });
});

describe('invoke', () => {
  it('posts one JSON text with the launch key, the name and the arguments, dropping undefined keys', async () => {
    const bridge = installFakeBridge({ open_project: { title: 'T', schema_version: '1' } }, { key: 'k-123' });
    await invoke('open_project', { path: '/p.db', skip: undefined, none: null });
    expect(bridge.calls).toEqual([{ key: 'k-123', cmd: 'open_project', args: { path: '/p.db', none: null } }]);
  });

  it('sends an empty object when a command has no arguments', async () => {
    const bridge = installFakeBridge({ list_scenes: [] });
    await invoke('list_scenes');
    expect(bridge.calls[0]?.args).toEqual({});
  });

  it.each([false, true])('rejects with the host value unchanged (object envelopes: %s)', async (objectEnvelopes) => {
    const validation = { code: 'costume_character_immutable', message: 'x' };
    installFakeBridge(
      {
        get_scene: () => {
          throw new Rejection('Not found');
        },
        upsert_costume: () => {
          throw new Rejection(validation);
        },
      },
      { objectEnvelopes },
    );
    await expect(invoke('get_scene', { id: 1 })).rejects.toBe('Not found');
    await expect(invoke('upsert_costume', {})).rejects.toEqual(validation);
  });

  it('gives up on a command the host never answers, but waits for a dialog however long the user takes', async () => {
    vi.useFakeTimers();
    try {
      window.webkit = { messageHandlers: { ipc: { postMessage: () => new Promise<unknown>(() => undefined) } } };
      const outcome = (cmd: string) => {
        const state = { settled: 'pending' as unknown };
        invoke(cmd).then(
          () => (state.settled = 'resolved'),
          (error: unknown) => (state.settled = error),
        );
        return state;
      };
      const command = outcome('list_scenes');
      const dialog = outcome('plugin:dialog.open');
      await vi.advanceTimersByTimeAsync(HOST_ANSWER_BOUND_MS - 1);
      expect([command.settled, dialog.settled]).toEqual(['pending', 'pending']);
      await vi.advanceTimersByTimeAsync(1);
      expect(command.settled).toBe('No answer from the host to list_scenes within 3 minutes');
      await vi.advanceTimersByTimeAsync(10 * HOST_ANSWER_BOUND_MS);
      expect(dialog.settled).toBe('pending');
    } finally {
      vi.useRealTimers();
    }
  });

  it('rejects when there is no host bridge', async () => {
    await expect(invoke('list_scenes')).rejects.toBeTypeOf('string');
  });
});

describe('invokeWithBase64', () => {
  /** Bytes 0-255 in a scrambled order, as one character per byte. */
  const binaryOf = (length: number) =>
    Buffer.from(Uint8Array.from({ length }, (_, k) => (k * 167 + 13) & 0xff)).toString('latin1');

  /** The file of `lines`, each a text of one character per byte or bytes. */
  const fileOf = (lines: FileLines) =>
    Buffer.concat(
      lines.map((line, k) => {
        const bytes = typeof line === 'string' ? Buffer.from(line, 'latin1') : Buffer.from(line);
        return k === 0 ? bytes : Buffer.concat([Buffer.from('\n'), bytes]);
      }),
    );
  const bytesOf = (length: number) => Uint8Array.from(Buffer.from(binaryOf(length), 'latin1'));

  it.each([
    [
      'spans several lines, one empty, and leaves one byte over',
      () => [binaryOf(0x40000), '', binaryOf(7), binaryOf(2)],
    ],
    ['mixes texts and bytes', () => ['%PDF', bytesOf(0x40001), 'stream', bytesOf(1), '%%EOF']],
    ['leaves two bytes over', () => [binaryOf(5)]],
    ['is one line feed', () => ['', '']],
    ['is empty', () => []],
  ])(
    'gives the host the standard Base64 of a file that %s, in an ASCII call text, holding the lines no more',
    async (_, makeLines) => {
      const lines: FileLines = makeLines();
      const data = fileOf(lines).toString('base64');
      const bytes = lines.filter((line) => line instanceof Uint8Array);
      const texts: string[] = [];
      const linesWhenPosted: number[] = [];
      const bridge = installFakeBridge({ save_pdf_to_path: null }, { key: 'k-ü' });
      const post = window.webkit!.messageHandlers!.ipc!.postMessage;
      window.webkit!.messageHandlers!.ipc!.postMessage = (text: string) => {
        texts.push(text);
        linesWhenPosted.push(file.length);
        return post(text);
      };
      const file = [...lines];
      const path = '/home/jörg/Müller – 😀.pdf';
      await invokeWithBase64('save_pdf_to_path', { path }, 'data', file);
      expect(bridge.calls).toEqual([{ key: 'k-ü', cmd: 'save_pdf_to_path', args: { path, data } }]);
      expect(texts[0]).toMatch(/^[\x20-\x7e]*$/);
      expect(linesWhenPosted).toEqual([0]);
      expect(bytes.map((line) => line.length)).toEqual(bytes.map(() => 0));
    },
  );

  it('rejects, posting nothing, when the file is not one character per byte', async () => {
    const bridge = installFakeBridge({ save_pdf_to_path: null });
    await expect(invokeWithBase64('save_pdf_to_path', { path: '/x.pdf' }, 'data', ['PDF', '€'])).rejects.toBeDefined();
    expect(bridge.calls).toEqual([]);
  });
});

describe('host operations', () => {
  it('opens a folder chooser with the host operation arguments and passes a cancel on as null', async () => {
    const bridge = installFakeBridge({ 'plugin:dialog.open': null });
    const chosen = await openDialog({ title: 'Choose folder', directory: true });
    expect(chosen).toBeNull();
    expect(bridge.calls[0]).toMatchObject({
      cmd: 'plugin:dialog.open',
      args: { title: 'Choose folder', filters: [], multiple: false, directory: true },
    });
  });

  it('returns the chosen save path', async () => {
    const bridge = installFakeBridge({ 'plugin:dialog.save': '/tmp/out.pdf' });
    const filters = [{ name: 'PDF', extensions: ['pdf'] }];
    await expect(saveDialog({ title: 'Save', defaultPath: '/tmp/a.pdf', filters })).resolves.toBe('/tmp/out.pdf');
    expect(bridge.argsOf('plugin:dialog.save')).toEqual([{ title: 'Save', defaultPath: '/tmp/a.pdf', filters }]);
  });

  it('sets the zoom without surfacing a refusal', async () => {
    const bridge = installFakeBridge({
      'plugin:webview.set_zoom': () => {
        throw new Rejection('Command plugin:webview.set_zoom not allowed by ACL');
      },
    });
    const unhandled: unknown[] = [];
    const onUnhandled = (reason: unknown) => unhandled.push(reason);
    process.on('unhandledRejection', onUnhandled);
    setWebviewZoom(1.5);
    await new Promise((resolve) => setTimeout(resolve, 0));
    process.off('unhandledRejection', onUnhandled);
    expect(bridge.argsOf('plugin:webview.set_zoom')).toEqual([{ value: 1.5 }]);
    expect(unhandled).toEqual([]);
  });
});
