import { PRINTER_MEMO_MAX, type PhotographerProfile, type PrinterMemo } from "@quilmora/domain";
import { z } from "zod";
import { varsheenAddressSchema } from "../varsheen/varsheen-readers";
import type { ApplyOutcome, PrintFileConfig, UploadTicket, UploadTicketReason } from "./printer-ports";

export const PRINT_FILES_OFF: PrintFileConfig = { enabled: false, keepDays: 7, maxBytes: 0 };

export const printFileConfigSchema = z.object({
  enabled: z.boolean(),
  keepDays: z.number().int().min(1).max(365),
  maxBytes: z.number().int().min(0),
}) satisfies z.ZodType<PrintFileConfig, unknown>;

const TICKET_REASONS = [
  "not_configured",
  "bad_file",
  "too_large",
  "quota",
  "login_required",
  "network",
] as const satisfies readonly UploadTicketReason[];

// Both addresses are where the page sends the user's file and the lab later fetches it: https hosts, or the
// stand-in's object store on this computer, at most 4,096 characters, nothing else.
const ticketAddress = varsheenAddressSchema.pipe(z.string());

/** A ticket is checked before any byte of the file goes out; one that fails reads as "network". */
export const uploadTicketSchema = z.union([
  z.object({
    ok: z.literal(true),
    uploadUrl: ticketAddress,
    downloadUrl: ticketAddress,
    expiresAt: z.number().finite(),
  }),
  z.object({ ok: z.literal(false), reason: z.enum(TICKET_REASONS).catch("network") }),
]) satisfies z.ZodType<UploadTicket, unknown>;

export function readUploadTicket(body: unknown): UploadTicket {
  const ticket = uploadTicketSchema.safeParse(body);
  return ticket.success ? ticket.data : { ok: false, reason: "network" };
}

/** A reply body with `ok`, as the web service gives it. */
export const applyOutcomeSchema = z.union([
  z.object({ ok: z.literal(true) }).transform((): ApplyOutcome => ({ ok: true })),
  z.object({
    ok: z.literal(false),
    reason: z.string().max(200).catch("network"),
    fields: z.record(z.string().max(200), z.string().max(500)).optional().catch(undefined),
  }),
]) satisfies z.ZodType<ApplyOutcome, unknown>;

const repeatOrderSchema = z.object({
  fileInfo: z.string().max(200),
  copies: z.number().int().min(1).max(1000),
  cover: z.string().max(200),
  paper: z.string().max(200),
  delivery: z.enum(["pickup", "ship"]),
});

export const printerMemoSchema = z.object({
  printerId: z.string().min(1).max(100),
  favorite: z.boolean(),
  lastUsedAt: z.number().finite().nullable(),
  lastOrder: repeatOrderSchema.optional(),
}) satisfies z.ZodType<PrinterMemo, unknown>;

export const photographerProfileSchema = z.object({
  name: z.string().max(120),
  studio: z.string().max(120),
  phone: z.string().max(30),
  zalo: z.string().max(30),
  email: z.string().max(254),
  address: z.string().max(400),
}) satisfies z.ZodType<PhotographerProfile, unknown>;

/** The first 30 stored memos that pass, each lab once. */
export function readPrinterMemos(value: unknown): PrinterMemo[] {
  if (!Array.isArray(value)) return [];
  const memos: PrinterMemo[] = [];
  for (const entry of value.slice(0, PRINTER_MEMO_MAX)) {
    const memo = printerMemoSchema.safeParse(entry);
    if (memo.success && !memos.some((earlier) => earlier.printerId === memo.data.printerId)) memos.push(memo.data);
  }
  return memos;
}
