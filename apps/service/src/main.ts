import { buildApp } from "./app";
import { parseOptions, USAGE } from "./config";

const parsed = parseOptions(process.argv.slice(2), process.env);
if (!parsed.ok) {
  process.stderr.write(`${parsed.message}\n${USAGE}\n`);
  process.exit(2);
}
const { options } = parsed;

// Everything the service writes (database and its journal files, key, mailbox) is for this user alone,
// even inside a data folder that others can list.
process.umask(0o077);

const app = await buildApp({
  dataDir: options.dataDir,
  dev: options.dev,
  siteOrigin: options.siteOrigin,
  ...(options.releasesDir === undefined ? {} : { releasesDir: options.releasesDir }),
  logger: { level: "warn" },
});
try {
  // Loopback only: the stand-in is reached through the desktop shell's proxy or by tests on this machine.
  const address = await app.listen({ host: "127.0.0.1", port: options.port });
  // One line that scripts and tests read to learn the port (useful with --port 0).
  process.stdout.write(`quilmora-service listening on ${address}${options.dev ? " (dev)" : ""}\n`);
} catch (error) {
  process.stderr.write(`quilmora-service: cannot listen on 127.0.0.1:${options.port}: ${String(error)}\n`);
  await app.close();
  process.exit(1);
}

for (const signal of ["SIGINT", "SIGTERM"] as const) {
  process.once(signal, () => {
    void app.close().then(() => process.exit(0));
  });
}
