import { toAppError } from "../errors/to-app-error";
import type { PendingWork } from "../pending-work/pending-work";
import { placesNote, type AlbumPlacesPort, type PlacesNote, type PlacesStatus } from "./album-places";
import {
  collectForCarry,
  deliverCarried,
  leftBehind,
  type BroughtLog,
  type CarryFailure,
  type CarryProgress,
  type DeliverDeps,
  type DeliverResult,
} from "./carry-over";

/**
 * Remembers, for the length of one run of the program, which notes were shown or closed: by the note's kind, and
 * for a note said to one account, by its kind and the account.
 */
export interface NoteMemory {
  read(key: string): "shown" | "closed" | null;
  write(key: string, state: "shown" | "closed"): void;
}

/** Why a restart or a carry-over did not begin. */
export type PlacesRefusal =
  /** An export runs: the shell keeps the window until it ends. */
  | "busy"
  /** Work in an open album is not saved yet. */
  | "unsaved"
  /** The shell could not start again, or could not be reached. */
  | "restart";

/** This run's part of a carry-over. */
export type CarryRun =
  | { readonly step: "idle" }
  | { readonly step: "running"; readonly progress: CarryProgress | null }
  /** No album could be backed up; nothing went on to the usual port. */
  | { readonly step: "collect-failed"; readonly failed: readonly CarryFailure[] }
  | { readonly step: "delivered"; readonly from: number; readonly result: DeliverResult };

export interface PlacesSnapshot {
  /** Null until the shell answered. */
  readonly note: PlacesNote | null;
  /** The note is closed for this run (or, for the moved-port note, was shown in an earlier page load of it). */
  readonly hidden: boolean;
  /** The shell was asked to start again: this window closes in a moment. */
  readonly restarting: boolean;
  readonly refusal: PlacesRefusal | null;
  readonly carry: CarryRun;
}

/** Reads the refusal of a failed call: the shell's "busy", else a failed restart. */
export type RefusalOf = (error: unknown) => PlacesRefusal;

/**
 * The note about the albums' places and the actions it offers: a restart on another port, and the carry-over of
 * albums to the usual port, run by the two restarts it takes. Every restart saves the open work first.
 */
export class AlbumPlacesService {
  readonly #port: AlbumPlacesPort;
  readonly #pendingWork: PendingWork;
  readonly #memory: NoteMemory;
  readonly #refusalOf: RefusalOf;
  readonly #brought: BroughtLog;
  readonly #listeners = new Set<() => void>();
  #snapshot: PlacesSnapshot = { note: null, hidden: false, restarting: false, refusal: null, carry: { step: "idle" } };
  #loading: Promise<void> | null = null;
  #ran = false;
  /** The shell's last answer; null until it answered, or when it could not. */
  #status: PlacesStatus | null = null;
  #account: string | null = null;

  constructor(
    port: AlbumPlacesPort,
    pendingWork: PendingWork,
    memory: NoteMemory,
    refusalOf: RefusalOf,
    brought: BroughtLog,
  ) {
    this.#port = port;
    this.#pendingWork = pendingWork;
    this.#memory = memory;
    this.#refusalOf = refusalOf;
    this.#brought = brought;
  }

