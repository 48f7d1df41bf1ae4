import { describe, expect, it } from "vitest";
import { createNativeFolders } from "../desktop/folder-client";
import { FolderRoles } from "../desktop/folder-roles";
import { memoryStorage, stubShell } from "../desktop/testing/stub-shell";
import { LocalKeyValue } from "../storage/key-value";
import { AGENT_PATH_KEY, createVarsheenAgent, LocalAgentPathStore } from "./varsheen-agent";

describe("the partner's agent folder", () => {
  it("inside the shell keeps the picked folder's real path as the agent path", async () => {
    const shell = stubShell({ "folders/pick": { json: { id: "f_1", name: "Varsheen", path: "D:\\Varsheen\\" } } });
    const storage = memoryStorage({});
    const kv = new LocalKeyValue(() => storage);
    const path = new LocalAgentPathStore(kv);
    const agent = createVarsheenAgent(true, path, {
      folders: createNativeFolders(shell.call),
      kv,
      roles: new FolderRoles(kv),
    });
    expect(await agent.folder.pick()).toBe("Varsheen");
    expect(path.load()).toBe("D:\\Varsheen");
  });

  it("reads a stored path that is not a full path as none, and forgets on null", () => {
    const storage = memoryStorage({ [AGENT_PATH_KEY]: "Varsheen\\Duyet" });
    const path = new LocalAgentPathStore(new LocalKeyValue(() => storage));
    expect(path.load()).toBeNull();
    path.save("/home/an/Varsheen");
    expect(path.load()).toBe("/home/an/Varsheen");
    path.save(null);
    expect(storage.getItem(AGENT_PATH_KEY)).toBeNull();
  });
});
