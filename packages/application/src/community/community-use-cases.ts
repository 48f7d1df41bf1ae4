import {
  COMMUNITY_NAME_MAX,
  MY_LAYOUTS_CATEGORY,
  OUTSIDE_FONT_CODE,
  reportInputSchema,
  sanitizeForSharing,
  SHARE_STOP_REASONS,
  type CommunityLayout,
  type CommunityPage,
  type CommunityQuery,
  type LayoutTemplate,
  type ReportInput,
  type ReportResult,
  type ShareJob,
  type ShareManyOutcome,
  type ShareMeta,
  type ShareResult,
} from "@quilmora/domain";
import { AppError } from "../errors/app-error";
import { checkSchema } from "../schemas/check-schema";
import { layoutTemplateSchema } from "../schemas/layout-schemas";
import type { CommunityGateway, FontCheck, PreviewRenderer } from "./community-gateway";
import { parseCommunityPage } from "./community-readers";

/** A page of the library; a failing list is QMR-705. */
export async function loadCommunityPage(gateway: CommunityGateway, query: CommunityQuery): Promise<CommunityPage> {
  let body: unknown;
  try {
    body = await gateway.list(query);
  } catch (error) {
    throw new AppError("QMR-705", "GET /api/community/layouts", { cause: error });
  }
  return parseCommunityPage(body);
}

/** Cleans the layout with the chosen texts, renders its preview and sends it; nothing leaves without `ownWork`. */
export async function shareLayout(
  gateway: CommunityGateway,
  layout: LayoutTemplate,
  meta: ShareMeta,
  texts: readonly string[],
  renderPreview: PreviewRenderer,
  ownWork: boolean,
): Promise<ShareResult> {
  if (!ownWork) return { ok: false, reason: "own_work_required" };
  const cleaned = sanitizeForSharing(layout, texts);
  const preview = await renderPreview(cleaned, meta.aspect);
  return gateway.share({ layout: cleaned, meta, clientRef: layout.id, preview, ownWork: true });
}

/**
 * Shares the jobs one after another (never in parallel, to stay within the service's rate limit). A job with
 * fonts outside the library is not sent; once the service refuses for the whole account, the later jobs get that
 * same refusal without being sent. Each outcome is reported as soon as it is decided.
 */
export async function shareManyLayouts(
  gateway: CommunityGateway,
  jobs: readonly ShareJob[],
  ownWork: boolean,
  renderPreview: PreviewRenderer,
  fontCheck: FontCheck,
  onProgress?: (outcome: ShareManyOutcome, index: number) => void,
): Promise<ShareManyOutcome[]> {
  const outcomes: ShareManyOutcome[] = [];
  let stopped: ShareResult | null = null;
  for (const [index, job] of jobs.entries()) {
    const fonts = fontCheck(job.template);
    let result: ShareResult;
    if (stopped) {
      result = stopped;
    } else if (fonts.length > 0) {
      result = { ok: false, reason: "font_not_allowed", code: OUTSIDE_FONT_CODE, fonts: [...fonts] };
    } else {
      try {
        result = await shareLayout(gateway, job.template, job.meta, job.texts, renderPreview, ownWork);
      } catch {
        result = { ok: false, reason: "network" };
      }
      if (!result.ok && SHARE_STOP_REASONS.includes(result.reason)) stopped = result;
    }
    const outcome = { id: job.template.id, name: job.template.name, result };
    outcomes.push(outcome);
    onProgress?.(outcome, index);
  }
  return outcomes;
}

/**
 * Takes a library layout into the user's own layouts under `newId`: checked like any shared layout (a personal
 * image or a QR code is refused), its use counted without waiting, and every id made new.
 */
export async function downloadCommunityLayout(
  gateway: CommunityGateway,
  entry: CommunityLayout,
  newId: string,
): Promise<LayoutTemplate> {
  let body: unknown;
  try {
    body = await gateway.get(entry.id);
  } catch (error) {
    throw new AppError("QMR-705", `GET layout ${entry.id}`, { cause: error });
  }
  const checked = checkSchema(layoutTemplateSchema, body);
  if (!checked.ok) throw new AppError("QMR-706", entry.id);
  countUse(gateway, entry.id);
  const layout = checked.value;
  return {
    ...layout,
    id: newId,
    name: entry.name.slice(0, COMMUNITY_NAME_MAX),
    category: MY_LAYOUTS_CATEGORY,
    elements: layout.elements.map((element, index) => ({ ...element, id: `${newId}-${index}` })),
  };
}

/** A use is a statistic: neither its wait nor its failure concerns the user. */
function countUse(gateway: CommunityGateway, id: string): void {
  try {
    gateway.use(id).catch(() => undefined);
  } catch {
    // Not counted.
  }
}

/** Reports a library layout to the moderators; an empty note is left out. */
export async function reportLayout(gateway: CommunityGateway, id: string, input: ReportInput): Promise<ReportResult> {
  const checked = reportInputSchema.safeParse(input);
  if (!checked.success) return { ok: false, reason: "invalid" };
  const { category, note } = checked.data;
  try {
    return await gateway.report(id, note ? { category, note } : { category });
  } catch {
    return { ok: false, reason: "network" };
  }
}