  snapshot(): PlacesSnapshot {
    return this.#snapshot;
  }

  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => {
      this.#listeners.delete(listener);
    };
  }

  /** Asks the shell once per page load; later calls wait for the same answer. */
  load(): Promise<void> {
    this.#loading ??= this.#refresh();
    return this.#loading;
  }

  /**
   * The signed-in account (null when none): albums elsewhere are announced to the account that owns them. What was
   * said to the account that leaves (the albums brought, why an action did not happen) goes with it. The shell is
   * not asked again.
   */
  signedIn(account: string | null): void {
    if (account === this.#account) return;
    const left = this.#account !== null;
    this.#account = account;
    if (left) {
      this.dismissDelivered();
      this.#set({ refusal: null });
    }
    if (!this.#status) return;
    const note = placesNote(this.#status, account);
    // A note about the run rather than an account keeps whether it was closed or already shown.
    if (note.kind !== "elsewhere" && note.kind === this.#snapshot.note?.kind) this.#set({ note });
    else this.#show(note);
  }

  close(): void {
    const note = this.#snapshot.note;
    if (note) this.#memory.write(this.#memoryKey(note), "closed");
    this.#set({ hidden: true, refusal: null });
  }

  /** Ends this run for one on `port`; the open work is saved first. */
  async restart(port: number): Promise<void> {
    await this.#beforeRestart(() => this.#port.restart(port).then(() => true));
  }

  /**
   * Starts bringing the albums under `from` to the usual port; this run restarts unless it is on `from`, where the
   * backups then begin (again, after a failed try).
   */
  async startCarry(from: number): Promise<void> {
    const restarts = await this.#beforeRestart(() => this.#port.startCarry(from));
    if (restarts === false) {
      this.#ran = false;
      this.#set({ carry: { step: "idle" } });
      await this.#refresh();
    }
  }

  /** The summary of delivered albums was read. */
  dismissDelivered(): void {
    if (this.#snapshot.carry.step === "delivered") this.#set({ carry: { step: "idle" } });
  }

  /** Gives up a carry-over; its backups go, every album stays where it is. */
  async cancelCarry(): Promise<void> {
    await this.#port.endCarry(null).catch(() => undefined);
    this.#set({ carry: { step: "idle" }, refusal: null });
    await this.#refresh();
  }

  /**
   * Does this run's part of a carry-over, once per page load: backs the albums up and restarts on the usual
   * port, or opens the backups here and ends the carry-over.
   */
  async runCarry(deps: Omit<DeliverDeps, "places" | "brought">): Promise<void> {
    const note = this.#snapshot.note;
    if (note?.kind !== "carry" || note.role === "astray" || this.#ran) return;
    this.#ran = true;
    const onProgress = (progress: CarryProgress) => this.#set({ carry: { step: "running", progress } });
    this.#set({ carry: { step: "running", progress: null } });
    const carryDeps = { ...deps, places: this.#port, brought: this.#brought };
    if (note.role === "collect") {
      let files = 0;
      let failed: readonly CarryFailure[];
      try {
        ({ files, failed } = await collectForCarry(carryDeps, onProgress));
      } catch (error) {
        failed = [{ name: "", error: toAppError(error, "QMR-103") }];
      }
      // An album that cannot be backed up stays behind, named to the run that delivers; the others go on.
      if (failed.length > 0 && files === 0) {
        this.#set({ carry: { step: "collect-failed", failed } });
        return;
      }
      const collected = { account: deps.ownerId, left: leftBehind(failed) };
      const restarts = await this.#beforeRestart(() => this.#port.collected(collected).then(() => true), false);
      if (restarts === null) {
        this.#set({ carry: { step: "idle" } });
        await this.#refresh();
      }
      return;
    }
    const result = await deliverCarried(carryDeps, note.carry, onProgress);
    await this.#port.endCarry(result.brought.length + result.alreadyHere).catch(() => undefined);
    this.#set({ carry: { step: "delivered", from: note.carry.from, result } });
    await this.#refresh();
  }

  async #refresh(): Promise<void> {
    try {
      this.#status = await this.#port.status();
    } catch {
      this.#status = null;
    }
    this.#show(this.#status ? placesNote(this.#status, this.#account) : { kind: "none" });
  }

  #show(note: PlacesNote): void {
    const key = this.#memoryKey(note);
    const remembered = this.#memory.read(key);
    const hidden = remembered === "closed" || (note.kind === "moved" && remembered === "shown");
    if (note.kind === "moved" && !hidden) this.#memory.write(key, "shown");
    this.#set({ note, hidden });
  }

  /** The albums elsewhere are the signed-in account's: each account closes its own note. */
  #memoryKey(note: PlacesNote): string {
    return note.kind === "elsewhere" ? `${note.kind}.${this.#account ?? ""}` : note.kind;
  }

  /**
   * Saves the open work, then asks the shell; gives the shell's answer, or null when it did not go ahead. Work held
   * for the restart (an import) goes on unless the shell restarts.
   */
  async #beforeRestart(ask: () => Promise<boolean>, save = true): Promise<boolean | null> {
    this.#set({ refusal: null });
    let asked = false;
    let answer: boolean | null = null;
    const go = async () => {
      asked = true;
      answer = await ask();
      if (answer) this.#set({ restarting: true });
      return answer;
    };
    try {
      if (save) await this.#pendingWork.depart("restart", go);
      else await go();
      return answer;
    } catch (error) {
      // Before the shell was asked, only the save can have refused the restart.
      this.#set({ refusal: asked ? this.#refusalOf(error) : "unsaved" });
      return null;
    }
  }

  #set(change: Partial<PlacesSnapshot>): void {
    this.#snapshot = { ...this.#snapshot, ...change };
    for (const listener of this.#listeners) listener();
  }
}
