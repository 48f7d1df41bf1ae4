import { SCHEMA_VERSION } from "@quilmora/domain";
import type { Album } from "@quilmora/domain";
import { AppError } from "../errors/app-error";
import { toAppError } from "../errors/to-app-error";
import type { AlbumRepository } from "../ports/album-repository";
import { albumSchema } from "../schemas/album-schema";
import { checkSchema, issuePath } from "../schemas/check-schema";
import type { SchemaIssue } from "../schemas/check-schema";
import { renameLegacyFonts } from "./rename-legacy-fonts";
import { uniquePhotos } from "./unique-photos";

/** How many issues of a failed check go to the caller's log. */
const REPORTED_ISSUES = 5;

/**
 * Opens a stored album: null when it is missing or belongs to another owner. Never changes stored data; a
 * damaged album stays stored as it is.
 */
export async function loadAlbum(
  repo: AlbumRepository,
  id: string,
  ownerId: string,
  onInvalid?: (issues: SchemaIssue[]) => void,
): Promise<Album | null> {
  let raw: unknown;
  try {
    raw = await repo.get(id);
  } catch (error) {
    throw toAppError(error, "QMR-103", `mở album ${id}`);
  }
  if (raw === null || raw === undefined) return null;

  const checked = checkSchema(albumSchema, raw);
  if (!checked.ok) {
    onInvalid?.(checked.issues.slice(0, REPORTED_ISSUES));
    const version = storedVersion(raw);
    if (version !== undefined && version > SCHEMA_VERSION) {
      throw new AppError("QMR-104", `phiên bản dữ liệu ${version}`);
    }
    throw new AppError("QMR-102", `album ${id}: ${describeIssue(checked.issues[0])}`);
  }
  if (checked.value.ownerId !== ownerId) return null;
  return uniquePhotos(renameLegacyFonts(checked.value));
}

/** "spec.pageWidthMm – Too big: …", or "không hợp lệ" when the check gave no issue. */
export function describeIssue(issue: SchemaIssue | undefined): string {
  return issue ? `${issuePath(issue)} – ${issue.message}` : "không hợp lệ";
}

function storedVersion(raw: unknown): number | undefined {
  if (typeof raw !== "object" || raw === null) return undefined;
  const version = (raw as { schemaVersion?: unknown }).schemaVersion;
  return typeof version === "number" ? version : undefined;
}
