import { useEffect, useRef } from 'react';
import { render, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../i18n/setup';
import { recordPdfs, type RecordedPdf } from './pdfRecorder.testSupport';
import { startPdf } from './pdfWriter';
import {
  captureReducer,
  failureText,
  usePdfCapture,
  type CaptureEvent,
  type CapturePhase,
  type PdfExportMode,
} from './usePdfCapture';

vi.mock('./pdfWriter', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./pdfWriter')>()),
  startPdf: vi.fn(),
}));

setupI18n();

interface TestPage {
  unit: number;
  pageNumber: number;
  totalPages: number;
}

/** One page per measured row, so a unit's page count is its number of heights. */
const paginateChar = (unit: number, heights: number[], first: number): TestPage[] =>
  heights.map((_, k) => ({ unit, pageNumber: first + k, totalPages: 0 }));

function FakeMeasurer({ heights, onMeasured }: { heights: number[]; onMeasured: (h: number[]) => void }) {
  useEffect(() => {
    onMeasured(heights);
  }, [heights, onMeasured]);
  return null;
}

let written: RecordedPdf[];
let statuses: (string | undefined)[];
const startPdfMock = vi.mocked(startPdf);

beforeEach(() => {
  statuses = [];
  written = recordPdfs(startPdfMock, () => document.querySelector('[data-testid=status]')!.textContent);
});

afterEach(() => {
  startPdfMock.mockReset();
});

function Harness({
  units,
  mode,
  enabled = true,
  destination = '/out',
  onPhase,
  holdAt,
}: {
  units: number[][];
  /** A unit whose measurer never reports. */
  holdAt?: number;
  mode: PdfExportMode;
  enabled?: boolean;
  destination?: string;
  onPhase?: (phase: CapturePhase<TestPage>) => void;
}) {
  const containerRef = useRef<HTMLDivElement>(null);
  const { phase, status, onMeasured, capturedPage } = usePdfCapture({
    enabled,
    mode,
    charCount: units.length,
    destination,
    containerRef,
    orientation: 'landscape',
    paginateChar,
    getFileName: (i) => `unit${i}.pdf`,
  });
  useEffect(() => {
    statuses.push(status);
  }, [status]);
  useEffect(() => {
    onPhase?.(phase);
  }, [phase, onPhase]);
  const page =
    phase.tag === 'capturing' && capturedPage ? phase.allPages[capturedPage.unit]![capturedPage.index] : undefined;
  return (
    <>
      {phase.tag === 'measuring' && phase.charIndex !== holdAt && (
        <FakeMeasurer key={phase.charIndex} heights={units[phase.charIndex]!} onMeasured={onMeasured} />
      )}
      <div ref={containerRef}>
        {page && <div data-pdf-section="">{`u${page.unit} ${page.pageNumber}/${page.totalPages}`}</div>}
      </div>
      <output data-testid="status">{status}</output>
      <span data-testid="tag">{phase.tag}</span>
    </>
  );
}

const tagOf = () => document.querySelector('[data-testid=tag]')!.textContent;

