import { existsSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { buildApp } from "./app";
import { movableClock, systemClock } from "./clock";
import { parseOptions, USAGE } from "./config";
import { loadOrCreateKey, prepareDataFolder } from "./data-folder";
import { buildPartnerApp } from "./partner/partner-app";
import { PARTNER_DATABASE_FILE, PartnerStore } from "./partner/partner-store";
import { type ObjectSigner, ObjectStore } from "./print-files/object-store";

const parsed = parseOptions(process.argv.slice(2), process.env);
if (!parsed.ok) {
  process.stderr.write(`${parsed.message}\n${USAGE}\n`);
  process.exit(2);
}
const { options } = parsed;

// Everything the service writes (database and its journal files, key, mailbox) is for this user alone,
// even inside a data folder that others can list.
process.umask(0o077);

/** The page this repository builds, served as the web site unless another folder is named. */
const builtPage = fileURLToPath(new URL("../../web/dist", import.meta.url));
const siteDir = options.siteDir ?? (existsSync(join(builtPage, "index.html")) ? builtPage : undefined);

// Development services let tests move time (sign-in codes, consents, the partner's grants) without waiting.
const clock = options.dev ? movableClock(systemClock) : { now: systemClock, advance: undefined };

prepareDataFolder(options.dataDir);
const partnerStore = new PartnerStore(join(options.dataDir, PARTNER_DATABASE_FILE));
const partner = await buildPartnerApp({ store: partnerStore, clock: clock.now });
let partnerBase: string;
try {
  partnerBase = await partner.listen({ host: "127.0.0.1", port: options.partnerPort });
} catch (error) {
  process.stderr.write(
    `quilmora-service: the partner stand-in cannot listen on 127.0.0.1:${options.partnerPort}: ${String(error)}\n`,
  );
  await partner.close();
  process.exit(1);
}

// The print-file store signs with the service's own key (made on first start in the data folder, never built in).
const printFileStore = new ObjectStore(
  join(options.dataDir, "print-files"),
  loadOrCreateKey(options.dataDir),
  clock.now,
);
let printFileSigner: ObjectSigner;
try {
  printFileSigner = await printFileStore.listen(options.storePort);
} catch (error) {
  process.stderr.write(
    `quilmora-service: the object store cannot listen on 127.0.0.1:${options.storePort}: ${String(error)}\n`,
  );
  await partner.close();
  process.exit(1);
}

const app = await buildApp({
  dataDir: options.dataDir,
  dev: options.dev,
  siteOrigin: options.siteOrigin,
  clock: clock.now,
  ...(options.releasesDir === undefined ? {} : { releasesDir: options.releasesDir }),
  ...(siteDir === undefined ? {} : { siteDir }),
  varsheen: {
    partnerBase,
    ...(options.dev ? { partnerStore } : {}),
    ...(clock.advance === undefined ? {} : { advanceClock: clock.advance }),
  },
  printFileStore: printFileSigner,
  logger: { level: "warn" },
});
try {
  // Loopback only: the stand-in is reached through the desktop shell's proxy or by tests on this machine.
  const address = await app.listen({ host: "127.0.0.1", port: options.port });
  // Lines that scripts and tests read to learn the ports (useful with --port 0); the partner's comes first, so
  // a reader that waits for the "listening" line has both.
  process.stdout.write(`quilmora-service partner stand-in on ${partnerBase}\n`);
  process.stdout.write(`quilmora-service object store on ${printFileSigner.base}\n`);
  process.stdout.write(`quilmora-service listening on ${address}${options.dev ? " (dev)" : ""}\n`);
} catch (error) {
  process.stderr.write(`quilmora-service: cannot listen on 127.0.0.1:${options.port}: ${String(error)}\n`);
  await app.close();
  await partner.close();
  await printFileStore.close();
  process.exit(1);
}

for (const signal of ["SIGINT", "SIGTERM"] as const) {
  process.once(signal, () => {
    void Promise.all([app.close(), partner.close(), printFileStore.close()]).then(() => process.exit(0));
  });
}
