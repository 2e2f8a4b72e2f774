ALTER TABLE scene ADD COLUMN shooting_date TEXT;
