-- A version-8 library whose upgrade to 9 stopped after creating the outbox and writing to it:
-- the stored version is still 8, so every step from 9 runs again over tables that exist.
CREATE TABLE pending_mutations ("client_mutation_id" TEXT NOT NULL, "account_id" TEXT NULL, "device_id" TEXT NULL,
  "entity_type" TEXT NOT NULL, "entity_id" TEXT NOT NULL, "operation" TEXT NOT NULL,
  "changed_fields_json" TEXT NOT NULL, "base_row_version" INTEGER NULL, "local_enqueue_seq" INTEGER NOT NULL UNIQUE,
  "status" TEXT NOT NULL DEFAULT 'queued', "attempt_count" INTEGER NOT NULL DEFAULT 0, "retry_after_at" INTEGER NULL,
  "dependency_mutation_id" TEXT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL,
  "last_error_code" TEXT NULL, "last_error_message" TEXT NULL, PRIMARY KEY ("client_mutation_id"));
CREATE TABLE sync_state ("account_id" TEXT NOT NULL, "last_applied_commit_id" INTEGER NULL,
  "current_pull_watermark_commit_id" INTEGER NULL, "last_successful_push_at" INTEGER NULL,
  "last_successful_pull_at" INTEGER NULL, "bootstrap_state" TEXT NOT NULL DEFAULT 'notStarted',
  "backoff_until" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL,
  PRIMARY KEY ("account_id"));
INSERT INTO pending_mutations (client_mutation_id, entity_type, entity_id, operation, changed_fields_json,
  local_enqueue_seq, created_at, updated_at) VALUES ('m1', 'dialog', 'd1', 'update', '{}', 17, 1, 1);
INSERT INTO pending_mutations (client_mutation_id, entity_type, entity_id, operation, changed_fields_json,
  local_enqueue_seq, created_at, updated_at) VALUES ('m2', 'dialog', 'd1', 'update', '{}', 42, 1, 1);
