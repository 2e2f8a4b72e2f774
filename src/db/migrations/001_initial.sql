-- The first version's tables. Every statement is idempotent, so the script
-- runs on every open; the first costume table is replaced on open (it named
-- one scene per costume and had no name).
CREATE TABLE IF NOT EXISTS project_meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS story_day (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    day_number INTEGER NOT NULL,
    title TEXT,
    date TEXT,
    notes TEXT
);
CREATE TABLE IF NOT EXISTS scene (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    scene_number TEXT NOT NULL DEFAULT '',
    story_day_id INTEGER REFERENCES story_day(id) ON DELETE SET NULL,
    position INTEGER NOT NULL,
    title TEXT,
    synopsis TEXT,
    notes TEXT,
    location_group TEXT,
    location_detail TEXT,
    int_ext TEXT CHECK(int_ext IN ('INT','EXT','INT/EXT')),
    time_of_day TEXT CHECK(time_of_day IN ('DAY','NIGHT','MORNING','EVENING')),
    weather TEXT CHECK(weather IN ('CLEAR','RAIN','SNOW','WIND')),
    baseline_condition TEXT CHECK(baseline_condition IN ('CLEAN','DIRTY','WET','BLOODY','DAMAGED')),
    page_count TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS character (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    role_number TEXT,
    character_name TEXT NOT NULL,
    actor_name TEXT,
    type TEXT NOT NULL DEFAULT 'principal' CHECK(type IN ('principal','extra','stunt','double','stuntdouble')),
    quantity INTEGER NOT NULL DEFAULT 1,
    sort_position INTEGER,
    notes TEXT
);
CREATE TABLE IF NOT EXISTS scene_character (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    scene_id INTEGER NOT NULL REFERENCES scene(id) ON DELETE CASCADE,
    character_id INTEGER NOT NULL REFERENCES character(id) ON DELETE CASCADE,
    involvement TEXT,
    notes TEXT,
    actor_notes TEXT,
    UNIQUE(scene_id, character_id)
);
CREATE TABLE IF NOT EXISTS costume (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    character_id INTEGER NOT NULL REFERENCES character(id) ON DELETE CASCADE,
    scene_id INTEGER NOT NULL REFERENCES scene(id) ON DELETE CASCADE,
    description TEXT,
    notes TEXT
);
CREATE INDEX IF NOT EXISTS idx_scene_position ON scene(position);
CREATE INDEX IF NOT EXISTS idx_scene_story_day ON scene(story_day_id);
CREATE INDEX IF NOT EXISTS idx_scene_char_scene ON scene_character(scene_id);
CREATE INDEX IF NOT EXISTS idx_scene_char_character ON scene_character(character_id);
