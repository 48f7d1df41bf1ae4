import { loadProfile, type ProfileStore } from "@quilmora/application";
import { SHARE_AUTHOR_MAX } from "@quilmora/domain";

/** The name a share starts with: the studio of the profile kept on this computer, else the person's name. */
export function profileAuthor(profiles: ProfileStore | undefined, account: string | undefined): string {
  if (!profiles || !account) return "";
  const profile = loadProfile(profiles, account, "");
  return [...(profile.studio.trim() || profile.name.trim())].slice(0, SHARE_AUTHOR_MAX).join("");
}
