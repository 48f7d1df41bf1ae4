import {
  inviteDismissed,
  inviteDue,
  inviteShown,
  inviteTaken,
  inviteVisited,
  type InviteState,
} from "@quilmora/domain";
import type { Clock } from "../ports/clock";

/** Where the invitation's history is kept on this machine. */
export interface InviteMemory {
  /** The empty state when nothing can be read: the card then never shows, as no first visit is on record. */
  read(): InviteState;
  write(state: InviteState): void;
}

const systemClock: Clock = { now: () => Date.now() };

/** The desktop invitation's history: when the card may show, and what the user did with it. */
export class AppInviteService {
  readonly #memory: InviteMemory;
  readonly #clock: Clock;

  constructor(memory: InviteMemory, clock: Clock = systemClock) {
    this.#memory = memory;
    this.#clock = clock;
  }

  visit(): void {
    const state = this.#memory.read();
    const next = inviteVisited(state, this.#clock.now());
    if (next !== state) this.#memory.write(next);
  }

  due(): boolean {
    return inviteDue(this.#memory.read(), this.#clock.now());
  }

  shown(): void {
    this.#memory.write(inviteShown(this.#memory.read(), this.#clock.now()));
  }

  dismiss(): void {
    this.#memory.write(inviteDismissed(this.#memory.read(), this.#clock.now()));
  }

  take(): void {
    this.#memory.write(inviteTaken(this.#memory.read(), this.#clock.now()));
  }
}
