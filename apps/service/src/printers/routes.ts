import type { FastifyInstance, FastifyRequest } from "fastify";
import { randomBytes } from "node:crypto";
import { z } from "zod";
import {
  normalizeApplication,
  PRINTER_PHOTO_KINDS,
  PRINTER_PHOTO_MAX_SIDE,
  PRINTER_PHOTO_RULES,
  printerApplicationSchema,
  validatePrinterApplication,
  type PrinterApplication,
  type PrinterPhotoKind,
} from "@quilmora/domain";
import type { AuthDeps } from "../auth/auth-deps";
import { fail } from "../http/replies";
import type { OutgoingMail } from "../mailbox";
import { jpegSize } from "./jpeg-size";
import { PRINTER_STATUSES, PrinterStore, SEED_FILE, type PrinterRecord } from "./printer-store";

/** Twenty photos of at most 1 MiB each, sent as base64 inside JSON. */
export const APPLY_BODY_LIMIT = 28 * 1024 * 1024;
export const PHOTO_MAX_BYTES = 1024 * 1024;
export const APPLICATIONS_PER_DAY = 3;
export const CONFIRM_LIFETIME_MS = 3 * 24 * 60 * 60 * 1000;
const DAY_MS = 24 * 60 * 60 * 1000;
const VIETNAM_OFFSET_MS = 7 * 60 * 60 * 1000;
const SIGNUP_PAGE = "/nha-in/dang-ky";
const PHOTO_PROBLEM = `Ảnh phải là JPEG, cạnh dài tối đa ${PRINTER_PHOTO_MAX_SIDE} px và không quá 1 MB.`;

const base64 = z.string().regex(/^[A-Za-z0-9+/]*={0,2}$/);
const applyBody = z.object({
  application: printerApplicationSchema,
  photos: z
    .array(z.object({ kind: z.enum(PRINTER_PHOTO_KINDS), data: base64 }))
    .max(PRINTER_PHOTO_RULES.reduce((sum, rule) => sum + rule.max, 0)),
});
const tokenSchema = z.string().regex(/^[A-Za-z0-9_-]{43}$/);
const statusBody = z.object({ id: z.string().min(1).max(64), status: z.enum(PRINTER_STATUSES) });
const photoParams = z.object({ id: z.string().min(1).max(64), n: z.string().regex(/^[1-9][0-9]{0,2}$/) });

/** What photographers are shown of a lab that signed up itself; its whole form stays with the moderators. */
function recordOf(id: string, a: PrinterApplication): PrinterRecord {
  const spec = [
    a.dpi === null ? "" : `${a.dpi} DPI`,
    a.colorSpace,
    a.bleedMm === null ? "" : `xén ${a.bleedMm} mm mỗi cạnh`,
    a.fileDelivery === "" ? "" : `nhận file qua ${a.fileDelivery}`,
  ].filter((part) => part !== "");
  return {
    id,
    name: a.brandName,
    province: a.province,
    address: a.address,
    lat: a.lat,
    lng: a.lng,
    email: a.email,
    phone: a.phone,
    zalo: a.zalo,
    website: a.website,
    facebook: a.facebook,
    hours: a.hours,
    products: a.products,
    sizes: a.sizes,
    fileFormats: a.fileFormats,
    fileSpec: spec.join(", "),
    bleedMm: a.bleedMm,
    turnaroundDays: a.turnaroundDays,
    shipsNationwide: a.shipsNationwide,
    // A listed lab takes orders by e-mail, with the files as links.
    acceptsOnline: true,
    priceNote: a.priceNote,
    sourceUrl: "",
  };
}

function confirmationMail(a: PrinterApplication, id: string, link: string): OutgoingMail {
  return {
    to: a.email,
    subject: `Xác nhận email nhận đơn của ${a.brandName} trên Quilmora`,
    body: [
      `Chào ${a.contactName},`,
      "",
      `Quilmora vừa nhận hồ sơ đăng ký nhà in "${a.brandName}" (mã hồ sơ ${id}) với email nhận đơn này.`,
      "Bấm link dưới đây trong 3 ngày để xác nhận email; hồ sơ sẽ chuyển sang chờ duyệt:",
      link,
      "",
      "Nếu bạn không đăng ký, cứ bỏ qua thư này: hồ sơ sẽ không được hiển thị.",
      "",
      "Quilmora",
    ].join("\n"),
  };
}

