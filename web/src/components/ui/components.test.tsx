import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../../i18n/setup';
import { Button } from './Button';
import { ConfirmDeleteDialog } from './ConfirmDeleteDialog';
import { Dialog, DialogContent, DialogTitle } from './Dialog';
import { ListRow } from './ListRow';

setupI18n();

function Confirm({ onConfirm }: { onConfirm: () => void }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <span>open: {String(open)}</span>
      <ConfirmDeleteDialog open={open} onOpenChange={setOpen} title="Delete scene" onConfirm={onConfirm}>
        Gone for good.
      </ConfirmDeleteDialog>
    </>
  );
}

describe('component kit', () => {
  it('a delete confirmation opens with focus on Cancel and ignores a press outside', () => {
    const onConfirm = vi.fn();
    render(<Confirm onConfirm={onConfirm} />);
    expect(document.activeElement?.textContent).toBe('Cancel');
    fireEvent.pointerDown(document.body);
    expect(screen.getByRole('alertdialog')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(onConfirm).toHaveBeenCalledOnce();
    expect(screen.getByText('open: false')).toBeTruthy();
  });

  it('a dialog reports a wish to close and stays open until its caller closes it', () => {
    const onOpenChange = vi.fn();
    render(
      <Dialog open onOpenChange={onOpenChange}>
        <DialogContent>
          <DialogTitle>Rename Project</DialogTitle>
        </DialogContent>
      </Dialog>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(screen.getByRole('dialog', { name: 'Rename Project' })).toBeTruthy();
  });

  it("lets the caller's classes win and a row action that stops the press run alone", () => {
    const row = vi.fn();
    const action = vi.fn();
    render(
      <ListRow
        onClick={row}
        content="Coat"
        actions={
          <Button
            size="icon-sm"
            className="size-10"
            onClick={(e) => {
              e.stopPropagation();
              action();
            }}
          >
            x
          </Button>
        }
      />,
    );
    const button = screen.getByRole('button', { name: 'x' });
    expect(button.className).toContain('size-10');
    expect(button.className).not.toMatch(/\bsize-7\b/);
    fireEvent.click(button);
    expect([action.mock.calls.length, row.mock.calls.length]).toEqual([1, 0]);
    fireEvent.click(screen.getByText('Coat'));
    expect(row).toHaveBeenCalledOnce();
  });
});
