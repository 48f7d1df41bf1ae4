import type { DesignDef, DesignTextSource } from "./design-types";

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;

/**
 * The text of a monogram part: a field's value, or the part's literal text, with every "{key}" filled in.
 * A value is the element's typed text for the key, else the field's default, else empty.
 */
export function designText(def: DesignDef, values: Readonly<Record<string, string>>, part: DesignTextSource): string {
  const lookup = (key: string): string => {
    if (Object.hasOwn(values, key)) return values[key] ?? "";
    return def.fields.find((field) => field.key === key)?.value ?? "";
  };
  const raw = part.field !== undefined ? lookup(part.field) : (part.text ?? "");
  return raw.replace(PLACEHOLDER, (_match, key: string) => lookup(key));
}