/** The service's own address as the caller reached it; the request guard let only loopback host names through. */
function ownOrigin(request: FastifyRequest): string {
  return `http://${request.host}`;
}

/** The photos as JPEG bytes within the limits, or the kinds whose photos are not. */
function readPhotos(photos: readonly { kind: PrinterPhotoKind; data: string }[]) {
  const accepted: { kind: PrinterPhotoKind; bytes: Buffer }[] = [];
  const fields: Record<string, string> = {};
  for (const photo of photos) {
    const bytes = Buffer.from(photo.data, "base64");
    const size = bytes.length <= PHOTO_MAX_BYTES ? jpegSize(bytes) : null;
    if (size === null || size.width > PRINTER_PHOTO_MAX_SIDE || size.height > PRINTER_PHOTO_MAX_SIDE) {
      fields[`photo-${photo.kind}`] = PHOTO_PROBLEM;
    } else accepted.push({ kind: photo.kind, bytes });
  }
  return { accepted, fields };
}

/** The lab directory, lab sign-up with its confirmation link, and with --dev the moderator's decision. */
export function registerPrinterRoutes(app: FastifyInstance, deps: AuthDeps, options: { dev: boolean }): void {
  const store = new PrinterStore(deps.db);
  store.seedOnce(SEED_FILE, deps.clock());

  app.get("/api/printers", async () => ({ printers: store.listed() }));

  app.get("/api/printers/:id/photos/:n", async (request, reply) => {
    const params = photoParams.safeParse(request.params);
    const bytes = params.success ? store.photo(params.data.id, Number(params.data.n)) : undefined;
    if (bytes === undefined) return fail(reply, 404, "not_found");
    return reply.header("content-type", "image/jpeg").header("x-content-type-options", "nosniff").send(bytes);
  });

  app.post("/api/printers/apply", { bodyLimit: APPLY_BODY_LIMIT }, async (request, reply) => {
    const body = applyBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const application = normalizeApplication(body.data.application);
    const counts: Partial<Record<PrinterPhotoKind, number>> = {};
    for (const photo of body.data.photos) counts[photo.kind] = (counts[photo.kind] ?? 0) + 1;
    const now = deps.clock();
    const year = new Date(now + VIETNAM_OFFSET_MS).getUTCFullYear();
    const problems = validatePrinterApplication(application, counts, year);
    if (Object.keys(problems).length > 0) return fail(reply, 400, "invalid", { fields: problems });
    const photos = readPhotos(body.data.photos);
    if (Object.keys(photos.fields).length > 0) return fail(reply, 400, "bad_photo", { fields: photos.fields });

    const id = `p-${randomBytes(6).toString("hex")}`;
    const sent = deps.db.transaction(() => {
      if (store.applicationsSince(application.email, now - DAY_MS) >= APPLICATIONS_PER_DAY) return false;
      const token = store.addApplication(
        { id, record: recordOf(id, application), application, email: application.email, photos: photos.accepted },
        now,
        CONFIRM_LIFETIME_MS,
      );
      const link = `${ownOrigin(request)}/api/printers/confirm?token=${token}`;
      // Inside the transaction: a mail that cannot be written leaves no application behind.
      deps.mailbox.send(confirmationMail(application, id, link));
      return true;
    })();
    if (!sent) return fail(reply, 429, "too_many");
    return { ok: true };
  });

  // Opened from the mail: a page load, answered with the sign-up page saying how it went.
  app.get("/api/printers/confirm", async (request, reply) => {
    const token = tokenSchema.safeParse((request.query as Record<string, unknown>).token);
    const confirmed = token.success && store.confirm(token.data, deps.clock());
    return reply.redirect(`${SIGNUP_PAGE}?xac-nhan=${confirmed ? "ok" : "loi"}`, 303);
  });

  if (options.dev) {
    app.post("/api/dev/printers/status", async (request, reply) => {
      const body = statusBody.safeParse(request.body);
      if (!body.success) return fail(reply, 400, "bad_request");
      const outcome = store.setStatus(body.data.id, body.data.status, deps.clock());
      if (outcome === "not_found") return fail(reply, 404, "not_found");
      if (outcome === "unconfirmed") return fail(reply, 409, "unconfirmed");
      return { ok: true, id: body.data.id, status: body.data.status };
    });
  }
}
