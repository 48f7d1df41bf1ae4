import type { FileBundle } from "../ports/export";
import type { ProofFolderTarget } from "../ports/folder-targets";

/** The full path of the agent folder as the user gave it; kept on this computer only. */
export interface AgentPathStore {
  load(): string | null;
  /** Null forgets it. */
  save(path: string | null): void;
}

/** Where one sending's spread images go: the agent folder itself, or a ZIP the user extracts there. */
export type ProofOutput =
  { readonly kind: "folder"; readonly folder: ProofFolderTarget } | { readonly kind: "zip"; readonly zip: FileBundle };

/** The `Services` member for proofs. */
export interface VarsheenAgent {
  readonly folder: ProofFolderTarget;
  readonly path: AgentPathStore;
}
