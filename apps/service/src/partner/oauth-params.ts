import { createHash } from "node:crypto";
import { z } from "zod";

/** The one client the stand-in knows: the maker's web service. */
export const PARTNER_CLIENT_ID = "quilmora";
export const PARTNER_SCOPE = "albums.read";

/** RFC 7636: 43 to 128 unreserved characters. */
export const pkceVerifierSchema = z.string().regex(/^[A-Za-z0-9._~-]{43,128}$/);

/** The S256 challenge of a verifier. */
export function pkceChallenge(verifier: string): string {
  return createHash("sha256").update(verifier).digest("base64url");
}

// The client's callback on this machine, whatever port the web service took.
const REDIRECT_URI = /^http:\/\/(?:127\.0\.0\.1|localhost)(?::[0-9]{1,5})?\/api\/varsheen\/callback$/;

/** What the consent page needs in its query (and sends back in its form). */
export const authorizeParamsSchema = z.object({
  response_type: z.literal("code"),
  client_id: z.literal(PARTNER_CLIENT_ID),
  redirect_uri: z.string().max(200).regex(REDIRECT_URI),
  state: z.string().min(1).max(500),
  code_challenge: z.string().regex(/^[A-Za-z0-9_-]{43}$/),
  code_challenge_method: z.literal("S256"),
  scope: z.string().max(200).optional(),
});
export type AuthorizeParams = z.infer<typeof authorizeParamsSchema>;

/** The client and its callback alone: until both check out, no error may be sent back to the callback. */
export const clientParamsSchema = authorizeParamsSchema.pick({ client_id: true, redirect_uri: true });

/** The first value of each key of a form or query. */
export function formFields(text: string): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [key, value] of new URLSearchParams(text)) {
    if (!(key in out)) out[key] = value;
  }
  return out;
}
