import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { CaptureContainer } from './CaptureContainer';
import { ExportStatusOverlay } from './ExportStatusOverlay';

describe('export status and capture container', () => {
  it('shows the overlay only while there is a status', () => {
    const { rerender, container } = render(<ExportStatusOverlay status={undefined} />);
    expect(container.innerHTML).toBe('');
    rerender(<ExportStatusOverlay status="Generating 1 of 3…" />);
    expect(screen.getByRole('status').textContent).toBe('Generating 1 of 3…');
  });

  it('keeps the pages off-screen but rendered, so the capture can copy them', () => {
    render(
      <CaptureContainer ref={null}>
        <div data-pdf-section="">page</div>
      </CaptureContainer>,
    );
    const box = screen.getByText('page').parentElement!;
    expect(box.getAttribute('aria-hidden')).toBe('true');
    expect(box.style).toMatchObject({ position: 'absolute', left: '-9999px', top: '0px', pointerEvents: 'none' });
    expect(box.style.visibility).toBe('');
    expect(box.style.display).toBe('');
  });
});
