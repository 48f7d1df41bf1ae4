import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import { z } from "zod";

const require = createRequire(import.meta.url);

/**
 * The face detector's files served as "/models/": face-api's two detection models (weights manifests and
 * shards) and TensorFlow.js's WebAssembly binaries. They come from the installed packages at every build and are
 * never committed; the shell embeds them with the rest of dist.
 */
function faceModels(): Plugin {
  const faceApi = path.join(path.dirname(require.resolve("@vladmandic/face-api/package.json")), "model");
  const wasm = path.join(path.dirname(require.resolve("@tensorflow/tfjs-backend-wasm/package.json")), "dist");
  const files = [
    ...readdirSync(faceApi)
      .filter((name) => /^(ssd_mobilenetv1|tiny_face_detector)_model/.test(name))
      .map((name) => path.join(faceApi, name)),
    ...readdirSync(wasm)
      .filter((name) => name.endsWith(".wasm"))
      .map((name) => path.join(wasm, name)),
  ];
  return {
    name: "quilmora-face-models",
    generateBundle() {
      for (const file of files) {
        this.emitFile({ type: "asset", fileName: `models/${path.basename(file)}`, source: readFileSync(file) });
      }
    },
  };
}

const ICON_SUBSET = "iconify-subset:";
const iconSetSchema = z.object({
  width: z.number().optional(),
  height: z.number().optional(),
  icons: z.record(
    z.string(),
    z.object({ body: z.string(), width: z.number().optional(), height: z.number().optional() }),
  ),
});

/**
 * "iconify-subset:SET:a,b" is a module of just those icons of the installed Iconify JSON set "@iconify-json/SET",
 * so a chunk carries a few kilobytes of icon data instead of the whole set. Icons are never fetched at run time:
 * the shell's content policy and the closed network forbid an icon API. A missing name fails the build.
 */
function iconSubset(): Plugin {
  return {
    name: "quilmora-iconify-subset",
    resolveId(id) {
      return id.startsWith(ICON_SUBSET) ? `\0${id}` : null;
    },
    load(id) {
      if (!id.startsWith(`\0${ICON_SUBSET}`)) return null;
      const [set = "", list = ""] = id.slice(ICON_SUBSET.length + 1).split(":");
      if (!/^[a-z0-9-]+$/.test(set)) this.error(`bad icon set name "${set}"`);
      const file = require.resolve(`@iconify-json/${set}/icons.json`);
      this.addWatchFile(file);
      const data = iconSetSchema.parse(JSON.parse(readFileSync(file, "utf8")));
      const picked: Record<string, { body: string; width: number; height: number }> = {};
      for (const name of list.split(",")) {
        const icon = data.icons[name];
        if (icon === undefined) this.error(`@iconify-json/${set} has no icon "${name}"`);
        picked[name] = {
          body: icon.body,
          width: icon.width ?? data.width ?? 16,
          height: icon.height ?? data.height ?? 16,
        };
      }
      return `export default ${JSON.stringify(picked)};`;
    },
  };
}

const packageSchema = z.object({ version: z.string() });

/**
 * The version a built page reports (About, bug reports): QUILMORA_VERSION from the build's environment when given,
 * as for the shell's build setting of that name, else this package's version. The development server reports none.
 */
function webVersion(): string {
  const given = process.env.QUILMORA_VERSION;
  const own = packageSchema.parse(JSON.parse(readFileSync(path.join(import.meta.dirname, "package.json"), "utf8")));
  const version = given === undefined || given === "" ? own.version : given;
  if (!/^[0-9]+\.[0-9]+\.[0-9]+$/.test(version)) {
    throw new Error(`QUILMORA_VERSION must be three numbers such as 1.3.0, not "${version}"`);
  }
  return version;
}

export default defineConfig(({ command }) => ({
  plugins: [react(), faceModels(), iconSubset()],
  define: command === "build" ? { "import.meta.env.VITE_WEB_VERSION": JSON.stringify(webVersion()) } : {},
  server: {
    host: "127.0.0.1",
    // The development server is the development build: it asks "/api/" on its own origin, as the page does on the
    // web site, and this hands it to the development service that `make run` starts (or QUILMORA_API_BASE's).
    // The Host header stays the development server's, which the service's request guard takes as same-origin.
    proxy: { "/api": { target: process.env.QUILMORA_API_BASE ?? "http://127.0.0.1:47870", changeOrigin: false } },
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The shell embeds every file of dist; keep names stable apart from the content hash.
    assetsDir: "assets",
    sourcemap: false,
    rolldownOptions: {
      // The setup window's page is a bundle of its own: no sign-in, no albums, nothing of the main page.
      input: {
        main: path.resolve(import.meta.dirname, "index.html"),
        setup: path.resolve(import.meta.dirname, "setup.html"),
      },
    },
  },
  worker: {
    // Module workers: the analysis worker's detector needs one.
    format: "es",
  },
}));
