// Shared by the grid's tests: layout stand-ins for jsdom, which lays nothing
// out (every element gets a fixed height, the scroll container a view), and
// the grid mounted over a real row store.
import { act, fireEvent, render } from '@testing-library/react';
import { afterAll, beforeAll, vi } from 'vitest';
import { SpreadsheetGrid, type SpreadsheetGridProps } from './SpreadsheetGrid';
import { useBulkRows } from './useBulkRows';

export const VIEW_HEIGHT_PX = 480;
export const ELEMENT_HEIGHT_PX = 40;

type Restore = () => void;

function overrideGetter(target: object, name: string, get: () => unknown): Restore {
  const previous = Object.getOwnPropertyDescriptor(target, name);
  Object.defineProperty(target, name, { configurable: true, get });
  return () => {
    if (previous) Object.defineProperty(target, name, previous);
    else delete (target as Record<string, unknown>)[name];
  };
}

function overrideValue(target: object, name: string, value: unknown): Restore {
  const previous = Object.getOwnPropertyDescriptor(target, name);
  Object.defineProperty(target, name, { configurable: true, writable: true, value });
  return () => {
    if (previous) Object.defineProperty(target, name, previous);
    else delete (target as Record<string, unknown>)[name];
  };
}

/** Installs the stand-ins for the test file. */
export function stubGridLayout(): void {
  const restores: Restore[] = [];
  beforeAll(() => {
    vi.stubGlobal(
      'ResizeObserver',
      class {
        observe() {}
        unobserve() {}
        disconnect() {}
      },
    );
    restores.push(
      overrideValue(HTMLCanvasElement.prototype, 'getContext', () => null),
      overrideGetter(HTMLElement.prototype, 'clientHeight', () => VIEW_HEIGHT_PX),
      overrideGetter(HTMLElement.prototype, 'clientWidth', () => 1000),
      overrideGetter(HTMLElement.prototype, 'offsetHeight', () => ELEMENT_HEIGHT_PX),
      // Room to scroll: the virtual list clamps its scrolling to this.
      overrideGetter(HTMLElement.prototype, 'scrollHeight', () => 100_000),
      overrideValue(Element.prototype, 'scrollTo', function scrollTo(this: Element, options: ScrollToOptions) {
        if (options.top !== undefined) this.scrollTop = options.top;
        this.dispatchEvent(new Event('scroll'));
      }),
    );
  });
  afterAll(() => {
    for (const restore of restores.reverse()) restore();
    restores.length = 0;
    vi.unstubAllGlobals();
  });
}

export const HEADERS = ['Number', 'Name', 'Notes'];

export function makeLog() {
  return { change: vi.fn(), add: vi.fn(), batch: vi.fn(), blur: vi.fn() };
}
export type Log = ReturnType<typeof makeLog>;

export interface HarnessProps extends Partial<SpreadsheetGridProps> {
  initial: string[][];
  log: Log;
}

/** The grid over a real row store, as the bulk tables use it. */
export function Harness({ initial, log, headers = HEADERS, ...rest }: HarnessProps) {
  const store = useBulkRows({ numCols: headers.length, minRows: 0, initialTextRows: initial });
  return (
    <SpreadsheetGrid
      headers={headers}
      rows={store.textRows}
      onRowChange={(row, col, text) => {
        log.change(row, col, text);
        store.updateRow(row, (draft) => {
          draft[col] = text;
        });
      }}
      onBatchChange={(changes) => {
        log.batch(changes);
        store.applyTextChanges(changes);
      }}
      onAddRow={() => {
        log.add(store.getTextRows().length);
        store.addRow();
      }}
      onRowBlur={log.blur}
      {...rest}
    />
  );
}

export function setup(props: Partial<HarnessProps> & { initial: string[][] }) {
  const log = makeLog();
  const view = render(<Harness log={log} {...props} />);
  return { log, ...view };
}

export function cell(container: HTMLElement, row: number, col: number): HTMLInputElement {
  const element = container.querySelector<HTMLInputElement>(`[data-row="${row}"][data-col="${col}"]`);
  if (!element) throw new Error(`cell ${row}/${col} is not drawn`);
  return element;
}

export function rowNumbers(container: HTMLElement): string[] {
  return [...container.querySelectorAll('[role="row"][data-index]')].map(
    (tr) => tr.firstElementChild?.textContent ?? '',
  );
}

/** Selected cells as "row/col" by data attributes, from the selection tint. */
export function selectedCells(container: HTMLElement): string[] {
  return [...container.querySelectorAll<HTMLElement>('[data-row][data-col]')]
    .filter((element) => element.classList.contains('bg-primary/10'))
    .map((element) => `${element.dataset.row}/${element.dataset.col}`);
}

export function type(element: HTMLInputElement, text: string) {
  fireEvent.change(element, { target: { value: text } });
}

export function focus(element: HTMLElement) {
  act(() => element.focus());
}

/** A mouse press as the browser delivers it: press, the field's focus, release. */
export function click(element: HTMLElement, init: { shiftKey?: boolean } = {}) {
  fireEvent.mouseDown(element, { button: 0, buttons: 1, ...init });
  if (element instanceof HTMLInputElement) focus(element);
  fireEvent.mouseUp(element);
}

export const flushTimers = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
