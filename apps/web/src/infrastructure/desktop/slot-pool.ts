/**
 * The export slots through which bands reach the shell. Where the web view shares memory with the shell
 * (`chrome.webview`), each slot is a shared buffer the page copies a band into. In the shell on Linux a slot is a
 * buffer the shell keeps: the page numbers the slots the shell announces, holds no memory for them, and sends a
 * band's bytes as the body of the band request that names its slot. Either way the slots bound the bands in
 * flight, and a slot goes back only once the shell has answered the band that used it.
 */
import { z } from "zod";
import { desktopShell } from "./desktop-shell";
import { nativeExport, type SlotsReply } from "./native-export";

/** The longest wait for announced buffers after the slot reply. */
export const ARRIVAL_TIMEOUT_MS = 3000;
const SWITCH_KEY = "qmr.nativeExport";

/** A slot; `view` is its shared memory, or null when the band travels as the request body. */
export interface Slot {
  readonly slot: number;
  readonly view: Uint8Array | null;
}

export interface SlotPool {
  /** Slots received so far; 0 when none. */
  readonly count: number;
  /** Byte length of the smallest slot; 0 when none. */
  readonly size: number;
  /** Settles once the slots are known or the wait has run out; never fails. */
  readonly ready: Promise<void>;
  /** The oldest free slot; waits in line while all are in use. */
  acquire(): Promise<Slot>;
  release(slot: number): void;
}

interface SharedBufferEvent {
  readonly additionalData?: unknown;
  getBuffer(): ArrayBuffer;
}

/** The part of the web view's script bridge the pool uses. */
export interface WebViewBridge {
  addEventListener(type: "sharedbufferreceived", listener: (event: SharedBufferEvent) => void): void;
}

export type SlotEnvironment =
  | { readonly kind: "shared"; readonly bridge: WebViewBridge; readonly requestSlots: () => Promise<SlotsReply> }
  | { readonly kind: "body"; readonly requestSlots: () => Promise<SlotsReply> };

const announcementSchema = z.object({ quilmora: z.literal("export-slot"), slot: z.number() });

export function createSlotPool(
  environment: SlotEnvironment | null,
  arrivalTimeoutMs: number = ARRIVAL_TIMEOUT_MS,
): SlotPool {
  const slots = new Map<number, Slot>();
  const free: Slot[] = [];
  const waiters: ((slot: Slot) => void)[] = [];
  let size = 0;
  let arrived: () => void = () => undefined;

  const add = (slot: Slot, bytes: number) => {
    if (slots.has(slot.slot)) return;
    slots.set(slot.slot, slot);
    size = slots.size === 1 ? bytes : Math.min(size, bytes);
    const waiter = waiters.shift();
    if (waiter) waiter(slot);
    else free.push(slot);
    arrived();
  };

  if (environment?.kind === "shared") {
    environment.bridge.addEventListener("sharedbufferreceived", (event) => {
      const announcement = announcementSchema.safeParse(event.additionalData);
      if (!announcement.success || slots.has(announcement.data.slot)) return;
      const buffer = event.getBuffer();
      add({ slot: announcement.data.slot, view: new Uint8Array(buffer) }, buffer.byteLength);
    });
  }

  const settle = async (): Promise<void> => {
    if (environment === null) return;
    let reply: SlotsReply;
    try {
      reply = await environment.requestSlots();
    } catch {
      return;
    }
    if (!(reply.slots > 0)) return;
    if (environment.kind === "body") {
      for (let slot = 0; slot < reply.slots; slot++) add({ slot, view: null }, reply.size);
      return;
    }
    await new Promise<void>((resolve) => {
      const timer = setTimeout(resolve, arrivalTimeoutMs);
      arrived = () => {
        if (slots.size < reply.slots) return;
        clearTimeout(timer);
        resolve();
      };
      arrived();
    });
    arrived = () => undefined;
  };

  return {
    get count() {
      return slots.size;
    },
    get size() {
      return size;
    },
    ready: settle(),
    acquire() {
      const slot = free.shift();
      if (slot) return Promise.resolve(slot);
      return new Promise<Slot>((resolve) => waiters.push(resolve));
    },
    release(number) {
      const slot = slots.get(number);
      if (!slot) return;
      const waiter = waiters.shift();
      if (waiter) waiter(slot);
      else free.push(slot);
    },
  };
}

/** The page's environment for its one pool: none outside the shell. */
export function slotEnvironment(scope: object = globalThis): SlotEnvironment | null {
  if (desktopShell(scope) === null) return null;
  const bridge = (scope as { chrome?: { webview?: Partial<WebViewBridge> } }).chrome?.webview;
  if (bridge && typeof bridge.addEventListener === "function") {
    return { kind: "shared", bridge: bridge as WebViewBridge, requestSlots: () => nativeExport.slots() };
  }
  return { kind: "body", requestSlots: () => nativeExport.slots() };
}

/** The page's one pool, asked for its slots when the page's code loads (a reload asks again). */
export const sharedSlots: SlotPool = createSlotPool(slotEnvironment());

/** Whether the shell encodes and writes exports: the pool holds a slot and the switch is not "0". */
export function nativeExportOn(pool: SlotPool = sharedSlots, storage: () => Storage = () => localStorage): boolean {
  if (pool.count === 0) return false;
  try {
    return storage().getItem(SWITCH_KEY) !== "0";
  } catch {
    return true;
  }
}
