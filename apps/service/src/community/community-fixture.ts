// Shared by the community test files: layouts, preview images and accounts old enough to share.
import { newBox, newPhoto, newText, type Element } from "@quilmora/domain";
import type { LightMyRequestResponse } from "fastify";
import { expect } from "vitest";
import { sessionCookieOf, type TestService } from "../test-fixture";

export const HOUR = 60 * 60 * 1000;
export const MINUTE = 60 * 1000;

/** A page with two photo frames and a caption, far from every built-in composition. */
export function layoutOf(elements: readonly { type: string }[] = twoFrames(), extra: Record<string, unknown> = {}) {
  return {
    id: "local-1",
    name: "Mẫu trên máy của Lan",
    category: "Mẫu của tôi",
    kind: "page",
    photoCount: elements.filter((element) => element.type === "photo").length,
    background: { type: "color", color: "#ffffff" },
    elements,
    slotOrientation: [],
    ...extra,
  };
}

/** Two frames; the second moved right by `shift` percent changes the composition by a known amount. */
export function twoFrames(shift = 0): Element[] {
  return [
    { ...newPhoto("e1", null, 3, 4, 27, 61), slot: 0 },
    { ...newPhoto("e2", null, 61 + shift, 9, 33, 17), slot: 1 },
    newBox("e3", "#202020"),
  ];
}

export function captioned(text: string): Element[] {
  return [...twoFrames(), newText("e4", { text, font: "Lora", size: 4, color: "#333333", w: 60 }, 1)];
}

/** The header of a WebP image (extended format) of the given size: all the service reads of it. */
export function webp(width: number, height: number): Buffer {
  const bytes = Buffer.alloc(30);
  bytes.write("RIFF", 0, "latin1");
  bytes.writeUInt32LE(22, 4);
  bytes.write("WEBPVP8X", 8, "latin1");
  bytes.writeUInt32LE(10, 16);
  bytes.writeUIntLE(width - 1, 24, 3);
  bytes.writeUIntLE(height - 1, 27, 3);
  return bytes;
}

/** A JPEG made of its start, a JFIF segment and the frame header that carries the size. */
export function jpeg(width: number, height: number): Buffer {
  const jfif = [0xff, 0xe0, 0, 16, 0x4a, 0x46, 0x49, 0x46, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0];
  const frame = [0xff, 0xc0, 0, 11, 8, height >> 8, height & 0xff, width >> 8, width & 0xff, 1, 1, 0x11, 0];
  return Buffer.from([0xff, 0xd8, ...jfif, ...frame, 0xff, 0xd9]);
}

export const PREVIEW = webp(900, 900).toString("base64");

export function shareBody(extra: Record<string, unknown> = {}, meta: Record<string, unknown> = {}) {
  return {
    layout: layoutOf(),
    meta: { name: "Hai khung lệch", group: "Cưới", author: "Lan", anonymous: false, aspect: 1, ...meta },
    clientRef: "local-1",
    preview: PREVIEW,
    ownWork: true,
    ...extra,
  };
}

/** Signs the addresses in, then lets a day and an hour pass so that every account may share. */
export async function agedAccounts(service: TestService, ...emails: string[]): Promise<string[]> {
  const cookies: string[] = [];
  for (const email of emails) {
    const reply = await service.post("/api/dev/login", { email });
    expect(reply.statusCode).toBe(200);
    cookies.push(sessionCookieOf(reply).value);
  }
  service.advance(25 * HOUR);
  return cookies;
}

export async function share(
  service: TestService,
  cookie: string,
  body: unknown = shareBody(),
): Promise<LightMyRequestResponse> {
  const reply = await service.post("/api/community/layouts", body, cookie);
  // Shares in a row stay within the per-minute rate.
  service.advance(MINUTE);
  return reply;
}

/** Shares and returns the new id; fails the test when the share is refused. */
export async function shared(service: TestService, cookie: string, body: unknown = shareBody()): Promise<string> {
  const reply = await share(service, cookie, body);
  expect(reply.json(), reply.body).toMatchObject({ ok: true });
  return (reply.json() as { id: string }).id;
}

export async function review(service: TestService, id: string, action: "approve" | "reject", reason = "") {
  const reply = await service.post("/api/dev/community/review", { id, action, reason });
  expect(reply.statusCode, reply.body).toBe(200);
}