describe('usePdfCapture, one file', () => {
  it('numbers the pages across all units, shows the file total on each, and writes once', async () => {
    render(<Harness units={[[1, 1], [1, 1, 1], [1]]} mode="combined" destination="/out/All.pdf" />);
    await waitFor(() => expect(tagOf()).toBe('done'));
    expect(written).toEqual([
      {
        path: '/out/All.pdf',
        orientation: 'landscape',
        pages: ['u0 1/6', 'u0 2/6', 'u1 3/6', 'u1 4/6', 'u1 5/6', 'u2 6/6'],
        // Counted by pages, with the unit each page belongs to.
        statuses: [
          'Generating 1 of 3… (page 1 of 6)',
          'Generating 1 of 3… (page 2 of 6)',
          'Generating 2 of 3… (page 3 of 6)',
          'Generating 2 of 3… (page 4 of 6)',
          'Generating 2 of 3… (page 5 of 6)',
          'Generating 3 of 3… (page 6 of 6)',
        ],
        boxesInContainer: [1, 1, 1, 1, 1, 1],
      },
    ]);
    // The status is recorded by an effect, which may run after the tag shows.
    await waitFor(() => expect(statuses.at(-1)).toBe('Done'));
  });

  it('says which unit is being measured before any page is captured', async () => {
    render(<Harness units={[[1], [1], [1]]} mode="combined" holdAt={1} />);
    await waitFor(() => expect(statuses.at(-1)).toBe('Generating 2 of 3…'));
    expect(tagOf()).toBe('measuring');
    expect(startPdfMock).not.toHaveBeenCalled();
  });

  it('leaves out a unit without rows, and still ends with Done when no unit has any', async () => {
    const { unmount } = render(<Harness units={[[1], [], [1]]} mode="combined" />);
    await waitFor(() => expect(tagOf()).toBe('done'));
    expect(written[0]!.pages).toEqual(['u0 1/2', 'u2 2/2']);
    unmount();

    written.length = 0;
    render(<Harness units={[[], []]} mode="combined" />);
    await waitFor(() => expect(tagOf()).toBe('done'));
    expect(written.map((w) => w.pages)).toEqual([[]]);
    await waitFor(() => expect(statuses.at(-1)).toBe('Done'));
  });

  it('does not start while disabled', async () => {
    const { rerender } = render(<Harness units={[[1]]} mode="combined" enabled={false} />);
    await new Promise((resolve) => setTimeout(resolve, 30));
    expect(tagOf()).toBe('idle');
    rerender(<Harness units={[[1]]} mode="combined" enabled />);
    await waitFor(() => expect(tagOf()).toBe('done'));
  });
});

describe('usePdfCapture, one file per unit', () => {
  it('numbers each file from 1 with its own total and counts the units in the status', async () => {
    render(<Harness units={[[1, 1], [1], [1, 1, 1]]} mode="separate" destination="/folder" />);
    await waitFor(() => expect(tagOf()).toBe('done'));
    expect(written.map(({ path, pages, statuses: shown }) => ({ path, pages, shown }))).toEqual([
      {
        path: '/folder/unit0.pdf',
        pages: ['u0 1/2', 'u0 2/2'],
        shown: ['Generating 1 of 3… (page 1 of 2)', 'Generating 1 of 3… (page 2 of 2)'],
      },
      { path: '/folder/unit1.pdf', pages: ['u1 1/1'], shown: ['Generating 2 of 3… (page 1 of 1)'] },
      {
        path: '/folder/unit2.pdf',
        pages: ['u2 1/3', 'u2 2/3', 'u2 3/3'],
        shown: [
          'Generating 3 of 3… (page 1 of 3)',
          'Generating 3 of 3… (page 2 of 3)',
          'Generating 3 of 3… (page 3 of 3)',
        ],
      },
    ]);
    await waitFor(() => expect(statuses.at(-1)).toBe('Done'));
  });

  it('stops at a failed save: earlier files stay, later units are not exported', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    startPdfMock.mockImplementation(() => ({
      addSection: async () => true,
      save: async (path) => {
        written.push({ path, orientation: undefined, pages: [], statuses: [], boxesInContainer: [] });
        if (path.endsWith('unit1.pdf')) throw new Error(`Failed to save PDF to ${path}: Failed to write PDF: full`);
      },
    }));
    const phases: CapturePhase<TestPage>[] = [];
    render(<Harness units={[[1], [1], [1]]} mode="separate" onPhase={(p) => phases.push(p)} />);
    await waitFor(() => expect(tagOf()).toBe('error'));
    expect(written.map((w) => w.path)).toEqual(['/out/unit0.pdf', '/out/unit1.pdf']);
    const text = 'Error: Failed to save PDF to /out/unit1.pdf: Failed to write PDF: full';
    await waitFor(() => expect(statuses.at(-1)).toBe(`Export failed: ${text}`));
    expect(phases.at(-1)).toEqual({ tag: 'error', message: text });
    expect(consoleError).toHaveBeenCalledWith('[usePdfCapture] PDF export failed:', expect.any(Error));
  });
});

