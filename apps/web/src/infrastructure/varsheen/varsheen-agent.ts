import { parseAgentPath } from "@quilmora/domain";
import type { AgentPathStore, FolderSlot, VarsheenAgent } from "@quilmora/application";
import { FsBackupFolder } from "../data-safety/fs-backup-folder";
import { DesktopFolderTarget, VARSHEEN_AGENT_FOLDER, type FolderTargetDeps } from "../desktop/folder-target";
import { LocalKeyValue } from "../storage/key-value";

export const AGENT_PATH_KEY = "quilmora.varsheenAgentPath";

const AGENT_FOLDER_SLOT: FolderSlot = { key: "varsheen-agent", pickerId: "quilmora-varsheen", startIn: "documents" };

/** The agent folder's full path as the user gave it, on this computer only. */
export class LocalAgentPathStore implements AgentPathStore {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  load(): string | null {
    const stored = this.#kv.read(AGENT_PATH_KEY);
    return stored === null ? null : parseAgentPath(stored);
  }

  save(path: string | null): void {
    if (path === null) this.#kv.remove(AGENT_PATH_KEY);
    else this.#kv.write(AGENT_PATH_KEY, path);
  }
}

/** Inside the shell the chosen folder's real path is known, so a pick also keeps it as the agent path. */
export function createVarsheenAgent(
  desktop: boolean,
  path: AgentPathStore = new LocalAgentPathStore(),
  folderDeps?: FolderTargetDeps,
): VarsheenAgent {
  if (!desktop) return { folder: new FsBackupFolder(AGENT_FOLDER_SLOT), path };
  const config = {
    ...VARSHEEN_AGENT_FOLDER,
    onPicked: (picked: string) => {
      const parsed = parseAgentPath(picked);
      if (parsed !== null) path.save(parsed);
    },
  };
  return { folder: folderDeps ? new DesktopFolderTarget(config, folderDeps) : new DesktopFolderTarget(config), path };
}
