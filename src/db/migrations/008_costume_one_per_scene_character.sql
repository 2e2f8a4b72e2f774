-- Destructive: only run behind its guard, on an empty first-form table.
DROP INDEX IF EXISTS idx_scc_character;
DROP INDEX IF EXISTS idx_scc_costume;
DROP TABLE IF EXISTS scene_character_costume;
CREATE TABLE scene_character_costume (
    scene_id INTEGER NOT NULL,
    character_id INTEGER NOT NULL,
    costume_id INTEGER NOT NULL REFERENCES costume(id) ON DELETE CASCADE,
    notes TEXT,
    show_in_costume_sheet INTEGER NOT NULL DEFAULT 1 CHECK (show_in_costume_sheet IN (0, 1)),
    PRIMARY KEY (scene_id, character_id),
    FOREIGN KEY (scene_id, character_id) REFERENCES scene_character(scene_id, character_id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_scc_costume ON scene_character_costume(costume_id);
