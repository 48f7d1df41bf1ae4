/** Phone and link rules shared by the order form, the sign-up form and the web service's checks. */

/** Without spaces, dots, hyphens and parentheses, "+84" written as the leading "0". */
export function normalizePhone(text: string): string {
  return text.replace(/[\s.\-()]/g, "").replace(/^\+84/, "0");
}

/** "0" and nine or ten digits once normalised. */
export function isValidPhone(text: string): boolean {
  return /^0\d{9,10}$/.test(normalizePhone(text));
}

/** Ten digits, or ten digits, "-" and three for a branch. */
export function isValidTaxCode(text: string): boolean {
  return /^\d{10}(?:-\d{3})?$/.test(text.trim());
}

/** Empty, or an http(s) address with a dot in it. */
export function isAcceptableLink(text: string): boolean {
  const link = text.trim();
  return link === "" || /^https?:\/\/\S+\.\S+$/.test(link);
}
