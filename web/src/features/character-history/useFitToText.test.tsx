import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { setupI18n } from '../../i18n/setup';
import { ActorNotesCell } from './ActorNotesCell';

setupI18n();
afterEach(() => vi.restoreAllMocks());

it('collapses every notes field of a turn before it measures any, and gives each its text height', async () => {
  // What every field's height was at each measurement: a field still at its
  // old height while another is measured means one layout per field.
  const heightsAtEachRead: string[][] = [];
  vi.spyOn(Element.prototype, 'scrollHeight', 'get').mockImplementation(() => {
    heightsAtEachRead.push([...document.querySelectorAll('textarea')].map((field) => field.style.height));
    return 60;
  });
  const { container } = render(
    <QueryClientProvider client={new QueryClient()}>
      {[1, 2, 3].map((sceneId) => (
        <ActorNotesCell key={sceneId} sceneId={sceneId} characterId={1} initialValue={`note ${sceneId}`} />
      ))}
    </QueryClientProvider>,
  );
  const fields = [...container.querySelectorAll('textarea')];
  await waitFor(() => expect(fields.map((field) => field.style.height)).toEqual(['60px', '60px', '60px']));
  expect(heightsAtEachRead).toEqual([
    ['auto', 'auto', 'auto'],
    ['auto', 'auto', 'auto'],
    ['auto', 'auto', 'auto'],
  ]);
});
