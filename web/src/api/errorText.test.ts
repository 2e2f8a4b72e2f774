import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { setupI18n } from '../i18n/setup';
import { errorText } from './errorText';
import { useSaveError } from './useSaveError';

describe('errorText', () => {
  it.each([
    [
      'a validation object gives its message',
      { code: 'costume_not_found', message: 'Costume does not exist' },
      'Costume does not exist',
    ],
    ['a rejection text stays unchanged', 'Database error: disk I/O error', 'Database error: disk I/O error'],
    ['a JSON-looking text stays unchanged', '{"a":1}', '{"a":1}'],
    ['an Error gives its message', new Error('boom'), 'boom'],
    ['a non-text message falls back to the value as text', { message: 5 }, '[object Object]'],
    ['null becomes its text', null, 'null'],
  ])('%s', (_name, value, expected) => {
    expect(errorText(value)).toBe(expected);
  });
});

describe('useSaveError', () => {
  setupI18n();

  it('shows the failure inside the save-failed text, and a later success clears it and runs the follow-up', () => {
    const { result } = renderHook(() => useSaveError());
    act(() => result.current.saveOptions().onError({ code: 'c', message: 'Name must not be empty' }));
    expect(result.current.message).toBe('Save failed: Name must not be empty');

    let followed = 0;
    act(() => result.current.saveOptions(() => (followed += 1)).onSuccess());
    expect(result.current.message).toBeNull();
    expect(followed).toBe(1);
  });

  it('runs the follow-up of a delete after failure too, and an empty text means no message', () => {
    const { result } = renderHook(() => useSaveError());
    let closed = 0;
    const options = result.current.deleteOptions(() => (closed += 1));
    act(() => {
      options.onError('');
      options.onSettled?.();
    });
    expect(result.current.message).toBe('');
    expect(closed).toBe(1);
  });
});
