import type { z } from "zod";

export interface SchemaIssue {
  /** Field names and list indexes from the root. */
  readonly path: readonly (string | number)[];
  readonly message: string;
}

export type SchemaCheck<T> = { ok: true; value: T } | { ok: false; issues: SchemaIssue[] };

/** Checks an outside value: the checked (closed) value, or the issues in the order they were found. */
export function checkSchema<S extends z.ZodType>(schema: S, value: unknown): SchemaCheck<z.output<S>> {
  const result = schema.safeParse(value);
  if (result.success) return { ok: true, value: result.data };
  return {
    ok: false,
    issues: result.error.issues.map((issue) => ({
      path: issue.path.map((key) => (typeof key === "number" ? key : String(key))),
      message: issue.message,
    })),
  };
}

/** "spreads.0.panes.1.elements" */
export function issuePath(issue: SchemaIssue): string {
  return issue.path.join(".");
}
