-- Files from before actor notes; elsewhere this fails with "duplicate column name".
ALTER TABLE scene_character ADD COLUMN actor_notes TEXT;
