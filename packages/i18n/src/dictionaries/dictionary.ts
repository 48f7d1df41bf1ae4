/** Vietnamese interface text → English text, with exactly the same "{name}" placeholders. */
export type Dictionary = Readonly<Record<string, string>>;
