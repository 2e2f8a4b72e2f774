CREATE TABLE IF NOT EXISTS project_settings (
    id INTEGER PRIMARY KEY,
    settings_json TEXT NOT NULL DEFAULT '{}'
);
INSERT OR IGNORE INTO project_settings (id, settings_json) VALUES (1, '{}');
