// Deleting a character takes it out of the shown lists at once: the backend
// removes its cast rows, costumes and assignments too, which takes a while for
// a busy character, and the list should not wait for that.
import { useMutation, useQueryClient, type QueryKey } from '@tanstack/react-query';
import { deleteCharacter } from '../api/commands';
import { queryKeys } from '../api/queryKeys';
import type { Character } from '../api/types';
import { refreshAfter } from './refreshes';

interface Taken {
  /** Every character list as it was before the character was taken out of it. */
  lists: [QueryKey, Character[] | undefined][];
}

export function useDeleteCharacter() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (id: number) => deleteCharacter(id),
    onMutate: async (id: number): Promise<Taken> => {
      // A read already under way would bring the character back.
      await client.cancelQueries({ queryKey: queryKeys.characters });
      const lists = client.getQueriesData<Character[]>({ queryKey: queryKeys.characters });
      client.setQueriesData<Character[]>({ queryKey: queryKeys.characters }, (list) =>
        list?.filter((character) => character.id !== id),
      );
      return { lists };
    },
    // A refused deletion puts the character back where it was.
    onError: (_error, _id, taken) => {
      for (const [queryKey, list] of taken?.lists ?? []) client.setQueryData(queryKey, list);
    },
    onSuccess: () => refreshAfter(client, 'delete_character'),
  });
}
