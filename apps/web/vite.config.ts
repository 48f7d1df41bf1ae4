import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";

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

export default defineConfig({
  plugins: [react(), faceModels()],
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
});
