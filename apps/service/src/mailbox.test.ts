import { appendFileSync, mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { Mailbox } from "./mailbox";

let dir: string;
let file: string;
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), "quilmora-mailbox-"));
  file = join(dir, "mailbox.jsonl");
});
afterEach(() => {
  rmSync(dir, { recursive: true, force: true });
});

const mail = (to: string) => ({ to, subject: "s", body: "b" });

describe("Mailbox", () => {
  it("keeps mails in a file only its owner can read, even one that existed before", () => {
    writeFileSync(file, "", { mode: 0o644 });
    new Mailbox(file, () => 1).send(mail("a@example.com"));
    expect(statSync(file).mode & 0o777).toBe(0o600);
  });

  it("numbers mails on from the file after a restart", () => {
    new Mailbox(file, () => 1).send(mail("a@example.com"));
    new Mailbox(file, () => 2).send(mail("b@example.com"));
    const list = new Mailbox(file, () => 3).list();
    expect(list.map((m) => [m.id, m.to, m.createdAt])).toEqual([
      [2, "b@example.com", 2],
      [1, "a@example.com", 1],
    ]);
  });

  it("skips a line torn by a crash and writes the next mail on a line of its own", () => {
    new Mailbox(file, () => 1).send(mail("a@example.com"));
    appendFileSync(file, '{"id":2,"to":"b@exa');
    const box = new Mailbox(file, () => 2);
    expect(box.list().map((m) => m.to)).toEqual(["a@example.com"]);
    box.send(mail("c@example.com"));
    expect(box.list().map((m) => [m.id, m.to])).toEqual([
      [2, "c@example.com"],
      [1, "a@example.com"],
    ]);
  });
});
