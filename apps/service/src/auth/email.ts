// The page runs the same checks before it sends anything; the service must never trust that it did.

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/;
const CODE_PATTERN = /^[0-9]{6}$/;
const MAX_EMAIL_LENGTH = 254;

/** The form addresses are stored and compared in: trimmed and lower-cased. */
export function normalizeEmail(text: string): string {
  return text.trim().toLowerCase();
}

export function isValidEmail(text: string): boolean {
  const email = normalizeEmail(text);
  return email.length <= MAX_EMAIL_LENGTH && EMAIL_PATTERN.test(email);
}

/** A sign-in code: exactly six digits once surrounding blanks are removed. */
export function isValidCode(text: string): boolean {
  return CODE_PATTERN.test(text.trim());
}
