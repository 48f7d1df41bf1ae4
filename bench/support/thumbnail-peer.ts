// The peer of the photo preparation benchmarks: what a user's script would do to the same files.
import { spawnSync } from "node:child_process";
import { mkdirSync, rmSync } from "node:fs";

export interface ThumbnailPeer {
  readonly files: readonly string[];
  /** Emptied first; the previews are written here. */
  readonly out: string;
  readonly parallel: number;
  /** The large preview's longest side, and the small one's, made from the large one. */
  readonly sizes: readonly [number, number];
  /** vips save options after the output name, such as "[Q=86]". */
  readonly saveOptions?: string;
}

/**
 * Seconds for sha256sum and two vipsthumbnail steps a file, each file in a shell of its own through `xargs -P`;
 * the previews keep each file's format.
 */
export function thumbnailPeerSeconds({ files, out, parallel, sizes, saveOptions = "" }: ThumbnailPeer): number {
  const [large, small] = sizes;
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  const script =
    'set -e; f=$(basename "$0"); n=${f%.*}; e=${f##*.}; sha256sum "$0" >/dev/null; ' +
    `vipsthumbnail "$0" -s ${large} -o "${out}/%s-${large}.$e${saveOptions}"; ` +
    `vipsthumbnail "${out}/$n-${large}.$e" -s ${small} -o "${out}/%s-${small}.$e${saveOptions}"`;
  const start = process.hrtime.bigint();
  const result = spawnSync("xargs", ["-0", "-P", String(parallel), "-n", "1", "sh", "-c", script], {
    input: files.join("\0"),
    stdio: ["pipe", "ignore", "pipe"],
  });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (result.status !== 0) throw new Error(`the peer failed: ${result.stderr.toString()}`);
  return seconds;
}
