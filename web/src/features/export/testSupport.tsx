// Shared set-up of the export tests: a query cache over the fake host, and
// the host's answers for one small project.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import type { Character, CharacterHistory, Costume, CostumeAssignment } from '../../api/types';
import { installFakeBridge, Rejection, settings, type Answer } from '../../test/fakeBridge';

export function renderWithClient(ui: ReactElement) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const result = render(<QueryClientProvider client={client}>{ui}</QueryClientProvider>);
  return { client, ...result };
}

export interface ProjectData {
  principals?: Character[];
  histories?: Record<number, CharacterHistory>;
  costumes?: Record<number, Costume[]>;
  assignments?: Record<number, CostumeAssignment[]>;
  exportFolder?: string | null;
}

const byCharacter =
  <T,>(table: Record<number, T> | undefined, fallback: T) =>
  (args: Record<string, unknown>) =>
    table?.[args.characterId as number] ?? fallback;

/** The fake host with a project's answers; `extra` adds or replaces handlers. */
export function installProject(data: ProjectData, extra: Record<string, Answer> = {}) {
  return installFakeBridge({
    list_principals: data.principals ?? [],
    list_scenes: [],
    list_locations: [],
    list_all_location_details: [],
    get_project_settings: {
      hidden_scene_columns: [],
      split_character_columns: true,
      quillamore_print_mode: 'both',
      costume_sheet_print_mode: 'both',
    },
    get_app_settings: settings({ pdf_export_path: data.exportFolder ?? null }),
    set_pdf_export_path: null,
    get_character_quillamore: (args) => {
      const history = data.histories?.[args.characterId as number];
      if (!history) throw new Rejection('Not found');
      return history;
    },
    list_character_costumes: byCharacter(data.costumes, []),
    list_character_scene_costumes: byCharacter(data.assignments, []),
    ...extra,
  });
}