describe('usePdfCapture, interrupted', () => {
  it('ends in the error state when the heights cannot be paginated', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    function Broken() {
      const containerRef = useRef<HTMLDivElement>(null);
      const { phase, status, onMeasured } = usePdfCapture<TestPage>({
        enabled: true,
        mode: 'combined',
        charCount: 1,
        destination: '/o.pdf',
        containerRef,
        paginateChar: () => {
          throw new RangeError('[paginateRows] 2 rows but 1 heights');
        },
      });
      return (
        <>
          {phase.tag === 'measuring' && <FakeMeasurer heights={[1]} onMeasured={onMeasured} />}
          <div ref={containerRef} />
          <output data-testid="status">{status}</output>
          <span data-testid="tag">{phase.tag}</span>
        </>
      );
    }
    render(<Broken />);
    await waitFor(() => expect(tagOf()).toBe('error'));
    expect(document.querySelector('[data-testid=status]')!.textContent).toBe(
      'Export failed: Error: [paginateRows] 2 rows but 1 heights',
    );
    expect(startPdfMock).not.toHaveBeenCalled();
    expect(consoleError).toHaveBeenCalledTimes(1);
  });

  it('goes no further when unmounted while a file is being written', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    let finishWrite!: () => void;
    startPdfMock.mockImplementation(() => ({
      addSection: async () => true,
      save: (path) =>
        new Promise<void>((_resolve, reject) => {
          written.push({ path, orientation: undefined, pages: [], statuses: [], boxesInContainer: [] });
          finishWrite = () => reject(new Error('late failure'));
        }),
    }));
    const { unmount } = render(<Harness units={[[1], [1]]} mode="separate" />);
    await waitFor(() => expect(written).toHaveLength(1));
    unmount();
    finishWrite();
    await new Promise((resolve) => setTimeout(resolve, 30));
    expect(written).toHaveLength(1);
    expect(consoleError).not.toHaveBeenCalled();
  });
});

describe('failure texts', () => {
  it.each([
    [new Error('boom'), 'Error: boom'],
    [new TypeError('bad'), 'Error: bad'],
    ['plain text', 'plain text'],
    [{ code: 'x', message: 'from the backend' }, 'from the backend'],
  ])('gives %o as %s', (error, text) => {
    expect(failureText(error)).toBe(text);
  });
});

describe('captureReducer', () => {
  const pages = [[{ unit: 0, pageNumber: 1, totalPages: 1 }]];
  const states: Record<string, CapturePhase<TestPage>> = {
    idle: { tag: 'idle' },
    measuring: { tag: 'measuring', charIndex: 1 },
    paginated: { tag: 'paginated', charIndex: 1, allPages: pages },
    capturing: { tag: 'capturing', charIndex: 1, allPages: pages },
    done: { tag: 'done' },
    error: { tag: 'error', message: 'x' },
  };
  const events: [CaptureEvent<TestPage>, string, CapturePhase<TestPage>][] = [
    [{ type: 'START' }, 'idle', { tag: 'measuring', charIndex: 0 }],
    [{ type: 'MEASURE_NEXT', charIndex: 2 }, 'measuring', { tag: 'measuring', charIndex: 2 }],
    [
      { type: 'PAGINATED', charIndex: 0, allPages: pages },
      'measuring',
      { tag: 'paginated', charIndex: 0, allPages: pages },
    ],
    [{ type: 'PAINTED' }, 'paginated', { tag: 'capturing', charIndex: 1, allPages: pages }],
    [{ type: 'ADVANCE', charIndex: 2 }, 'capturing', { tag: 'measuring', charIndex: 2 }],
  ];

  it.each(events)('%o moves only from its own state', (event, from, to) => {
    for (const [name, state] of Object.entries(states)) {
      expect(captureReducer(state, event)).toEqual(name === from ? to : state);
    }
  });

  it('finishes or fails from any state', () => {
    for (const state of Object.values(states)) {
      expect(captureReducer(state, { type: 'FINISH' })).toEqual({ tag: 'done' });
      expect(captureReducer(state, { type: 'ERROR', message: 'm' })).toEqual({ tag: 'error', message: 'm' });
    }
  });
});
