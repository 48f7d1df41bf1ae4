import { closeSync, fchmodSync, fstatSync, openSync, readFileSync, readSync, writeSync } from "node:fs";
import { z } from "zod";
import type { Clock } from "./clock";

/** One sent mail as the development mail box shows it. */
export const mailSchema = z.object({
  id: z.number().int().positive(),
  to: z.string(),
  subject: z.string(),
  body: z.string(),
  createdAt: z.number(),
});
export type Mail = z.infer<typeof mailSchema>;

export interface OutgoingMail {
  to: string;
  subject: string;
  body: string;
}

/**
 * Stands in for mail delivery: each mail is appended to a file of JSON lines that only this user may read,
 * since the mails carry sign-in codes.
 */
export class Mailbox {
  private lastId: number | undefined;

  constructor(
    private readonly file: string,
    private readonly clock: Clock,
  ) {}

  /** Appends the mail in one write; throws when the file cannot be written, so the caller can undo its work. */
  send(outgoing: OutgoingMail): Mail {
    const mail: Mail = { id: this.nextId(), ...outgoing, createdAt: this.clock() };
    const fd = openSync(this.file, "a+", 0o600);
    try {
      // The mode above applies only when the file is created; tighten a file made some other way too.
      fchmodSync(fd, 0o600);
      // After a crash the file may end inside a line; start on a fresh one so this mail stays readable.
      const size = fstatSync(fd).size;
      const fresh = size === 0 || lastByte(fd, size) === NEWLINE;
      writeSync(fd, `${fresh ? "" : "\n"}${JSON.stringify(mail)}\n`);
    } finally {
      closeSync(fd);
    }
    this.lastId = mail.id;
    return mail;
  }

  /** Every readable mail, newest first. A line torn by a crash, or edited by hand into nonsense, is skipped. */
  list(): Mail[] {
    return this.read().reverse();
  }

  private nextId(): number {
    this.lastId ??= this.read().reduce((max, mail) => Math.max(max, mail.id), 0);
    return this.lastId + 1;
  }

  private read(): Mail[] {
    let text: string;
    try {
      text = readFileSync(this.file, "utf8");
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code === "ENOENT") return [];
      throw error;
    }
    const mails: Mail[] = [];
    for (const line of text.split("\n")) {
      if (line.trim() === "") continue;
      const parsed = mailSchema.safeParse(parseJson(line));
      if (parsed.success) mails.push(parsed.data);
    }
    return mails;
  }
}

const NEWLINE = 0x0a;

function lastByte(fd: number, size: number): number | undefined {
  const buffer = Buffer.alloc(1);
  return readSync(fd, buffer, 0, 1, size - 1) === 1 ? buffer[0] : undefined;
}

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}
