-- A library as schema version 8 wrote it: content tables complete up to the completion time,
-- no bookkeeping tables, and the triggers that kept task status in step with prompts.
CREATE TABLE projects (id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL, normalized_name TEXT NOT NULL,
  is_default_no_project INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL,
  archived_at INTEGER NULL);
CREATE UNIQUE INDEX projects_single_default_idx ON projects (is_default_no_project) WHERE is_default_no_project = 1;
CREATE TABLE conversations (id TEXT NOT NULL PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects (id),
  title TEXT NULL, task_notes TEXT NULL, status TEXT NOT NULL DEFAULT 'OPEN',
  derived_title TEXT NOT NULL DEFAULT 'Untitled conversation', preview_text TEXT NOT NULL DEFAULT '',
  dialog_count INTEGER NOT NULL DEFAULT 0, open_dialog_count INTEGER NOT NULL DEFAULT 0,
  pinned INTEGER NOT NULL DEFAULT 0, priority INTEGER NOT NULL DEFAULT 3, created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL, last_activity_at INTEGER NOT NULL, completed_at INTEGER NULL, archived_at INTEGER NULL);
CREATE TABLE dialogs (id TEXT NOT NULL PRIMARY KEY, conversation_id TEXT NOT NULL REFERENCES conversations (id),
  status TEXT NOT NULL DEFAULT 'OPEN', current_version_number INTEGER NOT NULL DEFAULT 0,
  draft_text TEXT NOT NULL DEFAULT '', plain_text_search_body TEXT NOT NULL DEFAULT '',
  sort_order INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL,
  completed_at INTEGER NULL, reopened_at INTEGER NULL);
CREATE TABLE snippets (id TEXT NOT NULL PRIMARY KEY, title TEXT NOT NULL, content TEXT NOT NULL,
  include_in_new_prompts INTEGER NOT NULL DEFAULT 0, include_order INTEGER NULL,
  usage_count INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL,
  last_used_at INTEGER NULL, archived_at INTEGER NULL);
CREATE TRIGGER dialogs_sync_conversation_status_after_insert AFTER INSERT ON dialogs
BEGIN UPDATE conversations SET status = NEW.status WHERE id = NEW.conversation_id; END;

INSERT INTO projects VALUES ('project_no_project', '[No project]', '[no project]', 1, 1, 1, NULL);
INSERT INTO conversations VALUES ('t1', 'project_no_project', 'Task', NULL, 'OPEN', 'Task', 'hi', 1, 1, 0, 3,
  1, 1, 1, NULL, NULL);
INSERT INTO dialogs VALUES ('d1', 't1', 'OPEN', 0, 'hi', 'hi', 0, 1, 1, NULL, NULL);
PRAGMA user_version = 8;
