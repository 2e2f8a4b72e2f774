import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../../i18n/setup';
import { BulkEditorFrame } from './BulkEditorFrame';

setupI18n();

describe('BulkEditorFrame', () => {
  it('without title, back action or action label shows no header, but still its errors in order', () => {
    render(
      <BulkEditorFrame title="" filledCount={3} errors={['Row 2: bad', 'Save failed: x']}>
        <p>body</p>
      </BulkEditorFrame>,
    );
    expect(screen.queryByText('3 entered')).toBeNull();
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.getByRole('alert').textContent).toBe('Row 2: bad' + 'Save failed: x');
    expect(screen.getByText('body')).toBeTruthy();
  });

  it('shows the count, the back button and the action, both disabled while saving', () => {
    const onSave = vi.fn();
    const onBack = vi.fn();
    const props = { title: 'Scenes', subtitle: 'Enter them', actionLabel: 'Finish', onSave, onBack, filledCount: 2 };
    const { rerender } = render(<BulkEditorFrame {...props} />);
    expect(screen.getByText('2 entered')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'List View' }));
    fireEvent.click(screen.getByRole('button', { name: 'Finish' }));
    expect(onBack).toHaveBeenCalledOnce();
    expect(onSave).toHaveBeenCalledOnce();
    expect(screen.queryByRole('alert')).toBeNull();

    rerender(<BulkEditorFrame {...props} backLabel="Back" isSaving filledCount={0} />);
    expect(screen.getByRole('button', { name: 'Saving…' }).hasAttribute('disabled')).toBe(true);
    expect(screen.getByRole('button', { name: 'Back' }).hasAttribute('disabled')).toBe(true);
    expect(screen.queryByText(/entered/)).toBeNull();
  });
});
