import {
  validateAuthorProfile,
  type AuthorProfileInput,
  type AuthorProfileReply,
  type SaveProfileResult,
} from "@quilmora/domain";

/** The profile routes of the community gateway. */
export interface AuthorProfileGateway {
  authorProfile(): Promise<AuthorProfileReply>;
  saveAuthorProfile(input: AuthorProfileInput): Promise<SaveProfileResult>;
}

/** Checks the profile here first: a profile with field errors is never sent. */
export async function saveMyAuthorProfile(
  gateway: Pick<AuthorProfileGateway, "saveAuthorProfile">,
  input: AuthorProfileInput,
): Promise<SaveProfileResult> {
  const { errors, clean } = validateAuthorProfile(input);
  if (Object.keys(errors).length > 0) return { ok: false, reason: "invalid", fields: errors };
  try {
    return await gateway.saveAuthorProfile(clean);
  } catch {
    return { ok: false, reason: "network" };
  }
}
