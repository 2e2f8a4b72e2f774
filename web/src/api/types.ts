// Records as the backend writes them: snake_case fields, optional values as null.

export type CharacterType = 'principal' | 'extra' | 'stunt' | 'double' | 'stuntdouble';

export interface Scene {
  id: number;
  scene_number: string;
  story_day_id: number | null;
  position: number;
  title: string | null;
  synopsis: string | null;
  notes: string | null;
  location_id: number | null;
  location_detail_id: number | null;
  int_ext: string | null;
  time_of_day: string | null;
  weather: string | null;
  baseline_condition: string | null;
  page_count: string | null;
  shooting_date: string | null;
  episode: string | null;
  created_at: string;
}

/** A scene as the page sends it; only `scene_number` is required by the backend. */
export interface SceneInput {
  id?: number | null;
  scene_number: string;
  story_day_id?: number | null;
  position?: number | null;
  title?: string | null;
  synopsis?: string | null;
  notes?: string | null;
  location_id?: number | null;
  location_detail_id?: number | null;
  int_ext?: string | null;
  time_of_day?: string | null;
  weather?: string | null;
  baseline_condition?: string | null;
  page_count?: string | null;
  shooting_date?: string | null;
  episode?: string | null;
}

export interface StoryDay {
  id: number;
  day_number: number;
  title: string | null;
  date: string | null;
  notes: string | null;
}

export interface StoryDayInput {
  id?: number | null;
  day_number: number;
  title?: string | null;
  date?: string | null;
  notes?: string | null;
}

export interface Character {
  id: number;
  role_number: string | null;
  character_name: string;
  actor_name: string | null;
  character_type: CharacterType;
  quantity: number;
  sort_position: number | null;
  notes: string | null;
}

export interface CharacterInput {
  id?: number | null;
  role_number?: string | null;
  character_name: string;
  actor_name?: string | null;
  character_type: CharacterType;
  quantity?: number | null;
  sort_position?: number | null;
  notes?: string | null;
}

export interface Costume {
  id: number;
  character_id: number;
  name: string;
  description: string | null;
  notes: string | null;
  created_at: string;
}

export interface CostumeInput {
  id?: number | null;
  character_id: number;
  name: string;
  description?: string | null;
  notes?: string | null;
}

export interface CostumeAssignment {
  scene_id: number;
  character_id: number;
  costume_id: number;
  notes: string | null;
  show_in_costume_sheet: boolean;
}

export interface Location {
  id: number;
  name: string;
  sort_position: number | null;
  notes: string | null;
}

export interface LocationDetail {
  id: number;
  location_id: number;
  name: string;
  sort_position: number | null;
}

export interface ResolvedLocation {
  location_id: number;
  location_detail_id: number | null;
}

export interface OverviewScene {
  scene: Scene;
  characters: Character[];
}

export interface OverviewStoryDay {
  story_day: StoryDay;
  scenes: OverviewScene[];
}

export interface ProjectOverview {
  story_days: OverviewStoryDay[];
  unassigned_scenes: OverviewScene[];
}

export interface HistoryScene {
  scene: Scene;
  actor_notes: string | null;
  co_principals: Character[];
  co_extras: Character[];
}

export interface HistoryStoryDay {
  story_day: StoryDay;
  scenes: HistoryScene[];
}

export interface CharacterHistory {
  character: Character;
  story_days: HistoryStoryDay[];
  unassigned_scenes: HistoryScene[];
}

export interface ProjectInfo {
  title: string;
  schema_version: string;
}

export interface RecentProject {
  path: string;
  title: string;
  last_opened_at: string;
}

export interface AppSettings {
  last_opened_path: string | null;
  recent_projects: RecentProject[];
  pdf_export_path: string | null;
  ui_zoom: number | null;
}

export type PrintMode = 'notes' | 'costume' | 'both';

export interface ProjectSettings {
  hidden_scene_columns: string[];
  split_character_columns: boolean;
  quillamore_print_mode: string;
  costume_sheet_print_mode: string;
}

/** What a rejected call carries: a ready text, or a validation error. */
export type CommandRejection = string | { code: string; message: string };
