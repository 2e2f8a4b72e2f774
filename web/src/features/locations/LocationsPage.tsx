// Locations and their details: create, rename, annotate, delete, and the scenes using each.
import { PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react';
import { useCallback, useEffect, useMemo, useState, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { Location, LocationDetail, Scene } from '../../api/types';
import { useSaveError } from '../../api/useSaveError';
import { failedReads, ReadFailed } from '../../components/ReadFailed';
import { VirtualCardList } from '../../components/card-list';
import { Button, ConfirmDeleteDialog, ListRow } from '../../components/ui';
import {
  cachedUntilChanged,
  useAllLocationDetails,
  useCreateLocation,
  useCreateLocationDetail,
  useDeleteLocation,
  useDeleteLocationDetail,
  useLocations,
  useScenes,
  useUpdateLocation,
  useUpdateLocationDetail,
} from '../../data';
import { LocationDetailForm, LocationForm } from './LocationForm';
import { groupScenes, locationNames, sceneNumberList } from './locationScenes';
import { SceneCountToggle, useOpenToggles, type LocationNames, type OpenToggles } from './SceneChips';

type LocationEdit = null | 'new' | number;
type DetailEdit = null | { locationId: number; detailId: number | 'new' };

const NO_SCENES: readonly Scene[] = [];
const NO_DETAILS: readonly LocationDetail[] = [];
// A card: its name row, the add button and the rule under them, and each detail's
// row with its scene count; near enough that a scroll to a far card ends on it.
const LOCATION_CARD_BASE_PX = 154;
const LOCATION_DETAIL_PX = 42;
const LOCATION_CARD_GAP_PX = 8;

function detailsByLocation(details: readonly LocationDetail[]): Map<number, LocationDetail[]> {
  const groups = new Map<number, LocationDetail[]>();
  for (const detail of details) {
    const group = groups.get(detail.location_id);
    if (group) group.push(detail);
    else groups.set(detail.location_id, [detail]);
  }
  return groups;
}

function stopped(action: () => void) {
  return (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
}

function RowActions({ onEdit, onDelete }: { onEdit: () => void; onDelete: () => void }) {
  const { t } = useTranslation();
  return (
    <>
      <Button variant="ghost" size="icon-sm" aria-label={t('edit')} title={t('edit')} onClick={stopped(onEdit)}>
        <PencilIcon />
      </Button>
      <Button variant="ghost" size="icon-sm" aria-label={t('delete')} title={t('delete')} onClick={stopped(onDelete)}>
        <Trash2Icon />
      </Button>
    </>
  );
}

export function LocationsPage() {
  const { t } = useTranslation();
  const locationsQuery = useLocations();
  const detailsQuery = useAllLocationDetails();
  // The counts and chips need no fresh copy of the whole scene list while the cached one holds.
  const scenesQuery = useScenes(cachedUntilChanged);
  const locations = useMemo(() => locationsQuery.data ?? [], [locationsQuery.data]);
  const details = useMemo(() => detailsQuery.data ?? [], [detailsQuery.data]);
  const scenes = useMemo(() => scenesQuery.data ?? [], [scenesQuery.data]);

  const reads = [locationsQuery, detailsQuery, scenesQuery];
  const unread = failedReads(reads).length > 0;
  const names = useMemo(() => locationNames(locations), [locations]);
  const groups = useMemo(() => groupScenes(scenes), [scenes]);
  const detailGroups = useMemo(() => detailsByLocation(details), [details]);
  const toggles = useOpenToggles();
  const cardHeight = useCallback(
    (index: number) =>
      LOCATION_CARD_BASE_PX + LOCATION_DETAIL_PX * (detailGroups.get(locations[index]?.id ?? -1)?.length ?? 0),
    [detailGroups, locations],
  );
  const locationKey = useCallback((index: number) => locations[index]?.id ?? `end:${index}`, [locations]);

  const [editingLocation, setEditingLocation] = useState<LocationEdit>(null);
  const [editingDetail, setEditingDetail] = useState<DetailEdit>(null);
  const [deletingLocation, setDeletingLocation] = useState<Location | null>(null);
  const [deletingDetail, setDeletingDetail] = useState<LocationDetail | null>(null);
  const saveError = useSaveError();

  const createLocation = useCreateLocation();
  const updateLocation = useUpdateLocation();
  const deleteLocation = useDeleteLocation();
  const createDetail = useCreateLocationDetail();
  const updateDetail = useUpdateLocationDetail();
  const deleteDetail = useDeleteLocationDetail();

  // A location that went away (deleted here or pruned by the backend) takes its open form with it.
  useEffect(() => {
    if (typeof editingLocation !== 'number' || locationsQuery.data === undefined) return;
    if (!locationsQuery.data.some((location) => location.id === editingLocation)) setEditingLocation(null);
  }, [editingLocation, locationsQuery.data]);

  // A save closes only the form it came from, should another have been opened meanwhile.
  const closeLocationForm = (which: LocationEdit) => () =>
    setEditingLocation((current) => (current === which ? null : current));
  const closeDetailForm = (which: DetailEdit) => () =>
    setEditingDetail((current) =>
      current !== null &&
      which !== null &&
      current.locationId === which.locationId &&
      current.detailId === which.detailId
        ? null
        : current,
    );

  function saveLocation(name: string, notes: string | null) {
    const which = editingLocation;
    if (which === null) return;
    const options = saveError.saveOptions(closeLocationForm(which));
    if (which === 'new') createLocation.mutate({ name, notes }, options);
    else updateLocation.mutate({ id: which, name, notes }, options);
  }

  function saveDetail(name: string) {
    const which = editingDetail;
    if (which === null) return;
    const options = saveError.saveOptions(closeDetailForm(which));
    if (which.detailId === 'new') createDetail.mutate({ locationId: which.locationId, name }, options);
    else updateDetail.mutate({ id: which.detailId, name }, options);
  }

  function confirmLocationDelete() {
    if (deletingLocation === null) return;
    const { id } = deletingLocation;
    deleteLocation.mutate(
      id,
      saveError.deleteOptions(() => setDeletingLocation((current) => (current?.id === id ? null : current))),
    );
  }

  function confirmDetailDelete() {
    if (deletingDetail === null) return;
    const { id } = deletingDetail;
    deleteDetail.mutate(
      id,
      saveError.deleteOptions(() => setDeletingDetail((current) => (current?.id === id ? null : current))),
    );
  }

  // A card with an open form keeps its draft while the list is scrolled away from it.
  const keptKeys = useMemo(
    () => [
      ...(typeof editingLocation === 'number' ? [editingLocation] : []),
      ...(editingDetail === null ? [] : [editingDetail.locationId]),
    ],
    [editingLocation, editingDetail],
  );

  const locationSaving = createLocation.isPending || updateLocation.isPending;
  const detailSaving = createDetail.isPending || updateDetail.isPending;

  const locationDeleteNumbers = deletingLocation ? sceneNumberList(groups.byLocation.get(deletingLocation.id)) : '';
  const detailDeleteNumbers = deletingDetail ? sceneNumberList(groups.byDetail.get(deletingDetail.id)) : '';

  return (
    <div data-page="locations" className="flex h-full flex-col">
      <header className="flex h-12 shrink-0 items-center border-b px-4">
        <h1 className="text-base font-semibold">{t('nav_locations')}</h1>
      </header>
      {unread ? (
        <ReadFailed reads={reads} />
      ) : (
        <div className="flex min-h-0 flex-1 flex-col gap-2 overflow-auto p-4">
          {saveError.message && (
            <p role="alert" className="text-sm text-destructive">
              {saveError.message}
            </p>
          )}
          {locations.length === 0 && editingLocation !== 'new' && (
            <p className="py-8 text-center text-sm text-muted-foreground">{t('loc_empty')}</p>
          )}
          <VirtualCardList
            aria-label={t('nav_locations')}
            count={locations.length}
            itemKey={locationKey}
            estimatedHeight={cardHeight}
            gap={LOCATION_CARD_GAP_PX}
            keptKeys={keptKeys}
            renderItem={(index) => {
              const location = locations[index];
              if (!location) return null;
              return (
                <LocationCard
                  location={location}
                  details={detailGroups.get(location.id) ?? NO_DETAILS}
                  names={names}
                  toggles={toggles}
                  withoutDetail={groups.withoutDetail.get(location.id) ?? NO_SCENES}
                  byDetail={groups.byDetail}
                  editing={editingLocation === location.id}
                  editingDetail={editingDetail?.locationId === location.id ? editingDetail.detailId : null}
                  locationSaving={locationSaving}
                  detailSaving={detailSaving}
                  onEdit={() => setEditingLocation(location.id)}
                  onCancelEdit={closeLocationForm(location.id)}
                  onSave={saveLocation}
                  onDelete={() => setDeletingLocation(location)}
                  onEditDetail={(detailId) => setEditingDetail({ locationId: location.id, detailId })}
                  onCancelDetail={() => setEditingDetail(null)}
                  onSaveDetail={saveDetail}
                  onDeleteDetail={setDeletingDetail}
                />
              );
            }}
          />
          {editingLocation === 'new' ? (
            <LocationForm onSave={saveLocation} onCancel={closeLocationForm('new')} isSaving={locationSaving} />
          ) : (
            <Button variant="ghost" className="self-start" onClick={() => setEditingLocation('new')}>
              <PlusIcon />
              {t('loc_add')}
            </Button>
          )}
        </div>
      )}

      <ConfirmDeleteDialog
        open={deletingLocation !== null}
        onOpenChange={(open) => !open && setDeletingLocation(null)}
        title={t('loc_delete_title')}
        onConfirm={confirmLocationDelete}
      >
        {locationDeleteNumbers ? t('loc_delete_scenes', { scenes: locationDeleteNumbers }) : t('loc_delete_no_scenes')}
      </ConfirmDeleteDialog>
      <ConfirmDeleteDialog
        open={deletingDetail !== null}
        onOpenChange={(open) => !open && setDeletingDetail(null)}
        title={t('loc_detail_delete_title')}
        onConfirm={confirmDetailDelete}
      >
        {detailDeleteNumbers
          ? t('loc_detail_delete_scenes', { scenes: detailDeleteNumbers })
          : t('loc_detail_delete_no_scenes')}
      </ConfirmDeleteDialog>
    </div>
  );
}

interface LocationCardProps {
  location: Location;
  /** This location's details. */
  details: readonly LocationDetail[];
  names: LocationNames;
  toggles: OpenToggles;
  withoutDetail: readonly Scene[];
  byDetail: ReadonlyMap<number, Scene[]>;
  editing: boolean;
  /** The detail of this location whose form is open, if any. */
  editingDetail: number | 'new' | null;
  locationSaving: boolean;
  detailSaving: boolean;
  onEdit: () => void;
  onCancelEdit: () => void;
  onSave: (name: string, notes: string | null) => void;
  onDelete: () => void;
  onEditDetail: (detailId: number | 'new') => void;
  onCancelDetail: () => void;
  onSaveDetail: (name: string) => void;
  onDeleteDetail: (detail: LocationDetail) => void;
}

function LocationCard(props: LocationCardProps) {
  const { t } = useTranslation();
  const { location, details, names, toggles, editingDetail } = props;
  const locationToggle = `location:${location.id}`;
  return (
    <div data-location-card={location.name} className="overflow-hidden rounded-lg border">
      <div className="p-1">
        {props.editing ? (
          <LocationForm
            location={location}
            onSave={props.onSave}
            onCancel={props.onCancelEdit}
            isSaving={props.locationSaving}
          />
        ) : (
          <ListRow
            className="border-transparent"
            onClick={props.onEdit}
            content={
              <div className="flex min-w-0 items-baseline gap-2">
                <span className="truncate font-medium">{location.name}</span>
                {location.notes && (
                  <span className="truncate text-xs italic text-muted-foreground">{location.notes}</span>
                )}
              </div>
            }
            actions={<RowActions onEdit={props.onEdit} onDelete={props.onDelete} />}
          />
        )}
      </div>
      <div className="flex flex-col gap-1 border-t bg-muted/50 px-3 py-2">
        {details.map((detail) => {
          const detailScenes = props.byDetail.get(detail.id);
          const detailToggle = `detail:${detail.id}`;
          return (
            <div key={detail.id} data-detail-row={detail.name} className="flex flex-col gap-1">
              {editingDetail === detail.id ? (
                <LocationDetailForm
                  detail={detail}
                  onSave={props.onSaveDetail}
                  onCancel={props.onCancelDetail}
                  isSaving={props.detailSaving}
                />
              ) : (
                <ListRow
                  className="border-transparent px-2 py-1 text-sm"
                  onClick={() => props.onEditDetail(detail.id)}
                  content={<span className="block truncate text-muted-foreground">{detail.name}</span>}
                  actions={
                    <RowActions
                      onEdit={() => props.onEditDetail(detail.id)}
                      onDelete={() => props.onDeleteDetail(detail)}
                    />
                  }
                />
              )}
              {detailScenes && detailScenes.length > 0 && (
                <SceneCountToggle
                  className="pl-2"
                  scenes={detailScenes}
                  locationsById={names}
                  open={toggles.isOpen(detailToggle)}
                  onOpenChange={(open) => toggles.setOpen(detailToggle, open)}
                />
              )}
            </div>
          );
        })}
        {editingDetail === 'new' ? (
          <LocationDetailForm
            onSave={props.onSaveDetail}
            onCancel={props.onCancelDetail}
            isSaving={props.detailSaving}
          />
        ) : (
          <Button variant="ghost" size="sm" className="self-start" onClick={() => props.onEditDetail('new')}>
            <PlusIcon />
            {t('loc_detail_add')}
          </Button>
        )}
      </div>
      {props.withoutDetail.length > 0 && (
        <div data-location-scenes className="border-t px-3 py-2">
          <SceneCountToggle
            scenes={props.withoutDetail}
            locationsById={names}
            open={toggles.isOpen(locationToggle)}
            onOpenChange={(open) => toggles.setOpen(locationToggle, open)}
          />
        </div>
      )}
    </div>
  );
}
