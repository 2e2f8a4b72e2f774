// Locations, their details, and resolving a scene's location by name.
// Optional texts are sent as null, never left out.
import { invoke } from '../bridge';
import type { Location, LocationDetail, ResolvedLocation } from '../types';

export const listLocations = () => invoke<Location[]>('list_locations');

export const createLocation = (name: string, notes?: string | null) =>
  invoke<unknown>('create_location', { name, notes: notes ?? null });

export const updateLocation = (id: number, name: string, notes?: string | null) =>
  invoke<unknown>('update_location', { id, name, notes: notes ?? null });

export const deleteLocation = (id: number) => invoke<unknown>('delete_location', { id });

export const listAllLocationDetails = () => invoke<LocationDetail[]>('list_all_location_details');

export const createLocationDetail = (locationId: number, name: string) =>
  invoke<unknown>('create_location_detail', { locationId, name });

export const updateLocationDetail = (id: number, name: string) =>
  invoke<unknown>('update_location_detail', { id, name });

export const deleteLocationDetail = (id: number) => invoke<unknown>('delete_location_detail', { id });

export const resolveSceneLocation = (name: string, detailName?: string | null) =>
  invoke<ResolvedLocation>('resolve_scene_location', { name, detailName: detailName ?? null });
