-- The wardrobe of a character, and the first form of the assignment table
-- (rebuilt by 008 while it is empty).
CREATE TABLE IF NOT EXISTS costume (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    character_id INTEGER NOT NULL REFERENCES character(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    description TEXT,
    notes TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_costume_character ON costume(character_id);
CREATE TABLE IF NOT EXISTS scene_character_costume (
    scene_id INTEGER NOT NULL,
    character_id INTEGER NOT NULL,
    costume_id INTEGER NOT NULL,
    notes TEXT,
    position INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (scene_id, character_id, costume_id),
    FOREIGN KEY (scene_id, character_id) REFERENCES scene_character(scene_id, character_id) ON DELETE CASCADE,
    FOREIGN KEY (costume_id) REFERENCES costume(id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_scc_costume ON scene_character_costume(costume_id);
CREATE INDEX IF NOT EXISTS idx_scc_character ON scene_character_costume(character_id);
