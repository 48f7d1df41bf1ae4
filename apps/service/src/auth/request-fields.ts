import { z } from "zod";
import { isValidCode, isValidEmail, normalizeEmail } from "@quilmora/domain";

const text = z.string();

/** The normalised address of a body field, or undefined when it is missing, not text or not an address. */
export function readEmail(value: unknown): string | undefined {
  const parsed = text.safeParse(value);
  return parsed.success && isValidEmail(parsed.data) ? normalizeEmail(parsed.data) : undefined;
}

/** The six digits of a body field, or undefined when it is missing, not text or not six digits. */
export function readCode(value: unknown): string | undefined {
  const parsed = text.safeParse(value);
  return parsed.success && isValidCode(parsed.data) ? parsed.data.trim() : undefined;
}
