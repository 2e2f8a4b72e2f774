import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  PRINT_RESTORE_TIMEOUT_MS,
  PRINT_STYLE_ID,
  printDocument,
  usePrint,
  usePrintOnDemand,
  type PrintOrientation,
} from './usePrint';

let printSpy: ReturnType<typeof vi.fn>;
/** What the page looked like at the moment the dialog opened. */
let atPrint: { title: string; classes: string; styles: string[] }[];

const styleTexts = () => Array.from(document.querySelectorAll(`#${PRINT_STYLE_ID}`), (e) => e.textContent ?? '');

beforeEach(() => {
  vi.useFakeTimers();
  atPrint = [];
  printSpy = vi.fn(() => {
    atPrint.push({ title: document.title, classes: document.documentElement.className, styles: styleTexts() });
  });
  vi.stubGlobal('print', printSpy);
  document.title = 'Quillamore';
  document.documentElement.className = '';
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  document.documentElement.className = '';
});

const afterPrint = () => window.dispatchEvent(new Event('afterprint'));

describe('printDocument', () => {
  it('prints the dark theme light with the title and page style, and restores all of it afterwards', () => {
    document.documentElement.className = 'dark';
    const onAfterPrint = vi.fn();
    printDocument({ orientation: 'portrait', title: '07_Anna_QuillamoreList_2024-05-01', onAfterPrint });
    expect(atPrint).toEqual([
      {
        title: '07_Anna_QuillamoreList_2024-05-01',
        classes: 'light',
        styles: ['@media print { @page { size: portrait; margin: 0.5in; } }'],
      },
    ]);
    afterPrint();
    expect(document.title).toBe('Quillamore');
    expect(document.documentElement.className).toBe('dark');
    expect(styleTexts()).toEqual([]);
    expect(onAfterPrint).toHaveBeenCalledTimes(1);
  });

  it('leaves the light theme and the title alone when there is nothing to change', () => {
    document.documentElement.className = 'light';
    printDocument({ orientation: 'portrait' });
    expect(atPrint[0]).toMatchObject({ title: 'Quillamore', classes: 'light' });
    afterPrint();
    expect(document.documentElement.className).toBe('light');
  });

  it('keeps the dark theme when light mode is not forced', () => {
    document.documentElement.className = 'dark';
    printDocument({ orientation: 'portrait', forceLightMode: false });
    expect(atPrint[0]!.classes).toBe('dark');
  });

  it.each<[string, () => void]>([
    [
      'the after-print event, with the timer later',
      () => {
        afterPrint();
        vi.advanceTimersByTime(PRINT_RESTORE_TIMEOUT_MS);
      },
    ],
    [
      'the timer, with a late after-print event',
      () => {
        vi.advanceTimersByTime(PRINT_RESTORE_TIMEOUT_MS);
        afterPrint();
      },
    ],
  ])('restores once on %s', (_, finish) => {
    document.documentElement.className = 'dark';
    const onAfterPrint = vi.fn();
    printDocument({ orientation: 'portrait', onAfterPrint });
    vi.advanceTimersByTime(PRINT_RESTORE_TIMEOUT_MS - 1);
    expect(onAfterPrint).not.toHaveBeenCalled();
    finish();
    expect(onAfterPrint).toHaveBeenCalledTimes(1);
    expect(document.documentElement.className).toBe('dark');
    // A later print's end does not reach this one's callback.
    printDocument({ orientation: 'portrait' });
    afterPrint();
    expect(onAfterPrint).toHaveBeenCalledTimes(1);
  });

  it('has exactly one page style during each of two prints and none afterwards', () => {
    printDocument({ orientation: 'portrait' });
    afterPrint();
    printDocument({ orientation: 'portrait' });
    afterPrint();
    expect(atPrint.map((p) => p.styles.length)).toEqual([1, 1]);
    expect(styleTexts()).toEqual([]);
  });

  it('turns a landscape document for the portrait paper only while printing', () => {
    printDocument();
    expect(atPrint[0]).toMatchObject({
      classes: 'print-landscape',
      styles: ['@media print { @page { size: landscape; margin: 0.5in; } }'],
    });
    afterPrint();
    expect(document.documentElement.className).toBe('');
  });

  it('restores at once when the dialog cannot be opened', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.stubGlobal('print', () => {
      throw new Error('no print support');
    });
    document.documentElement.className = 'dark';
    const onAfterPrint = vi.fn();
    printDocument({ orientation: 'portrait', title: 'job', onAfterPrint });
    expect(onAfterPrint).toHaveBeenCalledTimes(1);
    expect(document.title).toBe('Quillamore');
    expect(document.documentElement.className).toBe('dark');
  });
});

describe('usePrint', () => {
  it('prints with the latest title and callback, and keeps its identity while they change', () => {
    const seen: (() => void)[] = [];
    function Printer({ title, onAfterPrint }: { title: string; onAfterPrint: () => void }) {
      const print = usePrint({ orientation: 'portrait', title, onAfterPrint });
      seen.push(print);
      return <button onClick={print}>print</button>;
    }
    const first = vi.fn();
    const second = vi.fn();
    const { rerender } = render(<Printer title="one" onAfterPrint={first} />);
    rerender(<Printer title="two" onAfterPrint={second} />);
    screen.getByRole('button').click();
    afterPrint();
    expect(atPrint[0]!.title).toBe('two');
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);
    expect(new Set(seen).size).toBe(1);
  });
});

describe('usePrintOnDemand', () => {
  let frames: Map<number, FrameRequestCallback>;
  beforeEach(() => {
    frames = new Map();
    let nextId = 1;
    vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => {
      frames.set(nextId, cb);
      return nextId++;
    });
    vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
  });
  const runFrame = () =>
    act(() => {
      const pending = [...frames.values()];
      frames.clear();
      pending.forEach((cb) => cb(0));
    });

  function View({ orientation = 'portrait' }: { orientation?: PrintOrientation }) {
    const { activeLayout, startPrint } = usePrintOnDemand<'list' | 'sheet'>({ title: 'Job', orientation });
    return (
      <>
        <button onClick={() => startPrint('sheet')}>sheet</button>
        <div className="print-layout" data-testid="layout">
          {activeLayout}
        </div>
      </>
    );
  }

  it('renders the layout, prints two frames later and removes it after printing', () => {
    render(<View />);
    act(() => screen.getByRole('button').click());
    expect(screen.getByTestId('layout').textContent).toBe('sheet');
    runFrame();
    expect(printSpy).not.toHaveBeenCalled();
    runFrame();
    expect(printSpy).toHaveBeenCalledTimes(1);
    expect(atPrint[0]).toMatchObject({
      title: 'Job',
      styles: ['@media print { @page { size: portrait; margin: 0.5in; } }'],
    });
    act(() => afterPrint());
    expect(screen.getByTestId('layout').textContent).toBe('');
  });

  it('prints nothing when the view goes before the first frame', () => {
    const { unmount } = render(<View />);
    act(() => screen.getByRole('button').click());
    unmount();
    runFrame();
    runFrame();
    expect(printSpy).not.toHaveBeenCalled();
  });
});
