import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import i18n from 'i18next';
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

  it.each([
    ['en', 'Saving 120 of 500…'],
    ['de', 'Speichern: 120 von 500…'],
  ])('in %s counts the rows of a save once it takes longer than a second', async (language, text) => {
    vi.useFakeTimers();
    try {
      await i18n.changeLanguage(language);
      const status = () => screen.getByRole('status').textContent;
      const { rerender } = render(<BulkEditorFrame saveState="saving" progress={{ done: 0, total: 500 }} />);
      expect(status()).toBe(i18n.t('table_saving'));
      rerender(<BulkEditorFrame saveState="saving" progress={{ done: 120, total: 500 }} />);
      act(() => vi.advanceTimersByTime(1000));
      expect(status()).toBe(text);
      rerender(<BulkEditorFrame saveState="saved" progress={null} />);
      expect(status()).toBe(i18n.t('table_saved'));
    } finally {
      vi.useRealTimers();
      await i18n.changeLanguage('en');
    }
  });
});
