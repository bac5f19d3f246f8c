-- A library as the first schema version wrote it: tasks without status, notes, priority,
-- summary, completion or conflict columns; snippets without inclusion; attachments without
-- source type; no bookkeeping tables.
CREATE TABLE projects (id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL, normalized_name TEXT NOT NULL,
  is_default_no_project INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL,
  archived_at INTEGER NULL);
CREATE UNIQUE INDEX projects_single_default_idx ON projects (is_default_no_project) WHERE is_default_no_project = 1;
CREATE TABLE conversations (id TEXT NOT NULL PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects (id),
  title TEXT NULL, pinned INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL,
  last_activity_at INTEGER NOT NULL, archived_at INTEGER NULL);
CREATE TABLE dialogs (id TEXT NOT NULL PRIMARY KEY, conversation_id TEXT NOT NULL REFERENCES conversations (id),
  status TEXT NOT NULL DEFAULT 'OPEN', current_version_number INTEGER NOT NULL DEFAULT 0,
  draft_text TEXT NOT NULL DEFAULT '', plain_text_search_body TEXT NOT NULL DEFAULT '',
  sort_order INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL,
  completed_at INTEGER NULL, reopened_at INTEGER NULL);
CREATE TABLE dialog_versions (id TEXT NOT NULL PRIMARY KEY, dialog_id TEXT NOT NULL REFERENCES dialogs (id)
  ON DELETE CASCADE, version_number INTEGER NOT NULL, text TEXT NOT NULL, based_on_version_number INTEGER NULL,
  reason TEXT NOT NULL, created_at INTEGER NOT NULL, content_hash TEXT NULL, UNIQUE (dialog_id, version_number));
CREATE TABLE tags (id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL, normalized_name TEXT NOT NULL UNIQUE,
  color TEXT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
CREATE TABLE dialog_tags (dialog_id TEXT NOT NULL REFERENCES dialogs (id) ON DELETE CASCADE,
  tag_id TEXT NOT NULL REFERENCES tags (id) ON DELETE CASCADE, created_at INTEGER NOT NULL,
  PRIMARY KEY (dialog_id, tag_id));
CREATE TABLE snippets (id TEXT NOT NULL PRIMARY KEY, title TEXT NOT NULL, content TEXT NOT NULL,
  usage_count INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL,
  last_used_at INTEGER NULL, archived_at INTEGER NULL);
CREATE TABLE attachments (id TEXT NOT NULL PRIMARY KEY, dialog_id TEXT NOT NULL REFERENCES dialogs (id)
  ON DELETE CASCADE, original_filename TEXT NOT NULL, mime_type TEXT NULL, file_size_bytes INTEGER NOT NULL,
  storage_path TEXT NOT NULL, checksum TEXT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);

INSERT INTO projects VALUES ('project_no_project', 'Loose ends', 'loose ends', 1, 1, 1, NULL);
INSERT INTO projects VALUES ('p1', 'Work', 'work', 0, 1, 1, NULL);

-- Prompts DRAFT (updated last) and OPEN: the task is OPEN, its preview the DRAFT's trimmed text.
INSERT INTO conversations VALUES ('mixed', 'p1', 'Mixed', 0, 1, 10, 300, NULL);
INSERT INTO dialogs VALUES ('mixed-draft', 'mixed', 'DRAFT', 0, '  latest words  ', '', 1, 1, 200, NULL, NULL);
INSERT INTO dialogs VALUES ('mixed-open', 'mixed', 'OPEN', 0, 'older words', '', 0, 1, 100, NULL, NULL);
-- Only a REJECTED prompt.
INSERT INTO conversations VALUES ('rejected', 'p1', 'Rejected', 0, 1, 10, 400, NULL);
INSERT INTO dialogs VALUES ('rejected-1', 'rejected', 'REJECTED', 0, 'no', '', 0, 1, 50, NULL, NULL);
-- No prompts.
INSERT INTO conversations VALUES ('empty', 'project_no_project', 'Empty', 0, 1, 10, 500, NULL);
-- No title; the latest prompt holds only spaces and has two attachments.
INSERT INTO conversations VALUES ('untitled', 'p1', '', 0, 1, 10, 600, NULL);
INSERT INTO dialogs VALUES ('untitled-1', 'untitled', 'OPEN', 0, '   ', '', 0, 1, 70, NULL, NULL);
INSERT INTO attachments VALUES ('a1', 'untitled-1', 'diagram.png', 'image/png', 10, 'attachments/ab/a1.png', NULL, 1, 1);
INSERT INTO attachments VALUES ('a2', 'untitled-1', 'notes.pdf', 'application/pdf', 20, 'attachments/cd/a2.pdf', NULL, 2, 2);
-- Every prompt DONE: the task completes with the latest completion (or update) of its prompts.
INSERT INTO conversations VALUES ('finished', 'p1', 'Finished', 0, 1, 10, 700, NULL);
INSERT INTO dialogs VALUES ('finished-1', 'finished', 'DONE', 0, 'a', '', 0, 1, 80, 650, NULL);
INSERT INTO dialogs VALUES ('finished-2', 'finished', 'DONE', 0, 'b', '', 1, 1, 690, NULL, NULL);
-- DONE beside REJECTED: the task is DONE but not every prompt is, so it completes with its activity.
INSERT INTO conversations VALUES ('partly', 'p1', 'Partly', 0, 1, 10, 800, NULL);
INSERT INTO dialogs VALUES ('partly-1', 'partly', 'DONE', 0, 'a', '', 0, 1, 90, 95, NULL);
INSERT INTO dialogs VALUES ('partly-2', 'partly', 'REJECTED', 0, 'b', '', 1, 1, 91, NULL, NULL);

INSERT INTO snippets VALUES ('s1', 'Greeting', 'Hello', 0, 1, 1, NULL, NULL);
PRAGMA user_version = 1;
