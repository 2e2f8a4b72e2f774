// The Characters view: principals and extras as a table or as a list with an
// inline form, and the two character exports.
import { FileTextIcon, LayersIcon } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Character } from '../../api/types';
import { CharacterBulkTable, type CharacterTableType } from './table';
import { Button, Tabs, TabsContent, TabsList, TabsTrigger, cn } from '../../components/ui';
import { useExtras, usePrincipals } from '../../data';
import { useCharacterExport } from '../export';
import { PRINT_FRAME_CLASS, SCREEN_ONLY_CLASS } from '../../print';
import type { SetActiveView } from '../../lib/activeView';
import { TableLoading } from '../../components/TableLoading';
import { failedReads, ReadFailed } from '../../components/ReadFailed';
import { CharacterList } from './CharacterList';

type OuterTab = 'table' | 'list';

/** What the principals and extras tabs switch: the body of whichever outer tab is shown. */
const CHARACTERS_BODY_ID = 'characters-body';

export interface CharactersPageProps {
  setActiveView: SetActiveView;
  projectTitle: string;
}

/** The table's rows in the list's order, missing values as empty texts. */
function tableRows(type: CharacterTableType, characters: readonly Character[]): string[][] {
  return characters.map((c) =>
    type === 'principals'
      ? [c.role_number ?? '', c.character_name, c.actor_name ?? '']
      : [c.role_number ?? '', c.character_name, String(c.quantity), c.character_type],
  );
}

export function CharactersPage({ setActiveView, projectTitle }: CharactersPageProps) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<OuterTab>('table');
  const [characterTab, setCharacterTab] = useState<CharacterTableType>('principals');
  const principalsRead = usePrincipals();
  const extrasRead = useExtras();
  const principals = principalsRead.data;
  const extras = extrasRead.data;
  const exp = useCharacterExport(projectTitle);

  const openHistory = (characterId: number) => setActiveView({ view: 'character-history', characterId });
  const characters = characterTab === 'principals' ? principals : extras;
  const read = characterTab === 'principals' ? principalsRead : extrasRead;
  // A list that could not be read is never offered as an empty table to type into.
  const unread = failedReads([read]).length > 0 ? <ReadFailed reads={[read]} /> : null;
  // While an export runs only its document reaches the paper.
  const screenOnly = exp.running ? SCREEN_ONLY_CLASS : undefined;

  const tableBody = () =>
    unread ??
    (characters === undefined ? (
      <TableLoading />
    ) : (
      <CharacterBulkTable
        key={characterTab}
        type={characterTab}
        title=""
        initialRows={tableRows(characterTab, characters)}
        initialIds={characters.map((c) => c.id)}
        minRows={5}
        onNavigateToHistory={characterTab === 'principals' ? openHistory : undefined}
      />
    ));

  const listBody = () =>
    unread ??
    (characters === undefined ? (
      <TableLoading />
    ) : characterTab === 'principals' ? (
      <CharacterList
        key="principals"
        characters={characters}
        defaultType="principal"
        emptyLabel={t('char_no_principals')}
        onOpenHistory={(character) => openHistory(character.id)}
      />
    ) : (
      <CharacterList key="extras" characters={characters} defaultType="extra" emptyLabel={t('char_no_extras')} />
    ));

  return (
    <Tabs
      data-page="characters"
      value={tab}
      onValueChange={(value) => setTab(value as OuterTab)}
      className={cn('h-full min-h-0 gap-0 print:block print:h-auto', PRINT_FRAME_CLASS)}
    >
      {/* At a narrow width the export buttons wrap onto a second line rather than widen the page. */}
      <div className={cn('flex shrink-0 flex-wrap items-center justify-between gap-2 border-b px-4 py-2', screenOnly)}>
        <div className="flex flex-wrap items-center gap-3">
          {/* The tabs name the page to the eye; the heading names it to assistive technology. */}
          <h1 className="sr-only">{t('nav_characters')}</h1>
          <TabsList>
            <TabsTrigger value="table">{t('bulk_edit_table_label')}</TabsTrigger>
            <TabsTrigger value="list">{t('nav_characters')}</TabsTrigger>
          </TabsList>
          <Tabs value={characterTab} onValueChange={(value) => setCharacterTab(value as CharacterTableType)}>
            <TabsList>
              {/* These tabs have no panels of their own: they choose what the outer tab's panel shows. */}
              <TabsTrigger value="principals" aria-controls={CHARACTERS_BODY_ID}>
                {t('char_principals')}
              </TabsTrigger>
              <TabsTrigger value="extras" aria-controls={CHARACTERS_BODY_ID}>
                {t('char_extras')}
              </TabsTrigger>
            </TabsList>
          </Tabs>
        </div>
        <div className="ml-auto flex flex-wrap items-center gap-1.5">
          <Button variant="outline" size="sm" onClick={() => exp.openExport('list')}>
            <FileTextIcon />
            {t('bulk_export_quillamore_btn')}
          </Button>
          <Button variant="outline" size="sm" onClick={() => exp.openExport('sheet')}>
            <LayersIcon />
            {t('bulk_export_sheet_btn')}
          </Button>
        </div>
      </div>

      <TabsContent value="table" className={cn('min-h-0', screenOnly)}>
        <div id={CHARACTERS_BODY_ID} className="contents">
          {tableBody()}
        </div>
      </TabsContent>
      <TabsContent value="list" className={cn('min-h-0 overflow-auto', screenOnly)}>
        <div id={CHARACTERS_BODY_ID} className="contents">
          {listBody()}
        </div>
      </TabsContent>
      {exp.elements}
    </Tabs>
  );
}
