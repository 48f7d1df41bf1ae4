import { homedir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { z } from "zod";
import { SITE_ORIGIN } from "@quilmora/domain";

export const DEFAULT_PORT = 47870;

export interface ServiceOptions {
  port: number;
  dataDir: string;
  /** Serves the development routes under "/api/dev/"; never on otherwise. */
  dev: boolean;
  siteOrigin: string;
  /** Serves this folder's update feed and installers as the release site. */
  releasesDir?: string;
  /** The partner photo service stand-in's port; 0 takes any free port. */
  partnerPort: number;
  /** The built page served as the web site; by default the page built in this repository, when it is there. */
  siteDir?: string;
  /** The print-file store's port; 0 takes any free port. */
  storePort: number;
}

export const USAGE =
  "usage: quilmora-service [--port N] [--data DIR] [--dev] [--site-origin URL] [--releases DIR] [--partner-port N] [--site DIR] [--store-port N]";

const portSchema = z
  .string()
  .regex(/^[0-9]{1,5}$/)
  .transform(Number)
  .pipe(z.number().max(65535));

const originSchema = z.string().refine((text) => {
  try {
    const url = new URL(text);
    return (url.protocol === "https:" || url.protocol === "http:") && url.origin === text;
  } catch {
    return false;
  }
});

export type ParsedOptions = { ok: true; options: ServiceOptions } | { ok: false; message: string };

/** Reads the command line (arguments after the script). Port 0 asks the system for a free port. */
export function parseOptions(args: readonly string[], env: NodeJS.ProcessEnv): ParsedOptions {
  let values;
  try {
    ({ values } = parseArgs({
      args: [...args],
      options: {
        port: { type: "string" },
        data: { type: "string" },
        dev: { type: "boolean", default: false },
        "site-origin": { type: "string" },
        releases: { type: "string" },
        "partner-port": { type: "string" },
        site: { type: "string" },
        "store-port": { type: "string" },
      },
      strict: true,
      allowPositionals: false,
    }));
  } catch (error) {
    return { ok: false, message: error instanceof Error ? error.message : String(error) };
  }
  let port = DEFAULT_PORT;
  if (values.port !== undefined) {
    const parsed = portSchema.safeParse(values.port);
    if (!parsed.success) return { ok: false, message: "--port must be a whole number from 0 to 65535" };
    port = parsed.data;
  }
  if (values.data !== undefined && values.data.trim() === "")
    return { ok: false, message: "--data must name a folder" };
  let siteOrigin = SITE_ORIGIN;
  if (values["site-origin"] !== undefined) {
    const parsed = originSchema.safeParse(values["site-origin"]);
    if (!parsed.success)
      return { ok: false, message: "--site-origin must be an http(s) origin such as https://quilmora.com" };
    siteOrigin = parsed.data;
  }
  if (values.releases !== undefined && values.releases.trim() === "")
    return { ok: false, message: "--releases must name a folder" };
  let partnerPort = 0;
  if (values["partner-port"] !== undefined) {
    const parsed = portSchema.safeParse(values["partner-port"]);
    if (!parsed.success) return { ok: false, message: "--partner-port must be a whole number from 0 to 65535" };
    partnerPort = parsed.data;
  }
  if (values.site !== undefined && values.site.trim() === "")
    return { ok: false, message: "--site must name a folder" };
  let storePort = 0;
  if (values["store-port"] !== undefined) {
    const parsed = portSchema.safeParse(values["store-port"]);
    if (!parsed.success) return { ok: false, message: "--store-port must be a whole number from 0 to 65535" };
    storePort = parsed.data;
  }
  const options: ServiceOptions = {
    port,
    dataDir: values.data ?? defaultDataDir(env),
    dev: values.dev === true,
    siteOrigin,
    partnerPort,
    storePort,
  };
  if (values.releases !== undefined) options.releasesDir = values.releases;
  if (values.site !== undefined) options.siteDir = values.site;
  return { ok: true, options };
}

function defaultDataDir(env: NodeJS.ProcessEnv): string {
  const base = env.XDG_DATA_HOME && env.XDG_DATA_HOME !== "" ? env.XDG_DATA_HOME : join(homedir(), ".local", "share");
  return join(base, "quilmora-service");
}
