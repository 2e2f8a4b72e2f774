// The costume one character wears in one scene, chosen from its wardrobe.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Costume, CostumeAssignment } from '../../api/types';
import { NONE_VALUE, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../../components/ui';

export interface SceneCostumeChange {
  sceneId: number;
  costumeId: number;
}

export interface CostumeSelectProps {
  sceneId: number;
  costumes: readonly Costume[];
  assignment: CostumeAssignment | undefined;
  onSet: (change: SceneCostumeChange) => void;
  onRemove: (change: SceneCostumeChange) => void;
}

/**
 * Controlled by the stored assignment alone: a choice only sends, and the
 * shown value changes when the refreshed assignments arrive. The wardrobe's
 * entries are made only while the list is open (a history has thousands of
 * rows); closed, the trigger names the worn costume itself.
 */
export function CostumeSelect({ sceneId, costumes, assignment, onSet, onRemove }: CostumeSelectProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const value = assignment ? String(assignment.costume_id) : NONE_VALUE;
  // A costume not (yet) in the wardrobe list shows as blank, as an unknown value does.
  const shown = assignment
    ? (costumes.find((costume) => costume.id === assignment.costume_id)?.name ?? '')
    : t('costumes_scene_none');

  function change(next: string) {
    if (next === NONE_VALUE) {
      if (assignment) onRemove({ sceneId, costumeId: assignment.costume_id });
      return;
    }
    const costumeId = Number(next);
    if (assignment?.costume_id === costumeId) return;
    onSet({ sceneId, costumeId });
  }

  return (
    <Select value={value} onValueChange={change} disabled={costumes.length === 0} open={open} onOpenChange={setOpen}>
      <SelectTrigger aria-label={t('quillamore_col_costume')} className="h-8 w-full">
        <SelectValue placeholder={t('costumes_scene_none')}>{shown}</SelectValue>
      </SelectTrigger>
      {open && (
        <SelectContent>
          <SelectItem value={NONE_VALUE}>{t('costumes_scene_none')}</SelectItem>
          {costumes.map((costume) => (
            <SelectItem key={costume.id} value={String(costume.id)}>
              {costume.name}
            </SelectItem>
          ))}
        </SelectContent>
      )}
    </Select>
  );
}
