// The way into a character's wardrobe: principals and extras, one row each.
import { ChevronRightIcon } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Character } from '../../api/types';
import { Badge, ListRow, Tabs, TabsContent, TabsList, TabsTrigger } from '../../components/ui';
import { useExtras, usePrincipals } from '../../data';
import type { SetActiveView } from '../../lib/activeView';
import { TableLoading } from '../../components/TableLoading';
import { failedReads, ReadFailed, type ListRead } from '../../components/ReadFailed';

export interface CostumesPageProps {
  setActiveView: SetActiveView;
}

type CharacterTab = 'principals' | 'extras';

export function CostumesPage({ setActiveView }: CostumesPageProps) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<CharacterTab>('principals');
  const principals = usePrincipals();
  const extras = useExtras();
  const open = (character: Character) => setActiveView({ view: 'character-costumes', characterId: character.id });

  return (
    <div data-page="costumes" className="flex h-full flex-col">
      <header className="shrink-0 px-4 pt-4">
        <h1 className="text-lg font-semibold">{t('costumes_title')}</h1>
        <p className="text-sm text-muted-foreground">{t('costumes_subtitle')}</p>
      </header>
      <Tabs value={tab} onValueChange={(value) => setTab(value as CharacterTab)} className="min-h-0 flex-1 pt-3">
        <TabsList className="mx-4">
          <TabsTrigger value="principals">{t('char_principals')}</TabsTrigger>
          <TabsTrigger value="extras">{t('char_extras')}</TabsTrigger>
        </TabsList>
        <TabsContent value="principals" className="min-h-0 overflow-auto">
          <CharacterRows
            read={principals}
            characters={principals.data}
            emptyText={t('char_no_principals')}
            withQuantity={false}
            onOpen={open}
          />
        </TabsContent>
        <TabsContent value="extras" className="min-h-0 overflow-auto">
          <CharacterRows
            read={extras}
            characters={extras.data}
            emptyText={t('char_no_extras')}
            withQuantity
            onOpen={open}
          />
        </TabsContent>
      </Tabs>
    </div>
  );
}

function CharacterRows({
  read,
  characters,
  emptyText,
  withQuantity,
  onOpen,
}: {
  read: ListRead;
  characters: readonly Character[] | undefined;
  emptyText: string;
  withQuantity: boolean;
  onOpen: (character: Character) => void;
}) {
  if (failedReads([read]).length > 0) return <ReadFailed reads={[read]} />;
  if (characters === undefined) return <TableLoading />;
  if (characters.length === 0) {
    return <p className="p-8 text-center text-sm text-muted-foreground">{emptyText}</p>;
  }
  return (
    <div className="flex flex-col gap-2 p-4">
      {characters.map((character) => (
        <ListRow
          key={character.id}
          data-character-row={character.character_name}
          className="hover:bg-muted/50"
          onClick={() => onOpen(character)}
          identifier={
            <span className="inline-block w-14 font-mono text-xs text-muted-foreground">
              {character.role_number ? `#${character.role_number}` : ''}
            </span>
          }
          content={
            <div className="flex items-center gap-2">
              <span className="truncate">{character.character_name}</span>
              {withQuantity && (
                <Badge variant="outline" className="text-xs">
                  ×{character.quantity}
                </Badge>
              )}
              {character.actor_name && (
                <span className="truncate text-sm text-muted-foreground">({character.actor_name})</span>
              )}
              <ChevronRightIcon className="ml-auto size-4 shrink-0 text-muted-foreground" />
            </div>
          }
        />
      ))}
    </div>
  );
}
