// jsdom cannot draw: page tests swap the PDF builder for one that records the
// text of each page box it is given and the status shown at that moment.
import type { Mock } from 'vitest';
import type { PdfBuilder, WritePdfOptions } from './pdfWriter';

export interface RecordedPdf {
  path: string;
  orientation: string | undefined;
  /** Text of each captured page box, in capture order. */
  pages: string[];
  /** The status text while each page was captured. */
  statuses: (string | null | undefined)[];
  /** How many page boxes the capture container held at each capture. */
  boxesInContainer: number[];
}

export function recordPdfs(
  startPdfMock: Mock<(options?: WritePdfOptions) => PdfBuilder>,
  readStatus: () => string | null | undefined,
): RecordedPdf[] {
  const written: RecordedPdf[] = [];
  startPdfMock.mockImplementation((options) => {
    const file: RecordedPdf = {
      path: '',
      orientation: options?.orientation,
      pages: [],
      statuses: [],
      boxesInContainer: [],
    };
    return {
      addSection: async (section) => {
        file.pages.push(section.textContent ?? '');
        file.statuses.push(readStatus());
        const container = section.closest('[data-capture-container]') ?? section.parentElement;
        file.boxesInContainer.push(container?.querySelectorAll('[data-pdf-section]').length ?? 0);
        return true;
      },
      save: async (path) => {
        file.path = path;
        written.push(file);
      },
    };
  });
  return written;
}
