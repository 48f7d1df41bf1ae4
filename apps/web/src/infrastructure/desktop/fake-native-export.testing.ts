/** A stand-in for the shell's export writer that records every call as a line and answers as a shell would. */
import { DesktopError } from "./desktop-call";
import type { BandReply, BandRequest, NativeExport } from "./native-export";

export interface FakeExport extends NativeExport {
  /** One line per call, in the order the calls were made. */
  readonly calls: string[];
  /** Bytes each append and patch carried, by "job seq" or "job patch offset". */
  readonly bodies: Map<string, Uint8Array | Blob>;
  /** Band requests as the shell received them. */
  readonly bands: BandRequest[];
  /** Makes the named call fail (e.g. "open", "band 2", "copy 1") with that shell code. */
  failing: Map<string, string>;
  /** Holds band replies until released; each reply is recorded as "answer seq" when it goes back. */
  hold: boolean;
  release(): void;
  bandReply: (request: BandRequest) => BandReply;
}

export function fakeNativeExport(): FakeExport {
  const calls: string[] = [];
  const bodies = new Map<string, Uint8Array | Blob>();
  const bands: BandRequest[] = [];
  let jobs = 0;
  let held: (() => void)[] = [];
  const fake: FakeExport = {
    calls,
    bodies,
    bands,
    failing: new Map(),
    hold: false,
    release() {
      const waiting = held;
      held = [];
      waiting.forEach((go) => go());
    },
    bandReply: (request) => ({ bytes: request.rows * 10 }),
    async slots() {
      calls.push("slots");
      return { slots: 2, size: 64 * 1024 * 1024 };
    },
    async open(spec) {
      calls.push(`open ${spec.kind}`);
      fail("open");
      return `job${++jobs}`;
    },
    async color(job, input, bits, tables) {
      calls.push(`color ${job} ${input} ${bits} ${tables.same ? 1 : 0}`);
      fail("color");
    },
    async append(job, seq, bytes) {
      calls.push(`append ${job} ${seq}`);
      bodies.set(`${job} ${seq}`, bytes);
      fail(`append ${seq}`);
    },
    async band(job, request) {
      calls.push(`band ${job} ${request.seq} ${request.y} ${request.rows}`);
      bands.push(request);
      if (fake.hold) await new Promise<void>((go) => held.push(go));
      calls.push(`answer ${request.seq}`);
      fail(`band ${request.seq}`);
      return fake.bandReply(request);
    },
    async copy(job, seq, from) {
      calls.push(`copy ${job} ${seq} ${from}`);
      fail(`copy ${seq}`);
    },
    async patch(job, offset, bytes) {
      calls.push(`patch ${job} ${offset}`);
      bodies.set(`${job} patch ${offset}`, bytes);
      fail("patch");
    },
    async finish(job) {
      calls.push(`finish ${job}`);
      fail("finish");
      return 1234;
    },
    async save(job, folderId, rel) {
      calls.push(`save ${job} ${folderId} ${rel}`);
    },
    async read(job) {
      calls.push(`read ${job}`);
      fail("read");
      return new Blob([`bytes of ${job}`]);
    },
    async abort(job) {
      calls.push(`abort ${job}`);
    },
  };
  function fail(name: string): void {
    const code = fake.failing.get(name);
    if (code) throw new DesktopError(code === "gone" ? 404 : 500, code);
  }
  return fake;
}
